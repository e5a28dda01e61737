/*
 * Plays visits to seek_advancement with keys typed beforehand and checks the text shown, the
 * player in memory and on file, and how the visit ended. The keys must match the pauses one for
 * one: a space for each pause, with kBalancedSession in between where a training session runs.
 * Some tests use the fixture's own game; those that loop over cases make a fresh one each time, so
 * that no text or record carries over. The last test calls two story screens directly, without a
 * visit.
 */
#include "progression/advancement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "players/news_file.h"
#include "progression/advancement_text.h"
#include "support/progression_support.h"
#include "support/test_game.h"

namespace {

// Holds one game for tests that follow a single player, possibly over several visits.
class Advancement : public ::testing::Test {
 protected:
  // Puts the same player in the file and in memory as slot 0, so that what the session or an
  // ending saves goes to the right record. The default sex matters only to tests that look at the
  // partner's words.
  void start(bool vampire, int16_t level, int16_t experience, char sex = 'M') {
    PlayerRecord p = make_player("Ann Caller", "Nightshade", vampire);
    p.level = level;
    p.experience = experience;
    p.sex = sex;
    t.write_players({p});
    t.game.current = p;
    t.game.current_slot = 0;
  }
  // Visits E with these keys; the errorlevel when the door ended.
  std::optional<int> advance(const std::string& keys) {
    t.types(keys);
    // An empty result means that the visit came back to the game; a number means that the door was
    // left.
    return t.run([&] { seek_advancement(t.game); });
  }
  bool shows(const std::string& part) const { return t.text().find(part) != std::string::npos; }
  TestGame t;
};

TEST_F(Advancement, TooLittleExperienceTellsWhatIsMissing) {
  struct Case {
    bool vampire;
    int16_t level;
    int16_t experience;
    const char* line;
  };
  // The missing amount is level x 2500 less what the player has: 12 x 2500 - 29999 = 1, and for
  // negative experience 2 x 2500 + 100 = 5100.
  const Case cases[] = {
      {false, 1, 2499, "Sorry, you need 1 more experience to reach level 2.\n\r"},
      {false, 1, 100, "Sorry, you need 2400 more experience to reach level 2.\n\r"},
      {true, 1, 100, "Sorry, you need 2400 more experience to reach level 2.\n\r"},
      {true, 3, 5000, "Sorry, you need 2500 more experience to reach level 4.\n\r"},
      {false, 12, 29999, "Sorry, you need 1 more experience to reach level 13.\n\r"},
      {false, 2, -100, "Sorry, you need 5100 more experience to reach level 3.\n\r"},
  };
  for (const Case& c : cases) {
    TestGame fresh;
    PlayerRecord p = make_player("Ann Caller", "Nightshade", c.vampire);
    p.level = c.level;
    p.experience = c.experience;
    fresh.game.current = p;
    // One key for the one pause; a refused visit asks for nothing else.
    fresh.types(" ");
    seek_advancement(fresh.game);
    const std::string text = fresh.text();
    EXPECT_NE(text.find(std::string(c.line) + "[ More... ]"), std::string::npos) << c.line;
    EXPECT_EQ(text.find("hours left to spend"), std::string::npos) << c.line;
    // Compares the whole encoded record, so a refused visit may change no field at all.
    EXPECT_TRUE(encode_player(fresh.game.current) == encode_player(p)) << c.line;
  }
}

TEST_F(Advancement, HunterInitiationRunsTwoScreensThenTheFirstSession) {
  start(false, 1, 2500);
  // Two spaces for the two opening screens, the session's keys, then one for the pause after the
  // welcome. There is no pause between the congratulations and the welcome.
  EXPECT_EQ(advance("  " + kBalancedSession + " "), std::nullopt);
  const std::string text = t.text();
  const auto arrival = text.find("The Deuteronomy Ririzi");
  const auto creed =
      text.find("'Sanguis enim eorum pro anima est'... it means 'for the blood is the life'");
  const auto session = text.find("You have 120 hours left to spend");
  const auto level = text.find("Congratulations, you are now level 2.\n\r\n\r");
  const auto welcome = text.find("\"Welcome, Nightshade, to the Deuteronomy Ririzi!\"\n\r\n\r");
  ASSERT_NE(arrival, std::string::npos);
  ASSERT_NE(welcome, std::string::npos);
  // The order is the point here: arrival, creed, session, new level, welcome.
  EXPECT_LT(arrival, creed);
  EXPECT_LT(creed, session);
  EXPECT_LT(session, level);
  EXPECT_LT(level, welcome);
  EXPECT_NE(text.find("[ More... ]", arrival), creed) << "a pause between the two screens";
  EXPECT_NE(text.find("[ More... ]", welcome), std::string::npos);
  EXPECT_EQ(t.game.current.level, 2);
  EXPECT_EQ(t.game.current.experience, 2500) << "experience is compared, not spent";
}

TEST_F(Advancement, HunterLaterSessionsReturnToTheSecretBuilding) {
  // Exactly the 5000 that level 2 asks for, so the limit itself is enough.
  start(false, 2, 5000);
  // One space for the line about the building, one for the congratulations after the session.
  advance(" " + kBalancedSession + " ");
  const std::string text = t.text();
  const auto back = text.find(
      "   You return to the secret building where the Deuteronomy Ririzi members meet.\n\r"
      "You tell them that you are ready for your next session.\n\r\n\r[ More... ]");
  ASSERT_NE(back, std::string::npos);
  // A form feed is what clearing the screen sends, so none may come before this line.
  EXPECT_EQ(text.substr(0, back).find('\f'), std::string::npos) << "no clear before the line";
  EXPECT_NE(text.find("Congratulations, you are now level 3.\n\r\n\r[ More... ]"),
            std::string::npos);
  EXPECT_EQ(t.game.current.level, 3);
  EXPECT_EQ(t.game.current.experience, 5000);
}

TEST_F(Advancement, VampireFirstSessionComesWithTheMaster) {
  struct Case {
    char sex;
    const char* opening;
  };
  // The player's sex decides the words for the partner: a man has a wife and a woman a husband.
  // Both players have 100 experience more than the first level asks for.
  for (const Case& c :
       {Case{'M', "   Your wife's master approaches you and tells you that she has been\n\r"},
        Case{'F', "   Your husband's master approaches you and tells you that he has been\n\r"}}) {
    TestGame fresh;
    PlayerRecord p = make_player("Ann Caller", "Nightshade", true);
    p.sex = c.sex;
    p.experience = 2600;
    fresh.write_players({p});
    fresh.game.current = p;
    fresh.types(" " + kBalancedSession + " ");
    seek_advancement(fresh.game);
    const std::string text = fresh.text();
    const auto meeting = text.find(c.opening);
    ASSERT_NE(meeting, std::string::npos) << c.sex;
    // The meeting has to be paused before the session screen appears.
    EXPECT_LT(text.find("[ More... ]", meeting), text.find("You have 120 hours left"));
    EXPECT_NE(text.find("Congratulations, you are now level 2.\n\r\n\r[ More... ]"),
              std::string::npos);
    EXPECT_EQ(fresh.game.current.level, 2);
  }
}

TEST_F(Advancement, VampireLaterSessionsPauseAfterTheLineBeforeTheSession) {
  // Level 4 asks for 10000; the female player makes the line speak of a husband and he.
  start(true, 4, 10000, 'F');
  advance(" " + kBalancedSession + " ");
  const std::string text = t.text();
  // The text and the pause are searched for as one string, so nothing may come between them.
  const auto line = text.find(
      "   You seek out your husband's master again and he agrees that you're ready.\n\r"
      "[ More... ]");
  ASSERT_NE(line, std::string::npos);
  EXPECT_LT(line, text.find("You have 120 hours left"));
  EXPECT_EQ(t.game.current.level, 5);
}

TEST_F(Advancement, EnoughExperienceAdvancesAgainAtOnce) {
  // 7500 covers level 2 (5000) and level 3 (7500) in two visits, as nothing is spent. Level 4 asks
  // for 10000, so the third visit is 2500 short.
  start(false, 2, 7500);
  advance(" " + kBalancedSession + " ");
  advance(" " + kBalancedSession + " ");
  EXPECT_EQ(t.game.current.level, 4);
  // Leaves only the third visit's text to be searched.
  t.clear_output();
  advance(" ");
  EXPECT_TRUE(shows("Sorry, you need 2500 more experience to reach level 5.\n\r"));
}

TEST_F(Advancement, EachLevelReachedAndTheEndingAreNews) {
  // One level below the top, with just enough experience: the first visit reaches 13 and the
  // second is the ending.
  start(true, 12, 30000);
  t.game.news_on = true;
  advance(" " + kBalancedSession + " ");
  // A vampire's ending takes two keys: one for the pause after its screen and one to leave the
  // door.
  advance("  ");
  const NewsRead news = read_news(real_file_system(), t.path("NOCTRA.NWS"));
  ASSERT_EQ(news.events.size(), 2u);
  // Cuts off the 19 characters before the first bar. The ending's line carries no level, unlike
  // the line above it.
  EXPECT_EQ(news_line(news.events[0]).substr(19), "|level|Nightshade|vampire|13\n");
  EXPECT_EQ(news_line(news.events[1]).substr(19), "|ending|Nightshade|vampire\n");
}

TEST_F(Advancement, LevelTwelveTrainsToThirteenThenTheNextVisitEnds) {
  for (bool vampire : {false, true}) {
    TestGame fresh;
    PlayerRecord p = make_player("Ann Caller", "Nightshade", vampire);
    p.level = 12;
    p.experience = 30000;
    fresh.write_players({p});
    fresh.game.current = p;
    fresh.types(" " + kBalancedSession + " ");
    // Reaching level 13 does not end the story yet; the caller comes back to the game.
    EXPECT_EQ(fresh.run([&] { seek_advancement(fresh.game); }), std::nullopt);
    EXPECT_EQ(fresh.game.current.level, 13);
    EXPECT_EQ(fresh.text().find("THE END"), std::string::npos);

    fresh.game.current.experience = 0;  // the ending asks for no experience
    fresh.clear_output();
    // A hunter's ending has one screen more than a vampire's, and so one more pause.
    fresh.types(vampire ? "  " : "   ");
    // The door is left with errorlevel 0.
    EXPECT_EQ(fresh.run([&] { seek_advancement(fresh.game); }), std::optional<int>(0));
    const std::string text = fresh.text();
    EXPECT_EQ(text.find("hours left to spend"), std::string::npos) << "no session at 13";
    EXPECT_NE(text.find("                                     THE END\n\r\n\r[ More... ]"),
              std::string::npos);
    EXPECT_NE(text.find("Press Any Key to Return to"), std::string::npos);
  }
}

TEST_F(Advancement, EndingMarksTheRecordDeleted) {
  for (bool vampire : {false, true}) {
    TestGame fresh;
    PlayerRecord p = make_player("Ann Caller", "Nightshade", vampire);
    p.level = 13;
    // The player sits in slot 1 behind another one, so a deletion that ignored current_slot would
    // strike the wrong record.
    fresh.write_players({make_player("Someone", "Else"), p});
    fresh.game.current = p;
    fresh.game.current_slot = 1;
    // Enough for the hunter's three stops; the vampire's ending leaves the last key unread.
    fresh.types("   ");
    EXPECT_EQ(fresh.run([&] { seek_advancement(fresh.game); }), std::optional<int>(0));
    // Only the start of the field is compared with the mark, so whatever may follow it does not
    // matter.
    EXPECT_EQ(std::string(text_of(fresh.record(1).bbs_name)).substr(0, kDeletedMark.size()),
              kDeletedMark);
    // Only bbs_name carries the mark; the handle stays readable and the other record is untouched.
    EXPECT_EQ(std::string(text_of(fresh.record(1).handle)), "Nightshade");
    EXPECT_EQ(std::string(text_of(fresh.record(0).bbs_name)), "Someone");
  }
}

TEST_F(Advancement, EndingsSpeakOfThePartnerBySex) {
  struct Case {
    bool vampire;
    char sex;
    std::vector<std::string> present;
    std::string absent;
  };
  // Each case also names the other sex's word for the partner, which may not appear anywhere in
  // the whole ending. One wrong word on any screen fails the case.
  const Case cases[] = {
      {false, 'M', {"stole your wife.", "She is not", "covers her", "kiss her"}, "husband"},
      {false, 'F', {"stole your husband.", "He is not", "covers his", "kiss him"}, "wife"},
      {true,
       'M',
       {"ties to your wife.  She is all yours, forever.\n\r\"", "see her running"},
       "husband"},
      {true,
       'F',
       {"ties to your husband.  He is all yours, forever.\n\r\"", "see him running"},
       "wife"},
  };
  for (const Case& c : cases) {
    TestGame fresh;
    PlayerRecord p = make_player("Ann Caller", "Nightshade", c.vampire);
    p.level = 13;
    p.sex = c.sex;
    fresh.write_players({p});
    fresh.game.current = p;
    fresh.types("   ");
    fresh.run([&] { seek_advancement(fresh.game); });
    const std::string text = fresh.text();
    for (const auto& part : c.present) EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find(c.absent), std::string::npos) << c.sex;
  }
}

