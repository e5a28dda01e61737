/*
 * Checks colour markup from its words to the bytes a caller receives. The first tests call the
 * attribute and code functions directly; the later ones print through a TestDoor and compare both
 * the bytes sent and the local screen, which keeps its colours even when the caller gets none.
 */
#include "kit/markup.h"

#include <gtest/gtest.h>

#include "support/test_door.h"

namespace kit {
namespace {

// The low three bits are the text colour, 8 is bright, the next three bits the background and 0x80
// flashing, so "flashing bright red" is 128 + 8 + 4 = 140. The first colour word sets the text and
// each later one replaces the background: "red on blue on green" goes 0x04, 0x14, 0x24. Unknown
// words such as "dark" and "on" are skipped.
TEST(ColourWords, GiveThePcAttribute) {
  struct Case {
    const char* words;
    int attribute;
  } cases[] = {
      {"bright red", 12},
      {"red", 4},
      {"gray", 7},
      {"grey", 7},
      {"white", 7},
      {"bright white", 15},
      {"bright black", 8},
      {"dark green", 2},
      {"yellow", 6},
      {"bright yellow", 14},
      {"flashing bright red", 140},
      {"bright white blue", 31},
      {"bright white on blue", 31},
      {"blue bright", 9},
      {"blue", 1},
      {" red", 4},
      {"", 7},
      {"BRIGHT  Cyan", 11},
      {"brown", 6},
      {"red on blue on green", 0x24},
      // A known word inside a longer one is no colour, and neither is its first 8 letters.
      {"reddish blue", 1},
      {"yellowish", 7},
      {"flashingly red", 4},
      {"bright\tmagenta", 13},
      // Each the length, first, middle and last letters of the one before, other letters
      // between: kept in the same place, and told apart.
      {"green on blue", 0x12},
      {"grey  on blue", 0x17},
      {"bright white on blue", 0x1f},
      {"bright whxte on blue", 0x09},
  };
  // The second time round the words are known from the first, all of them read in between.
  for (int round = 0; round < 2; ++round) {
    // "green on blue" and "grey  on blue" push each other out of their shared slot, so they are
    // read from their words again in the second round, while a setting still in its slot is
    // answered from the table.
    for (const auto& c : cases) EXPECT_EQ(attribute_from_words(c.words), c.attribute) << c.words;
  }
}

// At 39 characters the setting is too long for an entry of the table and is read directly. It is
// one word of more than eight letters, so it matches no colour and the attribute stays 7.
TEST(ColourWords, CompareAtMostThirtyNineCharacters) {
  EXPECT_EQ(attribute_from_words(std::string("red") + std::string(36, 'x')), 7);
  EXPECT_EQ(attribute_from_words("BLUE"), 1);
}

// Flashing and bright can only be switched off by a full reset, so 12 to 4 sends 0 and then both
// colours again. Switching on needs no reset: 7 to 31 adds 1 for bright and 44 for the blue
// background.
TEST(AnsiCodes, SendOnlyTheDifference) {
  struct Case {
    int last;
    int next;
    const char* codes;
  } cases[] = {
      {-1, 7, "\x1b[0;37;40m"},
      {-1, 12, "\x1b[0;1;31;40m"},
      {-1, 140, "\x1b[0;5;1;31;40m"},
      {12, 4, "\x1b[0;31;40m"},
      {4, 12, "\x1b[1m"},
      {7, 4, "\x1b[31m"},
      {7, 31, "\x1b[1;44m"},
      {7, 7, ""},
      {140, 12, "\x1b[0;1;31;40m"},
      {4, 0x84, "\x1b[5m"},
      {15, 14, "\x1b[33m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ansi_attribute_codes(c.last, static_cast<uint8_t>(c.next)), c.codes)
        << c.last << " -> " << c.next;
  }
}

TEST(AvatarCodes, AreControlVControlAAndTheAttribute) {
  EXPECT_EQ(avatar_attribute_codes(-1, 15), std::string("\x16\x01\x0f"));
  EXPECT_EQ(avatar_attribute_codes(15, 15), "");
}

TEST(Printf, SendsMarkupAsCodesToAnAnsiCaller) {
  TestDoor t;
  t.door.printf("`bright red`A`red`B``C");
  // The empty setting between the last two backquotes means attribute 7, and from red only the
  // text colour differs, hence the lone 37.
  EXPECT_EQ(t.output(), "\x1b[0;1;31;40mA\x1b[0;31;40mB\x1b[37mC");
}

// The columns show where each attribute begins: "Hello " fills 0 to 5, "there" 6 to 10, and the
// exclamation mark at 11 has the 15 given by the byte after the at-sign.
TEST(Printf, SendsNothingButTextToAPlainCaller) {
  TestDoor t;
  t.door.session.ansi_on = false;
  t.door.printf("`bright red`Hello `blue`there@\x0f!");
  EXPECT_EQ(t.output(), "Hello there!");
  EXPECT_EQ(t.screen().at(0, 0).attr, 12);
  EXPECT_EQ(t.screen().at(0, 6).attr, 1);
  EXPECT_EQ(t.screen().at(0, 11).attr, 15);
}

TEST(Printf, AvatarCallerGetsAvatarCodes) {
  TestDoor t;
  t.door.session.avatar_on = true;
  t.door.printf("`bright white`X`bright white`Y");
  EXPECT_EQ(t.output(), "\x16\x01\x0fXY");
}

TEST(Printf, UnclosedSpecificationHidesTheRest) {
  TestDoor t;
  t.door.session.ansi_on = false;
  // Markup is read after formatting, so the backquote in the argument opens a setting that
  // swallows everything up to the end, the format's own exclamation mark included.
  t.door.printf("Hello %s!", "Vl`ad the great");
  EXPECT_EQ(t.output(), "Hello Vl");
}

TEST(Printf, AtSignTakesTheNextCharacterAsAttribute) {
  TestDoor t;
  t.door.session.ansi_on = false;
  // The B is taken as the attribute and not shown; the at-sign at the very end has no byte after
  // it and simply vanishes.
  t.door.printf("Mr@Bones@");
  EXPECT_EQ(t.output(), "Mrones");
  EXPECT_EQ(t.screen().attribute(), 'B');
}

TEST(Printf, TextAsTypedKeepsItsBackquotesAndAtSigns) {
  TestDoor t;
  t.door.printf("`bright red`%-14s|`grey`", kit::as_typed("Van `Helsing@").c_str());
  EXPECT_EQ(t.output(), "\x1b[0;1;31;40mVan `Helsing@ |\x1b[0;37;40m");
  EXPECT_EQ(t.screen().at(0, 4).ch, '`');
  EXPECT_EQ(t.screen().at(0, 12).ch, '@');
  EXPECT_EQ(t.screen().at(0, 12).attr, 12);
}

TEST(Printf, FormatsAtMost511Characters) {
  TestDoor t;
  t.door.printf("%s", std::string(600, 'x').c_str());
  EXPECT_EQ(t.output(), std::string(511, 'x'));
}

TEST(ClearScreen, ForgetsTheLastAttribute) {
  TestDoor t;
  t.door.printf("`bright red`A");
  t.clear_output();
  t.door.clear_screen();
  t.door.printf("`bright red`B");
  // The colour is sent in full after the clear although it was bright red before, and B's own
  // setting then adds nothing.
  EXPECT_EQ(t.output(), "\x0c\x1b[2J\x1b[H\x1b[0;1;31;40mB");
}

TEST(ClearScreen, BytesForEachTerminal) {
  struct Case {
    const char* terminal;
    bool ansi, avatar, rip, clearing;
    const char* sent;  // after "`bright red`A"
  } cases[] = {
      {"plain", false, false, false, true, "\x0c"},
      {"ansi", true, false, false, true, "\x0c\x1b[2J\x1b[H\x1b[0;1;31;40m"},
      {"avatar", true, true, false, true, "\x0c\x16\x01\x0c"},
      {"rip", true, false, true, true, "!|*\x0c\x1b[2J\x1b[H\x1b[0;1;31;40m"},
      {"clearing off", true, false, true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal);
    TestDoor t;
    t.door.session.ansi_on = c.ansi;
    t.door.session.avatar_on = c.avatar;
    t.door.session.rip_on = c.rip;
    t.door.session.screen_clearing = c.clearing;
    t.door.printf("`bright red`A");
    t.clear_output();
    t.door.clear_screen();
    EXPECT_EQ(t.output(), c.sent);
    // The local screen is cleared with the caller's, or left with it.
    EXPECT_EQ(t.screen().text(), c.clearing ? "" : "A");
    // Bright red is still the current attribute whether or not the screen was cleared.
    EXPECT_EQ(t.screen().attribute(), 12);
  }
}

}  // namespace
}  // namespace kit
