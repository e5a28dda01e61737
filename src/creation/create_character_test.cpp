/*
 * Drives character creation with typed keys and checks both the screen text and the finished
 * record. Keys are queued on a TestGame before the call, so a test's key string has to follow the
 * order of the questions: handle, gender, birth date or content level, rolls, prologue. The
 * fixture pins the time zone and set_today the date, because ages depend on both. Random values
 * are checked by running a second Generator from the same seed through the same draws, which makes
 * the order of draws part of what is tested.
 */
#include "creation/create_character.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "creation/birth_date.h"
#include "output/screen_helpers.h"
#include "support/test_game.h"

namespace {

bool has(const std::string& text, const std::string& what) {
  return count_of(text, what) > 0;
}

// Local dates in these tests are UTC dates, whatever zone the machine is in.
class CreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setenv below may overwrite the text getenv points to, so it is copied first. An unset TZ
    // is kept apart from an empty one, since the C library treats them differently.
    const char* zone = std::getenv("TZ");
    saved_zone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  // The environment belongs to the whole process, so a zone left behind would reach later tests.
  // tzset makes the C library read the restored value.
  void TearDown() override {
    if (saved_zone_)
      ::setenv("TZ", saved_zone_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

  // Sets the clock to noon UTC, well away from midnight. tm counts years from 1900 and months from
  // 0, so 2025, 12, 22 becomes 125, 11, 22. timegm reads the fields as UTC, in step with SetUp.
  static void set_today(TestGame& t, int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    t.clock.set_now(::timegm(&date));
  }

  // Handle and gender; the birth date or level keys follow in the test.
  static void start(TestGame& t) { t.types("Bob the Brave\ryM"); }
  // Keep the first roll, read the prologue and make the choice.
  static void finish(TestGame& t, char choice) {
    // The twelve spaces answer the More prompts before the choice, and the spare ones are passed
    // over because the choice takes only its own keys. The six after it serve the ending. A page
    // added to the prologue uses up one of them.
    t.types("y" + std::string(12, ' ') + choice + std::string(6, ' '));
  }

 private:
  std::optional<std::string> saved_zone_;
};

using BirthDate = CreationTest;

// BirthDate is an alias of the fixture, which gives these tests their own suite name with the same
// set-up. A refused value repeats only its own question, while N at the end starts again from the
// month.
TEST_F(BirthDate, AsksUntilEachValueIsInRangeAndConfirmed) {
  TestGame t;
  // month 13, then an empty month; day 0; then N at the confirmation, and all three again
  t.types("13\r\r2\r0\r30\r75\rN");
  t.types("2\r30\r75\rY");
  EXPECT_EQ(ask_birth_date(t.game), "02-30-75");
  const std::string text = t.text();
  EXPECT_EQ(count_of(text, "Records update - Please enter your birthdate as follows:\n\r"), 2);
  // The months typed are 13, nothing and 2, then 2 again after the N, which makes four questions.
  // The days are 0, 30 and 30.
  EXPECT_EQ(count_of(text, "                 Enter the month (1-12): "), 4);
  EXPECT_EQ(count_of(text, "                 Enter the day (1-31): "), 3);
  EXPECT_EQ(count_of(text, "                 Enter the year (19xx): "), 2);
  EXPECT_EQ(count_of(text, "INVALID! Try again.\n\r"), 3);
  EXPECT_EQ(count_of(text, "\n\rIs 02-30-75 correct? (Y/N) "), 2);
  // each INVALID line is followed by the same question again
  EXPECT_TRUE(has(text, "(1-12): 13\r\nINVALID! Try again.\n\r                 Enter the month"));
  EXPECT_TRUE(has(text, "(1-12): \r\nINVALID! Try again.\n\r                 Enter the month"));
  EXPECT_TRUE(has(text, "(1-31): 0\r\nINVALID! Try again.\n\r                 Enter the day"));
}

// With today in 2025, the rows accept one or two digits and 1900 to 2025, and refuse 2026, 1899,
// 0080 and 198. The century is not kept, so 1900 and an empty answer are both stored as 00.
TEST_F(BirthDate, TakesTheWholeYearAsItsLastTwoDigits) {
  struct Case {
    const char* typed;  // the answers to the year question, each ended by Enter
    const char* date;
    int invalid;  // years asked again
  } cases[] = {
      {"80", "03-14-80", 0},         {"1980", "03-14-80", 0},
      {"1900", "03-14-00", 0},       {"1999", "03-14-99", 0},
      {"2010", "03-14-10", 0},       {"2025", "03-14-25", 0},
      {"5", "03-14-05", 0},          {"", "03-14-00", 0},
      {"2026\r1980", "03-14-80", 1}, {"1899\r0080\r80", "03-14-80", 2},
      {"198\r", "03-14-00", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TestGame t;
    set_today(t, 2025, 12, 22);
    // The Enter added here ends the row's last answer, so the 198 row sends 198, which is refused,
    // and then an empty year.
    t.types("3\r14\r" + std::string(c.typed) + "\rY");
    EXPECT_EQ(ask_birth_date(t.game), c.date);
    const std::string text = t.text();
    EXPECT_EQ(count_of(text, "                 Enter the year (19xx): "), 1 + c.invalid);
    EXPECT_EQ(count_of(text, "INVALID! Try again.\n\r"), c.invalid);
    // What was typed is echoed as typed, then confirmed as the record keeps it.
    const std::string last = std::string(c.typed).substr(std::string(c.typed).rfind('\r') + 1);
    // last is what follows the final Enter inside typed. Without one, rfind returns npos and npos
    // + 1 wraps to 0, so the whole string is taken.
    EXPECT_TRUE(has(text, "(19xx): " + last + "\r\n\n\rIs " + c.date + " correct? (Y/N) ")) << text;
  }
}

// Both games get the same day, the same keys and an untouched random seed, so the year as typed is
// the one difference that could reach the encoded bytes.
TEST_F(BirthDate, NineteenEightyAndEightyMakeTheSameCharacter) {
  std::vector<PlayerBytes> made;
  for (const char* year : {"1980", "80"}) {
    TestGame t;
    set_today(t, 2025, 12, 22);
    start(t);
    t.types("3\r14\r" + std::string(year) + "\rY" + "L");
    finish(t, 'd');
    create_character(t.game, "Test Caller");
    EXPECT_TRUE(has(t.text(), "Our records show that you are 45 years old.")) << year;
    EXPECT_EQ(text_of(t.game.current.birth_date), "03-14-80") << year;
    made.push_back(encode_player(t.game.current));
  }
  EXPECT_EQ(made[0], made[1]);
}

// A two digit year is read in the current century unless that puts it after this year: in 2025, 25
// is 2025 but 26 is 1926, which makes 99. In 1988, 70 is 1970. A year comes off until the birthday
// arrives, so 05-12-07 is 17 on May 11, 2025 and 18 the next day. A birthday later in the current
// year gives -1, not a step back to 1925.
TEST_F(BirthDate, AgeCountsTheBirthdayItselfAndReadsRecentYearsAsTwoThousands) {
  struct Case {
    int year, month, day;  // today
    const char* born;
    int age;
  } cases[] = {
      {2025, 5, 12, "05-12-07", 18},  {2025, 5, 11, "05-12-07", 17},  {2025, 4, 30, "05-12-07", 17},
      {2025, 12, 22, "05-12-10", 15}, {2025, 12, 22, "05-12-70", 55}, {2025, 5, 12, "05-12-25", 0},
      {2025, 12, 22, "01-01-26", 99}, {2025, 12, 22, "12-23-25", -1}, {2000, 1, 1, "01-01-00", 0},
      {1988, 5, 12, "05-12-70", 18},  {1988, 5, 11, "05-12-70", 17},  {2024, 2, 29, "02-29-06", 18},
  };
  for (const auto& c : cases) {
    TestGame t;
    set_today(t, c.year, c.month, c.day);
    EXPECT_EQ(age_from_birth_date(t.game, c.born), c.age)
        << c.born << " on " << c.year << "-" << c.month << "-" << c.day;
  }
}

using ContentLevel = CreationTest;

// An override of -1 leaves the level to the birth date. An override of 2 sets it outright, skips
// the menu and stores 02-07-72 whether or not the BBS gave a date. Under 18 the menu is skipped
// too, and the L still waiting in the input must not raise the level above 0.
TEST_F(ContentLevel, FollowsTheBirthDateOrTheCommandLine) {
  struct Case {
    const char* label;
    int year, month, day;  // today
    const char* bbs_date;
    int16_t override_level;
    const char* key;  // at the level menu, if it shows
    bool menu;
    int16_t level;
    const char* stored;
  } cases[] = {
      {"18th birthday", 2025, 5, 12, "05-12-07", -1, "L", true, 2, "05-12-07"},
      {"day before 18th birthday", 2025, 5, 11, "05-12-07", -1, "L", false, 0, "05-12-07"},
      {"born after 2000, a child", 2025, 12, 22, "05-12-10", -1, "L", false, 0, "05-12-10"},
      {"adult from the BBS, rude", 2025, 12, 22, "05-12-70", -1, "R", true, 1, "05-12-70"},
      {"adult from the BBS, prude", 2025, 12, 22, "05-12-70", -1, "P", true, 0, "05-12-70"},
      {"-L2 with a BBS date", 2025, 12, 22, "05-12-10", 2, "", false, 2, "02-07-72"},
      {"-L2 without a BBS date", 2025, 12, 22, "", 2, "", false, 2, "02-07-72"},
  };
  for (const auto& c : cases) {
    TestGame t;
    set_today(t, c.year, c.month, c.day);
    t.door.session.caller_birth_date = c.bbs_date;
    t.game.language_override = c.override_level;
    start(t);
    t.types(c.key);
    finish(t, 'd');
    create_character(t.game, "Test Caller");
    const std::string text = t.text();
    EXPECT_FALSE(has(text, "Records update")) << c.label;
    EXPECT_FALSE(has(text, "Enter the month")) << c.label;
    EXPECT_EQ(has(text, "You can therefore choose the level of language"), c.menu) << c.label;
    EXPECT_EQ(t.game.current.language_level, c.level) << c.label;
    EXPECT_EQ(text_of(t.game.current.birth_date), c.stored) << c.label;
  }
}

// The day is not set here, so 55 rests on TestGame's own clock, which has to lie between May 12,
// 2025 and May 11, 2026. Matching the text in one run also shows that no date question comes in
// between.
TEST_F(ContentLevel, AdultFromTheBbsSeesTheMenuRightAfterTheGender) {
  TestGame t;
  t.door.session.caller_birth_date = "05-12-70";
  start(t);
  t.types("L");
  finish(t, 'd');
  create_character(t.game, "Test Caller");
  EXPECT_TRUE(has(t.text(),
                  "What gender is your character? (M/F): M\n\r\n\r\n\r"
                  "Our records show that you are 55 years old.\n\r"
                  "You can therefore choose the level of language and situations you may\n\r"
                  "encounter within the game.  Your choices are:\n\r\n\r"
                  "     L)ewd  - R to NC-17 rating - Tastefully risque, yet vulgar\n\r"
                  "     R)ude  - PG-13 rating      - Minimal use of mature language\n\r"
                  "     P)rude - G rating          - If you offend easily, choose this\n\r"));
  EXPECT_EQ(t.game.current.language_level, 2);
}

TEST_F(ContentLevel, AskedDateDecidesTheMenu) {
  TestGame t;
  start(t);
  t.types(
      "2\r30\r75\rY"
      "R");
  finish(t, 'd');
  create_character(t.game, "Test Caller");
  EXPECT_TRUE(has(t.text(), "Records update"));
  EXPECT_TRUE(has(t.text(), "Our records show that you are 50 years old."));
  EXPECT_EQ(text_of(t.game.current.birth_date), "02-30-75");
  EXPECT_EQ(t.game.current.language_level, 1);
}

using Handle = CreationTest;

TEST_F(Handle, IsAskedAgainWhenEmptyOrNotConfirmed) {
  TestGame t;
  t.types("\rWrong\rnRight one\ry");
  enter_handle(t.game);
  EXPECT_EQ(text_of(t.game.current.handle), "Right one");
  const std::string text = t.text();
  EXPECT_EQ(count_of(text, "Please enter a handle to use in the game: "), 3);
  EXPECT_EQ(count_of(text, "You need to enter something for a handle!"), 1);
  EXPECT_TRUE(has(text, "\n\r\n\rIs Wrong correct? (Y/N) "));
  EXPECT_TRUE(has(text, "\n\r\n\rIs Right one correct? (Y/N) "));
}

// Backticks mark colour codes in the game's own output, so a name holding one has to be printed
// letter for letter. The caller's name is checked on the setup page, the handle in its
// confirmation question.
TEST_F(Handle, AndTheCallersNameShowTheirMarkupAsTyped) {
  TestGame t;
  t.door.session.caller_birth_date = "05-12-70";
  start(t);
  t.types("R");
  finish(t, 'd');
  create_character(t.game, "Van `bright redHelsing@X4F");
  EXPECT_TRUE(has(t.text(), "User Name/Handle: Van `bright redHelsing@X4F\n\r")) << t.text();
  TestGame typed;
  typed.types("Ra`bright redzor\ry");
  enter_handle(typed.game);
  EXPECT_TRUE(has(typed.text(), "Is Ra`bright redzor correct? (Y/N) ")) << typed.text();
}

using Rolls = CreationTest;

// Four rolls are refused with n, the fifth is kept without a question, and the space answers its
// More prompt. The counter shows the rolls still left, so it runs from 4 down to 0.
TEST_F(Rolls, FifthRollIsKeptWithTheLevelsMessage) {
  const char* messages[] = {
      "I hope you like this one, cause you're out of rolls.\n\r[ More... ]",
      "Damn, you got guts.\n\rI hope you like this one, cause you're out of rolls.\n\r[ More... ]",
      "Don't whine if this roll is fucked, 'cuz you're out of rolls...\n\rLive with it.\n\r"
      "[ More... ]",
  };
  for (int16_t level = 0; level < 3; ++level) {
    TestGame t;
    t.game.current.language_level = level;
    t.game.random.set_seed(777);
    Generator replay;
    replay.set_seed(777);
    // A roll takes seven draws, six attributes and then hit points. Skipping 4 * 7 = 28 draws with
    // the same limits leaves replay at the start of the fifth roll.
    for (int i = 0; i < 4 * 7; ++i) replay.below(i % 7 == 6 ? 9 : 14);
    t.types("nnnn ");
    roll_attributes(t.game);
    const std::string text = t.text();
    EXPECT_TRUE(has(text, messages[level])) << level;
    for (int left = 4; left >= 0; --left) {
      EXPECT_EQ(count_of(text, "You have " + std::to_string(left) + "  rolls left...\n\r\n\r"), 1)
          << level;
    }
    EXPECT_EQ(count_of(text, "Is this roll to your liking? (Y/N) "), 4) << level;
    const std::string last = text.substr(text.find("0  rolls left"));
    EXPECT_FALSE(has(last, "to your liking")) << level;
    const PlayerRecord& me = t.game.current;
    // The kept values are the fifth roll's, drawn in the shown order.
    const int16_t* attributes[] = {&me.strength,  &me.intelligence, &me.wisdom,
                                   &me.dexterity, &me.constitution, &me.charisma};
    for (const int16_t* a : attributes) EXPECT_EQ(*a, replay.below(14) + 4) << level;
    EXPECT_EQ(me.max_hit_points, replay.below(9) + 41) << level;
    char shown[128];
    std::snprintf(shown, sizeof shown, "        Str: %3d   Int: %3d   Wis: %3d\n\r", me.strength,
                  me.intelligence, me.wisdom);
    EXPECT_TRUE(has(last, shown)) << level;
    EXPECT_TRUE(has(last, "Hit Points: " + std::to_string(me.max_hit_points) + "\n\r\n\r"));
  }
}

TEST_F(Rolls, FirstRollKeptOnYes) {
  TestGame t;
  t.types("y");
  roll_attributes(t.game);
  EXPECT_EQ(count_of(t.text(), "rolls left..."), 1);
  EXPECT_TRUE(has(t.text(), "You have 4  rolls left..."));
  EXPECT_FALSE(has(t.text(), "More..."));
  EXPECT_GE(t.game.current.strength, 5);
  EXPECT_LE(t.game.current.strength, 18);
}

using NewCharacter = CreationTest;

// choice_draw is the path's extra money: it goes to on_hand for 's' and to bank for 'g', and stays
// 0 for 'd'.
struct Expected {
  int32_t bank, on_hand;
  int16_t attributes[6], max_hit_points, choice_draw;
};

// What the generator gives for a setup whose first roll is kept.
Expected replay_setup(int16_t seed, char choice) {
  Generator g;
  g.set_seed(seed);
  Expected e{};
  // These calls must keep the order of the game's own draws, with the path's draw last; one call
  // added, dropped or moved shifts the values after it. below counts from 1, so below(51) + 99
  // gives 100 to 150, below(33) + 9 gives 10 to 42 and below(14) + 4 gives 5 to 18.
  e.bank = g.below(51) + 99;
  e.on_hand = g.below(33) + 9;
  for (auto& a : e.attributes) a = static_cast<int16_t>(g.below(14) + 4);
  e.max_hit_points = static_cast<int16_t>(g.below(9) + 41);
  if (choice == 's') e.choice_draw = static_cast<int16_t>(g.below(33) + 9);
  if (choice == 'g') e.choice_draw = static_cast<int16_t>(g.below(51) + 99);
  return e;
}

// Money is checked against the replay and then against a fixed range, which would still catch a
// wrong constant used in both places. The 200 to 300 for 'g' is two draws of 100 to 150 added
// together.
TEST_F(NewCharacter, ChoiceGivesThePathsValues) {
  struct Case {
    char choice;
    int16_t is_vampire, experience, faith, thirst, humanity;
  } cases[] = {
      {'d', 0, 0, 5, 0, 10},
      {'s', 0, 100, 6, 0, 10},
      {'g', 1, 100, 0, 5, 9},
  };
  for (const auto& c : cases) {
    for (int16_t seed : {1, 999, -12345, 31000}) {
      TestGame t;
      t.door.session.caller_birth_date = "05-12-70";
      t.game.moves_per_day = 30;
      t.game.random.set_seed(seed);
      start(t);
      t.types("P");
      finish(t, c.choice);
      create_character(t.game, "Test Caller");
      const PlayerRecord& me = t.game.current;
      const Expected e = replay_setup(seed, c.choice);
      const std::string label = std::string(1, c.choice) + " seed " + std::to_string(seed);
      EXPECT_EQ(me.is_vampire, c.is_vampire) << label;
      EXPECT_EQ(me.experience, c.experience) << label;
      EXPECT_EQ(me.faith, c.faith) << label;
      EXPECT_EQ(me.thirst, c.thirst) << label;
      EXPECT_EQ(me.humanity, c.humanity) << label;
      EXPECT_EQ(me.bank, e.bank + (c.choice == 'g' ? e.choice_draw : 0)) << label;
      EXPECT_EQ(me.on_hand, e.on_hand + (c.choice == 's' ? e.choice_draw : 0)) << label;
      if (c.choice == 'g') {
        EXPECT_GE(me.bank, 200) << label;
        EXPECT_LE(me.bank, 300) << label;
      } else {
        EXPECT_GE(me.bank, 100) << label;
        EXPECT_LE(me.bank, 150) << label;
      }
      if (c.choice == 's') {
        EXPECT_GE(me.on_hand, 20) << label;
        EXPECT_LE(me.on_hand, 84) << label;
      } else {
        EXPECT_GE(me.on_hand, 10) << label;
        EXPECT_LE(me.on_hand, 42) << label;
      }
      const int16_t* attributes[] = {&me.strength,  &me.intelligence, &me.wisdom,
                                     &me.dexterity, &me.constitution, &me.charisma};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(*attributes[i], e.attributes[i]) << label;
      EXPECT_EQ(me.max_hit_points, e.max_hit_points) << label;
      // figured with humanity 10 even for a vampire
      EXPECT_EQ(me.ingenuity, (2 * me.intelligence + me.wisdom + 10) / 7) << label;
    }
  }
}

TEST_F(NewCharacter, StartsFreshWithEveryOtherField) {
  TestGame t;
  t.game.current = make_player("Someone Else", "Leftover handle that is long");
  t.game.current.reserved = 0xAA;
  t.game.current.weapon = 4;
  t.game.current.ammo_count = 12;
  t.door.session.caller_birth_date = "05-12-70";
  t.game.moves_per_day = 30;
  start(t);
  t.types("R");
  finish(t, 'd');
  create_character(t.game, "Test Caller");
  const PlayerRecord& me = t.game.current;
  EXPECT_TRUE(has(t.text(), "NOCTRA: v1.6  Setup\n\r\n\r"));
  EXPECT_TRUE(has(t.text(), "User Name/Handle: Test Caller\n\r"));
  EXPECT_TRUE(has(t.text(), "What gender is your character? (M/F): M\n\r"));
  EXPECT_EQ(text_of(me.bbs_name), "Test Caller");
  EXPECT_EQ(text_of(me.handle), "Bob the Brave");
  EXPECT_EQ(me.sex, 'M');
  EXPECT_EQ(text_of(me.last_played), today_stamp(t.game));
  EXPECT_EQ(me.plays_today, 1);
  EXPECT_EQ(text_of(me.last_attacker), "~");
  EXPECT_EQ(me.level, 1);
  EXPECT_EQ(me.hit_points, me.max_hit_points);
  EXPECT_GE(me.max_hit_points, 42);
  EXPECT_LE(me.max_hit_points, 50);
  EXPECT_EQ(me.moves, 30);
  EXPECT_EQ(me.max_moves, 30);
  EXPECT_EQ(me.willpower, 10);
  for (int16_t v : {me.weapon, me.weapon_bonus, me.ammo, me.ammo_bonus, me.ammo_count, me.ward,
                    me.ward_bonus}) {
    EXPECT_EQ(v, 0);
  }
  // No byte of the earlier record survives, the ones no field covers included.
  const PlayerBytes bytes = encode_player(me);
  EXPECT_EQ(bytes[63], 0);
  // The handle starts at byte 36 and Bob the Brave takes 13, so bytes 49 to 61 must be zero. The
  // earlier handle is longer, and its tail would show here if the new one were just written over
  // it.
  for (std::size_t i = 36 + 13; i < 62; ++i) EXPECT_EQ(bytes[i], 0) << "handle byte " << i;
}

}  // namespace
