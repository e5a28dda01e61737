// The player list: every record of NOCTRA.PLR, best first, with who plays where.
#include "players/player_list.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/game.h"
#include "kit/markup.h"
#include "output/screen_helpers.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/player_layout.h"
#include "players/presence.h"

namespace {

constexpr std::size_t kFirstScreen = 21;
constexpr std::size_t kLaterScreens = 20;

// A line of the list: what is shown of a record and what it is sorted by, taken from
// the file's bytes in one pass (a handful of bytes each, however large the file).
struct Entry {
  int16_t experience;
  int16_t is_vampire;
  int16_t hit_points;
  int16_t level;
  int32_t slot;
  char sex;
  char handle[sizeof PlayerRecord::handle];
};

Entry entry_of(const unsigned char* record, int32_t slot) {
  Entry e{stored_int16(record, player_field("experience")),
          stored_int16(record, player_field("is_vampire")),
          stored_int16(record, player_field("hit_points")),
          stored_int16(record, player_field("level")),
          slot,
          static_cast<char>(record[player_field("sex").offset]),
          {}};
  std::memcpy(e.handle, record + player_field("handle").offset, sizeof e.handle);
  return e;
}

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

struct Listing {
  std::vector<Entry> entries;  // in file order until ranked
  std::unordered_map<int32_t, int16_t> nodes;
};

// Read in a scratch buffer of its own: neither player buffer is touched.
bool read_listing(Game& game, Listing& listing) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_or_give_up(game, kPlayerFile, O_RDONLY, kWriteFailedLine, lock);
  if (!file.is_open()) return false;
  listing.entries.reserve(static_cast<std::size_t>(record_count(file)));
  const bool read_whole = for_each_record_block(file, [&](const unsigned char* records,
                                                          std::size_t count, int64_t first) {
    for (std::size_t i = 0; i < count; ++i) {
      listing.entries.push_back(entry_of(records + i * kPlayerRecordSize,
                                         static_cast<int32_t>(first + static_cast<int64_t>(i))));
    }
  });
  if (!read_whole) {
    log_file_failure(game, {kPlayerFile, "read", -1, errno},
                     "the list shows only the players before it");
  }
  listing.nodes = nodes_by_slot(game);
  return true;
}

// Best first; players of equal experience keep their file order.
bool ranks_before(const Entry& a, const Entry& b) {
  const int difference = int{a.experience} - int{b.experience};
  return difference != 0 ? difference > 0 : a.slot < b.slot;
}

// The first screen is ranked alone, so that it comes at once however large the file;
// the first later screen ranks all the rest in one sort. (Ranking each screen's part of
// the rest again would cost a pass over the whole rest per screen.) The order is the
// same either way: no two entries rank alike.
void rank_first_screen(std::vector<Entry>& entries) {
  const auto middle =
      entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), kFirstScreen));
  std::partial_sort(entries.begin(), middle, entries.end(), ranks_before);
}

void rank_the_rest(std::vector<Entry>& entries) {
  if (entries.size() > kFirstScreen) {
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(kFirstScreen), entries.end(),
              ranks_before);
  }
}

void print_entry(Game& game, const Listing& listing, const Entry& e) {
  // A few printfs to the line, not one: the sex is a byte from the file, which may be
  // a NUL (it ends its printf's text) or markup, and must take no more than it did.
  game.door.printf("%s%s%25s ", e.is_vampire != 0 ? "`bright red`" : "`bright grey`",
                   e.hit_points == 0 ? "`bright black`" : "",
                   kit::as_typed(text_of(e.handle)).c_str());
  game.door.printf(" %c   ", e.sex);
  game.door.printf("%3d  %10d  ", e.level, e.experience);
  const auto node = listing.nodes.find(e.slot);
  if (node != listing.nodes.end()) {
    game.door.printf("`bright green`On Node %d\n\r", node->second);
  } else {
    game.door.printf("\n\r");
  }
}

}  // namespace

void list_players(Game& game) {
  // Each screen goes to the caller in one write, at its page prompt.
  const kit::OutputBatch screen(game.door);
  clear_screen(game);
  print_header(game);
  Listing listing;
  if (!read_listing(game, listing)) {
    game.door.printf("`white`Player Data File Not Found.\n\r");
    game.door.printf("(E)nter the game and you will be the first player.\n\r");
    return;
  }
  std::vector<Entry>& entries = listing.entries;
  rank_first_screen(entries);
  for (std::size_t j = 0; j < entries.size(); ++j) {
    print_entry(game, listing, entries[j]);
    const bool screen_full = j + 1 >= kFirstScreen && (j + 1 - kFirstScreen) % kLaterScreens == 0;
    // No new screen after the last entry: it would show only the header.
    if (screen_full && j + 1 < entries.size()) {
      pause_more(game);
      clear_screen(game);
      print_header(game);
      if (j + 1 == kFirstScreen) rank_the_rest(entries);
    }
  }
  pause_more(game);
}
