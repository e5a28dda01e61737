// Two boards of one league as the league tests set them up: board A (2:250/1) and
// board B (2:250/2), each sending to the other, with one shared key.
#pragma once

#include <filesystem>
#include <string>

#include "league/league_config.h"

inline const league::FtnAddress kLeagueBoardA{2, 250, 1, 0};
inline const league::FtnAddress kLeagueBoardB{2, 250, 2, 0};
inline constexpr const char* kLeagueKey = "a shared key of the whole league";

// The settings of board a or b, with the mailer's directories under dir.
league::LeagueConfig league_board(char board, const std::filesystem::path& dir);
// The configuration file's lines for the same settings (the key read from KEY.TXT).
std::string league_config_lines(char board, const std::filesystem::path& outbound,
                                const std::filesystem::path& inbound);
