// League packets: one board's standing as it travels between boards by FTN mail, and
// the checks a packet must pass before anything in it is believed.
//
// Layout, all numbers little-endian, texts NUL-terminated within their width:
//   0   8  "NOCTRALP"
//   8   2  version (2; version 1 was signed with one key shared by the whole league)
//   10  2  number of characters n (0 to 32767)
//   12  4  sequence number, unsigned; each packet of a board carries a greater one
//   16  8  date: seconds since 1970-01-01 UTC, signed
//   24 24  board address, "2:250/12" or "2:250/12.3"
//   48 40  board name
//   88 36  league name
//   124 2  season (1 to 65535)
//   126 2  zero
//   128    n characters of 32 bytes each:
//            0 26 handle   26 1 path (0 hunter, 1 vampire)   27 1 fallen (0 or 1)
//            28 2 level (signed, 1 to 13)   30 2 experience (signed, 0 to 32767)
//   then 64 bytes: the Ed25519 signature, by the board named at 24, of every byte before
//   it. A hub passes packets on unchanged, so each is checked against its own board.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/signature.h"

namespace league {

inline constexpr std::size_t kPacketHeaderSize = 128;
inline constexpr std::size_t kEntrySize = 32;
inline constexpr std::size_t kMostEntries = 32767;
inline constexpr std::size_t kSmallestPacket = kPacketHeaderSize + kSignatureSize;
inline constexpr std::size_t kLargestPacket = kSmallestPacket + kMostEntries * kEntrySize;
inline constexpr uint16_t kPacketVersion = 2;
inline constexpr uint16_t kSharedKeyVersion = 1;
// A sender's clock may run this far ahead of ours before its date counts as the future.
inline constexpr std::time_t kClockSlack = 300;
// A board numbers its packets by their date, one more where it sends twice in a second;
// a sequence further ahead of its date than a day of such sends is none a board makes,
// and taken it would leave every later packet of that board "not newer".
inline constexpr uint32_t kSequenceAhead = 86400;
// What a game can make.
inline constexpr int16_t kLowestLevel = 1;
inline constexpr int16_t kHighestLevel = 13;

struct LeagueEntry {
  std::string handle;  // as the bulletins show it: control bytes already "?"
  bool vampire = false;
  bool fallen = false;
  int16_t level = 1;
  int16_t experience = 0;
  bool operator==(const LeagueEntry&) const = default;
};

struct LeaguePacket {
  FtnAddress board;
  std::string board_name;
  std::string league_name;
  uint16_t season = 1;
  std::time_t date = 0;
  uint32_t sequence = 0;
  std::vector<LeagueEntry> entries;
};

// The packet's bytes, signed with key; none when libcrypto cannot be loaded.
std::vector<unsigned char> encode_packet(const LeaguePacket& packet, const PrivateKey& key);

// What a board last sent us, as far as the checks need it.
struct LastTaken {
  FtnAddress board;
  uint32_t sequence = 0;
};

struct Verdict {
  std::optional<LeaguePacket> packet;  // set when every check passed
  std::string why;                     // the reason when one did not
};

// Every check, in order: size bounds, magic and version, length, the sending board
// known to us (and not ourselves), its signature, the season, the league, the board's
// name, the sequence (newer than the last taken from that board, not far beyond its
// date), the date not in the future, and characters a game can make.
Verdict check_packet(std::span<const unsigned char> bytes, const LeagueConfig& config,
                     const std::vector<LastTaken>& taken, std::time_t now);

// The board a packet's bytes name, unchecked: what a refused packet claims to be.
std::optional<FtnAddress> claimed_board(std::span<const unsigned char> bytes);

// Why a game could not have made the character, or nothing when it could.
std::optional<std::string> unsound_entry(const LeagueEntry& entry);

// The 32-byte entry layout shared with the league file.
void encode_entry(unsigned char* out, const LeagueEntry& entry);
// Nothing when the entry is not one a game can make (a handle with no end, a path,
// fallen flag, level or experience out of range); a control byte of its handle is
// shown as "?", the bulletins' way.
std::optional<LeagueEntry> decode_entry(const unsigned char* in);

// A text field of the league's formats; nothing when it has no NUL within its width.
std::optional<std::string> get_text(const unsigned char* in, std::size_t width);

}  // namespace league