TEST_F(Advancement, HunterEndingHasTwoScreens) {
  start(false, 13, 0);
  // A key for each of the two screens and one to leave the door. The player has no experience at
  // all, which must not stop the ending.
  advance("   ");
  const std::string text = t.text();
  const auto first = text.find("   \"You have reached as high as we can train you.\"\n\r");
  const auto pause = text.find("[ More... ]", first);
  const auto second = text.find("You draw the amulet.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(pause, second);
  // The screen is cleared between the first pause and the second part, so the two are not run
  // together on one screen.
  EXPECT_NE(text.substr(pause, second - pause).find('\f'), std::string::npos);
}

}  // namespace

namespace {

// The caller's content level reaches past the prologue: the master comes closer and
// the last kiss reads warmer as the level rises, around the same quoted lines.
TEST(AdvancementText, ContentLevelsColourTheMasterAndTheVampiresEnding) {
  // Keeps the whole text of each level, so that neighbouring levels can be compared after the
  // loop.
  std::vector<std::string> told;
  for (int16_t level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    TestGame t;
    t.game.current = make_player("Ann Caller", "Nightshade", true);
    t.game.current.sex = 'M';
    t.game.current.language_level = level;
    // Called without show_screen, so its pause does not come into play and no keys are typed.
    show_master_first_meeting(t.game);
    show_vampire_ending(t.game);
    const std::string text = t.text();
    EXPECT_NE(text.find("   Your wife's master approaches you and tells you that she has been\n\r"),
              std::string::npos);
    EXPECT_NE(text.find("ties to your wife.  She is all yours, forever.\n\r\""), std::string::npos);
    EXPECT_NE(text.find("the old Palladium"), std::string::npos) << "the meeting has a place";
    // The lowest level must do without these words in either screen; the higher levels are not
    // checked for them.
    if (level == 0) {
      for (const char* word : {"hell", "damn", "blood", "caress"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << "Prude: " << word;
      }
    }
    told.push_back(text);
  }
  EXPECT_NE(told[2].find("cold fingers"), std::string::npos);
  EXPECT_NE(told[2].find("each other's cold blood"), std::string::npos);
  // The player is the same in all three rounds, so a difference between two texts comes from
  // language_level.
  EXPECT_NE(told[0], told[1]);
  EXPECT_NE(told[1], told[2]);
}

}  // namespace
