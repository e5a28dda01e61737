#include "league/league_tool.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "game/game.h"
#include "kit/connection.h"
#include "kit/door_kit.h"
#include "league/exchange.h"
#include "league/standings.h"

namespace league {
namespace {

// No caller sits at the tool: nothing it is sent is shown, and no key is ever waited for.
class NoCaller : public kit::Connection {
 public:
  void send(std::string_view) override {}
  std::optional<unsigned char> receive() override { return static_cast<unsigned char>('\r'); }
  bool carrier() override { return true; }
};

constexpr const char* kUsageText =
    "usage: noctra-league [--dir GAMEDIR] [--config FILE] COMMAND\n"
    "  send       this board's standing to the hub or peers, through the mailer's outbound\n"
    "  receive    every league packet in the mailer's inbound, checked and merged\n"
    "  bulletin [--out DIR] [--top N]   LEAGUE.ANS, LEAGUE.ASC and LEAGUE.HTML\n"
    "  daily [--out DIR] [--top N]      receive, send once a day (with LEAGUEDAILYSEND),\n"
    "                                   then the bulletins\n"
    "  --config FILE  the node configuration with the league settings (default NOCTRA01.CFG\n"
    "                 in the game directory)\n";

struct Options {
  std::map<std::string, std::string> values;
  std::vector<std::string> words;
};

std::optional<Options> parse(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dir" || a == "--config" || a == "--out" || a == "--top") {
      if (i + 1 == args.size()) return std::nullopt;
      o.values[a] = args[++i];
    } else if (a.starts_with("--")) {
      return std::nullopt;
    } else {
      o.words.push_back(a);
    }
  }
  if (o.words.size() != 1) return std::nullopt;
  return o;
}

std::optional<int> top_of(const Options& o) {
  auto found = o.values.find("--top");
  if (found == o.values.end()) return kDefaultLeagueTop;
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

bool bulletins(Game& game, const LeagueConfig& config, const Options& o, int top,
               std::vector<std::string>& done, std::string& error) {
  const std::filesystem::path dir =
      o.values.count("--out") ? o.values.at("--out") : game.dir.string();
  if (!write_league_bulletins(game, config, dir, top, error)) return false;
  done.push_back("wrote LEAGUE.ANS, LEAGUE.ASC and LEAGUE.HTML in " + dir.string());
  return true;
}

int run_command(Game& game, const LeagueConfig& config, const Options& o, std::ostream& out,
                std::ostream& err) {
  const std::string& command = o.words[0];
  const auto top = top_of(o);
  if (!top) {
    err << "noctra-league: --top takes a number from 1 to " << kMostLeagueTop << "\n";
    return kToolUsage;
  }
  std::vector<std::string> done;
  std::string error;
  bool ok = false;
  if (command == "send") {
    ok = send_standing(game, config, done, error);
  } else if (command == "receive") {
    ok = receive(game, config, done, error);
  } else if (command == "bulletin") {
    ok = bulletins(game, config, o, *top, done, error);
  } else {
    ok = receive(game, config, done, error) && send_if_due(game, config, done, error) &&
         bulletins(game, config, o, *top, done, error);
  }
  for (const std::string& line : done) out << line << "\n";
  if (!ok) {
    err << "noctra-league: " << error << "\n";
    return error.starts_with("no packet") ? kToolRefused : kToolFileError;
  }
  return kToolDone;
}

}  // namespace

int run_tool(const std::vector<std::string>& args, kit::Clock& clock, std::ostream& out,
             std::ostream& err) {
  const auto options = parse(args);
  if (!options || (options->words[0] != "send" && options->words[0] != "receive" &&
                   options->words[0] != "bulletin" && options->words[0] != "daily")) {
    err << kUsageText;
    return kToolUsage;
  }
  const std::filesystem::path dir =
      options->values.count("--dir") ? options->values.at("--dir") : ".";
  const std::filesystem::path config_file =
      dir / (options->values.count("--config") ? options->values.at("--config") : "NOCTRA01.CFG");
  LeagueConfig config;
  std::string error;
  if (!read_league_config(config_file, config, error)) {
    err << "noctra-league: " << error << "\n";
    return kToolRefused;
  }
  kit::DoorKit door(clock);
  door.use_connection(std::make_unique<NoCaller>());
  door.dir = dir;
  door.settings.program_name = "NOCTRA-LEAGUE";
  door.settings.read_door_information = false;
  door.session.minutes_left = 1440;
  // The kit's own lines of a start (a caller, the minutes left) mean nothing here.
  door.log().open(dir / "LEAGUE.LOG", "NOCTRA-LEAGUE", false);
  door.init();
  door.log().open(dir / "LEAGUE.LOG", "NOCTRA-LEAGUE", true);
  Game game(door);
  game.dir = dir;
  try {
    return run_command(game, config, *options, out, err);
  } catch (const kit::DoorExit&) {
    err << "noctra-league: a game file could not be read or written\n";
    return kToolFileError;
  }
}

}  // namespace league
