/*
 * Stores the caller first in the player file, then changes one field in memory only, which a save
 * carries to disk for saved() to find. Expected screen bytes come from a second door given the
 * same calls, so they follow the kit's own output.
 */
#include "support/town_support.h"

#include <algorithm>

#include "players/player_file.h"
#include "support/test_door.h"

namespace {
// The record given to TownCaller must hold a different number of moves, or saved() is true before
// any visit.
constexpr int16_t kUnsavedMoves = 7;
}  // namespace

TownCaller::TownCaller(const PlayerRecord& me, const std::vector<PlayerRecord>& others)
    : before(me) {
  std::vector<PlayerRecord> stored = {me};
  stored.insert(stored.end(), others.begin(), others.end());
  t.write_players(stored);
  t.game.current = me;
  t.game.current_slot = 0;
  note_on_disk(t.game);  // as entering the game leaves it
  t.game.current.moves = kUnsavedMoves;
}

void TownCaller::visit(void (*place)(Game&), const std::string& keys) {
  t.types(keys);
  place(t.game);
}

bool TownCaller::saved() const {
  return t.record(0).moves == kUnsavedMoves;
}

bool TownCaller::shown(std::string_view text) const {
  return t.text().find(text) != std::string::npos;
}

std::string sent_after_clear(const std::vector<std::string>& texts) {
  TestDoor expected;
  expected.door.clear_screen();
  // The "%s" keeps a percent sign in a text from being read as a format.
  for (const std::string& text : texts) expected.door.printf("%s", text.c_str());
  return expected.output();
}

std::size_t widest_line(std::string_view text) {
  const std::string plain = strip_codes(text);
  std::size_t widest = 0;
  std::size_t run = 0;
  for (char c : plain) {
    if (c == '\n' || c == '\r' || c == '\f') {
      run = 0;
    } else {
      widest = std::max(widest, ++run);
    }
  }
  return widest;
}
