// SCORES.HTML in a real headless browser at a phone's and a desktop's width: the page
// itself reports its table rows, the night's news above them, and anything wider than
// its window. A screenshot of both widths is kept in the build's test-artefacts folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/support/game_dir.h"
#include "e2e/support/run_program.h"
#include "league/league_file.h"
#include "players/news_file.h"
#include "players/news_text.h"
#include "players/player_record.h"
#include "support/league_support.h"

namespace {

using e2e::GameDir;

// Holds the bulletin twice, in frames exactly 360 and 1280 pixels wide (a browser
// window has a least width of its own), and measures each from inside once loaded.
constexpr const char* kHarness = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
body{margin:0;background:#333}iframe{border:0;margin:0 8px 0 0;vertical-align:top;height:880px}
</style></head><body>
<iframe id="narrow" src="SCORES.HTML" style="width:360px"></iframe><iframe id="wide" src="SCORES.HTML" style="width:1280px"></iframe>
<pre id="result"></pre>
<script>
function measure(frame) {
  const d = frame.contentDocument, w = frame.contentWindow, width = w.innerWidth, out = [];
  out.push('width ' + width);
  for (const tr of d.querySelectorAll('#scores tbody tr'))
    out.push('row ' + encodeURIComponent([...tr.cells].map(c => c.textContent).join('|')));
  for (const li of d.querySelectorAll('#news li'))
    out.push('news ' + encodeURIComponent(li.textContent));
  const news = d.getElementById('news'), scores = d.getElementById('scores');
  if (news && news.getBoundingClientRect().bottom <= scores.getBoundingClientRect().top)
    out.push('order news first');
  for (const tr of d.querySelectorAll('#league .league-players tbody tr'))
    out.push('league ' + encodeURIComponent([...tr.cells].map(c => c.innerText.replace('\n', '/')).join('|')));
  if (d.documentElement.scrollWidth > width) out.push('over document');
  for (const e of d.body.querySelectorAll('*')) {
    const r = e.getBoundingClientRect();
    if (r.right > width + 0.5 || r.left < -0.5) out.push('over ' + e.tagName + '.' + e.className);
    if (e.clientWidth > 0 && e.scrollWidth > e.clientWidth + 1) out.push('spills ' + e.tagName + '.' + e.className);
  }
  let least = 99;
  for (const c of d.querySelectorAll('td')) least = Math.min(least, parseFloat(w.getComputedStyle(c).fontSize));
  out.push('font ' + least);
  return out.join('\n');
}
window.onload = () => {
  document.getElementById('result').textContent = measure(narrow) + '\n' + measure(wide);
};
</script></body></html>
)";

// Builds a player whose level follows from the experience, starting at 1 and rising with each full
// 3000: 1200 gives level 1, and 32767 gives 1 + 10 = 11.
PlayerRecord player(const std::string& handle, int16_t experience, bool vampire) {
  PlayerRecord r;
  set_text(r.bbs_name, "Caller " + handle);
  set_text(r.handle, handle);
  r.experience = experience;
  r.level = static_cast<int16_t>(1 + experience / 3000);
  r.is_vampire = vampire ? 1 : 0;
  // An experience of 450 stands for the one fallen player: Lucy gets no hit points and must be
  // listed as fallen.
  r.hit_points = experience == 450 ? 0 : 40;
  return r;
}

// Puts the switches shared by both runs before the caller's own. Each run needs its own user_dir,
// because the two browsers are open at the same time and chromium locks a profile to one of them.
std::vector<std::string> browser(const std::string& user_dir, std::vector<std::string> args) {
  // The harness reads inside its frames, which chromium denies between pages opened from files
  // unless --allow-file-access-from-files is given.
  std::vector<std::string> argv = {"/usr/bin/chromium",
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--allow-file-access-from-files",
                                   "--user-data-dir=" + user_dir};
  if (::geteuid() == 0) argv.push_back("--no-sandbox");  // chromium refuses root otherwise
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// Undoes the page's encodeURIComponent, which keeps markup and line breaks in a cell from
// upsetting the report's lines. %7C becomes a vertical bar, and a character of several bytes is
// put back byte by byte. A percent sign with fewer than two characters after it is copied as it
// stands.
std::string percent_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// What the harness reported for one frame.
struct Frame {
  // Measured by the page itself, so it shows the width the bulletin was really laid out in.
  int width = 0;
  std::vector<std::string> rows;
  std::vector<std::string> league_rows;
  std::vector<std::string> news;
  // Stays false unless the page reports that the news ends above the top of the score table.
  bool news_above = false;
  // Holds elements that reach outside the frame as well as those whose content is wider than they
  // are.
  std::vector<std::string> overflows;
  // The smallest size among the table cells, in pixels. The page counts down from 99, so a frame
  // without cells would report 99.
  double least_font = 0;
};

// Cuts the harness's report into frames: a width line opens a new one, and the lines after it
// belong to the frame opened last. If the result element is not found the list is empty, which the
// test's count of frames catches.
std::vector<Frame> frames_in(const std::string& dom) {
  std::vector<Frame> frames;
  const auto start = dom.find("<pre id=\"result\">");
  const auto end = dom.find("</pre>", start);
  if (start == std::string::npos || end == std::string::npos) return frames;
  // 17 is the length of the opening tag searched for above, so the text begins right after it.
  std::istringstream lines(dom.substr(start + 17, end - start - 17));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("width ", 0) == 0) {
      frames.emplace_back();
      frames.back().width = std::stoi(line.substr(6));
    }
    // Lines before the first width have no frame to go to, and back() on an empty vector is
    // undefined.
    if (frames.empty()) continue;
    if (line.rfind("row ", 0) == 0) frames.back().rows.push_back(percent_decoded(line.substr(4)));
    if (line.rfind("league ", 0) == 0) {
      frames.back().league_rows.push_back(percent_decoded(line.substr(7)));
    }
    if (line.rfind("news ", 0) == 0) frames.back().news.push_back(percent_decoded(line.substr(5)));
    if (line == "order news first") frames.back().news_above = true;
    // The prefix takes in the line for the whole document and those for single elements. The news
    // order line begins with "ord", so it is not counted as an overflow.
    if (line.rfind("over", 0) == 0 || line.rfind("spills", 0) == 0) {
      frames.back().overflows.push_back(line);
    }
    if (line.rfind("font ", 0) == 0) frames.back().least_font = std::stod(line.substr(5));
  }
  return frames;
}

