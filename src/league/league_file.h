// The league file NOCTRA.LGE in the game directory: the standings taken from the other
// boards and the last sequence number this board sent. Read and replaced under its own
// lock (NOCTRA.LGX); a new file is put in place whole, after its data is on disk.
//
// Layout, little-endian:
//   0  8  "NOCTRALF"    8 2 version (1)    10 2 number of boards b    12 4 last sequence sent
//   16 8  date of the last packet sent (seconds since 1970 UTC)
//   then b boards, each:
//     0 24 address   24 40 name   64 4 last sequence taken   68 8 date of that packet
//     76 2 number of characters n   78 2 (zero)   then n characters as in a packet
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "league/packet.h"

struct Game;

namespace league {

inline constexpr const char* kLeagueFile = "NOCTRA.LGE";

struct BoardStanding {
  FtnAddress address;
  std::string name;
  uint32_t sequence = 0;
  std::time_t date = 0;
  std::vector<LeagueEntry> entries;
};

struct LeagueState {
  uint32_t sent_sequence = 0;
  std::time_t sent_date = 0;
  std::vector<BoardStanding> boards;

  std::vector<LastTaken> taken() const;
  // The packet's standing in place of what that board sent before.
  void merge(const LeaguePacket& packet);
};

std::vector<unsigned char> encode_league_file(const LeagueState& state);
// False when the bytes are not a sound league file.
bool decode_league_file(const std::vector<unsigned char>& bytes, LeagueState& state);

// An absent file is an empty league. False, with the reason, for a file that cannot be
// read or is damaged: it is then left as it is, never overwritten.
[[nodiscard]] bool load_league_file(Game& game, LeagueState& state, std::string& error);
// Replaces the file in one step, keeping its mode.
[[nodiscard]] bool save_league_file(Game& game, const LeagueState& state, std::string& error);

// Writes bytes to path through a temporary file beside it, fsync and rename, with the
// mode of the file it replaces (0644 for a new one); the directory is synced after.
[[nodiscard]] bool replace_file(const std::filesystem::path& path,
                                const std::vector<unsigned char>& bytes, std::string& error);

}  // namespace league
