/*
 * Drives on_config_line in two ways: through the kit's file reader, which supplies the keywords
 * and their places, and by direct calls, which skip the kit's upper-casing. Each case starts from
 * a new TestGame, so a field that no line touches must still show its default. Notes about badly
 * written values are read back from DOOR.LOG.
 */
#include "door/config_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/config.h"
#include "support/test_game.h"

namespace {

TEST(ConfigHandler, GameKeywordsFromARealFile) {
  TestGame t;
  // The mixed-case keywords must still take effect, the line behind the semicolon must not set
  // MOVES to 99, and SystemName must leave the game's fields alone.
  t.write_file("NOCTRA07.CFG",
               "moves 40\r\n"
               "InactiveExpire 14 ; two weeks\r\n"
               ";MOVES 99\r\n"
               "SystemName The Crypt\r\n"
               "ScoreBulletins /srv/www/scores\r\n"
               "News On\r\n"
               "NewsDays 3\r\n");
  kit::KitConfig config;
  ASSERT_TRUE(kit::read_config_file(
      t.path("NOCTRA07.CFG"), config,
      [&](const std::string& k, const std::string& v, const kit::ConfigPlace& place) {
        on_config_line(t.game, k, v, place);
      }));
  EXPECT_EQ(t.game.moves_per_day, 40);
  EXPECT_EQ(t.game.inactive_expire_days, 14);
  EXPECT_EQ(t.game.bulletin_dir, "/srv/www/scores");
  EXPECT_TRUE(t.game.news_on);
  EXPECT_EQ(t.game.news_days, 3);
}

TEST(ConfigHandler, ValuesTakenAsWritten) {
  struct Case {
    const char* value;
    int16_t moves;
  };
  // Digits count up to the first character that is not one, so 7x3 gives 7 and abc gives 0. Values
  // beyond int16_t stop at its ends: 99999 becomes 32767.
  const Case cases[] = {
      {"40", 40}, {"-5", -5},       {"  +12", 12},      {"", 0}, {"abc", 0}, {"7x3", 7},
      {"0", 0},   {"99999", 32767}, {"-99999", -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TestGame t;
    on_config_line(t.game, "MOVES", c.value);
    EXPECT_EQ(t.game.moves_per_day, c.moves);
    // Still the 30 a new game starts with: MOVES must not disturb the other count.
    EXPECT_EQ(t.game.inactive_expire_days, 30);
  }
}

// The value the decimal rule gives stands, and the sysop finds in the log where a count
// was not written as one and what it was read as.
TEST(ConfigHandler, ACountNotWrittenAsOneIsLoggedWithItsPlace) {
  TestGame t;
  t.write_file("NOCTRA07.CFG",
               "; the counts\r\n"
               "MOVES -5\r\n"
               "InactiveExpire x\r\n"
               "MOVES 99999\r\n"
               "INACTIVEEXPIRE 7 days\r\n"
               "MOVES 032767\r\n"
               "MOVES 0\r\n"
               "INACTIVEEXPIRE  45  ; weeks\r\n"
               "News Yes\r\n"
               "NewsDays a week\r\n");
  kit::KitConfig config;
  ASSERT_TRUE(kit::read_config_file(
      t.path("NOCTRA07.CFG"), config,
      [&](const std::string& k, const std::string& v, const kit::ConfigPlace& place) {
        on_config_line(t.game, k, v, place);
      }));
  EXPECT_EQ(t.game.moves_per_day, 0);
  EXPECT_EQ(t.game.inactive_expire_days, 45);
  const std::string log = t.read_file("DOOR.LOG");
  for (const char* line : {
           "config: NOCTRA07.CFG line 2: MOVES \"-5\" is not a number from 0 to 32767; read as -5",
           "config: NOCTRA07.CFG line 3: INACTIVEEXPIRE \"x\" is not a number from 0 to 32767; "
           "read as 0",
           "config: NOCTRA07.CFG line 4: MOVES \"99999\" is not a number from 0 to 32767; read "
           "as 32767",
           "config: NOCTRA07.CFG line 5: INACTIVEEXPIRE \"7 days\" is not a number from 0 to "
           "32767; read as 7",
           "config: NOCTRA07.CFG line 9: News \"Yes\" is neither On nor Off; the news is off",
           "config: NOCTRA07.CFG line 10: NewsDays \"a week\" is not a number of days; kept at 7",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  // Counts in range leave no note, and a leading zero, zero itself or a trailing comment does not
  // change that.
  for (const char* quiet : {"line 6", "line 7", "line 8"}) {
    EXPECT_EQ(log.find(quiet), std::string::npos) << quiet << "\n" << log;
  }
}

TEST(ConfigHandler, LaterLineWinsAndOtherKeywordsChangeNothing) {
  TestGame t;
  on_config_line(t.game, "MOVES", "10");
  on_config_line(t.game, "MOVES", "33");
  // An empty count is read as 0 and not skipped, so the default of 30 is replaced.
  on_config_line(t.game, "INACTIVEEXPIRE", "");
  // The whole keyword must match, so MOVESX does not pass as MOVES.
  on_config_line(t.game, "MOVESX", "5");
  on_config_line(t.game, "Moves", "5");  // the kit upper-cases; a raw keyword is not ours
  on_config_line(t.game, "NODE", "4");
  EXPECT_EQ(t.game.moves_per_day, 33);
  EXPECT_EQ(t.game.inactive_expire_days, 0);
  EXPECT_EQ(t.game.bulletin_dir, "") << "no bulletins unless asked for";
  EXPECT_FALSE(t.game.news_on) << "no news unless asked for";
  EXPECT_EQ(t.game.news_days, 7);
  on_config_line(t.game, "SCOREBULLETINS", "");
  EXPECT_EQ(t.game.bulletin_dir, ".") << "the keyword alone: the game directory";
}

}  // namespace
