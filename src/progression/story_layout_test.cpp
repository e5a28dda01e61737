// Every story screen must fit an 80x24 terminal: drawn on the screen model as the
// caller's terminal draws it, no line wider than 78 columns and no screen taller than
// 24 rows down to its More prompt. Run for both sexes, the three content levels and
// both paths, with the longest handle, so every filled word is at its widest.
#include <gtest/gtest.h>

#include <string>

#include "combat/street_text.h"
#include "creation/prologue.h"
#include "game/words.h"
#include "kit/screen.h"
#include "output/screen_helpers.h"
#include "progression/advancement.h"
#include "progression/advancement_text.h"
#include "progression/despair.h"
#include "support/test_game.h"

namespace {

constexpr size_t kWidth = 78;
constexpr int kHeight = 24;
constexpr std::string_view kMore = "More...";

// One stretch of output the caller reads at once: from a clear screen or the end of
// the last More line, down to the next More prompt or the end of the output.
void expect_stretch_fits(std::string_view bytes, const std::string& what) {
  kit::ScreenModel screen;
  screen.feed(bytes);
  EXPECT_LE(screen.cursor_row() + 1, kHeight) << what << ": too tall\n" << screen.text();
  for (int row = 0; row < kit::kScreenRows; ++row) {
    EXPECT_LE(screen.row_text(row).size(), kWidth) << what << ": " << screen.row_text(row);
  }
}

void expect_fits(const std::string& out, const std::string& what) {
  ASSERT_FALSE(out.empty()) << what;
  size_t start = 0;
  int stretch = 0;
  while (start < out.size()) {
    const size_t clear = out.find('\f', start);
    const size_t more = out.find(kMore, start);
    size_t end = std::min({clear, more, out.size()});
    if (end == more) end = std::min(out.size(), out.find('\n', more + kMore.size()));
    expect_stretch_fits(std::string_view(out).substr(start, end - start),
                        what + " (screen " + std::to_string(++stretch) + ")");
    start = end + 1;
  }
}

PlayerRecord widest(char sex, bool vampire, int16_t language_level) {
  PlayerRecord p = make_player("Ann Caller", "Abcdefghijklmnopqrstuvwxy", vampire);
  p.sex = sex;
  p.language_level = language_level;
  return p;
}

std::string label(char sex, int16_t level, const std::string& rest) {
  return std::string(1, sex) + " level " + std::to_string(level) + " " + rest;
}

TEST(StoryLayout, PrologueFitsForEverySexLevelAndChoice) {
  for (char sex : {'M', 'F'}) {
    for (int16_t level = 0; level < 3; ++level) {
      for (char choice : {'d', 's', 'g'}) {
        TestGame t;
        t.game.current = widest(sex, false, level);
        t.types(std::string(12, ' ') + choice + std::string(6, ' '));
        play_prologue(t.game);
        expect_fits(t.output(), label(sex, level, std::string("prologue ") + choice));
      }
    }
  }
}

// The scenes whose screens need a training session in between are shown screen by
// screen, each cleared and paused as its scene does.
TEST(StoryLayout, InitiationsAndMeetingsFit) {
  struct Screen {
    const char* name;
    void (*show)(Game&);
    bool vampire;
  };
  const Screen screens[] = {
      {"arrival", show_ririzi_arrival, false},
      {"creed", show_ririzi_creed, false},
      {"tattoo", show_ririzi_tattoo, false},
      {"master", show_master_first_meeting, true},
  };
  for (const Screen& s : screens) {
    for (char sex : {'M', 'F'}) {
      for (int16_t level = 0; level < 3; ++level) {
        TestGame t;
        t.game.current = widest(sex, s.vampire, level);
        t.types("  ");
        clear_screen(t.game);
        if (s.show == show_ririzi_tattoo)
          t.game.door.printf("Congratulations, you are now level 2.\n\r\n\r");
        s.show(t.game);
        pause_more(t.game);
        expect_fits(t.output(), label(sex, level, s.name));
      }
    }
  }
}

TEST(StoryLayout, EndingsFit) {
  for (bool vampire : {false, true}) {
    for (char sex : {'M', 'F'}) {
      for (int16_t level = 0; level < 3; ++level) {
        TestGame t;
        t.game.current = widest(sex, vampire, level);
        t.game.current.level = 13;
        t.write_players({t.game.current});
        t.types("   ");
        EXPECT_EQ(t.run([&] { seek_advancement(t.game); }), 0);
        EXPECT_NE(t.output().find("THE END"), std::string::npos);
        expect_fits(t.output(), label(sex, level, vampire ? "vampire ending" : "hunter ending"));
      }
    }
  }
}

TEST(StoryLayout, DespairFitsBothWays) {
  for (bool vampire : {false, true}) {
    for (const char* keys : {"e  ", "s "}) {
      TestGame t;
      t.game.current = widest('M', vampire, 2);
      t.write_players({t.game.current});
      t.types(keys);
      t.run([&] { despair_scene(t.game); });
      expect_fits(t.output(), std::string(vampire ? "vampire " : "hunter ") + keys);
    }
  }
}

// The walk's first line and the opener, for every weapon and ward a street hunter can
// carry, at each kind of level, with both sexes' words.
TEST(StoryLayout, StreetOpenersFitForEveryWeaponWardAndLevel) {
  const char* weapons[] = {"None", "None", "Water Balloons", "Water Pistol", "Shotgun", "Crossbow"};
  for (char sex : {'M', 'F'}) {
    const GenderWords& words = person_gender_words(sex);
    for (int16_t level : {1, 3, 12}) {
      for (int16_t weapon = 0; weapon < 6; ++weapon) {
        for (int16_t ward = 0; ward < 6; ++ward) {
          TestGame t;
          t.game.other = widest(sex, false, 0);
          t.game.other.level = level;
          t.game.other.weapon = weapon;
          t.game.other.ward = ward;
          clear_screen(t.game);
          t.game.door.printf(
              "`grey`You casually walk down the dimly lit streets on this rainy night.\n\r");
          tell_stalking_hunter(t.game, words, weapons[weapon], 3);
          const std::string out = t.text();
          // The turn at the corner ends on a colon: the weapon's line is a phrase whole.
          EXPECT_NE(out.find(std::string(":\n\r") + weapons[weapon] +
                             " +3 in your general direction.\n\r\n\r"),
                    std::string::npos)
              << out;
          expect_fits(t.output(), label(sex, level,
                                        "hunter's weapon " + std::to_string(weapon) + " ward " +
                                            std::to_string(ward)));
        }
      }
      TestGame t;
      t.game.other = widest(sex, true, 0);
      t.game.other.level = level;
      clear_screen(t.game);
      tell_hunted_by_vampire(t.game, words);
      expect_fits(t.output(), label(sex, level, "vampire's opener"));
    }
  }
}

}  // namespace
