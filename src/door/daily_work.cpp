/*
 * Runs the day's bulletins and league exchange, going on past a failure with a log line. A board
 * outside a league, or one whose league settings cannot be read, gets the plain score bulletins.
 */
#include "door/daily_work.h"

#include <string>
#include <vector>

#include "game/game.h"
#include "league/exchange.h"
#include "league/league_config.h"
#include "league/standings.h"
#include "output/game_log.h"
#include "players/score_bulletin.h"

void run_daily_work(Game& game) {
  if (!game.in_league) {
    write_daily_bulletins(game);
    return;
  }
  league::LeagueConfig config;
  std::string error;
  if (!league::read_league_config(game.dir / game.door.settings.config_file, game.dir, config,
                                  error)) {
    log_line(game, "league: left out, " + error);
    write_daily_bulletins(game);
    return;
  }
  // Each line of a packet handed to the mailer is logged as it is sent.
  std::vector<std::string> done;
  if (!league::send_if_due(game, config, done, error)) log_line(game, "league: " + error);
  // A failed send does not hold back the bulletins. Only this path checks here whether they are
  // due.
  if (daily_bulletins_due(game) &&
      !league::write_league_bulletins(game, config, game.dir / game.bulletin_dir,
                                      kDefaultBulletinTop, error)) {
    log_line(game, "score bulletins: " + error);
  }
}
