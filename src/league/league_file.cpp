#include "league/league_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game/byte_order.h"
#include "game/game.h"
#include "players/player_io.h"

namespace league {
namespace {

constexpr char kMagic[8] = {'N', 'O', 'C', 'T', 'R', 'A', 'L', 'F'};
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kBoardHeaderSize = 80;
constexpr uint16_t kVersion = 1;

std::string failure(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::vector<LastTaken> LeagueState::taken() const {
  std::vector<LastTaken> all;
  for (const BoardStanding& b : boards) all.push_back({b.address, b.sequence});
  return all;
}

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

std::vector<unsigned char> encode_league_file(const LeagueState& state) {
  std::vector<unsigned char> bytes(kHeaderSize);
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  put_le16(bytes.data() + 8, static_cast<int16_t>(kVersion));
  put_le16(bytes.data() + 10, static_cast<int16_t>(state.boards.size()));
  put_le32(bytes.data() + 12, static_cast<int32_t>(state.sent_sequence));
  put_le64(bytes.data() + 16, state.sent_date);
  for (const BoardStanding& b : state.boards) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kBoardHeaderSize + b.entries.size() * kEntrySize);
    unsigned char* p = bytes.data() + at;
    put_text(p, 24, address_text(b.address));
    put_text(p + 24, 40, b.name);
    put_le32(p + 64, static_cast<int32_t>(b.sequence));
    put_le64(p + 68, b.date);
    put_le16(p + 76, static_cast<int16_t>(b.entries.size()));
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
      encode_entry(p + kBoardHeaderSize + i * kEntrySize, b.entries[i]);
    }
  }
  return bytes;
}

bool decode_league_file(const std::vector<unsigned char>& bytes, LeagueState& state) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
      get_le16(bytes.data() + 8) != kVersion) {
    return false;
  }
  LeagueState read;
  const auto boards = static_cast<uint16_t>(get_le16(bytes.data() + 10));
  read.sent_sequence = get_u32(bytes.data() + 12);
  read.sent_date = static_cast<std::time_t>(get_le64(bytes.data() + 16));
  std::size_t at = kHeaderSize;
  for (uint16_t n = 0; n < boards; ++n) {
    if (bytes.size() - at < kBoardHeaderSize) return false;
    const unsigned char* p = bytes.data() + at;
    BoardStanding b;
    auto address = get_text(p, 24);
    auto parsed = address ? parse_address(*address) : std::nullopt;
    auto name = get_text(p + 24, 40);
    if (!parsed || !name) return false;
    b.address = *parsed;
    b.name = *name;
    b.sequence = get_u32(p + 64);
    b.date = static_cast<std::time_t>(get_le64(p + 68));
    const auto count = static_cast<uint16_t>(get_le16(p + 76));
    at += kBoardHeaderSize;
    if ((bytes.size() - at) / kEntrySize < count) return false;
    for (uint16_t i = 0; i < count; ++i, at += kEntrySize) {
      auto entry = decode_entry(bytes.data() + at);
      if (!entry) return false;
      b.entries.push_back(std::move(*entry));
    }
    read.boards.push_back(std::move(b));
  }
  if (at != bytes.size()) return false;
  state = std::move(read);
  return true;
}

bool load_league_file(Game& game, LeagueState& state, std::string& error) {
  const auto path = game.path(kLeagueFile);
  FileHandle file = FileHandle::open(path, O_RDONLY);
  if (!file.is_open()) {
    if (errno == ENOENT) {
      state = LeagueState{};
      return true;
    }
    error = failure("cannot read", path);
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char block[65536];
  ssize_t got = 0;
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
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  const std::filesystem::path temp = path.string() + ".new";
  FileHandle file = FileHandle::open(temp, O_WRONLY | O_CREAT | O_TRUNC, mode);
  // The creation mask must not narrow the mode the sysop gave the file.
  bool ok = file.is_open() && ::fchmod(file.fd(), mode) == 0 &&
            file.write_all(bytes.data(), bytes.size()) && ::fsync(file.fd()) == 0;
  ok = file.close() && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = failure("cannot write", path);
    ::unlink(temp.c_str());
    return false;
  }
  FileHandle dir = FileHandle::open(path.parent_path().empty() ? "." : path.parent_path(),
                                    O_RDONLY | O_DIRECTORY);
  if (dir.is_open()) ::fsync(dir.fd());
  return true;
}

}  // namespace league
