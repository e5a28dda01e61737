// noctra-sysop news, and the news in the bulletin and maintenance commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "players/news_file.h"
#include "players/news_text.h"
#include "support/sysop_support.h"
#include "sysop/command.h"
#include "sysop/sysop.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Events are dated by hours before a time that is read once and also given to the game's clock, so
// their age is exact however long a test runs.
class SysopNews : public ::testing::Test {
 protected:
  void SetUp() override {
    now = std::time(nullptr);
    t.clock.set_now(now);
  }
  NewsEvent at(int hours_ago, NewsKind kind, const std::string& who) const {
    NewsEvent e;
    e.when = now - hours_ago * 3600;
    e.kind = kind;
    e.who = who;
    e.level = 5;
    return e;
  }
  TestGame t;
  std::time_t now = 0;
};

TEST_F(SysopNews, TheLastDaysNewsInTheBulletinsWords) {
  // 30 hours is too old for the default of one day but inside the two days asked for at the end.
  const NewsEvent old = at(30, NewsKind::Level, "Yesterday");
  NewsEvent fight = at(2, NewsKind::Fight, "Crow\x84");
  fight.whom = "Raven";
  fight.won = true;
  fight.money = 120;
  fight.experience = 5;
  const NewsEvent level = at(1, NewsKind::Level, "Mina");
  // Besides the events to be shown, the file holds one line that cannot be parsed, which gives the
  // count of 1 on the error stream, and a visit, which is left out of the news without a message.
  t.write_file("NOCTRA.NWS", news_line(old) + news_line(fight) + "rubbish\n" +
                                 news_line(at(1, NewsKind::Visit, "Lucy")) + news_line(level));
  const SysopRun r = sysop_run(t, {"news"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  std::string fight_words = news_text(fight, 0);
  // Only the expected text is changed here. If the byte were missing from the words, find would
  // give npos and replace would throw, so the test cannot pass by accident.
  fight_words.replace(fight_words.find("\x84"), 1, "\xc3\xa4");  // CP437 as UTF-8
  // Compared whole, so an extra line for Yesterday or Lucy would fail the test.
  EXPECT_EQ(r.out, news_time_text(fight.when).substr(0, 16) + "  " + fight_words + "\n" +
                       news_time_text(level.when).substr(0, 16) + "  " + news_text(level, 0) +
                       "\n");
  EXPECT_EQ(r.err, "noctra-sysop: 1 damaged line(s) of NOCTRA.NWS left out\n");
  EXPECT_THAT(sysop_run(t, {"news", "--days", "2"}).out, HasSubstr("Yesterday"));
}

TEST_F(SysopNews, JsonGivesEveryFieldOfEachEvent) {
  // The quotes and the backslash in the name have to be escaped, while experience and money stay
  // bare numbers. won is left unset, which gives the outcome lost.
  NewsEvent fight = at(2, NewsKind::Fight, "Crow \"the\" \\ Bird");
  fight.whom = "Raven";
  fight.live = true;
  fight.money = 120;
  fight.experience = 5;
  t.write_file("NOCTRA.NWS", news_line(fight));
  const SysopRun r = sysop_run(t, {"news", "--json"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_EQ(r.out, "[\n  {\"time\": \"" + news_time_text(fight.when) +
                       "\", \"kind\": \"fight\", \"who\": \"Crow \\\"the\\\" \\\\ Bird\", "
                       "\"path\": \"hunter\", \"whom\": \"Raven\", \"outcome\": \"lost\", "
                       "\"way\": \"live\", \"experience\": 5, \"money\": 120, \"text\": " +
                       sysop::json_text(news_text(fight, 0)) + "}\n]\n");
}

TEST_F(SysopNews, NoNewsAndBadDays) {
  SysopRun r = sysop_run(t, {"news"});
  EXPECT_EQ(r.status, sysop::kDone);
  EXPECT_EQ(r.out, "no NOCTRA.NWS yet: the news is kept with News On in a node's configuration\n");
  EXPECT_EQ(sysop_run(t, {"news", "--json"}).out, "[]\n");
  // Now the file exists but its one event is 50 hours old, so the other message is due, with day
  // in the singular.
  t.write_file("NOCTRA.NWS", news_line(at(50, NewsKind::Level, "Old")));
  EXPECT_EQ(sysop_run(t, {"news"}).out, "no news in the last 1 day\n");
  // One value for each way to fail: below the range, a sign, a letter, one above the limit of
  // 3650, and empty.
  for (const char* days : {"0", "-1", "x", "3651", ""}) {
    SCOPED_TRACE(days);
    r = sysop_run(t, {"news", "--days", days});
    EXPECT_EQ(r.status, sysop::kUsage);
    EXPECT_EQ(r.err, "noctra-sysop: --days takes a number of days from 1 to 3650\n");
  }
}

TEST_F(SysopNews, TheBulletinAndTheMaintenanceFollowTheNodesNewsSetting) {
  t.write_players({make_player("Caller", "Mina")});
  // One event far older than any limit used here and one an hour old. The same file serves both
  // halves, so the difference comes from the settings: without News On, maintenance leaves even
  // the old line alone.
  t.write_file("NOCTRA.NWS", "2020-01-01 00:00:00|visit|Old\n" +
                                 news_line(at(1, NewsKind::NewCharacter, "Mina")));
  SysopRun r = sysop_run(t, {"bulletin"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_FALSE(t.exists("NEWS.ANS")) << "no News On: no news bulletin";
  ASSERT_EQ(sysop_run(t, {"maintenance"}).status, sysop::kDone);
  EXPECT_THAT(t.read_file("NOCTRA.NWS"), HasSubstr("Old"));

  // Written only after the first half has run. With news on and 30 days kept, the bulletins
  // appear, and maintenance drops the old line but keeps the one about Mina.
  t.write_file("NOCTRA01.CFG", "News On\r\nNewsDays 30\r\n");
  r = sysop_run(t, {"bulletin"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_THAT(r.out, HasSubstr("wrote NEWS.ANS and NEWS.ASC in "));
  EXPECT_THAT(t.read_file("NEWS.ASC"), HasSubstr("Mina"));
  EXPECT_THAT(t.read_file("SCORES.HTML"), HasSubstr("Tonight in the city"));
  ASSERT_EQ(sysop_run(t, {"maintenance"}).status, sysop::kDone);
  EXPECT_THAT(t.read_file("NOCTRA.NWS"), Not(HasSubstr("Old")));
  EXPECT_THAT(t.read_file("NOCTRA.NWS"), HasSubstr("Mina"));
}

}  // namespace
