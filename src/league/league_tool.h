// The league's commands for the sysop's tool: send, receive, bulletin, daily, keygen
// and forget. (status is the sysop's tool's own: it formats what league_status finds.)
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

struct Game;

namespace league {

inline constexpr int kToolDone = 0;
inline constexpr int kToolRefused = 1;  // the settings, the key, or nothing could be sent
inline constexpr int kToolUsage = 2;
inline constexpr int kToolFileError = 5;      // a file or directory (the inbound) is missing or bad
inline constexpr int kToolPacketRefused = 6;  // a packet was refused: LEAGUE.LOG says why

// What the bulletin commands say they wrote, before the directory.
inline constexpr const char* kWroteLeagueBulletins =
    "wrote LEAGUE.ANS, LEAGUE.ASC, SCORES.ANS, SCORES.ASC and SCORES.HTML with the league's "
    "standings in ";

// One league command (operands: its name and, for forget, the board) on the game, with
// the league settings of config_file; options: "--out" and "--top" (for the bulletins).
// Its lines go to out and to LEAGUE.LOG in the game directory.
int run_league_command(Game& game, const std::filesystem::path& config_file,
                       const std::vector<std::string>& operands,
                       const std::map<std::string, std::string>& options, std::ostream& out,
                       std::ostream& err);

// The league's lines go to a log of their own, whatever the kit's log is.
void open_league_log(Game& game);

}  // namespace league
