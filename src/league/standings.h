// The league table: the best characters of every board of the league, this one's read
// live from its player file, and each board's hunters and vampires; written as the
// bulletins LEAGUE.ANS (ANSI colour) and LEAGUE.ASC, and as a section of the score
// bulletins' web page, SCORES.HTML.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_file.h"
#include "players/player_record.h"
#include "players/score_bulletin.h"

struct Game;

namespace league {

inline constexpr int kDefaultLeagueTop = 10;
inline constexpr int kMostLeagueTop = 100;

struct LeagueRow {
  int rank = 0;
  LeagueEntry entry;  // the handle as the bulletins show it
  std::string board;
  FtnAddress address;
};

struct BoardCount {
  std::string board;
  FtnAddress address;
  int hunters = 0;
  int vampires = 0;
};

struct LeagueTable {
  std::string league;
  std::tm date{};
  // The same order on every board: experience, then level (both highest first), then
  // the board's address, then the handle.
  std::vector<LeagueRow> rows;
  std::vector<BoardCount> boards;  // by address
};

// This board's live characters beside the standings of the current season of every
// board of the settings.
LeagueTable league_table(const LeagueConfig& config, const std::vector<PlayerRecord>& own,
                         const LeagueState& state, std::time_t now, int top);

std::string league_ans(const LeagueTable& table);
std::string league_asc(const LeagueTable& table);
// The table as a section of the score page, with the rules it adds to the page's style.
HtmlSection league_html_section(const LeagueTable& table);

// A board's name in a column of width: whole when it fits, else cut with a marker
// ("The Midnight Rain B\xaf" in 20 columns).
std::string fitted(std::string_view text, std::size_t width);

// Reads the player file and the league file (each under its lock) and writes LEAGUE.ANS,
// LEAGUE.ASC and the score bulletins with the league's section into dir, each put in
// place whole. False with the reason.
[[nodiscard]] bool write_league_bulletins(Game& game, const LeagueConfig& config,
                                          const std::filesystem::path& dir, int top,
                                          std::string& error);

}  // namespace league
