#include "league/exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "league/key_file.h"
#include "league/league_file.h"
#include "league/mail_queue.h"
#include "players/bulletin_layout.h"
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

std::vector<std::filesystem::path> inbound_packets(const std::filesystem::path& inbound) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(inbound, error)) {
    if (is_packet_name(entry.path().filename().string())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Queues the bytes for each board of to; false when none took them.
bool queue_for(Game& game, const std::vector<FtnAddress>& to, const std::string& name,
               const std::vector<unsigned char>& bytes, std::vector<std::string>& done) {
  bool any = false;
  for (const FtnAddress& board : to) {
    std::string why;
    if (queue_packet(game, board, name, bytes, why)) {
      any = true;
    } else {
      league_note(game, done, "not queued for " + address_text(board) + ": " + why);
    }
  }
  return any;
}

std::string address_list(const std::vector<FtnAddress>& boards) {
  std::string text;
  for (const FtnAddress& b : boards) text += (text.empty() ? "" : ", ") + address_text(b);
  return text;
}

// Numbered after the last packet sent, and after anything sent before a lost league
// file was started afresh; but never further ahead of the date than the receivers take,
// so that a clock that once ran far ahead cannot keep this board out for ever.
uint32_t next_sequence(Game& game, const LeagueState& state, std::time_t date,
                       std::vector<std::string>& done) {
  const auto by_date = static_cast<uint32_t>(std::clamp<std::time_t>(date, 0, UINT32_MAX));
  const uint32_t next = std::max<uint32_t>(state.sent_sequence + 1, by_date);
  if (state.sent_sequence == UINT32_MAX ||
      static_cast<int64_t>(next) > static_cast<int64_t>(date) + kSequenceAhead) {
    league_note(game, done,
                "the last sequence sent, " + std::to_string(state.sent_sequence) +
                    ", is beyond what today's date allows (had the clock run ahead?): "
                    "numbered by the date again");
    return by_date;
  }
  return next;
}

// The packet of the board's live characters for every hub and peer, numbered after the
// last one in state, which the caller holds under the league file's lock.
bool send_locked(Game& game, const LeagueConfig& config, const std::vector<PlayerRecord>& own,
                 LeagueState& state, std::vector<std::string>& done, std::string& error) {
  PrivateKey key;
  if (!read_key_file(config.key_file, key, error)) return false;
  LeaguePacket packet;
  packet.board = *config.address;
  packet.board_name = config.board_name;
  packet.league_name = config.league_name;
  packet.season = config.season;
  packet.date = game.door.clock().now();
  std::vector<std::string> left_out;
  packet.entries = live_entries(own, &left_out);
  for (const std::string& why : left_out) league_note(game, done, "left out of the packet: " + why);
  packet.sequence = next_sequence(game, state, packet.date, done);
  const std::vector<unsigned char> bytes = encode_packet(packet, key);
  if (bytes.empty()) {
    if (signing_available(error)) error = "the packet could not be signed";
    return false;
  }
  std::vector<FtnAddress> to;
  for (const LeagueBoard& b : config.send_to) to.push_back(b.address);
  const std::string name = packet_name(packet.board, packet.sequence);
  if (!queue_for(game, to, name, bytes, done)) {
    error = "no packet could be queued for the mailer";
    return false;
  }
  league_note(game, done,
              "sent " + std::to_string(packet.entries.size()) + " characters of " +
                  address_text(packet.board) + " as " + name + " (sequence " +
                  std::to_string(packet.sequence) + ") for " + address_list(to));
  state.sent_sequence = packet.sequence;
  state.sent_date = packet.date;
  if (!save_league_file(game, state, error)) return false;
  hand_over_queued(game, config, done);
  return true;
}

}  // namespace

std::vector<LeagueEntry> live_entries(const std::vector<PlayerRecord>& records,
                                      std::vector<std::string>* left_out) {
  std::vector<LeagueEntry> entries;
  for (const PlayerRecord& r : records) {
    if (text_of(r.bbs_name).substr(0, kDeletedMark.size()) == kDeletedMark) continue;
    if (entries.size() == kMostEntries) break;
    const std::string_view handle = text_of(r.handle);
    LeagueEntry entry{handle.empty() ? "?" : bulletin::printable(handle), r.is_vampire != 0,
                      r.hit_points == 0, r.level, r.experience};
    if (auto why = unsound_entry(entry)) {
      if (left_out != nullptr) {
        left_out->push_back("\"" + printable_only(handle) + "\", " + *why + " (a damaged record?)");
      }
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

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

namespace {

// What the settings no longer allow goes before any packet is looked at: a new season
// starts the table afresh, and a board taken out of the settings leaves it.
bool let_go_of_the_past(Game& game, const LeagueConfig& config, LeagueState& state,
                        std::vector<std::string>& done) {
  bool changed = false;
  if (state.season != config.season) {
    league_note(game, done,
                "season " + std::to_string(config.season) +
                    " of the league: the standings of season " + std::to_string(state.season) +
                    " are let go");
    state.boards.clear();
    state.season = config.season;
    changed = true;
  }
  std::erase_if(state.boards, [&](const BoardStanding& b) {
    if (config.knows(b.address)) return false;
    league_note(game, done,
                "let go the standing of " + address_text(b.address) + " (" +
                    printable_only(b.name) + "): that board is no longer in the league settings");
    changed = true;
    return true;
  });
  // A .bad file the sysop has removed is a refusal dealt with.
  std::erase_if(state.refusals, [&](const Refusal& r) {
    std::error_code error;
    const bool gone = !std::filesystem::exists(config.inbound / r.file, error);
    changed = changed || gone;
    return gone;
  });
  return changed;
}

struct Taken {
  std::filesystem::path path;
  LeaguePacket packet;
  std::vector<unsigned char> bytes;
};

// The hub passes each packet on as it came, signature and all, to every other board.
void forward(Game& game, const LeagueConfig& config, const std::vector<Taken>& taken,
             std::vector<std::string>& done) {
  if (!config.forward) return;
  for (const Taken& t : taken) {
    std::vector<FtnAddress> to;
    for (const LeagueBoard& b : config.send_to) {
      if (!(b.address == t.packet.board)) to.push_back(b.address);
    }
    if (to.empty()) continue;
    const std::string name = t.path.filename().string();
    if (queue_for(game, to, packet_name(t.packet.board, t.packet.sequence), t.bytes, done)) {
      league_note(game, done,
                  "forwarding " + printable_only(name) + " of " + address_text(t.packet.board) +
                      " to " + address_list(to));
    }
  }
}

}  // namespace

bool receive_standings(Game& game, const LeagueConfig& config, Received& received,
                       std::vector<std::string>& done, std::string& error) {
  received = {};
  // Without libcrypto no packet can be checked: all are left where they are.
  if (!signing_available(error)) return false;
  std::error_code missing;
  if (!std::filesystem::is_directory(config.inbound, missing)) {
    error = "no inbound directory " + config.inbound.string() +
            " (LeagueInbound: where the mailer puts what it receives)";
    return false;
  }
  FileLock lock(game, kLeagueFile);
  LeagueState state;
  if (!load_league_file(game, state, error)) return false;
  bool changed = let_go_of_the_past(game, config, state, done);
  const std::time_t now = game.door.clock().now();
  std::vector<Taken> taken;
  std::vector<std::pair<std::filesystem::path, std::string>> refused;
  for (const auto& path : inbound_packets(config.inbound)) {
    std::string why;
    auto bytes = read_packet(path, why);
    Verdict verdict;
    if (bytes) verdict = check_packet(*bytes, config, state.taken(), now);
    if (bytes && verdict.packet) {
      state.merge(*verdict.packet);
      league_note(game, done,
                  "took " + printable_only(path.filename().string()) + " from " +
                      address_text(verdict.packet->board) + ": " +
                      std::to_string(verdict.packet->entries.size()) + " characters (sequence " +
                      std::to_string(verdict.packet->sequence) + ")");
      taken.push_back({path, std::move(*verdict.packet), std::move(*bytes)});
    } else {
      const std::string aside = path.string() + ".bad";
      state.refused({bytes ? claimed_board(*bytes) : std::nullopt, now,
                     printable_only(std::filesystem::path(aside).filename().string()),
                     bytes ? verdict.why : why});
      refused.emplace_back(path, bytes ? verdict.why : why);
    }
  }
  // Queued before the packets leave the inbound: a crash in between sends one twice
  // (the far board refuses the second) rather than never.
  forward(game, config, taken, done);
  changed = changed || !taken.empty() || !refused.empty();
  if (changed && !save_league_file(game, state, error)) return false;
  for (const Taken& t : taken) ::unlink(t.path.c_str());
  for (const auto& [path, why] : refused) {
    const std::string aside = path.string() + ".bad";
    const std::string where =
        std::rename(path.c_str(), aside.c_str()) == 0
            ? "kept as " + printable_only(std::filesystem::path(aside).filename().string())
            : std::string("could not be moved aside: ") + std::strerror(errno);
    league_note(
        game, done,
        "refused " + printable_only(path.filename().string()) + ": " + why + " (" + where + ")");
  }
  hand_over_queued(game, config, done);
  received.taken = static_cast<int>(taken.size());
  received.refused = static_cast<int>(refused.size());
  return true;
}

}  // namespace league
