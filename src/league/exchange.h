// The league's two exchanges with the mailer: sending this board's standing to the hub
// or peers, and taking in what the mailer received from the other boards.
#pragma once

#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/packet.h"
#include "players/player_record.h"

struct Game;

namespace league {

// What a league packet's file name ends in; the mailer keeps partial files under
// other names, so only whole packets are ever read.
inline constexpr const char* kPacketSuffix = ".nlp";

// The live characters of the records (deleted ones left out) in file order, as the
// league shows them. A character no game can make (a damaged record) is left out, and
// why is added to left_out when given: the other boards would refuse the whole packet.
std::vector<LeagueEntry> live_entries(const std::vector<PlayerRecord>& records,
                                      std::vector<std::string>* left_out = nullptr);

// One packet, signed with this board's key, queued for every hub and peer and handed to
// the mailer with whatever else waits; the sequence number used is kept in the league
// file. Lines for the sysop go to done; false with the reason when no packet could be
// made or queued.
[[nodiscard]] bool send_standing(Game& game, const LeagueConfig& config,
                                 std::vector<std::string>& done, std::string& error);

// With LEAGUEDAILYSEND, the first maintenance of each day sends: send_standing when no
// packet was sent yet on this local day; nothing otherwise (true, done left empty).
[[nodiscard]] bool send_if_due(Game& game, const LeagueConfig& config,
                               std::vector<std::string>& done, std::string& error);

struct Received {
  int taken = 0;
  int refused = 0;
};

// Every packet in the inbound directory, oldest name first: those that pass every
// check are merged into the league file (and, on the hub, queued for every other board)
// and removed; each refused one is renamed to end in ".bad", remembered in the league
// file and logged with why. Standings of a board no longer in the settings or of an
// earlier season are let go. Whatever waits in the queue is handed to the mailer.
// False with the reason when the inbound directory is missing or the league file
// cannot be read or written (then nothing is merged or moved).
[[nodiscard]] bool receive_standings(Game& game, const LeagueConfig& config, Received& received,
                                     std::vector<std::string>& done, std::string& error);

}  // namespace league
