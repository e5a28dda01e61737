// The game's own routines on demand: the start-up maintenance and the score bulletins.
#include <fcntl.h>

#include <filesystem>

#include "game/config_count.h"
#include "game/game.h"
#include "kit/config.h"
#include "league/league_config.h"
#include "league/league_tool.h"
#include "league/standings.h"
#include "players/file_lock.h"
#include "players/maintenance.h"
#include "players/news_file.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/presence.h"
#include "players/score_bulletin.h"
#include "sysop/command.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

// A whole number within low..high, or nothing.
std::optional<int> number_in(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  if (n < low || n > high) return std::nullopt;
  return n;
}

// The node configuration the command reads: --config, else the first node's.
std::string config_name(Command& c) {
  return c.has("--config") ? c.options["--config"] : "NOCTRA01.CFG";
}

// The days a node's configuration gives, read by the door's own rule (a value that is
// no count is logged and shown as the door logs it); the door's default when it gives
// none.
std::optional<int> configured_expiry(Command& c) {
  const std::string name = config_name(c);
  std::optional<int> days;
  kit::KitConfig ignored;
  const bool read = kit::read_config_file(
      c.game().path(name), ignored,
      [&](const std::string& keyword, const std::string& value, const kit::ConfigPlace& place) {
        if (keyword == "INACTIVEEXPIRE") days = read_config_count(c.game(), keyword, value, place);
      });
  if (!read && c.has("--config")) {
    c.err << "noctra-sysop: cannot read " << name << "\n";
    return std::nullopt;
  }
  return days.value_or(30);
}

// News and NewsDays of the node configuration the command reads: the bulletins and the
// maintenance treat the news as that node's would.
void read_news_settings(Command& c) {
  kit::KitConfig ignored;
  const std::string name = config_name(c);
  kit::read_config_file(
      c.game().path(name), ignored,
      [&](const std::string& keyword, const std::string& value, const kit::ConfigPlace& place) {
        std::string why;
        if (apply_news_setting(c.game(), keyword, value, why) && !why.empty()) {
          log_config_note(c.game(), place, why);
        }
      });
}

}  // namespace

int maintenance_command(Command& c) {
  Game& game = c.game();
  std::optional<int> days;
  if (c.has("--expire")) {
    days = number_in(c.options["--expire"], 0, 32767);
    if (!days) {
      c.err << "noctra-sysop: --expire takes a number of days from 0 to 32767\n";
      return kUsage;
    }
  } else {
    days = configured_expiry(c);
    if (!days) return kFileError;
  }
  game.inactive_expire_days = static_cast<int16_t>(*days);
  read_news_settings(c);
  const MaintenanceReport report = run_maintenance(game);
  const int64_t left = report.records - report.removed();
  switch (report.outcome) {
    case MaintenanceReport::Outcome::NoFile:
      c.out << "no NOCTRA.PLR: nothing to clean up\n";
      return kDone;
    case MaintenanceReport::Outcome::Failed:
      c.err << "noctra-sysop: the maintenance could not be done: " << report.failure
            << "; NOCTRA.PLR is left as it was\n";
      return kFileError;
    case MaintenanceReport::Outcome::PlayersInGame:
      c.out << "players are in the game: no record was moved (" << report.records << " records, "
            << report.expired << " away more than " << *days << " days marked deleted)\n";
      return kDone;
    case MaintenanceReport::Outcome::Done:
      break;
  }
  c.out << "maintenance done: " << report.records << " records, " << report.removed()
        << " removed (deleted or away more than " << *days << " days";
  if (report.unreadable > 0) c.out << ", or unreadable";
  c.out << "), " << left << " left\n";
  if (report.unreadable > 0 || report.tail > 0) {
    c.out << "what could not be read (" << report.unreadable << " records, " << report.tail
          << " bytes of a partial record) is kept in NOCTRA.BAD\n";
  }
  if (!report.kept_as.empty()) c.out << "the file as it was is kept as " << report.kept_as << "\n";
  return kDone;
}

int bulletin_command(Command& c) {
  int top = kDefaultBulletinTop;
  if (c.has("--top")) {
    const auto n = number_in(c.options["--top"], 1, kMostBulletinTop);
    if (!n) {
      c.err << "noctra-sysop: --top takes a number from 1 to " << kMostBulletinTop << "\n";
      return kUsage;
    }
    top = *n;
  }
  // --out is the sysop's own path; the default is the game directory.
  const std::filesystem::path dir =
      c.has("--out") ? absolute_dir(c.options["--out"]) : c.game().dir;
  std::string why;
  if (!bulletin_dir_ready(dir, why)) {
    c.err << "noctra-sysop: " << why << "\n";
    return kFileError;
  }
  // A board in a league shows the league's standings beside its own scores; one whose
  // league settings are wrong gets no bulletin until they are mended.
  const std::filesystem::path config = c.game().path(config_name(c));
  std::error_code error;
  if (c.has("--config") && !std::filesystem::is_regular_file(config, error)) {
    c.err << "noctra-sysop: cannot read " << config.string() << "\n";
    return kFileError;
  }
  read_news_settings(c);
  league::LeagueConfig settings;
  const bool in_league = league::read_league_config(config, c.game().dir, settings, why);
  if (!in_league && settings.named) {
    c.err << "noctra-sysop: the league's standings cannot be shown: " << why << "\n";
    return kRefused;
  }
  why.clear();
  const bool wrote = in_league ? league::write_league_bulletins(c.game(), settings, dir, top, why)
                               : write_bulletins(c.game(), dir, top, why);
  if (!wrote) {
    c.err << "noctra-sysop: " << why << "\n";
    return kFileError;
  }
  if (c.game().news_on) c.out << "wrote NEWS.ANS and NEWS.ASC in " << dir.string() << "\n";
  if (in_league) {
    c.out << league::kWroteLeagueBulletins << dir.string() << "\n";
  } else {
    c.out << "wrote SCORES.ANS, SCORES.ASC and SCORES.HTML in " << dir.string() << "\n";
  }
  return kDone;
}

int league_command(Command& c) {
  const std::filesystem::path config = c.game().path(config_name(c));
  const std::string& what = c.operands[0];
  if ((c.has("--out") || c.has("--top")) && what != "bulletin" && what != "daily") {
    c.err << "noctra-sysop: only league bulletin and league daily take --out and --top\n";
    return kUsage;
  }
  if (what == "status" && c.operands.size() == 1) return league_status_command(c, config);
  if (c.has("--json")) {
    c.err << "noctra-sysop: only league status takes --json\n";
    return kUsage;
  }
  std::map<std::string, std::string> options;
  for (const char* o : {"--out", "--top"}) {
    if (c.has(o)) options[o] = c.options[o];
  }
  if (c.has("--out")) options["--out"] = absolute_dir(c.options["--out"]).string();
  return league::run_league_command(c.game(), config, c.operands, options, c.out, c.err);
}

}  // namespace sysop
