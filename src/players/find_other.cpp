/*
 * Finds the player a caller means from part of a handle. The player file is searched under its
 * lock and the matches are copied out with their slots; after the lock is released the caller is
 * asked about them one by one, in file order. The first one confirmed and not refused becomes the
 * game's other player.
 */
#include "players/find_other.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/game.h"
#include "kit/markup.h"
#include "output/screen_helpers.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/player_layout.h"

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether handle holds wanted (already in capitals) anywhere, ASCII letters of either case.
bool holds(std::string_view handle, std::string_view wanted) {
  // Must come before the subtraction, which is unsigned and would wrap for a text longer than the
  // handle.
  if (wanted.size() > handle.size()) return false;
  const std::size_t last = handle.size() - wanted.size();
  for (std::size_t at = 0; at <= last; ++at) {
    std::size_t i = 0;
    while (i < wanted.size() && upper(handle[at + i]) == wanted[i]) ++i;
    // An empty wanted gets here with i at 0 and so matches every handle.
    if (i == wanted.size()) return true;
  }
  return false;
}

// Read under the lock, which is let go before the caller is asked anything: other nodes
// must not wait on this caller's thinking.
std::vector<SlotRecord> players_matching(Game& game, std::string_view text) {
  std::string wanted(text);
  for (char& c : wanted) c = upper(c);
  return players_whose_handle(game, [&](std::string_view handle) { return holds(handle, wanted); });
}

// The line that refuses a confirmed choice, or nullptr when it may be taken.
const char* refusal(const Game& game, const PlayerRecord& record) {
  // Tested first because the caller's own record would normally also fail the test for one's own
  // kind, and would get the wrong line.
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

std::vector<SlotRecord> players_whose_handle(
    Game& game, const std::function<bool(std::string_view handle)>& keep) {
  // Held until the return, so keep runs under the lock: it must be quick, and must not take this
  // lock again, since a second FileLock would wait for the first until it gave up.
  FileLock lock(game, kPlayerFile, kReadFailedLine);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open())
    give_up_on_file(game, {kPlayerFile, "open", -1, errno}, kReadFailedLine, lock);
  std::vector<SlotRecord> found;
  // Slots are 16-bit: records past the last one a slot can name are not reached.
  constexpr int64_t kReachable = int64_t{std::numeric_limits<int16_t>::max()} + 1;
  const bool read_whole = for_each_record_block(
      file,
      [&](const unsigned char* records, std::size_t count, int64_t first) {
        for (std::size_t i = 0; i < count; ++i) {
          const unsigned char* record = records + i * kPlayerRecordSize;
          // Looks at the stored handle alone, so only the records that are kept are decoded in
          // full.
          if (!keep(stored_text(record, player_field("handle")))) continue;
          // The cast cannot overflow: kReachable is 32768 records, so the highest slot is 32767.
          found.push_back(
              {static_cast<int16_t>(first + static_cast<int64_t>(i)), decode_player(record)});
        }
      },
      kReachable);
  // A failed read does not end the search: it is logged, and the matches found so far are still
  // returned.
  if (!read_whole) {
    log_file_failure(game, {kPlayerFile, "read", -1, errno},
                     "the search saw only the records before it");
  }
  return found;
}

bool find_other_player(Game& game, std::string_view text) {
  for (const SlotRecord& candidate : players_matching(game, text)) {
    game.door.printf("\n\r`grey`Did you mean `bright grey`%s`grey`? (Y/N) ",
                     kit::as_typed(text_of(candidate.record.handle)).c_str());
    if (game.door.get_answer("yn") == 'n') continue;
    // A refused choice does not end the search; the next match is offered.
    if (const char* line = refusal(game, candidate.record)) {
      game.door.printf("%s", line);
      continue;
    }
    // Set only on success: after a false return both fields are as they were before the call.
    game.other = candidate.record;
    game.other_slot = candidate.slot;
    return true;
  }
  // Also reached when there were matches but each was declined or refused.
  game.door.printf("\n\rSorry, can't find %s...\n\r", kit::as_typed(text).c_str());
  pause_more(game);
  return false;
}
