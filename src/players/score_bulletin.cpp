// The score table and its two BBS forms: SCORES.ANS for ANSI callers and SCORES.ASC,
// the same screens without colour codes.
#include "players/score_bulletin.h"

#include <algorithm>
#include <cstdio>

#include "kit/markup.h"
#include "players/bulletin_layout.h"

namespace {

constexpr int kRowsPerScreen = kBulletinScreenLines - 10;  // the rest is frame and counts
constexpr int kBarCells = 40;

// Colours as the game shows them: the list's path colours, the intro's red.
constexpr uint8_t kFrame = 4;     // red
constexpr uint8_t kTitle = 15;    // bright white
constexpr uint8_t kDate = 14;     // bright yellow
constexpr uint8_t kHeader = 7;    // grey
constexpr uint8_t kRule = 2;      // dark green
constexpr uint8_t kHunter = 15;   // bright grey
constexpr uint8_t kVampire = 12;  // bright red
constexpr uint8_t kFallen = 8;    // bright black
constexpr uint8_t kEmptyBar = 8;

using Line = std::vector<bulletin::Run>;

std::string repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

std::string centred(const std::string& text, int width) {
  const int left = (width - static_cast<int>(text.size())) / 2;
  return repeat(' ', left) + text + repeat(' ', width - left - static_cast<int>(text.size()));
}

Line frame_line(char left, char right) {
  return {{kFrame, std::string(1, left) + repeat(bulletin::kDouble, kBulletinColumns - 2) +
                       std::string(1, right)}};
}

Line framed(uint8_t colour, const std::string& text) {
  const std::string side(1, bulletin::kDoubleSide);
  return {{kFrame, side}, {colour, centred(text, kBulletinColumns - 2)}, {kFrame, side}};
}

Line rule() {
  return {{kRule, "  " + repeat(bulletin::kSingle, kBulletinColumns - 4)}};
}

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
  const uint8_t colour = row.fallen ? kFallen : row.vampire ? kVampire : kHunter;
  return {{colour, table_line(std::to_string(row.rank), row.handle,
                              row.vampire ? "Vampire" : "Hunter", std::to_string(row.level),
                              std::to_string(row.experience), row.fallen ? "fallen" : "")}};
}

Line count_line(const ScoreTable& table) {
  const int all = table.hunters + table.vampires;
  Line line{{kHunter, "  Vampire-hunters " + std::to_string(table.hunters) + " "}};
  if (all == 0) {
    line.push_back({kEmptyBar, repeat(bulletin::kLightShade, kBarCells)});
  } else {
    const int hunter_cells = bulletin::hunter_cells(table.hunters, table.vampires, kBarCells);
    line.push_back({kHunter, repeat(bulletin::kFullBlock, hunter_cells)});
    line.push_back({kVampire, repeat(bulletin::kDarkShade, kBarCells - hunter_cells)});
  }
  line.push_back({kVampire, " " + std::to_string(table.vampires) + " Vampires"});
  return line;
}

std::vector<Line> screen(const ScoreTable& table, std::size_t first, std::size_t count) {
  std::vector<Line> lines;
  lines.push_back(frame_line(bulletin::kTopLeft, bulletin::kTopRight));
  lines.push_back(framed(kTitle, bulletin::kTitle));
  lines.push_back(framed(kDate, bulletin::long_date(table.date)));
  lines.push_back(frame_line(bulletin::kBottomLeft, bulletin::kBottomRight));
  lines.push_back({});
  lines.push_back({{kHeader, table_line("Rank", "Name", "Path", "Level", "Experience", "State")}});
  lines.push_back(rule());
  if (table.rows.empty()) lines.push_back({{kHeader, "        Nobody has braved the night yet."}});
  for (std::size_t i = first; i < first + count; ++i) lines.push_back(row_line(table.rows[i]));
  lines.push_back(rule());
  lines.push_back({});
  lines.push_back(count_line(table));
  return lines;
}

// Every screen of the table; each but the last is filled to a whole screen so that a
// BBS pausing every 24 lines stays in step with them.
std::vector<std::vector<Line>> screens(const ScoreTable& table) {
  std::vector<std::vector<Line>> all;
  std::size_t first = 0;
  do {
    const std::size_t count = std::min<std::size_t>(kRowsPerScreen, table.rows.size() - first);
    all.push_back(screen(table, first, count));
    first += count;
  } while (first < table.rows.size());
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    all[i].resize(kBulletinScreenLines);
  }
  return all;
}

std::string render(const ScoreTable& table, bool colour) {
  std::string out;
  int last = -1;
  for (const auto& lines : screens(table)) {
    for (const Line& line : lines) {
      for (const bulletin::Run& run : line) {
        if (colour) {
          out += kit::ansi_attribute_codes(last, run.attribute);
          last = run.attribute;
        }
        out += run.text;
      }
      out += "\r\n";
    }
  }
  if (colour) out += kit::ansi_attribute_codes(last, 7);
  return out;
}

// A stored handle is typed text, but a damaged record could hold control bytes, which
// in SCORES.ANS would act on the caller's terminal.
std::string printable(std::string_view handle) {
  std::string out(handle);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

}  // namespace

ScoreTable score_table(const std::vector<PlayerRecord>& records, std::time_t now, int top) {
  ScoreTable table;
  localtime_r(&now, &table.date);
  std::vector<const PlayerRecord*> living;
  for (const PlayerRecord& r : records) {
    if (text_of(r.bbs_name) == kDeletedMark) continue;
    living.push_back(&r);
    (r.is_vampire != 0 ? table.vampires : table.hunters) += 1;
  }
  std::stable_sort(living.begin(), living.end(), [](const PlayerRecord* a, const PlayerRecord* b) {
    return a->experience > b->experience;
  });
  const std::size_t shown = std::min(living.size(), static_cast<std::size_t>(std::max(top, 0)));
  for (std::size_t i = 0; i < shown; ++i) {
    const PlayerRecord& r = *living[i];
    table.rows.push_back({static_cast<int>(i + 1), printable(text_of(r.handle)), r.level,
                          r.experience, r.is_vampire != 0, r.hit_points == 0});
  }
  return table;
}

std::string bulletin_ans(const ScoreTable& table) {
  return render(table, true);
}

std::string bulletin_asc(const ScoreTable& table) {
  return render(table, false);
}
