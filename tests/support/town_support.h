// Helpers for the tests of the town's places: a caller who visits one, the exact bytes a
// screen should send and the widest line a caller saw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_game.h"

// The caller at slot 0 with others after it, as stored. In memory the caller's moves
// differ from the stored ones, so a test sees whether a place saved the caller.
class TownCaller {
 public:
  explicit TownCaller(const PlayerRecord& me, const std::vector<PlayerRecord>& others = {});
  // Types keys, then runs the place.
  void visit(void (*place)(Game&), const std::string& keys);
  bool saved() const;
  bool shown(std::string_view text) const;

  TestGame t;
  PlayerRecord before;  // the caller as stored when the test began
};

// What the kit sends an ANSI caller for a clear screen followed by these texts, each
// printed as one call: the texts are the game's markup, written as it should stand, and
// the echo of what the caller typed.
std::string sent_after_clear(const std::vector<std::string>& texts);

// The most characters on one line of text (codes removed, line ends not counted).
std::size_t widest_line(std::string_view text);
