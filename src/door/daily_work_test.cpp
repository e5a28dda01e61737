/*
 * Runs the daily work on a test game's directory and judges it by the files left there: the
 * outbound list, the league and score bulletins and the log. SetUp prepares everything but the
 * node configuration, so each test calls configure before run_daily_work.
 */
#include "door/daily_work.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "support/league_support.h"
#include "support/test_game.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A board of the league whose node configuration asks for the daily packet and the
// score bulletins, as the door reads it.
struct LeagueBoard : ::testing::Test {
  TestGame t;

  void SetUp() override {
    // The game's clock starts at the real time; the first test later moves it one day on from
    // there.
    t.clock.set_now(std::time(nullptr));
    t.write_players(
        {make_player("Caller A", "Van Helsing"), make_player("Caller B", "Lucy", true)});
    t.game.door.settings.config_file = "NOCTRA01.CFG";
    t.game.bulletin_dir = ".";
    t.game.in_league = true;
    std::filesystem::create_directories(t.dir / "inbound");
    // The letter 'a' also picks the lines in configure, so key and configuration belong to the
    // same board.
    write_league_key('a', t.dir / "KEY.PEM");
  }
  void configure(const std::string& more) const {
    t.write_file("NOCTRA01.CFG",
                 league_config_lines('a', t.dir / "outbound", t.dir / "inbound") + more);
  }
};

TEST_F(LeagueBoard, TheDaysFirstStartSendsOnceAndPutsTheStandingsInTheScorePage) {
  configure("LeagueDailySend\n");
  run_daily_work(t.game);
  ASSERT_TRUE(t.exists("outbound/00fa0002.flo"));
  EXPECT_THAT(t.read_file("DOOR.LOG"), HasSubstr("league: sent 2 characters of 2:250/1"));
  EXPECT_TRUE(t.exists("LEAGUE.ANS"));
  EXPECT_THAT(t.read_file("LEAGUE.ASC"), HasSubstr("Van Helsing"));
  const std::string page = t.read_file("SCORES.HTML");
  EXPECT_THAT(page, HasSubstr("<section class=\"league\" id=\"league\">"));
  EXPECT_THAT(page, HasSubstr("Lucy<span class=\"board\">Board A</span>"));
  EXPECT_THAT(page, HasSubstr("section.league{"));

  // Later starts the same day send nothing more; the next day's first start sends again.
  const std::string listed = t.read_file("outbound/00fa0002.flo");
  // The list is compared whole, so even one entry added by the second run would show.
  run_daily_work(t.game);
  EXPECT_EQ(t.read_file("outbound/00fa0002.flo"), listed);
  // 86400 seconds are one day, which makes the packet due again.
  t.clock.set_now(std::time(nullptr) + 86400);
  run_daily_work(t.game);
  EXPECT_NE(t.read_file("outbound/00fa0002.flo"), listed);
}

TEST_F(LeagueBoard, WithoutTheDailyKeywordNothingIsSent) {
  configure("");
  run_daily_work(t.game);
  EXPECT_FALSE(t.exists("outbound/00fa0002.flo"));
  // The bulletins do not depend on the send: the league section is still in the score page.
  EXPECT_THAT(t.read_file("SCORES.HTML"), HasSubstr("<section class=\"league\""));
}

TEST_F(LeagueBoard, WrongLeagueSettingsLeaveTheLeagueOutAndSaySoInTheLog) {
  // LeagueDailySend is given, so it is the wrong address that keeps the packet from being sent.
  configure("LeagueDailySend\nLeagueAddress somewhere\n");
  run_daily_work(t.game);
  EXPECT_FALSE(t.exists("outbound"));
  EXPECT_THAT(t.read_file("DOOR.LOG"), HasSubstr("league: left out, LEAGUEADDRESS"));

  const std::string page = t.read_file("SCORES.HTML");
  EXPECT_THAT(page, HasSubstr("Van Helsing"));
  EXPECT_THAT(page, Not(HasSubstr("<section class=\"league\"")));
  EXPECT_EQ(t.output(), "") << "the caller sees none of it";
}

}  // namespace
