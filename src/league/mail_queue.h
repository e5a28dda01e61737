// Packets on their way to another board. Each is first queued in LEAGUE.QUE/<board>/,
// written whole and renamed into place, and handed to the mailer by every later run
// until the mailer takes it; then it waits in LEAGUE.OUT/<board>/ until the mailer has
// sent it (and deleted it). So a packet is never lost to a busy mailer or a crash.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "league/league_config.h"

struct Game;

namespace league {

inline constexpr const char* kQueueDir = "LEAGUE.QUE";
inline constexpr const char* kPacketDir = "LEAGUE.OUT";

// A line for the sysop: into LEAGUE.LOG (the log the game's kit has open) and done.
void league_note(Game& game, std::vector<std::string>& done, const std::string& line);

// Queues the packet's bytes under name for the board to. False with the reason.
bool queue_packet(Game& game, const FtnAddress& to, const std::string& name,
                  const std::vector<unsigned char>& bytes, std::string& error);

// Hands every queued packet for each hub and peer to the mailer, oldest name first, a
// line in the log for each; what the mailer will not take yet stays queued. The number
// still waiting.
int hand_over_queued(Game& game, const LeagueConfig& config, std::vector<std::string>& done);

struct Queued {
  FtnAddress to;
  std::string name;
  std::time_t since = 0;  // when it was queued
};
// What waits in the queue for each hub and peer.
std::vector<Queued> queued_packets(Game& game, const LeagueConfig& config);

}  // namespace league
