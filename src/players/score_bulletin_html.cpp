// SCORES.HTML: the score table as one page for the board's web site. Self-contained
// (no script, no outside resource), in the PC colours the game shows, laid out to fit
// a phone as well as a desktop.
#include <string>

#include "kit/cp437.h"
#include "players/bulletin_layout.h"
#include "players/score_bulletin.h"

namespace {

// The PC colours as a VGA card shows them: grey #aaaaaa, bright grey #ffffff, red
// #aa0000, bright red #ff5555, bright black #555555, green #00aa00, yellow #ffff55.
constexpr const char* kStyle = R"(
html{background:#000;color:#aaaaaa}
body{margin:0;padding:1rem .5rem;font:16px/1.35 "DejaVu Sans Mono","Liberation Mono",Consolas,monospace}
main{max-width:74ch;margin:0 auto}
header{border:4px double #aa0000;padding:.4rem .6rem;text-align:center;margin-bottom:1rem}
h1{font-size:1.15rem;margin:0;color:#ffffff;font-weight:normal}
h1 .mark{color:#aa0000}
.date{margin:.2rem 0 0;color:#ffff55}
table{width:100%;table-layout:fixed;border-collapse:collapse}
th,td{padding:.1rem .3ch;text-align:left;overflow-wrap:anywhere;vertical-align:top}
thead th{color:#aaaaaa;font-weight:normal;border-bottom:1px solid #00aa00}
tbody tr:last-child td{border-bottom:1px solid #00aa00}
.n{text-align:right}
col.rank{width:6ch}col.path{width:9ch}col.level{width:7ch}col.exp{width:12ch}col.state{width:8ch}
.short{display:none}
.count{margin-top:1rem;line-height:1.6}
.bar{white-space:nowrap;letter-spacing:0}
.empty{color:#aaaaaa;text-align:center}
.hunter{color:#ffffff}.vampire{color:#ff5555}.fallen{color:#555555}
@media (max-width:520px){
body{font-size:13px}
.long{display:none}.short{display:inline}h1 .mark{display:none}
col.rank{width:4ch}col.path{width:8.5ch}col.level{width:4.5ch}col.exp{width:7ch}col.state{width:7.5ch}
}
)";

// Turns one CP437 byte into its Unicode glyph, n times over; 0 gives an empty string. The cast
// matters where char is signed: a block character such as 0xDB would otherwise be passed as a
// negative number.
std::string glyphs(char c, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += kit::cp437_glyph(static_cast<unsigned char>(c));
  return out;
}

// Both wordings go into the page and the style sheet shows one of them: the long one normally, the
// short one on screens up to 520px wide. The texts are put in unescaped, so they must be plain
// words without markup characters.
std::string header_cell(const char* long_text, const char* short_text, bool number) {
  return std::string("<th") + (number ? " class=\"n\"" : "") + "><span class=\"long\">" +
         long_text + "</span><span class=\"short\">" + short_text + "</span></th>";
}

// The class on the row colours all its cells, and fallen wins over vampire as in the ANSI form.
// Only the handle is escaped, being text typed by a caller; the rest is numbers and fixed words.
std::string row_html(const ScoreRow& row) {
  const char* kind = row.fallen ? "fallen" : row.vampire ? "vampire" : "hunter";
  return std::string("<tr class=\"") + kind + "\"><td class=\"n\">" + std::to_string(row.rank) +
         "</td><td>" + bulletin::html_text(row.handle) + "</td><td>" +
         (row.vampire ? "Vampire" : "Hunter") + "</td><td class=\"n\">" +
         std::to_string(row.level) + "</td><td class=\"n\">" + std::to_string(row.experience) +
         "</td><td>" + (row.fallen ? "fallen" : "") + "</td></tr>\n";
}

// The column list, the heading, the cells of row_html and the colspan of the empty line must all
// agree on six columns. The widths come from the col classes, since the style sheet fixes the
// table layout.
std::string table_html(const ScoreTable& table) {
  std::string out =
      "<table id=\"scores\"><colgroup><col class=\"rank\"><col class=\"name\"><col "
      "class=\"path\"><col class=\"level\"><col class=\"exp\"><col class=\"state\"></colgroup>\n"
      "<thead><tr>" +
      header_cell("Rank", "#", true) + "<th>Name</th><th>Path</th>" +
      header_cell("Level", "Lvl", true) + header_cell("Experience", "Exp.", true) +
      "<th>State</th></tr></thead>\n<tbody>\n";
  if (table.rows.empty()) {
    out += "<tr><td class=\"empty\" colspan=\"6\">Nobody has braved the night yet.</td></tr>\n";
  }
  for (const ScoreRow& row : table.rows) out += row_html(row);
  return out + "</tbody></table>\n";
}

std::string count_html(const ScoreTable& table) {
  // Half the length of the text bulletin's bar; the style sheet forbids a line break within it, so
  // it has to fit a narrow screen.
  constexpr int kCells = 20;
  std::string bar;
  // Nobody to count: one dim bar instead of a share of nothing.
  if (table.hunters + table.vampires == 0) {
    bar = "<span class=\"fallen\">" + glyphs(bulletin::kLightShade, kCells) + "</span>";
  } else {
    const int cells = bulletin::hunter_cells(table.hunters, table.vampires, kCells);
    // The two spans always add up to kCells, since the vampires' part is the remainder.
    bar = "<span class=\"hunter\">" + glyphs(bulletin::kFullBlock, cells) +
          "</span><span class=\"vampire\">" + glyphs(bulletin::kDarkShade, kCells - cells) +
          "</span>";
  }
  return "<p class=\"count\" id=\"count\"><span class=\"hunter\">Vampire-hunters " +
         std::to_string(table.hunters) + "</span> <span class=\"bar\">" + bar +
         "</span> <span class=\"vampire\">" + std::to_string(table.vampires) +
         " Vampires</span></p>\n";
}

}  // namespace

// Works byte by byte, as CP437 has one byte to a character. Both kinds of quote are replaced as
// well as the angle brackets and the ampersand, so the result also fits inside an attribute value.
std::string bulletin::html_text(std::string_view cp437) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up compare as large numbers and reach the glyph table as
  // they are.
  for (unsigned char c : cp437) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Printable ASCII passes unchanged; control bytes, 0x7f and the upper half become their
        // glyphs. 0x80 comes out as a C with cedilla, the two bytes C3 87, which suits the page's
        // utf-8 charset.
        out += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : kit::cp437_glyph(c);
    }
  }
  return out;
}

std::string bulletin_html(const ScoreTable& table, const HtmlSection& more) {
  // An ornament of three half blocks on either side of the title, hidden on narrow screens.
  const std::string mark = glyphs(bulletin::kLowerHalf, 1) + glyphs(bulletin::kUpperHalf, 1) +
                           glyphs(bulletin::kLowerHalf, 1);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>NOCTRA: Sanguelle - Scores</title>\n<style>";
  out += kStyle;
  // After the page's own rules, so that where two rules weigh the same the section's one wins.
  out += more.style;
  out += "</style>\n</head>\n<body>\n<main>\n<header><h1><span class=\"mark\">" + mark +
         "</span> " + bulletin::html_text(bulletin::kTitle) + " <span class=\"mark\">" + mark +
         "</span></h1>\n<p class=\"date\">" + bulletin::html_text(bulletin::long_date(table.date)) +
         "</p></header>\n";
  // Put in as it stands, like more.body below: both must be escaped already and leave no element
  // open, or they would break the table and counts that follow.
  out += more.top;
  out += table_html(table);
  out += count_html(table);
  out += more.body;
  return out + "</main>\n</body>\n</html>\n";
}
