/*
 * Ranks this board's characters together with those last taken from the other boards, and writes
 * the result as an ANSI file, a plain text file and a section of the score page. league_table does
 * the gathering, sorting and cutting once, and the renderings show its LeagueTable in the order
 * given. Both text files come from the same lines and differ only in colour codes.
 * write_league_bulletins runs the whole path: read the players and the league file, build the
 * table, write the files.
 */
#include "league/standings.h"

#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "kit/markup.h"
#include "league/exchange.h"
#include "players/bulletin_layout.h"
#include "players/file_lock.h"
#include "players/player_file.h"
#include "players/score_bulletin.h"

namespace league {
namespace {

constexpr uint8_t kTitle = 15;  // bright white
constexpr uint8_t kDate = 14;   // bright yellow
constexpr uint8_t kHeader = 7;  // grey
constexpr uint8_t kRule = 4;    // red
constexpr uint8_t kHunter = 15;
constexpr uint8_t kVampire = 12;  // bright red
constexpr uint8_t kFallen = 8;    // dimmed, as the player list shows the fallen
// Has to match the 18 of the board column in row_text: with a greater value, the format would cut
// the marker off again.
constexpr std::size_t kBoardColumn = 18;
constexpr char kCutMarker = '\xaf';  // CP437 "»"

// The text carries neither colour codes nor a line end; render adds both.
struct Line {
  uint8_t attribute;
  std::string text;
};

// 79 columns, so a terminal wrapping at the last one adds no blank line.
std::string row_text(const std::string& rank, const std::string& name, const std::string& board,
                     const char* path, const std::string& level, const std::string& experience,
                     const char* state) {
  char text[160];
  // Name and board are padded and cut to their widths. The other columns are only padded, so their
  // values must fit: a rank has four places, experience six.
  std::snprintf(text, sizeof text, "  %4s %-25.25s %-18.18s %-7s %5s %6s %-6s", rank.c_str(),
                name.c_str(), board.c_str(), path, level.c_str(), experience.c_str(), state);
  // An empty state column leaves padding at the end, which is dropped.
  std::string line = text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::vector<Line> lines_of(const LeagueTable& table) {
  std::vector<Line> lines;
  // 0xc4 is the horizontal line of CP437, the character set of both text files.
  const std::string rule = "  " + std::string(75, '\xc4');
  lines.push_back({kTitle, "  " + bulletin::printable(table.league) + " \xfa League standings"});
  lines.push_back({kDate, "  " + bulletin::long_date(table.date)});
  lines.push_back({kHeader, ""});
  lines.push_back({kHeader, row_text("Rank", "Name", "Board", "Path", "Level", "Exp.", "State")});
  lines.push_back({kRule, rule});
  if (table.rows.empty())
    lines.push_back({kHeader, "       Nobody in the league has braved the night yet."});
  for (const LeagueRow& row : table.rows) {
    const LeagueEntry& e = row.entry;
    // Fallen is tested before the path, so a fallen vampire is dim and not red; player_row chooses
    // its class in the same order.
    lines.push_back({e.fallen    ? kFallen
                     : e.vampire ? kVampire
                                 : kHunter,
                     row_text(std::to_string(row.rank), bulletin::printable(e.handle),
                              fitted(bulletin::printable(row.board), kBoardColumn),
                              e.vampire ? "Vampire" : "Hunter", std::to_string(e.level),
                              std::to_string(e.experience), e.fallen ? "fallen" : "")});
  }
  lines.push_back({kRule, rule});
  lines.push_back({kHeader, ""});
  char text[160];
  // 2 + 40 + 1 + 16 + 1 + 8 + 1 + 8 makes 77 columns, the width of the rule above. The row format
  // below must keep the same widths.
  std::snprintf(text, sizeof text, "  %-40s %-16s %8s %8s", "Board", "Address", "Hunters",
                "Vampires");
  lines.push_back({kHeader, text});
  for (const BoardCount& b : table.boards) {
    std::snprintf(text, sizeof text, "  %-40.40s %-16.16s %8d %8d",
                  bulletin::printable(b.board).c_str(), address_text(b.address).c_str(), b.hunters,
                  b.vampires);
    lines.push_back({kHunter, text});
  }
  return lines;
}

std::string render(const LeagueTable& table, bool colour) {
  std::string out;
  // No line can have -1, its attribute being unsigned, so the first line's colour is never taken
  // for one already set.
  int last = -1;
  for (const Line& line : lines_of(table)) {
    if (colour) {
      out += kit::ansi_attribute_codes(last, line.attribute);
      last = line.attribute;
    }
    out += line.text + "\r\n";
  }
  // Goes back to grey, so that text shown after the file does not take on the last line's colour.
  if (colour) out += kit::ansi_attribute_codes(last, 7);
  return out;
}

BoardCount count_of(const std::string& name, const FtnAddress& address,
                    const std::vector<LeagueEntry>& entries) {
  BoardCount count{name, address, 0, 0};
  // The fallen count too, under the path they had.
  for (const LeagueEntry& e : entries) (e.vampire ? count.vampires : count.hunters) += 1;
  return count;
}

bool put(const std::filesystem::path& path, const std::string& text, std::string& error) {
  return replace_file(path, std::vector<unsigned char>(text.begin(), text.end()), error);
}

}  // namespace

std::string fitted(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  // Text and marker together fill the width: at 18, a name of 20 bytes keeps 17 and the marker is
  // the 18th. width must be at least 1, as 0 - 1 wraps round and nothing would be cut.
  return std::string(text.substr(0, width - 1)) + kCutMarker;
}

// Needs config.address to be set, as it is read without a test. Boards are counted before the rows
// are cut to top, so their totals cover all their characters and not just those listed.
LeagueTable league_table(const LeagueConfig& config, const std::vector<PlayerRecord>& own,
                         const LeagueState& state, std::time_t now, int top) {
  LeagueTable table;
  table.league = config.league_name;
  // The date is in the time zone of the machine that writes the bulletins.
  localtime_r(&now, &table.date);
  std::vector<LeagueRow> all;
  const std::vector<LeagueEntry> ours = live_entries(own);
  table.boards.push_back(count_of(config.board_name, *config.address, ours));
  for (const LeagueEntry& e : ours) all.push_back({0, e, config.board_name, *config.address});
  for (const BoardStanding& b : state.boards) {
    // The state has one season for all its boards: when it differs from the config's, only our own
    // characters are left. A board no longer in the config drops out too, even while the file
    // still holds its standing.
    if (state.season != config.season || !config.knows(b.address)) continue;
    table.boards.push_back(count_of(b.name, b.address, b.entries));
    for (const LeagueEntry& e : b.entries) all.push_back({0, e, b.name, b.address});
  }
  // Experience decides, then level: of two with 1200, level 6 stands above level 5. Address and
  // handle settle what is still equal, since std::sort keeps no order among equals and rows could
  // otherwise change places between runs.
  std::sort(all.begin(), all.end(), [](const LeagueRow& a, const LeagueRow& b) {
    if (a.entry.experience != b.entry.experience) return a.entry.experience > b.entry.experience;
    if (a.entry.level != b.entry.level) return a.entry.level > b.entry.level;
    if (a.address != b.address) return a.address < b.address;
    return a.entry.handle < b.entry.handle;
  });
  // A negative top is raised to 0 first; converted directly to size_t it would become huge and
  // keep every row. With top 10 and 4 characters, 4 remain.
  all.resize(std::min(all.size(), static_cast<std::size_t>(std::max(top, 0))));
  // Ranks follow position, so two characters with equal experience and level still get different
  // ones.
  for (std::size_t i = 0; i < all.size(); ++i) all[i].rank = static_cast<int>(i + 1);
  table.rows = std::move(all);
  // Our own board was added first and takes its place by address here.
  std::sort(table.boards.begin(), table.boards.end(),
            [](const BoardCount& a, const BoardCount& b) { return a.address < b.address; });
  return table;
}

std::string league_ans(const LeagueTable& table) {
  return render(table, true);
}

std::string league_asc(const LeagueTable& table) {
  return render(table, false);
}

namespace {

// The score page's look (its colours, its fixed columns and their short headings on a
// phone) carried over to the league's two tables. Each character's board stands under
// the name, so the table keeps the score table's columns and fits a phone as well.
constexpr const char* kLeagueStyle = R"(
section.league{margin-top:2rem}
section.league h2{font-size:1.05rem;margin:0;color:#ffffff;font-weight:normal;text-align:center;border-top:4px double #aa0000;padding-top:.5rem}
section.league .date{text-align:center;margin-bottom:.6rem}
.board{display:block;color:#aaaaaa;font-size:.85em}
col.address{width:12ch}col.count{width:10ch}
table.league-boards{margin-top:1rem}
@media (max-width:520px){col.address{width:9ch}col.count{width:5ch}}
)";

// Both texts go into the page, and the style sheet picks the one to show. Neither is escaped, so
// pass only fixed text.
std::string heading(const char* long_text, const char* short_text, bool number) {
  return std::string("<th") + (number ? " class=\"n\"" : "") + "><span class=\"long\">" +
         long_text + "</span><span class=\"short\">" + short_text + "</span></th>";
}

std::string player_row(const LeagueRow& row) {
  const LeagueEntry& e = row.entry;
  const char* kind = e.fallen ? "fallen" : e.vampire ? "vampire" : "hunter";
  // Handle and board name are free text, mostly from other boards, and must pass through
  // html_text; the rest is numbers and fixed words.
  return std::string("<tr class=\"") + kind + "\"><td class=\"n\">" + std::to_string(row.rank) +
         "</td><td>" + bulletin::html_text(e.handle) + "<span class=\"board\">" +
         bulletin::html_text(row.board) + "</span></td><td>" + (e.vampire ? "Vampire" : "Hunter") +
         "</td><td class=\"n\">" + std::to_string(e.level) + "</td><td class=\"n\">" +
         std::to_string(e.experience) + "</td><td>" + (e.fallen ? "fallen" : "") + "</td></tr>\n";
}

// The address goes in unescaped, as address_text makes it from numbers and the signs between them.
std::string board_row(const BoardCount& b) {
  return "<tr><td>" + bulletin::html_text(b.board) + "</td><td>" + address_text(b.address) +
         "</td><td class=\"n hunter\">" + std::to_string(b.hunters) +
         "</td><td class=\"n vampire\">" + std::to_string(b.vampires) + "</td></tr>\n";
}

}  // namespace

// The col elements set widths by position, so each table needs the same columns in the same order
// in its colgroup, headings and rows: six for the characters, four for the boards.
HtmlSection league_html_section(const LeagueTable& table) {
  std::string html =
      "<section class=\"league\" id=\"league\">\n<h2>" + bulletin::html_text(table.league) +
      ": league standings</h2>\n<p class=\"date\">" +
      bulletin::html_text(bulletin::long_date(table.date)) +
      "</p>\n<table class=\"league-players\"><colgroup><col class=\"rank\"><col class=\"name\">"
      "<col class=\"path\"><col class=\"level\"><col class=\"exp\"><col class=\"state\">"
      "</colgroup>\n<thead><tr>" +
      heading("Rank", "#", true) +
      "<th>Name <span class=\"long\">and board</span></th><th>Path</th>" +
      heading("Level", "Lvl", true) + heading("Experience", "Exp.", true) +
      "<th>State</th></tr></thead>\n<tbody>\n";
  if (table.rows.empty()) {
    // The colspan equals the six columns of the table.
    html +=
        "<tr><td class=\"empty\" colspan=\"6\">Nobody in the league has braved the night "
        "yet.</td></tr>\n";
  }
  for (const LeagueRow& row : table.rows) html += player_row(row);
  html +=
      "</tbody></table>\n<table class=\"league-boards\"><colgroup><col class=\"name\">"
      "<col class=\"address\"><col class=\"count\"><col class=\"count\"></colgroup>\n"
      "<thead><tr><th>Board</th><th>Address</th>" +
      heading("Hunters", "Hun.", true) + heading("Vampires", "Vam.", true) +
      "</tr></thead>\n<tbody>\n";
  for (const BoardCount& b : table.boards) html += board_row(b);
  return {kLeagueStyle, html + "</tbody></table>\n</section>\n", ""};
}

bool write_league_bulletins(Game& game, const LeagueConfig& config,
                            const std::filesystem::path& dir, int top, std::string& error) {
  // Read once and used for both the league table and the score page, so the two agree on our own
  // characters.
  const std::vector<PlayerRecord> own = stored_players(game);
  LeagueState state;
  {
    // Held only while the league file is read: the block ends before the table is built and
    // written, so others waiting for the file are not kept longer.
    FileLock lock(game, kLeagueFile);
    // Leaves before anything is written, so the earlier bulletins stay in place.
    if (!load_league_file(game, state, error)) return false;
  }
  const LeagueTable table = league_table(config, own, state, game.door.clock().now(), top);
  // Stops at the first write that fails, with error saying why; files written before it have
  // already been replaced.
  return put(dir / "LEAGUE.ANS", league_ans(table), error) &&
         put(dir / "LEAGUE.ASC", league_asc(table), error) &&
         write_bulletins_of(game, own, dir, top, error, league_html_section(table));
}

}  // namespace league
