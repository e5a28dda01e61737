// NOCTRA.BAD: what the maintenance takes out of NOCTRA.PLR because it cannot read it as
// a player's record, or a tail too short to be one, kept there with the date and the
// slot it had: a damaged file loses nothing without a trace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Game;

inline constexpr std::string_view kBadFile = "NOCTRA.BAD";

struct BadPiece {
  int64_t slot;       // where it lay in NOCTRA.PLR
  std::string why;    // why it is no player's record
  std::string bytes;  // as they were: 172, or fewer for a short tail
};

// Appends each piece to NOCTRA.BAD, on disk before this returns: a line
// "YYYY-MM-DD HH:MM:SS NOCTRA.PLR slot N, B bytes: why", then the bytes as they were,
// then CR LF. Nothing, or what failed.
std::optional<std::string> keep_bad_pieces(Game& game, const std::vector<BadPiece>& pieces);
