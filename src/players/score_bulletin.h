// Score bulletins: the best players by experience and the count of hunters against
// vampires, written as SCORES.ANS (CP437 with ANSI colour), SCORES.ASC and SCORES.HTML.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "players/bulletin_layout.h"
#include "players/player_record.h"

struct Game;

inline constexpr int kDefaultBulletinTop = 10;
inline constexpr int kMostBulletinTop = 100;

struct ScoreRow {
  int rank;
  std::string handle;  // as stored: CP437 text typed by a caller
  int16_t level;
  int16_t experience;
  bool vampire;
  bool fallen;  // hit points exactly 0, as the player list dims them
};

struct ScoreTable {
  std::tm date{};  // local date the bulletin is of
  std::vector<ScoreRow> rows;
  int hunters = 0;
  int vampires = 0;
};

// The table of the records (deleted ones left out), best first; equal experience keeps
// file order. At most top rows.
ScoreTable score_table(const std::vector<PlayerRecord>& records, std::time_t now, int top);

// More of the web page: its own rules for the page's style sheet, and its markup,
// already escaped, after the score table (the league's standings) and above it (the
// night's news).
struct HtmlSection {
  std::string style;
  std::string body;
  std::string top;
};

std::string bulletin_ans(const ScoreTable& table);
std::string bulletin_asc(const ScoreTable& table);
std::string bulletin_html(const ScoreTable& table, const HtmlSection& more = {});

// NOCTRA.PLR read whole under its lock, deleted records included; no file is no players.
std::vector<PlayerRecord> stored_players(Game& game);

// Reads NOCTRA.PLR under its lock and writes the three files into dir, each by a
// rename so that a reader never sees half a bulletin; with News On also NEWS.ANS and
// NEWS.ASC, and the news at the top of SCORES.HTML. False with a reason in error.
[[nodiscard]] bool write_bulletins(Game& game, const std::filesystem::path& dir, int top,
                                   std::string& error, const HtmlSection& more = {});
// The same from records already read, so that another table beside them shows the same
// moment of the file.
[[nodiscard]] bool write_bulletins_of(Game& game, const std::vector<PlayerRecord>& records,
                                      const std::filesystem::path& dir, int top, std::string& error,
                                      const HtmlSection& more = {});
// True when dir is a directory, made first when only it is missing (its parent is one);
// false with "no directory DIR" otherwise.
[[nodiscard]] bool bulletin_dir_ready(const std::filesystem::path& dir, std::string& error);
// The door's start-up writes the bulletins of game.bulletin_dir once a day: true when
// that is set and they were not yet written today.
bool daily_bulletins_due(Game& game);
// The bulletins of game.bulletin_dir when they are due; a failure goes to the log.
void write_daily_bulletins(Game& game, const HtmlSection& more = {});
