/*
 * Gathers a snapshot of the league for display. The league file is read under its lock into a
 * local copy, and everything after that works on the copy. Rows for the boards are found or added
 * by address, so the settings, the standings taken and the refusals for one board meet in a single
 * row.
 */
#include "league/league_status.h"

#include <algorithm>

#include "game/game.h"
#include "league/key_file.h"
#include "players/file_lock.h"
#include "players/player_file.h"

namespace league {
namespace {

// The reference points into status.boards and a later call may grow that vector, so use it at once
// and do not keep it. in_settings only counts when the row is new.
BoardStatus& board_status(LeagueStatus& status, const FtnAddress& address, bool in_settings) {
  for (BoardStatus& b : status.boards) {
    if (b.address == address) return b;
  }
  status.boards.push_back({address, in_settings, std::nullopt, {}});
  return status.boards.back();
}

// The public key of this board, read from its private key; why not, otherwise.
void own_key(const LeagueConfig& config, LeagueStatus& status) {
  PrivateKey key;
  if (!read_key_file(config.key_file, key, status.key_problem)) return;
  status.public_key = public_key_of(key);
  // signing_available puts its own reason into key_problem when it returns false, so the general
  // text is set only when it returns true.
  if (!status.public_key && signing_available(status.key_problem)) {
    status.key_problem = "libcrypto could not derive it";
  }
}

}  // namespace

bool league_status(Game& game, const LeagueConfig& config, LeagueStatus& status,
                   std::string& error) {
  LeagueState state;
  {
    FileLock lock(game, kLeagueFile);
    if (!load_league_file(game, state, error)) return false;
  }
  // Cleared only after the load succeeded: on failure the caller's status is left as it was.
  status = {};
  status.league = config.league_name;
  status.season = config.season;
  status.address = *config.address;
  status.board_name = config.board_name;
  status.sent_sequence = state.sent_sequence;
  status.sent_date = state.sent_date;
  own_key(config, status);
  for (const auto* list : {&config.send_to, &config.members}) {
    for (const LeagueBoard& b : *list) board_status(status, b.address, true);
  }
  // Standings of another season are let go at the next receive: not shown as taken.
  if (state.season != config.season && !state.boards.empty()) status.other_season = state.season;
  for (const BoardStanding& b : state.boards) {
    if (!status.other_season) board_status(status, b.address, config.knows(b.address)).taken = b;
  }
  for (const Refusal& r : state.refusals) {
    std::error_code gone;
    // With an error code, exists gives false instead of throwing, so a refusal whose file cannot
    // be looked up is left out too.
    if (!std::filesystem::exists(config.inbound / r.file, gone)) continue;
    if (r.board && config.knows(*r.board)) {
      board_status(status, *r.board, true).refused.push_back(r);
    } else {
      status.refused_outside.push_back(r);
    }
  }
  std::sort(status.boards.begin(), status.boards.end(),
            [](const BoardStatus& a, const BoardStatus& b) { return a.address < b.address; });
  status.queued = queued_packets(game, config);
  return true;
}

}  // namespace league
