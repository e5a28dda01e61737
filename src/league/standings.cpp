#include "league/standings.h"

#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "kit/markup.h"
#include "league/exchange.h"
#include "players/player_file.h"

namespace league {
namespace {

constexpr uint8_t kTitle = 15;  // bright white
constexpr uint8_t kDate = 14;   // bright yellow
constexpr uint8_t kHeader = 7;  // grey
constexpr uint8_t kRule = 4;    // red
constexpr uint8_t kHunter = 15;
constexpr uint8_t kVampire = 12;  // bright red
constexpr uint8_t kFallen = 8;    // dimmed, as the player list shows the fallen

struct Line {
  uint8_t attribute;
  std::string text;
};

std::string long_date(const std::tm& date) {
  char text[64];
  std::strftime(text, sizeof text, "%A, %d %B %Y", &date);
  return text;
}

// 79 columns, so a terminal wrapping at the last one adds no blank line.
std::string row_text(const std::string& rank, const std::string& name, const std::string& board,
                     const char* path, const std::string& level, const std::string& experience,
                     const char* state) {
  char text[160];
  std::snprintf(text, sizeof text, "  %4s %-25.25s %-18.18s %-7s %5s %6s %-6s", rank.c_str(),
                name.c_str(), board.c_str(), path, level.c_str(), experience.c_str(), state);
  std::string line = text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::vector<Line> lines_of(const LeagueTable& table) {
  std::vector<Line> lines;
  const std::string rule = "  " + std::string(75, '\xc4');
  lines.push_back({kTitle, "  " + bulletin_text(table.league) + " \xfa League standings"});
  lines.push_back({kDate, "  " + long_date(table.date)});
  lines.push_back({kHeader, ""});
  lines.push_back({kHeader, row_text("Rank", "Name", "Board", "Path", "Level", "Exp.", "State")});
  lines.push_back({kRule, rule});
  if (table.rows.empty())
    lines.push_back({kHeader, "       Nobody in the league has braved the night yet."});
  for (const LeagueRow& row : table.rows) {
    const LeagueEntry& e = row.entry;
    lines.push_back(
        {e.fallen    ? kFallen
         : e.vampire ? kVampire
                     : kHunter,
         row_text(std::to_string(row.rank), bulletin_text(e.handle), bulletin_text(row.board),
                  e.vampire ? "Vampire" : "Hunter", std::to_string(e.level),
                  std::to_string(e.experience), e.fallen ? "fallen" : "")});
  }
  lines.push_back({kRule, rule});
  lines.push_back({kHeader, ""});
  char text[160];
  std::snprintf(text, sizeof text, "  %-40s %-16s %8s %8s", "Board", "Address", "Hunters",
                "Vampires");
  lines.push_back({kHeader, text});
  for (const BoardCount& b : table.boards) {
    std::snprintf(text, sizeof text, "  %-40.40s %-16.16s %8d %8d", bulletin_text(b.board).c_str(),
                  b.address.c_str(), b.hunters, b.vampires);
    lines.push_back({kHunter, text});
  }
  return lines;
}

std::string render(const LeagueTable& table, bool colour) {
  std::string out;
  int last = -1;
  for (const Line& line : lines_of(table)) {
    if (colour) {
      out += kit::ansi_attribute_codes(last, line.attribute);
      last = line.attribute;
    }
    out += line.text + "\r\n";
  }
  if (colour) out += kit::ansi_attribute_codes(last, 7);
  return out;
}

BoardCount count_of(const std::string& name, const FtnAddress& address,
                    const std::vector<LeagueEntry>& entries) {
  BoardCount count{name, address_text(address), 0, 0};
  for (const LeagueEntry& e : entries) (e.vampire ? count.vampires : count.hunters) += 1;
  return count;
}

bool put(const std::filesystem::path& path, const std::string& text, std::string& error) {
  return replace_file(path, std::vector<unsigned char>(text.begin(), text.end()), error);
}

}  // namespace

std::string bulletin_text(std::string_view text) {
  std::string shown = printable_only(text);
  for (char& c : shown) {
    if (c == '`') c = '\'';
    if (c == '@') c = '*';
    if (c == '|') c = '!';
  }
  return shown;
}

std::string html_text(std::string_view text) {
  std::string shown;
  for (char c : printable_only(text)) {
    switch (c) {
      case '&':
        shown += "&amp;";
        break;
      case '<':
        shown += "&lt;";
        break;
      case '>':
        shown += "&gt;";
        break;
      case '"':
        shown += "&quot;";
        break;
      case '\'':
        shown += "&#39;";
        break;
      default:
        shown += c;
    }
  }
  return shown;
}

LeagueTable league_table(const LeagueConfig& config, const std::vector<PlayerRecord>& own,
                         const LeagueState& state, std::time_t now, int top) {
  LeagueTable table;
  table.league = config.league_name;
  localtime_r(&now, &table.date);
  std::vector<LeagueRow> all;
  const std::vector<LeagueEntry> ours = live_entries(own);
  table.boards.push_back(count_of(config.board_name, *config.address, ours));
  for (const LeagueEntry& e : ours) all.push_back({0, e, config.board_name});
  for (const BoardStanding& b : state.boards) {
    table.boards.push_back(count_of(b.name, b.address, b.entries));
    for (const LeagueEntry& e : b.entries) all.push_back({0, e, b.name});
  }
  std::stable_sort(all.begin(), all.end(), [](const LeagueRow& a, const LeagueRow& b) {
    return a.entry.experience > b.entry.experience;
  });
  all.resize(std::min(all.size(), static_cast<std::size_t>(std::max(top, 0))));
  for (std::size_t i = 0; i < all.size(); ++i) all[i].rank = static_cast<int>(i + 1);
  table.rows = std::move(all);
  return table;
}

std::string league_ans(const LeagueTable& table) {
  return render(table, true);
}

std::string league_asc(const LeagueTable& table) {
  return render(table, false);
}

std::string league_html_section(const LeagueTable& table) {
  std::string html =
      "<section class=\"league\">\n<h2>" + html_text(table.league) +
      ": league standings</h2>\n<p class=\"date\">" + long_date(table.date) +
      "</p>\n<table class=\"league-players\">\n<tr><th>Rank</th><th>Name</th>"
      "<th>Board</th><th>Path</th><th>Level</th><th>Experience</th><th>State</th></tr>\n";
  for (const LeagueRow& row : table.rows) {
    const LeagueEntry& e = row.entry;
    html += "<tr class=\"" + std::string(e.vampire ? "vampire" : "hunter") +
            (e.fallen ? " fallen" : "") + "\"><td>" + std::to_string(row.rank) + "</td><td>" +
            html_text(e.handle) + "</td><td>" + html_text(row.board) + "</td><td>" +
            (e.vampire ? "Vampire" : "Hunter") + "</td><td>" + std::to_string(e.level) +
            "</td><td>" + std::to_string(e.experience) + "</td><td>" + (e.fallen ? "fallen" : "") +
            "</td></tr>\n";
  }
  html +=
      "</table>\n<table class=\"league-boards\">\n<tr><th>Board</th><th>Address</th>"
      "<th>Hunters</th><th>Vampires</th></tr>\n";
  for (const BoardCount& b : table.boards) {
    html += "<tr><td>" + html_text(b.board) + "</td><td>" + html_text(b.address) + "</td><td>" +
            std::to_string(b.hunters) + "</td><td>" + std::to_string(b.vampires) + "</td></tr>\n";
  }
  return html + "</table>\n</section>\n";
}

std::string league_html(const LeagueTable& table) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         html_text(table.league) +
         "</title>\n<style>body{background:#000;color:#ccc;font-family:monospace}"
         "table{border-collapse:collapse;margin:1em 0}td,th{padding:.2em .6em;text-align:left}"
         ".vampire{color:#f55}.fallen{color:#777}</style>\n</head>\n<body>\n" +
         league_html_section(table) + "</body>\n</html>\n";
}

bool write_league_bulletins(Game& game, const LeagueConfig& config,
                            const std::filesystem::path& dir, int top, std::string& error) {
  const std::vector<PlayerRecord> own = stored_players(game);
  LeagueState state;
  {
    FileLock lock(game, kLeagueFile);
    if (!load_league_file(game, state, error)) return false;
  }
  const LeagueTable table = league_table(config, own, state, game.door.clock().now(), top);
  return put(dir / "LEAGUE.ANS", league_ans(table), error) &&
         put(dir / "LEAGUE.ASC", league_asc(table), error) &&
         put(dir / "LEAGUE.HTML", league_html(table), error);
}

}  // namespace league
