// The game's own routines on demand: the start-up maintenance and the score bulletins.
#include <fcntl.h>

#include <filesystem>

#include "game/game.h"
#include "kit/config.h"
#include "players/maintenance.h"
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

int64_t records_now(Game& game) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.path(kPlayerFile), O_RDONLY);
  return file.is_open() ? record_count(file) : -1;
}

// The days a node's configuration gives; the door's default when it gives none.
std::optional<int> configured_expiry(Command& c) {
  const std::string name = c.has("--config") ? c.options["--config"] : "NOCTRA01.CFG";
  std::optional<int> days;
  kit::KitConfig ignored;
  const bool read = kit::read_config_file(
      c.game().path(name), ignored, [&](const std::string& keyword, const std::string& value) {
        if (keyword == "INACTIVEEXPIRE") days = number_in(value, 0, 32767);
      });
  if (!read && c.has("--config")) {
    c.err << "noctra-sysop: cannot read " << name << "\n";
    return std::nullopt;
  }
  return days.value_or(30);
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
  const int64_t before = records_now(game);
  if (before < 0) {
    c.out << "no NOCTRA.PLR: nothing to clean up\n";
    return kDone;
  }
  const bool busy = other_node_in_game(game);
  run_maintenance(game);
  const int64_t after = records_now(game);
  if (busy) {
    c.out << "players are in the game: no record was moved (" << after << " records)\n";
  } else {
    c.out << "maintenance done: " << before << " records, " << (before - after)
          << " removed (deleted or away more than " << *days << " days), " << after << " left\n";
  }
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
  // --out is the sysop's own path, as typed; the default is the game directory.
  const std::filesystem::path dir =
      c.has("--out") ? std::filesystem::path(c.options["--out"]) : c.game().dir;
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    c.err << "noctra-sysop: no directory " << dir.string() << "\n";
    return kFileError;
  }
  std::string why;
  if (!write_bulletins(c.game(), dir, top, why)) {
    c.err << "noctra-sysop: " << why << "\n";
    return kFileError;
  }
  c.out << "wrote SCORES.ANS, SCORES.ASC and SCORES.HTML in " << dir.string() << "\n";
  return kDone;
}

}  // namespace sysop
