/*
 * Checks the CP437 translation as a stream and glyph by glyph. The stream tests send bytes through
 * a translator and compare the UTF-8 that comes out, whether it still holds part of an escape
 * sequence, and whether the last send erased the screen.
 */
#include "kit/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

TEST(Cp437ToUtf8, TranslatesBytes) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A form feed becomes clear and home, and a bare clear gains a home. The string with a NUL needs
  // its explicit length, and "7" is a separate literal because the hex escape before it would
  // swallow the digit.
  const Case cases[] = {
      {"plain text 123", "plain text 123"},
      {"\xb0\xb1\xb2\xdb", "\u2591\u2592\u2593\u2588"},
      {"\xc9\xcd\xbb\xba\xc8\xbc", "\u2554\u2550\u2557\u2551\u255a\u255d"},
      {"\x80\x82\x9b\xe1\xe3\xf8\xfe\xff", "\u00c7\u00e9\u00a2\u00df\u03c0\u00b0\u25a0\u00a0"},
      {"\x01\x03\x0e\x10\x1a\x7f", "\u263a\u2665\u266b\u25ba\u2192\u2302"},
      {"a\r\nb\bc\td\a", "a\r\nb\bc\td\a"},
      {std::string("x\0y", 3), "xy"},
      {"top\x0cnext", "top\x1b[2J\x1b[Hnext"},
      {"\x1b[1;31m\xdb\x1b[0m", "\x1b[1;31m\u2588\x1b[0m"},
      {"\x1b[2J", "\x1b[2J\x1b[H"},
      {"\x1b[?25l\x1b"
       "7",
       "\x1b[?25l\x1b"
       "7"},
      {"\x1b[1\xdb", "\u2588"},  // a broken sequence is dropped, the glyph stays
      {"\x1b\xb0", "\u2591"},
  };
  for (const Case& c : cases) {
    Cp437ToUtf8 translator;
    EXPECT_EQ(translator.translate(c.in), c.out) << testing::PrintToString(c.in);
    EXPECT_FALSE(translator.holding());
  }
}

TEST(Cp437ToUtf8, HoldsASequenceSplitAcrossSends) {
  Cp437ToUtf8 translator;
  EXPECT_EQ(translator.translate("A\x1b"), "A");
  EXPECT_TRUE(translator.holding());
  EXPECT_EQ(translator.translate("[1;"), "");
  EXPECT_EQ(translator.translate("33"), "");
  EXPECT_EQ(translator.translate("m\xdc"), "\x1b[1;33m\u2584");
  EXPECT_FALSE(translator.holding());

  // Without the reset, "J" would complete the held clear-screen sequence; after it, it is plain
  // text.
  translator.translate("\x1b[2");
  translator.reset();
  EXPECT_EQ(translator.translate("J"), "J");
}

TEST(Cp437ToUtf8, ReportsErasingTheScreen) {
  struct Case {
    std::vector<std::string> sends;
    bool erased;  // after the last send
  };
  // The flag belongs to the latest send alone, so text after a form feed clears it. A split
  // sequence counts when its final byte arrives, and "1J" erases only above the cursor.
  const Case cases[] = {
      {{"\x0c"}, true},
      {{"\x1b[2J"}, true},
      {{"\x1b[J"}, true},
      {{"\x1b[1J"}, false},
      {{"\x1b[K"}, false},
      {{"\x1b[", "2J"}, true},
      {{"\x0c", "more text"}, false},
  };
  for (const Case& c : cases) {
    Cp437ToUtf8 translator;
    for (const auto& send : c.sends) translator.translate(send);
    EXPECT_EQ(translator.erased_screen(), c.erased) << testing::PrintToString(c.sends);
  }
}

// Unlike the stream, which lets carriage returns and escapes act, this gives them a visible
// symbol.
TEST(Cp437Glyph, ShowsControlsAsSymbols) {
  EXPECT_EQ(cp437_glyph(0x1b), "\u2190");
  EXPECT_EQ(cp437_glyph('\r'), "\u266a");
  EXPECT_EQ(cp437_glyph(0), " ");
  EXPECT_EQ(cp437_glyph('Q'), "Q");
  EXPECT_EQ(cp437_glyph(0xc4), "\u2500");
}

}  // namespace
}  // namespace kit
