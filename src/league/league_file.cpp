/*
 * Keeps a board's league state on disk: the standings of other boards, the last packet sent and
 * the refused packets. load_league_file reads the whole file and decodes it, callers change the
 * LeagueState through merge, forget and refused, and save_league_file encodes it again and swaps
 * the file through replace_file. The encoders append records to one growing byte vector; the
 * decoders walk it with a shared offset, at, that moves past a part only after its length was
 * checked. The order of writing and reading must therefore stay the same: header, boards,
 * refusals.
 */
#include "league/league_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game/game.h"
#include "kit/coding.h"
#include "players/player_io.h"

namespace league {
namespace {

// Eight characters without a closing zero, so sizeof kMagic is exactly what is copied and
// compared.
constexpr char kMagic[8] = {'N', 'O', 'C', 'T', 'R', 'A', 'L', 'F'};
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFirstHeaderSize = 24;  // version 1
constexpr std::size_t kBoardHeaderSize = 80;
constexpr std::size_t kRefusalHeaderSize = 36;
constexpr std::size_t kLongestRefusalText = 255;
constexpr uint16_t kVersion = 2;
constexpr uint16_t kFirstVersion = 1;

// The reason is whatever errno holds when this is called.
std::string failure(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

void encode_board(std::vector<unsigned char>& bytes, const BoardStanding& b) {
  const std::size_t at = bytes.size();
  bytes.resize(at + kBoardHeaderSize + b.entries.size() * kEntrySize);
  // Taken after the resize, which may move the buffer. The resize also zeroes the new bytes, so
  // the unused two at offset 78 need no write.
  unsigned char* p = bytes.data() + at;
  kit::put_text(p, 24, address_text(b.address));
  kit::put_text(p + 24, 40, b.name);
  kit::put_le<uint32_t>(p + 64, b.sequence);
  kit::put_le<int64_t>(p + 68, b.date);
  kit::put_le<uint16_t>(p + 76, static_cast<uint16_t>(b.entries.size()));
  for (std::size_t i = 0; i < b.entries.size(); ++i) {
    encode_entry(p + kBoardHeaderSize + i * kEntrySize, b.entries[i]);
  }
}

// The texts carry their lengths in the record and have no terminator. A name of 11 bytes and a
// reason of 19 give a record of 36 + 11 + 19 = 66 bytes; longer texts are cut to 255 bytes each.
void encode_refusal(std::vector<unsigned char>& bytes, const Refusal& r) {
  const std::string file = r.file.substr(0, kLongestRefusalText);
  const std::string why = r.why.substr(0, kLongestRefusalText);
  const std::size_t at = bytes.size();
  bytes.resize(at + kRefusalHeaderSize + file.size() + why.size());
  unsigned char* p = bytes.data() + at;
  kit::put_text(p, 24, r.board ? address_text(*r.board) : "");
  kit::put_le<int64_t>(p + 24, r.date);
  kit::put_le<uint16_t>(p + 32, static_cast<uint16_t>(file.size()));
  kit::put_le<uint16_t>(p + 34, static_cast<uint16_t>(why.size()));
  std::memcpy(p + kRefusalHeaderSize, file.data(), file.size());
  std::memcpy(p + kRefusalHeaderSize + file.size(), why.data(), why.size());
}

// Reads one board at `at`, moving past it. A version 1 file may hold a character the
// checks of today refuse (they did not bound experience then): it is left out.
bool decode_board(const std::vector<unsigned char>& bytes, std::size_t& at, bool first_version,
                  BoardStanding& b) {
  // The subtraction cannot wrap, because at is moved only over bytes already known to be there.
  if (bytes.size() - at < kBoardHeaderSize) return false;
  const unsigned char* p = bytes.data() + at;
  auto address = get_text(p, 24);
  auto parsed = address ? parse_address(*address) : std::nullopt;
  auto name = get_text(p + 24, 40);
  // A standing must have an address that parses; an empty one fails here, whereas a refusal may
  // have none.
  if (!parsed || !name) return false;
  b.address = *parsed;
  b.name = *name;
  b.sequence = kit::get_le<uint32_t>(p + 64);
  b.date = static_cast<std::time_t>(kit::get_le<int64_t>(p + 68));
  const uint16_t count = kit::get_le<uint16_t>(p + 76);
  at += kBoardHeaderSize;
  // Settles the room for all characters before the loop reads any. With 70 bytes left and 32 to an
  // entry there is room for 2, so a count of 3 is refused.
  if ((bytes.size() - at) / kEntrySize < count) return false;
  for (uint16_t i = 0; i < count; ++i, at += kEntrySize) {
    auto entry = decode_entry(bytes.data() + at);
    // The loop moves at past the entry either way, so one left out does not shift those behind it.
    if (entry) {
      b.entries.push_back(std::move(*entry));
    } else if (!first_version) {
      return false;
    }
  }
  return true;
}

bool decode_refusal(const std::vector<unsigned char>& bytes, std::size_t& at, Refusal& r) {
  if (bytes.size() - at < kRefusalHeaderSize) return false;
  const unsigned char* p = bytes.data() + at;
  auto address = get_text(p, 24);
  if (!address) return false;
  // Empty text stands for a packet that named no board and leaves r.board unset; text that is
  // there but does not parse means damage.
  if (!address->empty()) {
    r.board = parse_address(*address);
    if (!r.board) return false;
  }
  r.date = static_cast<std::time_t>(kit::get_le<int64_t>(p + 24));
  const std::size_t file = kit::get_le<uint16_t>(p + 32);
  const std::size_t why = kit::get_le<uint16_t>(p + 34);
  at += kRefusalHeaderSize;
  // Both lengths are checked together, as the two texts lie back to back and the second starts
  // where the first ends.
  if (bytes.size() - at < file + why) return false;
  r.file.assign(reinterpret_cast<const char*>(bytes.data() + at), file);
  r.why.assign(reinterpret_cast<const char*>(bytes.data() + at + file), why);
  at += file + why;
  return true;
}

}  // namespace

std::vector<LastTaken> LeagueState::taken() const {
  std::vector<LastTaken> all;
  for (const BoardStanding& b : boards) all.push_back({b.address, b.sequence});
  return all;
}

// Replaces the whole standing, so a character absent from the new packet disappears. Sequence
// numbers are not compared here: the packet passed in wins, even over a later one.
void LeagueState::merge(const LeaguePacket& packet) {
  BoardStanding standing{packet.board, packet.board_name, packet.sequence, packet.date,
                         packet.entries};
  for (BoardStanding& b : boards) {
    if (b.address == packet.board) {
      b = std::move(standing);
      return;
    }
  }
  boards.push_back(std::move(standing));
}

bool LeagueState::forget(const FtnAddress& board) {
  const auto before = boards.size();
  // The last sequence taken goes with the standing, so taken() no longer lists this board.
  std::erase_if(boards, [&](const BoardStanding& b) { return b.address == board; });
  return boards.size() != before;
}

void LeagueState::refused(Refusal refusal) {
  refusals.push_back(std::move(refusal));
  if (refusals.size() > kMostRefusals) {
    // With 201 refusals this erases the first one. A longer list, which decoding does not limit,
    // is cut back to the newest 200 in one go.
    refusals.erase(refusals.begin(), refusals.end() - kMostRefusals);
  }
}

std::vector<unsigned char> encode_league_file(const LeagueState& state) {
  std::vector<unsigned char> bytes(kHeaderSize);
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  kit::put_le<uint16_t>(bytes.data() + 8, kVersion);
  kit::put_le<uint16_t>(bytes.data() + 10, static_cast<uint16_t>(state.boards.size()));
  kit::put_le<uint32_t>(bytes.data() + 12, state.sent_sequence);
  kit::put_le<int64_t>(bytes.data() + 16, state.sent_date);
  kit::put_le<uint16_t>(bytes.data() + 24, state.season);
  kit::put_le<uint16_t>(bytes.data() + 26, static_cast<uint16_t>(state.refusals.size()));
  for (const BoardStanding& b : state.boards) encode_board(bytes, b);
  for (const Refusal& r : state.refusals) encode_refusal(bytes, r);
  return bytes;
}

bool decode_league_file(const std::vector<unsigned char>& bytes, LeagueState& state) {
  // 24 bytes are the least either version has, enough for the fields they share; the next check
  // asks version 2 for its full 32.
  if (bytes.size() < kFirstHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return false;
  }
  const uint16_t version = kit::get_le<uint16_t>(bytes.data() + 8);
  const bool first_version = version == kFirstVersion;
  if (!first_version && (version != kVersion || bytes.size() < kHeaderSize)) return false;
  // Decoding fills a local state, so the caller's is unchanged when any part fails.
  LeagueState read;
  const uint16_t boards = kit::get_le<uint16_t>(bytes.data() + 10);
  read.sent_sequence = kit::get_le<uint32_t>(bytes.data() + 12);
  read.sent_date = static_cast<std::time_t>(kit::get_le<int64_t>(bytes.data() + 16));
  // For version 1 this stays 0 and read.season keeps its default of 1, since that header ends at
  // byte 24.
  uint16_t refusals = 0;
  if (!first_version) {
    read.season = kit::get_le<uint16_t>(bytes.data() + 24);
    refusals = kit::get_le<uint16_t>(bytes.data() + 26);
  }
  std::size_t at = first_version ? kFirstHeaderSize : kHeaderSize;
  for (uint16_t n = 0; n < boards; ++n) {
    BoardStanding b;
    if (!decode_board(bytes, at, first_version, b)) return false;
    read.boards.push_back(std::move(b));
  }
  for (uint16_t n = 0; n < refusals; ++n) {
    Refusal r;
    if (!decode_refusal(bytes, at, r)) return false;
    read.refusals.push_back(std::move(r));
  }
  // Bytes left over mean the counts do not match the contents, which is treated as damage just
  // like a short file.
  if (at != bytes.size()) return false;
  state = std::move(read);
  return true;
}

bool load_league_file(Game& game, LeagueState& state, std::string& error) {
  const auto path = game.path(kLeagueFile);
  FileHandle file = FileHandle::open(path, O_RDONLY);
  if (!file.is_open()) {
    if (errno == ENOENT) {
      // Clears whatever the caller's state held, so an absent file really gives an empty league.
      state = LeagueState{};
      return true;
    }
    error = failure("cannot read", path);
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char block[65536];
  ssize_t got = 0;
  // A short read is not taken for the end; the loop runs until read returns 0, or a negative value
  // for an error.
  while ((got = ::read(file.fd(), block, sizeof block)) > 0)
    bytes.insert(bytes.end(), block, block + got);
  if (got < 0) {
    error = failure("cannot read", path);
    return false;
  }
  if (!decode_league_file(bytes, state)) {
    error = path.string() + " is damaged; it was left as it is";
    return false;
  }
  return true;
}

bool save_league_file(Game& game, const LeagueState& state, std::string& error) {
  return replace_file(game.path(kLeagueFile), encode_league_file(state), error);
}

bool replace_file(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                  std::string& error) {
  struct stat old {};
  // The mask keeps the permission bits, with setuid, setgid and sticky, and drops the file type
  // that st_mode also holds.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  // Being in the same directory keeps the rename within one filesystem, where it swaps the name in
  // a single step. O_TRUNC clears anything an interrupted write left under this name.
  const std::filesystem::path temp = path.string() + ".new";
  FileHandle file = FileHandle::open(temp, O_WRONLY | O_CREAT | O_TRUNC, mode);
  // The creation mask must not narrow the mode the sysop gave the file.
  bool ok = file.is_open() && ::fchmod(file.fd(), mode) == 0 &&
            file.write_all(bytes.data(), bytes.size()) && ::fsync(file.fd()) == 0;
  // close stands first so that it runs even after a failed write, and its own failure counts as
  // well.
  ok = file.close() && ok;
  // The rename is tried only once the data is synced; otherwise a crash could leave the real name
  // on an incomplete file. On failure the old file is still in place.
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = failure("cannot write", path);
    ::unlink(temp.c_str());
    return false;
  }
  FileHandle dir = FileHandle::open(path.parent_path().empty() ? "." : path.parent_path(),
                                    O_RDONLY | O_DIRECTORY);
  // Syncing the directory makes the rename itself last through a crash. Its result is not
  // reported, as the new file is already in place by then.
  if (dir.is_open()) ::fsync(dir.fd());
  return true;
}

}  // namespace league
