// The player list: every record of NOCTRA.PLR, best first, with who plays where.
#include "players/player_list.h"

#include <fcntl.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/game.h"
#include "kit/markup.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/presence.h"

namespace {

constexpr std::size_t kFirstScreen = 21;
constexpr std::size_t kLaterScreens = 20;

struct Entry {
  int16_t experience;
  int16_t is_vampire;
  int16_t hit_points;
  int16_t level;
  std::string handle;
  char sex;
  int16_t node;
};

void print_header(Game& game) {
  game.door.printf("\n\r`grey`Name                      Sex  Lvl  Exp. Points\n\r");
  game.door.printf("`dark green`-----------------------------------------------\n\r");
}

// Which node each online slot plays on; the file listed first wins, as a lookup would.
std::unordered_map<int32_t, int16_t> nodes_by_slot(Game& game) {
  std::unordered_map<int32_t, int16_t> nodes;
  for (const Presence& p : players_online(game)) nodes.emplace(p.slot, p.node);
  return nodes;
}

// Read in a scratch buffer of its own: neither player buffer is touched.
bool read_entries(Game& game, std::vector<Entry>& entries) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) return false;
  const std::vector<unsigned char> bytes = read_whole_records(file);
  const auto nodes = nodes_by_slot(game);
  for (std::size_t at = 0, slot = 0; at < bytes.size(); at += kPlayerRecordSize, ++slot) {
    const PlayerRecord r = decode_player(bytes.data() + at);
    const auto node = nodes.find(static_cast<int32_t>(slot));
    entries.push_back({r.experience, r.is_vampire, r.hit_points, r.level,
                       std::string(text_of(r.handle)), r.sex,
                       node == nodes.end() ? int16_t{-1} : node->second});
  }
  return true;
}

void print_entry(Game& game, const Entry& e) {
  game.door.printf("%s", e.is_vampire != 0 ? "`bright red`" : "`bright grey`");
  if (e.hit_points == 0) game.door.printf("`bright black`");
  game.door.printf("%25s ", kit::as_typed(e.handle).c_str());
  game.door.printf(" %c   ", e.sex);
  game.door.printf("%3d  ", e.level);
  game.door.printf("%10d  ", e.experience);
  if (e.node != -1) game.door.printf("`bright green`On Node %d", e.node);
  game.door.printf("\n\r");
}

}  // namespace

void list_players(Game& game) {
  clear_screen(game);
  print_header(game);
  std::vector<Entry> entries;
  if (!read_entries(game, entries)) {
    game.door.printf("`white`Player Data File Not Found.\n\r");
    game.door.printf("(E)nter the game and you will be the first player.\n\r");
    return;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return int{a.experience} - int{b.experience} > 0;
  });
  for (std::size_t j = 0; j < entries.size(); ++j) {
    print_entry(game, entries[j]);
    const bool screen_full = j + 1 >= kFirstScreen && (j + 1 - kFirstScreen) % kLaterScreens == 0;
    // No new screen after the last entry: it would show only the header.
    if (screen_full && j + 1 < entries.size()) {
      pause_more(game);
      clear_screen(game);
      print_header(game);
    }
  }
  pause_more(game);
}
