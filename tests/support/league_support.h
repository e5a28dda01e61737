// Boards of one league as the league tests set them up: board A (2:250/1), board B
// (2:250/2) and board C (2:250/3), each with a key pair of its own made from a fixed
// seed, so that every run signs the same bytes.
#pragma once

#include <filesystem>
#include <string>

#include "league/league_config.h"
#include "league/signature.h"

inline const league::FtnAddress kLeagueBoardA{2, 250, 1, 0};
inline const league::FtnAddress kLeagueBoardB{2, 250, 2, 0};
inline const league::FtnAddress kLeagueBoardC{2, 250, 3, 0};

// The address of board 'a', 'b' or 'c'.
league::FtnAddress league_address(char board);
league::PrivateKey league_private_key(char board);
league::PublicKey league_public_key(char board);

// The settings of board a or b, each sending to the other, with the mailer's
// directories under dir and its key file there as KEY.PEM (written by write_league_key).
league::LeagueConfig league_board(char board, const std::filesystem::path& dir);
// The configuration file's lines for the same settings.
std::string league_config_lines(char board, const std::filesystem::path& outbound,
                                const std::filesystem::path& inbound);
// The board's private key file, as league keygen writes it.
void write_league_key(char board, const std::filesystem::path& file);
