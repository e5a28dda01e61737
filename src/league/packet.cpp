/*
 * Turns a standing into a signed packet of bytes and checks such bytes from other boards. A packet
 * is a fixed header, then entries of equal size, then a signature over everything before it;
 * numbers are little-endian and texts sit in fixed fields ended by NUL. Checking goes from the
 * cheapest tests of shape, through the claimed sender and its signature, to the contents, and the
 * first failure gives the reason. Encoder and decoder use the same offsets and must change
 * together.
 */
#include "league/packet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kit/coding.h"
#include "players/bulletin_layout.h"

namespace league {
namespace {

constexpr char kMagic[8] = {'N', 'O', 'C', 'T', 'R', 'A', 'L', 'P'};
// These widths fix the literal offsets used below: the address at 24 plus 24 bytes puts the board
// name at 48, plus 40 the league name at 88, plus 36 the season at 124. Changing one moves all
// that follow it and calls for a new packet version.
constexpr std::size_t kHandleWidth = 26;
constexpr std::size_t kAddressWidth = 24;
constexpr std::size_t kBoardNameWidth = 40;
constexpr std::size_t kLeagueNameWidth = 36;

Verdict refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

}  // namespace

std::optional<std::string> get_text(const unsigned char* in, std::size_t width) {
  const std::string_view text = kit::get_text(in, width);
  // A text filling the whole field has no end mark and is rejected, not cut: a 26-byte handle
  // field carries at most 25 characters.
  if (text.size() == width) return std::nullopt;  // no NUL within the field
  return std::string(text);
}

// Fills 32 bytes: the handle in 0 to 25, one byte each for the two flags, then level and
// experience in two bytes each.
void encode_entry(unsigned char* out, const LeagueEntry& entry) {
  kit::put_text(out, kHandleWidth, entry.handle);
  out[26] = entry.vampire ? 1 : 0;
  out[27] = entry.fallen ? 1 : 0;
  kit::put_le<int16_t>(out + 28, entry.level);
  kit::put_le<int16_t>(out + 30, entry.experience);
}

// An empty result means the entry is sound. decode_entry uses only whether there is a reason, not
// its text.
std::optional<std::string> unsound_entry(const LeagueEntry& entry) {
  if (entry.level < kLowestLevel || entry.level > kHighestLevel) {
    return "level " + std::to_string(entry.level) + " is not from 1 to 13";
  }
  if (entry.experience < 0) {
    return "experience " + std::to_string(entry.experience) + " is below 0";
  }
  return std::nullopt;
}

std::optional<LeagueEntry> decode_entry(const unsigned char* in) {
  auto handle = get_text(in, kHandleWidth);
  // The flag bytes must be exactly 0 or 1; any other value rejects the entry instead of being read
  // as true.
  if (!handle || in[26] > 1 || in[27] > 1) return std::nullopt;
  // An odd byte is shown as "?" rather than the whole standing refused; a handle is
  // never empty in a game, but even that is shown.
  LeagueEntry entry{handle->empty() ? "?" : bulletin::printable(*handle), in[26] == 1, in[27] == 1,
                    kit::get_le<int16_t>(in + 28), kit::get_le<int16_t>(in + 30)};
  if (unsound_entry(entry)) return std::nullopt;
  return entry;
}

std::vector<unsigned char> encode_packet(const LeaguePacket& packet, const PrivateKey& key) {
  // Entries beyond kMostEntries are dropped from the end, so the caller's order decides which ones
  // stay. The count written to the header is the reduced one, as check_packet compares it with the
  // length.
  const std::size_t count = std::min(packet.entries.size(), kMostEntries);
  std::vector<unsigned char> bytes(kPacketHeaderSize + count * kEntrySize);
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  kit::put_le<uint16_t>(bytes.data() + 8, kPacketVersion);
  kit::put_le<uint16_t>(bytes.data() + 10, static_cast<uint16_t>(count));
  kit::put_le<uint32_t>(bytes.data() + 12, packet.sequence);
  kit::put_le<int64_t>(bytes.data() + 16, packet.date);
  kit::put_text(bytes.data() + 24, kAddressWidth, address_text(packet.board));
  kit::put_text(bytes.data() + 48, kBoardNameWidth, packet.board_name);
  kit::put_text(bytes.data() + 88, kLeagueNameWidth, packet.league_name);
  kit::put_le<uint16_t>(bytes.data() + 124, packet.season);
  for (std::size_t i = 0; i < count; ++i) {
    encode_entry(bytes.data() + kPacketHeaderSize + i * kEntrySize, packet.entries[i]);
  }
  // Signed once header and entries are complete, as any later change to those bytes would break
  // the signature. When signing fails the result is an empty vector, which callers must test for.
  const auto signature = sign(bytes, key);
  if (!signature) return {};
  bytes.insert(bytes.end(), signature->begin(), signature->end());
  return bytes;
}

// Tells only what the bytes say: no signature is checked, so the address is good for choosing a
// key or naming a file's claimed sender, not as proof of origin. The size test comes first and
// keeps the reads within the bytes.
std::optional<FtnAddress> claimed_board(std::span<const unsigned char> bytes) {
  if (bytes.size() < kPacketHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return std::nullopt;
  }
  const auto address = get_text(bytes.data() + 24, kAddressWidth);
  return address ? parse_address(*address) : std::nullopt;
}

namespace {

// The checks of what only the named board's key could have made: its signature first,
// then what it says of itself, read into packet. The reason for refusing, if any.
std::optional<std::string> header_problem(std::span<const unsigned char> bytes,
                                          const LeagueConfig& config, const FtnAddress& board,
                                          const std::vector<LastTaken>& taken, std::time_t now,
                                          LeaguePacket& packet) {
  // Relies on check_packet having run its tests before: the length leaves room for the signature,
  // and the board is known, so config.board gives a key to read.
  const auto body = bytes.first(bytes.size() - kSignatureSize);
  // There are three outcomes: no value when the check could not be made, false when the signature
  // does not match, true when it does. The first must be tested before the value is read.
  const auto by_board = signed_by(body, bytes.last<kSignatureSize>(), config.board(board)->key);
  if (!by_board) return std::string("cannot be checked: libcrypto could not be loaded");
  if (!*by_board) {
    return std::string("its signature is not that of " + address_text(board) +
                       " (altered on the way, or signed by another board)");
  }
  // Fields are read into packet only from here, after the signature has matched.
  packet.board = board;
  packet.sequence = kit::get_le<uint32_t>(bytes.data() + 12);
  packet.date = static_cast<std::time_t>(kit::get_le<int64_t>(bytes.data() + 16));
  packet.season = kit::get_le<uint16_t>(bytes.data() + 124);
  if (packet.season < config.season) {
    return std::string("of season " + std::to_string(packet.season) +
                       ", before this league's season " + std::to_string(config.season));
  }
  if (packet.season > config.season) {
    return std::string("of season " + std::to_string(packet.season) +
                       ", after this board's season " + std::to_string(config.season) +
                       " (LeagueSeason, once the league begins it)");
  }
  auto board_name = get_text(bytes.data() + 48, kBoardNameWidth);
  auto league_name = get_text(bytes.data() + 88, kLeagueNameWidth);
  if (!league_name || *league_name != config.league_name) return std::string("of another league");
  if (!board_name || board_name->empty() || !printable_text(*board_name)) {
    return std::string("its board name is not printable text");
  }
  packet.board_name = *board_name;
  packet.league_name = *league_name;
  for (const LastTaken& last : taken) {
    // An equal sequence is refused as well, so the same packet is not merged twice: after 41 was
    // taken, 41 and 40 are refused while 42 or 50 pass. Gaps are allowed, so a lost packet does
    // not block the next.
    if (last.board == board && packet.sequence <= last.sequence) {
      return std::string("sequence " + std::to_string(packet.sequence) + " is not newer than " +
                         std::to_string(last.sequence) + ", already taken");
    }
  }
  // Ties the sequence to the packet's date in seconds. One taken from far ahead would make the
  // board's later packets look old to the check above. Both sides are widened to 64 bits so that a
  // large 32-bit sequence is not wrapped or read as negative.
  if (static_cast<int64_t>(packet.sequence) > static_cast<int64_t>(packet.date) + kSequenceAhead) {
    return std::string("sequence " + std::to_string(packet.sequence) +
                       " is more than a day of sends ahead of its date");
  }
  if (packet.date > now + kClockSlack) return std::string("dated in the future");
  return std::nullopt;
}

}  // namespace

// The order of the tests matters: each read relies on a length test before it, and the sender must
// be known before its key is looked up. On refusal the verdict holds no packet, only the reason.
Verdict check_packet(std::span<const unsigned char> bytes, const LeagueConfig& config,
                     const std::vector<LastTaken>& taken, std::time_t now) {
  // Ten bytes are just enough for the mark of 8 and the version of 2. The full length is tested
  // only after the version, so a packet of another version is named as such and not called too
  // short.
  if (bytes.size() < 10) return refused("too short for a league packet");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return refused("not a league packet");
  const auto version = kit::get_le<uint16_t>(bytes.data() + 8);
  if (version == kSharedKeyVersion) {
    return refused("signed with the old shared key: ask that board to upgrade");
  }
  if (version != kPacketVersion) return refused("version " + std::to_string(version) + " unknown");
  if (bytes.size() < kSmallestPacket) return refused("too short for a league packet");
  if (bytes.size() > kLargestPacket) return refused("larger than any league packet");
  const auto count = kit::get_le<uint16_t>(bytes.data() + 10);
  // The exact match of length and count keeps the entry loop below within the bytes, and leaves no
  // room for extra data.
  if (count > kMostEntries || bytes.size() != kSmallestPacket + count * kEntrySize) {
    return refused("truncated or padded: its length does not match its characters");
  }
  const auto board = claimed_board(bytes);
  if (!board) return refused("no readable board address");
  if (config.address && *board == *config.address) return refused("claims this board's address");
  if (!config.knows(*board))
    return refused("from " + address_text(*board) + ", not a league board");
  LeaguePacket packet;
  if (auto why = header_problem(bytes, config, *board, taken, now, packet)) return refused(*why);
  // One bad entry refuses the whole packet, since the entries gathered so far are dropped with it.
  // The number in the message counts from 1.
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* at = bytes.data() + kPacketHeaderSize + i * kEntrySize;
    auto entry = decode_entry(at);
    if (!entry) {
      return refused("character " + std::to_string(i + 1) +
                     " is none a game can make (a path, fallen flag, level or experience out of "
                     "range, or a handle with no end)");
    }
    packet.entries.push_back(std::move(*entry));
  }
  return {std::move(packet), ""};
}

}  // namespace league