// The board keeps the news and is in a league with board B, whose standing the league
// file holds.
void join_league(GameDir& dir) {
  dir.write("NOCTRA01.CFG",
            league_config_lines('a', dir.path() / "out", dir.path() / "in") + "News On\r\n");
  league::LeagueState state;
  // The two flags after a name are vampire and fallen: Arthur, with false and true, is expected
  // below as a fallen Hunter.
  state.boards.push_back({kLeagueBoardB,
                          "The Very Long Name of Board B & Co",
                          7,
                          1766361600,
                          {{"Lucy Westenra of Whitby", true, false, 9, 25000},
                           {"<i>Arthur</i>", false, true, 3, 800}}});
  const std::vector<unsigned char> bytes = league::encode_league_file(state);
  // Built from both ends of the vector because the encoded file may hold zero bytes, where a plain
  // C string would stop.
  dir.write(league::kLeagueFile, std::string(bytes.begin(), bytes.end()));
}

TEST(BulletinInABrowser, TheTablesFitAPhoneAndADesktop) {
  GameDir dir(false);
  join_league(dir);
  PlayerRecord gone = player("Quincey", 9000, false);
  // Overwrites the start of the name with the deleted mark. Quincey's 9000 would put him third, so
  // his absence from the tables shows that deleted players are skipped.
  std::copy(kDeletedMark.begin(), kDeletedMark.end(), gone.bbs_name);
  // Written out of score order, so the ranks expected below depend on the bulletin's own sorting.
  dir.write_players({player("Mina", 300, false), player("<b>Renfield</b> & Co", 1200, true),
                     player("Abcdefghijklmnopqrstuvwxy", 31000, true), gone,
                     player("Lucy", 450, true), player("Jonathan Harker", 32767, false)});
  // The night's news, with a handle that is markup and one too long for a phone's line.
  std::vector<NewsEvent> night;
  for (const auto& [kind, who, whom] :
       {std::tuple{NewsKind::Fight, "<b>Renfield</b> & Co", "Jonathan Harker"},
        {NewsKind::Level, "Abcdefghijklmnopqrstuvwxy", ""},
        {NewsKind::NewCharacter, "Lucy", ""}}) {
    NewsEvent e;
    // The events lie 60, 59 and 58 minutes back, so all are in the past and each has its own
    // minute to be checked.
    e.when = std::time(nullptr) - 3600 + static_cast<std::time_t>(night.size()) * 60;
    e.kind = kind;
    e.who = who;
    e.whom = whom;
    e.vampire = true;
    e.won = true;
    e.experience = 3276;
    e.money = 1234567890;
    e.level = 11;
    night.push_back(e);
  }
  std::string lines;
  for (const NewsEvent& e : night) lines += news_line(e);
  dir.write("NOCTRA.NWS", lines);
  // The sysop program reads what was written above, so it has to run after the config, league,
  // player and news files are in place and before the browser opens the page.
  const auto wrote =
      e2e::run_program({NOCTRA_SYSOP_BINARY, "--dir", dir.path().string(), "bulletin"});
  ASSERT_EQ(wrote.status, 0) << wrote.output;
  dir.write("check.html", kHarness);
  const std::filesystem::path artefacts = NOCTRA_ARTEFACT_DIR;
  std::filesystem::create_directories(artefacts);
  const std::string shot = (artefacts / "scores-360-and-1280.png").string();
  // A picture left by an earlier run would otherwise satisfy the size check below.
  std::filesystem::remove(shot);
  const std::string page = "file://" + dir.path().string() + "/check.html";

  // Both at once: the browser's start-up is most of the time.
  e2e::Program screenshot(
      browser((dir.path() / "profile1").string(),
              {"--window-size=1660,900", "--hide-scrollbars", "--screenshot=" + shot, page}));
  // The time budget lets the page load and its script fill in the result before the document is
  // printed.
  e2e::Program dump(
      browser((dir.path() / "profile2").string(),
              {"--window-size=1660,900", "--virtual-time-budget=5000", "--dump-dom", page}));
  const e2e::ProgramRun dumped = dump.finish();
  ASSERT_EQ(dumped.status, 0) << dumped.output;
  ASSERT_EQ(screenshot.finish().status, 0);
  // Checks only that a picture of some size was made; its contents are not compared.
  EXPECT_GT(std::filesystem::file_size(shot), 10000u) << shot;

  const std::vector<Frame> frames = frames_in(dumped.output);
  ASSERT_EQ(frames.size(), 2u) << dumped.output;
  // Cells joined by bars: rank, handle, kind, level, experience and state, with the state empty
  // for those still standing. The harness reads text, not markup, so the tags in Renfield's handle
  // appear here only if the bulletin escaped them.
  const std::vector<std::string> expected = {
      "1|Jonathan Harker|Hunter|11|32767|",
      "2|Abcdefghijklmnopqrstuvwxy|Vampire|11|31000|",
      "3|<b>Renfield</b> & Co|Vampire|1|1200|",
      "4|Lucy|Vampire|1|450|fallen",
      "5|Mina|Hunter|1|300|",
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    SCOPED_TRACE(f.width);
    // The harness measures the narrow frame first, so index 0 is the phone.
    EXPECT_EQ(f.width, i == 0 ? 360 : 1280);
    EXPECT_EQ(f.rows, expected);
    // Stops the test on a mismatch, because the loop below indexes the reported news by the
    // night's count.
    ASSERT_EQ(f.news.size(), night.size()) << ::testing::PrintToString(f.news);
    for (std::size_t n = 0; n < night.size(); ++n) {
      char time[8];
      std::tm local{};
      // The page shows local time, so this test and the sysop program must run in the same time
      // zone.
      localtime_r(&night[n].when, &local);
      std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
      EXPECT_EQ(f.news[n], std::string(time) + " " + news_text(night[n], 0));
    }
    EXPECT_TRUE(f.news_above);
    // Five players of this board and two of board B, again without the deleted one.
    ASSERT_EQ(f.league_rows.size(), 7u);
    EXPECT_EQ(f.league_rows[0], "1|Jonathan Harker/Board A|Hunter|11|32767|");
    EXPECT_EQ(f.league_rows[2],
              "3|Lucy Westenra of Whitby/The Very Long Name of Board B & Co|Vampire|9|25000|");
    EXPECT_EQ(f.league_rows[4],
              "5|<i>Arthur</i>/The Very Long Name of Board B & Co|Hunter|3|800|fallen");
    EXPECT_TRUE(f.overflows.empty()) << ::testing::PrintToString(f.overflows);
    EXPECT_GE(f.least_font, 12.0) << "readable";
  }
}

}  // namespace
