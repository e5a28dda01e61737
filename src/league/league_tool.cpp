#include "league/league_tool.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "game/game.h"
#include "league/exchange.h"
#include "league/standings.h"

namespace league {
namespace {

constexpr const char* kUsageText =
    "usage: noctra-sysop [--dir GAMEDIR] league COMMAND [--config FILE]\n"
    "  send       this board's standing to the hub or peers, through the mailer's outbound\n"
    "  receive    every league packet in the mailer's inbound, checked and merged\n"
    "  bulletin [--out DIR] [--top N]   LEAGUE.ANS, LEAGUE.ASC and the score bulletins\n"
    "                                   with the league's standings in SCORES.HTML\n"
    "  daily [--out DIR] [--top N]      receive, send once a day (with LEAGUEDAILYSEND),\n"
    "                                   then the bulletins\n"
    "  --config FILE  the node configuration with the league settings (default NOCTRA01.CFG\n"
    "                 in the game directory)\n";

std::optional<int> top_of(const std::map<std::string, std::string>& options) {
  auto found = options.find("--top");
  if (found == options.end()) return kDefaultLeagueTop;
  const std::string& text = found->second;
  if (text.empty() || text.size() > 3 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int n = std::stoi(text);
  if (n < 1 || n > kMostLeagueTop) return std::nullopt;
  return n;
}

bool receive(Game& game, const LeagueConfig& config, std::vector<std::string>& done,
             std::string& error) {
  Received received;
  if (!receive_standings(game, config, received, done, error)) return false;
  done.push_back(std::to_string(received.taken) + " taken, " + std::to_string(received.refused) +
                 " refused");
  return true;
}

bool bulletins(Game& game, const LeagueConfig& config,
               const std::map<std::string, std::string>& options, int top,
               std::vector<std::string>& done, std::string& error) {
  const std::filesystem::path dir =
      options.count("--out") ? options.at("--out") : game.dir.string();
  if (!write_league_bulletins(game, config, dir, top, error)) return false;
  done.push_back(kWroteLeagueBulletins + dir.string());
  return true;
}

}  // namespace

int run_league_command(Game& game, const std::filesystem::path& config_file,
                       const std::string& command,
                       const std::map<std::string, std::string>& options, std::ostream& out,
                       std::ostream& err) {
  if (command != "send" && command != "receive" && command != "bulletin" && command != "daily") {
    err << kUsageText;
    return kToolUsage;
  }
  LeagueConfig config;
  std::string error;
  if (!read_league_config(config_file, config, error)) {
    err << "noctra-sysop: " << error << "\n";
    return kToolRefused;
  }
  // The league's lines go to a log of their own, whatever the kit's log is.
  game.door.log().open(game.dir / "LEAGUE.LOG", game.door.settings.program_name, true);
  const auto top = top_of(options);
  if (!top) {
    err << "noctra-sysop: --top takes a number from 1 to " << kMostLeagueTop << "\n";
    return kToolUsage;
  }
  std::vector<std::string> done;
  bool ok = false;
  if (command == "send") {
    ok = send_standing(game, config, done, error);
  } else if (command == "receive") {
    ok = receive(game, config, done, error);
  } else if (command == "bulletin") {
    ok = bulletins(game, config, options, *top, done, error);
  } else {
    ok = receive(game, config, done, error) && send_if_due(game, config, done, error) &&
         bulletins(game, config, options, *top, done, error);
  }
  for (const std::string& line : done) out << line << "\n";
  if (!ok) {
    err << "noctra-sysop: " << error << "\n";
    return error.starts_with("no packet") ? kToolRefused : kToolFileError;
  }
  return kToolDone;
}

}  // namespace league
