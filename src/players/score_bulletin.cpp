// The score table and its two BBS forms: SCORES.ANS for ANSI callers and SCORES.ASC,
// the same screens without colour codes.
#include "players/score_bulletin.h"

#include <algorithm>
#include <cstdio>

#include "players/bulletin_layout.h"

namespace {

// Besides the rows a screen has a title box of five lines, the heading, two rules, a blank line
// and the counts: ten in all, which leaves 14 rows of 24 lines. A line added in screen() has to be
// added to this 10 as well.
constexpr int kRowsPerScreen = kBulletinScreenLines - 10;  // the rest is frame and counts
constexpr int kBarCells = 40;

// Colours as the game shows them: the list's path colours, the intro's red.
constexpr uint8_t kHeader = 7;    // grey
constexpr uint8_t kRule = 2;      // dark green
constexpr uint8_t kHunter = 15;   // bright grey
constexpr uint8_t kVampire = 12;  // bright red
constexpr uint8_t kFallen = 8;    // bright black
constexpr uint8_t kEmptyBar = 8;

using bulletin::Line;
using bulletin::repeat;

Line rule() {
  return {{kRule, "  " + repeat(bulletin::kSingle, kBulletinColumns - 4)}};
}

// Heading and rows share this one format, which keeps their columns in line. A name is cut at 25
// bytes, and CP437 has one byte to a column. Padding at the end is dropped, so the row of a player
// who has not fallen ends at the experience.
std::string table_line(const std::string& rank, const std::string& name, const char* path,
                       const std::string& level, const std::string& experience, const char* state) {
  char text[128];
  std::snprintf(text, sizeof text, "  %4s  %-25.25s  %-7s  %5s  %10s  %-6s", rank.c_str(),
                name.c_str(), path, level.c_str(), experience.c_str(), state);
  std::string line = text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

Line row_line(const ScoreRow& row) {
  // Fallen is asked first: a fallen vampire is dimmed, not red.
  const uint8_t colour = row.fallen ? kFallen : row.vampire ? kVampire : kHunter;
  return {{colour, table_line(std::to_string(row.rank), row.handle,
                              row.vampire ? "Vampire" : "Hunter", std::to_string(row.level),
                              std::to_string(row.experience), row.fallen ? "fallen" : "")}};
}

Line count_line(const ScoreTable& table) {
  const int all = table.hunters + table.vampires;
  Line line{{kHunter, "  Vampire-hunters " + std::to_string(table.hunters) + " "}};
  // With no players there is no share to work out, so the bar is drawn empty.
  if (all == 0) {
    line.push_back({kEmptyBar, repeat(bulletin::kLightShade, kBarCells)});
  } else {
    const int hunter_cells = bulletin::hunter_cells(table.hunters, table.vampires, kBarCells);
    line.push_back({kHunter, repeat(bulletin::kFullBlock, hunter_cells)});
    // The vampires get what the hunters leave, so the bar is 40 cells long however the share is
    // rounded. One of each gives 20 and 20.
    line.push_back({kVampire, repeat(bulletin::kDarkShade, kBarCells - hunter_cells)});
  }
  line.push_back({kVampire, " " + std::to_string(table.vampires) + " Vampires"});
  return line;
}

// The caller must keep first + count within the rows; nothing is checked here. The counts are
// those of the whole table, repeated on each screen.
std::vector<Line> screen(const ScoreTable& table, std::size_t first, std::size_t count) {
  std::vector<Line> lines = bulletin::title_box(bulletin::kTitle, table.date);
  lines.push_back({{kHeader, table_line("Rank", "Name", "Path", "Level", "Experience", "State")}});
  lines.push_back(rule());
  if (table.rows.empty()) lines.push_back({{kHeader, "        Nobody has braved the night yet."}});
  for (std::size_t i = first; i < first + count; ++i) lines.push_back(row_line(table.rows[i]));
  lines.push_back(rule());
  lines.push_back({});
  lines.push_back(count_line(table));
  return lines;
}

// Every screen of the table.
std::vector<std::vector<Line>> screens(const ScoreTable& table) {
  std::vector<std::vector<Line>> all;
  std::size_t first = 0;
  // Runs at least once, so an empty table still gets a screen with its one line of text. 14 rows
  // fill one screen; 15 make a second with a single row.
  do {
    const std::size_t count = std::min<std::size_t>(kRowsPerScreen, table.rows.size() - first);
    all.push_back(screen(table, first, count));
    first += count;
  } while (first < table.rows.size());
  return all;
}

}  // namespace

ScoreTable score_table(const std::vector<PlayerRecord>& records, std::time_t now, int top) {
  ScoreTable table;
  localtime_r(&now, &table.date);
  // Pointers into records, so that sorting moves no whole records; they are used only within this
  // call.
  std::vector<const PlayerRecord*> living;
  for (const PlayerRecord& r : records) {
    if (text_of(r.bbs_name) == kDeletedMark) continue;
    living.push_back(&r);
    (r.is_vampire != 0 ? table.vampires : table.hunters) += 1;
  }
  std::stable_sort(living.begin(), living.end(), [](const PlayerRecord* a, const PlayerRecord* b) {
    return a->experience > b->experience;
  });
  // A negative top is raised to 0 before the cast, which would otherwise turn it into a huge
  // number. The counts above take in players beyond top as well.
  const std::size_t shown = std::min(living.size(), static_cast<std::size_t>(std::max(top, 0)));
  for (std::size_t i = 0; i < shown; ++i) {
    const PlayerRecord& r = *living[i];
    // The rank is the place in the list, so players with equal experience get different ranks.
    table.rows.push_back({static_cast<int>(i + 1), bulletin::printable(text_of(r.handle)), r.level,
                          r.experience, r.is_vampire != 0, r.hit_points == 0});
  }
  return table;
}

std::string bulletin_ans(const ScoreTable& table) {
  return bulletin::render(screens(table), true);
}

std::string bulletin_asc(const ScoreTable& table) {
  return bulletin::render(screens(table), false);
}
