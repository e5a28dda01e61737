// The search for another player by part of their handle.
#include <fcntl.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "kit/markup.h"
#include "output/exit_to_bbs.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "players/player_io.h"

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

struct Candidate {
  int16_t slot;
  PlayerRecord record;
};

// Read under the lock, which is let go before the caller is asked anything: other nodes
// must not wait on this caller's thinking.
std::vector<Candidate> players_matching(Game& game, std::string_view text) {
  const std::string wanted = upper(text);
  std::vector<Candidate> found;
  const std::vector<PlayerRecord> records = read_every_player(game);
  for (std::size_t slot = 0; slot < records.size(); ++slot) {
    if (upper(text_of(records[slot].handle)).find(wanted) == std::string::npos) continue;
    found.push_back({static_cast<int16_t>(slot), records[slot]});
  }
  return found;
}

// The line that refuses a confirmed choice, or nullptr when it may be taken.
const char* refusal(const Game& game, const PlayerRecord& record) {
  if (same_name(text_of(record.handle), text_of(game.current.handle))) {
    return "\n\r`cyan`Having difficulty accepting who you are, mate?`white`\n\r\n\r";
  }
  if (record.hit_points == 0) {
    return "\n\r`bright white`They aren't in any shape right now to accept your "
           "challenge.\n\r\n\r";
  }
  if (record.is_vampire == game.current.is_vampire) {
    return "\n\r`bright white`I wouldn't recommend going after one of your own kind.\n\r\n\r";
  }
  return nullptr;
}

}  // namespace

std::vector<PlayerRecord> read_every_player(Game& game) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) {
    game.door.printf("`white`Player Data File Not Found!\n\r");
    lock.release();
    exit_to_bbs(game);
  }
  const std::vector<unsigned char> bytes = read_whole_records(file);
  std::vector<PlayerRecord> records;
  const std::size_t count = bytes.size() / kPlayerRecordSize;
  // Slots are 16-bit: records past the last one a slot can name are not reached.
  for (std::size_t slot = 0; slot < count; ++slot) {
    if (slot > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) break;
    records.push_back(decode_player(bytes.data() + slot * kPlayerRecordSize));
  }
  return records;
}

bool find_other_player(Game& game, std::string_view text) {
  for (const Candidate& candidate : players_matching(game, text)) {
    game.door.printf("\n\r`grey`Did you mean `bright grey`%s`grey`? (Y/N) ",
                     kit::as_typed(text_of(candidate.record.handle)).c_str());
    if (game.door.get_answer("yn") == 'n') continue;
    if (const char* line = refusal(game, candidate.record)) {
      game.door.printf("%s", line);
      continue;
    }
    game.other = candidate.record;
    game.other_slot = candidate.slot;
    return true;
  }
  game.door.printf("\n\rSorry, can't find %s...\n\r", kit::as_typed(text).c_str());
  pause_more(game);
  return false;
}
