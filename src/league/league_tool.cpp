/*
 * Runs one league command from its operands and options to an exit status. The settings are read
 * and the log opened first, then each step gives back a Step with its status and error while
 * adding its report lines to the shared list done. Those lines are printed before any errors, and
 * the statuses are merged into one at the end. Key generation takes a path of its own, since it
 * runs before the full settings are read.
 */
#include "league/league_tool.h"

#include <filesystem>
#include <map>
#include <optional>

#include "game/game.h"
#include "league/exchange.h"
#include "league/key_file.h"
#include "league/league_file.h"
#include "league/mail_queue.h"
#include "league/standings.h"
#include "players/file_lock.h"
#include "players/player_file.h"

namespace league {
namespace {

constexpr const char* kUsageText =
    "usage: noctra-sysop [--dir GAMEDIR] league COMMAND [--config FILE]\n"
    "  keygen     makes this board's key pair: the private key into LeagueKeyFile (mode\n"
    "             0600), the public key printed for the other boards' settings\n"
    "  send       this board's standing to the hub or peers, through the mailer's outbound\n"
    "  receive    every league packet in the mailer's inbound, checked and merged\n"
    "  bulletin [--out DIR] [--top N]   LEAGUE.ANS, LEAGUE.ASC and the score bulletins\n"
    "                                   with the league's standings in SCORES.HTML\n"
    "  daily [--out DIR] [--top N]      receive, send once a day (with LEAGUEDAILYSEND),\n"
    "                                   then the bulletins\n"
    "  status [--json]   every board: its last packet taken, its characters, the packets\n"
    "                    refused from it; what waits for the mailer\n"
    "  forget BOARD      lets go of what was taken from the board at that address\n"
    "  --config FILE  the node configuration with the league settings (default NOCTRA01.CFG\n"
    "                 in the game directory)\n";

// A missing option gives the default, while an empty result means the text was given but is not
// usable. The two must stay apart, because only the second is a usage error.
std::optional<int> top_of(const std::map<std::string, std::string>& options) {
  auto found = options.find("--top");
  if (found == options.end()) return kDefaultLeagueTop;
  const std::string& text = found->second;
  // At most three digits and nothing else, so stoi can neither throw nor overflow: "10" goes on to
  // the range check, while "-1", "5x" and "0010" stop here.
  if (text.empty() || text.size() > 3 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int n = std::stoi(text);
  if (n < 1 || n > kMostLeagueTop) return std::nullopt;
  return n;
}

// The outcome of one step of a command: done, or the exit status and why.
struct Step {
  int status = kToolDone;
  std::string error;
};

Step failed(int status, std::string error) {
  return {status, std::move(error)};
}

Step receive(Game& game, const LeagueConfig& config, std::vector<std::string>& done) {
  Received received;
  std::string error;
  if (!receive_standings(game, config, received, done, error)) {
    return failed(kToolFileError, error);
  }
  // Added before refusals are looked at, so the counts are printed and whatever was taken is still
  // reported when the step ends with kToolPacketRefused.
  done.push_back(std::to_string(received.taken) + " taken, " + std::to_string(received.refused) +
                 " refused");
  if (received.refused > 0) {
    return failed(kToolPacketRefused,
                  std::to_string(received.refused) +
                      (received.refused == 1 ? " packet was" : " packets were") +
                      " refused: LEAGUE.LOG says why");
  }
  return {};
}

Step send(Game& game, const LeagueConfig& config, bool daily, std::vector<std::string>& done) {
  std::string error;
  const bool sent =
      daily ? send_if_due(game, config, done, error) : send_standing(game, config, done, error);
  if (sent) return {};
  // The exit status is chosen by how the error text begins. Whoever rewords a "cannot write"
  // message in the sending code changes the status from kToolFileError to kToolRefused.
  return failed(error.starts_with("cannot write") ? kToolFileError : kToolRefused, error);
}

Step bulletins(Game& game, const LeagueConfig& config,
               const std::map<std::string, std::string>& options, int top,
               std::vector<std::string>& done) {
  // Without --out the bulletins go into the game directory. The directory is checked first, and
  // write_league_bulletins is not called when that check fails.
  const std::filesystem::path dir =
      options.count("--out") ? options.at("--out") : game.dir.string();
  std::string error;
  if (!bulletin_dir_ready(dir, error) || !write_league_bulletins(game, config, dir, top, error)) {
    return failed(kToolFileError, error);
  }
  done.push_back(kWroteLeagueBulletins + dir.string());
  return {};
}

Step forget(Game& game, const std::string& operand, std::vector<std::string>& done) {
  const auto board = parse_address(operand);
  if (!board) {
    return failed(kToolUsage, "forget takes a board's FTN address such as 2:250/12, not \"" +
                                  printable_only(operand) + "\"");
  }
  // Held until the function returns, so loading, changing and saving the league file are one step
  // to any other holder of this lock. The operand is parsed before, so a mistyped address never
  // waits for the lock.
  FileLock lock(game, kLeagueFile);
  LeagueState state;
  std::string error;
  if (!load_league_file(game, state, error)) return failed(kToolFileError, error);
  // Points into state.boards, so it must not be used once state.forget has changed that list.
  const BoardStanding* standing = nullptr;
  for (const BoardStanding& b : state.boards) {
    if (b.address == *board) standing = &b;
  }
  if (standing == nullptr) {
    return failed(kToolRefused, "nothing was taken from " + address_text(*board));
  }
  // The text is built while standing is still valid, before the board is let go; it is needed
  // later for the log line. The name came from another board's packet and so goes through
  // printable_only.
  const std::string what = address_text(*board) + " (" + printable_only(standing->name) +
                           "): " + std::to_string(standing->entries.size()) +
                           " characters and its last sequence, " +
                           std::to_string(standing->sequence);
  state.forget(*board);
  if (!save_league_file(game, state, error)) return failed(kToolFileError, error);
  // Noted only after the save, so the log never tells of a board forgotten that is still in the
  // file.
  league_note(game, done,
              "forgot what was taken from " + what + "; its next packet is taken afresh");
  return {};
}

int run_keygen(Game& game, const std::filesystem::path& config_file, std::ostream& out,
               std::ostream& err) {
  LeagueConfig config;
  if (!read_league_keywords(config_file, game.dir, config)) {
    err << "noctra-sysop: cannot read " << config_file.string() << "\n";
    return kToolRefused;
  }
  std::string error;
  if (!signing_available(error)) {
    err << "noctra-sysop: " << error << "\n";
    return kToolRefused;
  }
  const auto key = new_private_key();
  // One test covers both failures: with no private key there is no public key either, so past the
  // check below both key and public_key hold a value.
  const auto public_key = key ? public_key_of(*key) : std::nullopt;
  if (!public_key) {
    err << "noctra-sysop: libcrypto could not make a key\n";
    return kToolRefused;
  }
  // The key file is written before anything is logged or printed, so a public key is never
  // announced whose private half was not stored.
  if (!write_new_key_file(config.key_file, *key, error)) {
    err << "noctra-sysop: " << error << "\n";
    // Told apart by the wording of the error: a text containing " exists" gives kToolRefused,
    // anything else kToolFileError. The phrase has to stay in step with write_new_key_file.
    return error.find(" exists") != std::string::npos ? kToolRefused : kToolFileError;
  }
  open_league_log(game);
  std::vector<std::string> done;
  // The address may not be set yet at this point; the line is then the public key alone, with no
  // address before it.
  const std::string line = (config.address ? address_text(*config.address) + " " : std::string()) +
                           public_key_text(*public_key);
  league_note(game, done,
              "made this board's key pair: the private key in " + config.key_file.string() +
                  ", the public key " + line);
  out << "wrote this board's private key to " << config.key_file.string()
      << " (mode 0600): it stays on this board, copied nowhere\n"
         "this board's public key, for its LeagueHub, LeaguePeer or LeagueMember line on "
         "every other board:\n"
      << line << "\n";
  return kToolDone;
}

// The list must hold each name that run_league_command acts on: a name missing here ends with the
// usage text, and a name added here without a branch there would run as daily.
bool known_command(const std::string& name) {
  for (const char* c : {"send", "receive", "bulletin", "daily", "keygen", "forget"}) {
    if (name == c) return true;
  }
  return false;
}

}  // namespace

void open_league_log(Game& game) {
  game.door.log().open(game.dir / "LEAGUE.LOG", game.door.settings.program_name, true);
}

int run_league_command(Game& game, const std::filesystem::path& config_file,
                       const std::vector<std::string>& operands,
                       const std::map<std::string, std::string>& options, std::ostream& out,
                       std::ostream& err) {
  const std::string command = operands.empty() ? "" : operands[0];
  // Only forget takes a second operand: "forget 2:250/12" has two and passes, "send 2:250/12" gets
  // the usage text. An empty command fails the name check first, and operands[1] can later be read
  // for forget without another test.
  if (!known_command(command) || operands.size() != (command == "forget" ? 2u : 1u)) {
    err << kUsageText;
    return kToolUsage;
  }
  if (command == "keygen") return run_keygen(game, config_file, out, err);
  LeagueConfig config;
  std::string error;
  if (!read_league_config(config_file, game.dir, config, error)) {
    err << "noctra-sysop: " << error << "\n";
    return kToolRefused;
  }
  // From here on league_note lines go to LEAGUE.LOG, so this must come before the first step runs.
  open_league_log(game);
  // Checked before any step for every command that gets here, so a bad --top stops daily before it
  // has received or sent anything.
  const auto top = top_of(options);
  if (!top) {
    err << "noctra-sysop: --top takes a number from 1 to " << kMostLeagueTop << "\n";
    return kToolUsage;
  }
  std::vector<std::string> done;
  std::vector<Step> steps;
  if (command == "send") {
    steps.push_back(send(game, config, false, done));
  } else if (command == "receive") {
    steps.push_back(receive(game, config, done));
  } else if (command == "bulletin") {
    steps.push_back(bulletins(game, config, options, *top, done));
  } else if (command == "forget") {
    steps.push_back(forget(game, operands[1], done));
  } else {
    // Each step runs whatever the one before met: a refused packet or a missing inbound
    // must not hold back this board's own send or the bulletins.
    steps.push_back(receive(game, config, done));
    // Receiving comes first, so that the bulletins written last can include what has just been
    // merged.
    steps.push_back(send(game, config, true, done));
    steps.push_back(bulletins(game, config, options, *top, done));
  }
  for (const std::string& line : done) out << line << "\n";
  // A refused packet is told only when nothing worse happened.
  int status = kToolDone;
  // Each failure is printed, but one status is returned: the first one other than
  // kToolPacketRefused, which any later failure replaces. For daily with 6 from receive, 1 from
  // send and 5 from the bulletins, status goes 6, then 1, and stays 1.
  for (const Step& s : steps) {
    if (s.status == kToolDone) continue;
    err << "noctra-sysop: " << s.error << "\n";
    if (status == kToolDone || status == kToolPacketRefused) status = s.status;
  }
  return status;
}

}  // namespace league
