// The league file NOCTRA.LGE in the game directory: the standings taken from the other
// boards and the last sequence number this board sent. Read and replaced under its own
// lock (NOCTRA.LGX); a new file is put in place whole, after its data is on disk.
//
// Layout, little-endian:
//   0  8  "NOCTRALF"    8 2 version (2)    10 2 number of boards b    12 4 last sequence sent
//   16 8  date of the last packet sent (seconds since 1970 UTC)
//   24 2  the season of the boards' standings   26 2 number of refused packets r   28 4 (zero)
//   then b boards, each:
//     0 24 address   24 40 name   64 4 last sequence taken   68 8 date of that packet
//     76 2 number of characters n   78 2 (zero)   then n characters as in a packet
//   then r refused packets, each:
//     0 24 the address it claims ("" for none)   24 8 date refused   32 2 length f of the
//     name of its .bad file   34 2 length w of the reason   36 f bytes name   w bytes reason
// Version 1 (24 bytes of header, no season, no refused packets) is read as season 1.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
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

// A packet of the inbound that was refused and kept there as a .bad file.
struct Refusal {
  std::optional<FtnAddress> board;  // as it claims, unchecked
  std::time_t date = 0;
  std::string file;  // its name in the inbound, printable
  std::string why;
  bool operator==(const Refusal&) const = default;
};

// The refused packets a league file remembers, newest kept.
inline constexpr std::size_t kMostRefusals = 200;

struct LeagueState {
  uint32_t sent_sequence = 0;
  std::time_t sent_date = 0;
  uint16_t season = 1;
  std::vector<BoardStanding> boards;
  std::vector<Refusal> refusals;

  std::vector<LastTaken> taken() const;
  // The packet's standing in place of what that board sent before.
  void merge(const LeaguePacket& packet);
  // Drops what was taken from that board; false when nothing was.
  bool forget(const FtnAddress& board);
  // Remembers one more, the oldest let go past kMostRefusals.
  void refused(Refusal refusal);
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
