/*
 * Checks the score table and its three written forms. Most tests build records with many(), turn
 * them into a table at a fixed date and look at the text that comes out, line by line for the
 * plain form. The daily test instead goes through real files in a game directory and moves the
 * game's clock from one day to the next.
 */
#include "players/score_bulletin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <sstream>

#include "support/test_game.h"

namespace {

// Noon UTC, so the local date is 24 December in any zone less than twelve hours from UTC.
constexpr std::time_t kChristmasEve = 1798113600;  // 2026-12-24 12:00 UTC

// Every third player, from the first on, is a vampire. Experience runs from 0 to 600 in steps of
// 100 and starts again at Player 7, so larger tables hold equal scores.
std::vector<PlayerRecord> many(int count) {
  std::vector<PlayerRecord> records;
  for (int i = 0; i < count; ++i) {
    PlayerRecord r =
        make_player("Caller " + std::to_string(i), "Player " + std::to_string(i), i % 3 == 0);
    r.experience = static_cast<int16_t>(100 * (i % 7));
    records.push_back(r);
  }
  return records;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScoreTable, BestFirstWithoutTheDeletedAndWithTheCounts) {
  std::vector<PlayerRecord> records = many(6);
  records[2].hit_points = 0;
  // Player 5 has the most experience of the six, 500, and would lead the table if deleted records
  // were not left out.
  std::copy(kDeletedMark.begin(), kDeletedMark.end(), records[5].bbs_name);
  const ScoreTable table = score_table(records, kChristmasEve, 4);
  // Experience 0,100,200,300,400,(500 deleted): best first, equal ones in file order.
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.rows[0].handle, "Player 4");
  EXPECT_EQ(table.rows[0].rank, 1);
  EXPECT_EQ(table.rows[1].handle, "Player 3");
  EXPECT_TRUE(table.rows[1].vampire);
  EXPECT_EQ(table.rows[2].handle, "Player 2");
  EXPECT_TRUE(table.rows[2].fallen);
  // The counts cover the five records not deleted, not just the four shown: hunters 1, 2 and 4,
  // vampires 0 and 3.
  EXPECT_EQ(table.hunters, 3);
  // A damaged handle's control bytes never reach a caller's terminal.
  set_text(records[4].handle, "Bad\x1b[2J\x7f");
  // The escape and delete bytes each become a question mark, while the printable rest of the
  // sequence stays as text.
  EXPECT_EQ(score_table(records, kChristmasEve, 1).rows[0].handle, "Bad?[2J?");
  EXPECT_EQ(table.vampires, 2);
}

TEST(ScoreBulletin, ScreensOf24LinesAnd79Columns) {
  // 14 players just fill one screen and 15 are the first to need a second; 0 checks that an empty
  // table still has a screen.
  for (int players : {0, 1, 14, 15, 40}) {
    SCOPED_TRACE(players);
    const ScoreTable table = score_table(many(players), kChristmasEve, 100);
    const std::string asc = bulletin_asc(table);
    EXPECT_EQ(asc.find('\x1b'), std::string::npos);
    const std::vector<std::string> lines = lines_of(asc);
    // Rounds up: 15 players give 28 / 14 = 2 screens, 40 give 53 / 14 = 3. For 0 players the
    // division would give 0, hence the separate case.
    const std::size_t screens = players <= 14 ? 1 : (players + 13) / 14;
    EXPECT_LE(lines.size(), screens * kBulletinScreenLines);
    // The last screen may be short, so only a range of lines can be asked for: more than the full
    // screens before it, no more than all of them full.
    EXPECT_GT(lines.size(), (screens - 1) * kBulletinScreenLines);
    for (const std::string& line : lines) {
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.back(), '\r') << "CR LF line ends";
      // getline took the LF but left the CR, which takes up no column.
      EXPECT_LE(line.size() - 1, static_cast<std::size_t>(kBulletinColumns)) << line;
    }
    // The colour form is the same text with SGR codes between.
    EXPECT_EQ(strip_codes(bulletin_ans(table)), asc);
  }
}

TEST(ScoreBulletin, TheFirstScreenAsACallerSeesIt) {
  std::vector<PlayerRecord> records = many(2);
  records[1].hit_points = 0;
  // Player 1 leads with 100 experience against 0, so the changed record is the first row.
  records[1].level = 4;
  const std::string asc = bulletin_asc(score_table(records, kChristmasEve, 10));
  const std::vector<std::string> lines = lines_of(asc);
  // Five lines of title box, the heading, a rule, two rows, a rule, a blank line and the counts.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[2].substr(0, 40), "\xba                         Thursday, 24 D");
  EXPECT_EQ(lines[5], "  Rank  Name                       Path     Level  Experience  State\r");
  EXPECT_EQ(lines[7], "     1  Player 1                   Hunter       4         100  fallen\r");
  EXPECT_EQ(lines[8], "     2  Player 0                   Vampire      1           0\r");
  EXPECT_EQ(lines[11].substr(0, 20), "  Vampire-hunters 1 ");
  // The text before the bar is 20 characters long; one hunter and one vampire then share the 40
  // cells equally.
  EXPECT_EQ(lines[11].substr(20, 40), std::string(20, '\xdb') + std::string(20, '\xb2'));
  // Fallen players are dimmed as in the player list; vampires are bright red.
  const std::string ans = bulletin_ans(score_table(records, kChristmasEve, 10));
  EXPECT_NE(ans.find("\x1b[1;30m     1  Player 1"), std::string::npos) << ans;
}

TEST(ScoreBulletin, HtmlIsSelfContainedAndHandlesAreText) {
  std::vector<PlayerRecord> records = many(2);
  set_text(records[0].handle, "<script>x</script>\"&'\x80");
  const std::string html = bulletin_html(score_table(records, kChristmasEve, 10));
  EXPECT_NE(html.find("<td>&lt;script&gt;x&lt;/script&gt;&quot;&amp;&#39;\xc3\x87</td>"),
            std::string::npos)
      << html;
  // Ways in which a page could call for something from elsewhere. The handle's own script tag does
  // not match, since its angle bracket has been escaped.
  for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "http"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("Thursday, 24 December 2026"), std::string::npos);
  EXPECT_NE(html.find("\xe2\x96\x88"), std::string::npos) << "the bar's full block as Unicode";
}

TEST(DailyBulletins, WrittenAtTheFirstStartOfEachDay) {
  TestGame t;
  // The age of SCORES.HTML comes from the file system's real time, so the game's clock has to
  // start from the real time too.
  t.clock.set_now(std::time(nullptr));
  t.write_players(many(3));
  write_daily_bulletins(t.game);
  EXPECT_FALSE(t.exists("SCORES.HTML")) << "not asked for";
  t.game.bulletin_dir = "www";
  std::filesystem::create_directories(t.dir / "www");
  write_daily_bulletins(t.game);
  ASSERT_TRUE(t.exists("www/SCORES.ANS"));
  EXPECT_TRUE(t.exists("www/SCORES.ASC"));
  ASSERT_TRUE(t.exists("www/SCORES.HTML"));
  // A later start the same day leaves them as they are...
  t.write_file("www/SCORES.ASC", "mine");
  write_daily_bulletins(t.game);
  EXPECT_EQ(t.read_file("www/SCORES.ASC"), "mine");
  // ...and the first start of the next day writes them again.
  t.clock.set_now(std::time(nullptr) + 86400);
  write_daily_bulletins(t.game);
  EXPECT_NE(t.read_file("www/SCORES.ASC"), "mine");
}

}  // namespace
