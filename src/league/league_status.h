// What a league's sysop looks at: each board with what was last taken from it and the
// packets refused from it, this board's own last send and key, and what waits for the
// mailer. Gathered here; the sysop's tool shows it as text or JSON.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_file.h"
#include "league/mail_queue.h"

struct Game;

namespace league {

struct BoardStatus {
  FtnAddress address;
  bool in_settings = true;             // false: let go at the next receive
  std::optional<BoardStanding> taken;  // its last packet taken, if any
  std::vector<Refusal> refused;        // whose .bad files are still in the inbound
};

struct LeagueStatus {
  std::string league;
  uint16_t season = 1;
  FtnAddress address;
  std::string board_name;
  uint32_t sent_sequence = 0;
  std::time_t sent_date = 0;  // 0: nothing sent yet
  std::optional<PublicKey> public_key;
  std::string key_problem;               // why there is no public key to show
  std::vector<BoardStatus> boards;       // by address
  std::vector<Refusal> refused_outside;  // claiming no board of the league, or none at all
  std::vector<Queued> queued;
  // The league file still holds the standings of this season (let go at the next receive).
  std::optional<uint16_t> other_season;
};

// False with the reason when the league file cannot be read.
bool league_status(Game& game, const LeagueConfig& config, LeagueStatus& status,
                   std::string& error);

}  // namespace league
