#include "league/exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "league/league_file.h"
#include "league/outbound.h"
#include "output/game_log.h"
#include "players/file_lock.h"
#include "players/maintenance.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/score_bulletin.h"

namespace league {
namespace {

std::string packet_name(const FtnAddress& from, uint32_t sequence) {
  char name[64];
  std::snprintf(name, sizeof name, "nl%04x%04x%04x%04x-%08x%s", from.zone, from.net, from.node,
                from.point, sequence, kPacketSuffix);
  return name;
}

bool is_packet_name(const std::string& name) {
  const std::string suffix = kPacketSuffix;
  if (name.size() <= suffix.size()) return false;
  std::string end = name.substr(name.size() - suffix.size());
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == suffix;
}

// A line of the day's league work, in the log and in what the work reports.
void report(Game& game, std::vector<std::string>& done, const std::string& line) {
  log_line(game, "league: " + line);
  done.push_back(line);
}

// The packet file's bytes, or nothing (with why) when it is not a plain file or is
// larger than any packet; it is never read further than that.
std::optional<std::vector<unsigned char>> read_packet(const std::filesystem::path& path,
                                                      std::string& why) {
  FileHandle file = FileHandle::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  struct stat info {};
  if (!file.is_open() || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "not a plain readable file";
    return std::nullopt;
  }
  if (static_cast<std::size_t>(info.st_size) > kLargestPacket) {
    why = "larger than any league packet";
    return std::nullopt;
  }
  std::vector<unsigned char> bytes(kLargestPacket + 1);
  std::size_t size = 0;
  ssize_t got = 0;
  while (size < bytes.size() &&
         (got = ::read(file.fd(), bytes.data() + size, bytes.size() - size)) > 0) {
    size += static_cast<std::size_t>(got);
  }
  if (got < 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

// A copy of the packet's bytes for one destination, listed in its .flo file; the
// outcome goes to the log either way.
bool hand_packet(Game& game, const LeagueConfig& config, const FtnAddress& to,
                 const LeaguePacket& packet, const std::vector<unsigned char>& bytes,
                 std::vector<std::string>& done) {
  std::string dest = address_text(to);
  std::replace(dest.begin(), dest.end(), ':', '.');
  std::replace(dest.begin(), dest.end(), '/', '.');
  const std::filesystem::path dir = game.path(kPacketDir) / dest;
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  const std::filesystem::path file = dir / packet_name(packet.board, packet.sequence);
  std::string why;
  if (!replace_file(file, bytes, why) ||
      !hand_to_mailer(config.outbound, config.address->zone, to, file, why)) {
    ::unlink(file.c_str());
    report(game, done, "not sent to " + address_text(to) + ": " + why);
    return false;
  }
  report(game, done,
         "sent " + std::to_string(packet.entries.size()) + " characters of " +
             address_text(packet.board) + " to " + address_text(to) + " as " +
             file.filename().string() + " (sequence " + std::to_string(packet.sequence) + ")");
  return true;
}

std::vector<std::filesystem::path> inbound_packets(const std::filesystem::path& inbound) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(inbound, error)) {
    if (is_packet_name(entry.path().filename().string())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<LeagueEntry> live_entries(const std::vector<PlayerRecord>& records) {
  std::vector<LeagueEntry> entries;
  for (const PlayerRecord& r : records) {
    if (text_of(r.bbs_name).substr(0, kDeletedMark.size()) == kDeletedMark) continue;
    if (entries.size() == kMostEntries) break;
    entries.push_back({std::string(text_of(r.handle)), r.is_vampire != 0, r.hit_points == 0,
                       r.level, r.experience});
  }
  return entries;
}

namespace {

// The packet of the board's live characters for every hub and peer, numbered after the
// last one in state, which the caller holds under the league file's lock.
bool send_locked(Game& game, const LeagueConfig& config, const std::vector<PlayerRecord>& own,
                 LeagueState& state, std::vector<std::string>& done, std::string& error) {
  LeaguePacket packet;
  packet.board = *config.address;
  packet.board_name = config.board_name;
  packet.league_name = config.league_name;
  packet.date = game.door.clock().now();
  packet.entries = live_entries(own);
  // Also newer than anything sent before a lost league file was started afresh.
  packet.sequence = std::max<uint32_t>(
      state.sent_sequence + 1, static_cast<uint32_t>(std::max<std::time_t>(packet.date, 0)));
  const std::vector<unsigned char> bytes = encode_packet(packet, config.key);
  if (bytes.empty()) {
    if (hmac_available(error)) error = "the packet could not be signed";
    return false;
  }
  int handed = 0;
  for (const FtnAddress& to : config.send_to) {
    if (hand_packet(game, config, to, packet, bytes, done)) ++handed;
  }
  if (handed == 0) {
    error = "no packet was handed to the mailer";
    return false;
  }
  state.sent_sequence = packet.sequence;
  state.sent_date = packet.date;
  return save_league_file(game, state, error);
}

}  // namespace

bool send_standing(Game& game, const LeagueConfig& config, std::vector<std::string>& done,
                   std::string& error) {
  // The player file's lock is let go before the league file's is taken.
  const std::vector<PlayerRecord> own = stored_players(game);
  FileLock lock(game, kLeagueFile);
  LeagueState state;
  return load_league_file(game, state, error) && send_locked(game, config, own, state, done, error);
}

bool send_if_due(Game& game, const LeagueConfig& config, std::vector<std::string>& done,
                 std::string& error) {
  if (!config.daily_send) return true;
  // Looked at and sent under one lock: nodes starting together send once between them.
  // The player file is read only when a packet is due, its lock taken inside this one
  // (nothing takes them the other way round).
  FileLock lock(game, kLeagueFile);
  LeagueState state;
  if (!load_league_file(game, state, error)) return false;
  if (state.sent_date != 0 && same_local_day(state.sent_date, game.door.clock().now())) {
    return true;
  }
  return send_locked(game, config, stored_players(game), state, done, error);
}

bool receive_standings(Game& game, const LeagueConfig& config, Received& received,
                       std::vector<std::string>& done, std::string& error) {
  // Without libcrypto no packet can be checked: all are left where they are.
  if (!hmac_available(error)) return false;
  FileLock lock(game, kLeagueFile);
  LeagueState state;
  if (!load_league_file(game, state, error)) return false;
  const std::time_t now = game.door.clock().now();
  std::vector<std::filesystem::path> taken_files;
  std::vector<std::pair<std::filesystem::path, std::string>> refused_files;
  std::vector<std::pair<LeaguePacket, std::vector<unsigned char>>> taken_packets;
  for (const auto& path : inbound_packets(config.inbound)) {
    std::string why;
    auto bytes = read_packet(path, why);
    Verdict verdict;
    if (bytes) verdict = check_packet(*bytes, config, state.taken(), now);
    if (bytes && verdict.packet) {
      state.merge(*verdict.packet);
      taken_files.push_back(path);
      taken_packets.emplace_back(*verdict.packet, std::move(*bytes));
      report(game, done,
             "took " + printable_only(path.filename().string()) + " from " +
                 address_text(verdict.packet->board) + ": " +
                 std::to_string(verdict.packet->entries.size()) + " characters (sequence " +
                 std::to_string(verdict.packet->sequence) + ")");
    } else {
      refused_files.emplace_back(path, bytes ? verdict.why : why);
    }
  }
  if (!taken_files.empty() && !save_league_file(game, state, error)) return false;
  for (const auto& path : taken_files) ::unlink(path.c_str());
  // The hub passes each packet on as it came, signature and all, to every other board.
  for (const auto& [packet, bytes] : taken_packets) {
    if (!config.forward) break;
    for (const FtnAddress& to : config.send_to) {
      if (!(to == packet.board)) hand_packet(game, config, to, packet, bytes, done);
    }
  }
  for (const auto& [path, why] : refused_files) {
    const std::string aside = path.string() + ".bad";
    const std::string where =
        std::rename(path.c_str(), aside.c_str()) == 0
            ? "kept as " + printable_only(std::filesystem::path(aside).filename().string())
            : std::string("could not be moved aside: ") + std::strerror(errno);
    report(game, done,
           "refused " + printable_only(path.filename().string()) + ": " + why + " (" + where + ")");
  }
  received.taken = static_cast<int>(taken_files.size());
  received.refused = static_cast<int>(refused_files.size());
  return true;
}

}  // namespace league
