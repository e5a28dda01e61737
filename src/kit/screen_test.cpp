#include "kit/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

// A small piece of ANSI art: a roof line in bright yellow, a sign in white on blue,
// a red star placed by cursor position.
const std::string kArt =
    "\x1b[2J\x1b[1;33m  \xdc\xdc\xdc\xdc\r\n"
    "\x1b[0;44m\x1b[37m Rain \x1b[0m\r\n"
    "\x1b[3;10H\x1b[31m*";

TEST(ScreenModel, DrawsAnsiArt) {
  ScreenModel screen;
  screen.feed(kArt);
  EXPECT_EQ(screen.text(),
            "  \xdc\xdc\xdc\xdc\n"
            " Rain\n"
            "         *");
  EXPECT_EQ(screen.at(0, 2).attr, 14);
  EXPECT_EQ(screen.at(1, 0).attr, 0x17);
  EXPECT_EQ(screen.at(1, 5).attr, 0x17);  // the trailing blank of the sign is coloured
  EXPECT_EQ(screen.at(1, 6).attr, 7);
  EXPECT_EQ(screen.at(2, 9).attr, 4);
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_col(), 10);
  EXPECT_EQ(screen.attribute(), 4);
}

TEST(ScreenModel, SelectGraphicRendition) {
  struct Case {
    std::string codes;
    uint8_t attr;  // of the next character written
  };
  const Case cases[] = {
      {"\x1b[1;31m", 12},
      {"\x1b[5;1;32;44m", 0x9a},
      {"\x1b[1;31m\x1b[22m", 4},
      {"\x1b[5;33m\x1b[25m", 6},
      {"\x1b[1;36;41m\x1b[0m", 7},
      {"\x1b[1;36m\x1b[m", 7},
      {"\x1b[35;46m", 0x35},
      {"\x1b[34;47m", 0x71},
      {"\x1b[30;40m", 0x00},
      {"\x1b[1;31;44m\x1b[7m", 0x49},  // reverse: red background, blue foreground
      {"\x1b[31;44m\x1b[7m\x1b[27m", 0x14},
      {"\x1b[?25l\x1b[1;31z", 7},  // private and unknown sequences change nothing
      {"\x1b[1;;31m", 15},         // an empty parameter ends the list
      {"\x1b[;31m", 4},            // an empty first one is a reset
      {"\x1b[99999;1m", 15},       // an unknown number is passed over
      {"\x1b[1;3?1m", 7},          // a stray byte spoils the whole sequence
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.feed(c.codes + "x");
    EXPECT_EQ(screen.at(0, 0).attr, c.attr) << testing::PrintToString(c.codes);
    EXPECT_EQ(screen.text(), "x") << testing::PrintToString(c.codes);
  }
}

TEST(ScreenModel, CursorAndErase) {
  const std::string start = "0123456789\r\n0123456789\r\n0123456789";
  const std::string same = "0123456789\n0123456789\n0123456789";
  struct Case {
    std::string codes;
    std::string text;
    int row, col;
  };
  const Case cases[] = {
      {"\x1b[2;5H\x1b[K", "0123456789\n0123\n0123456789", 1, 4},
      {"\x1b[2;5H\x1b[1K", "0123456789\n     56789\n0123456789", 1, 4},
      {"\x1b[2;5H\x1b[2K", "0123456789\n\n0123456789", 1, 4},
      {"\x1b[2;5f\x1b[J", "0123456789\n0123", 1, 4},
      {"\x1b[2;5H\x1b[1J", "\n     56789\n0123456789", 1, 4},
      {"\x1b[2;5H\x1b[2J", "", 0, 0},
      {"\x1b[2;5H\x1b[sX\x1b[1;1HY\x1b[uZ", "Y123456789\n0123Z56789\n0123456789", 1, 5},
      {"\x1b[10;20H\x1b[3A\x1b[2D\x1b[B\x1b[5C", same, 7, 22},
      {"\x1b[99;99H", same, 24, 79},
      {"\x1b[0;0H", same, 0, 0},
      {"\x1b[;5H", same, 0, 4},
      {"\x1b[3;H", same, 2, 0},
      {"\x1b[2;3;4H", same, 1, 2},
      {"\x1b[H\x1b[5A\x1b[9D", same, 0, 0},
      {"\x1b[?7h\x1b[2;2H", same, 1, 1},
      {"\x1b[2;5H\x1b[3\rX", "0123456789\nX123456789\n0123456789", 1, 1},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.feed(start + c.codes);
    EXPECT_EQ(screen.text(), c.text) << testing::PrintToString(c.codes);
    EXPECT_EQ(screen.cursor_row(), c.row) << testing::PrintToString(c.codes);
    EXPECT_EQ(screen.cursor_col(), c.col) << testing::PrintToString(c.codes);
  }
}

TEST(ScreenModel, ControlCharacters) {
  struct Case {
    std::string bytes;
    std::string text;
    int row, col;
  };
  const Case cases[] = {
      {"ab\bc", "ac", 0, 2},
      {"\b\bx", "x", 0, 1},
      {"a\tb", "a       b", 0, 9},
      {std::string("x\a\0y", 4), "xy", 0, 2},
      {"abc\x0c"
       "d",
       "d", 0, 1},
      {"abc\rX", "Xbc", 0, 1},
      {"a\nb", "a\n b", 1, 2},
      {"\x03\x1a\x7f\xfe", "\x03\x1a\x7f\xfe", 0, 4},  // CP437 glyphs are kept as bytes
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.feed(c.bytes);
    EXPECT_EQ(screen.text(), c.text) << testing::PrintToString(c.bytes);
    EXPECT_EQ(screen.cursor_row(), c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(screen.cursor_col(), c.col) << testing::PrintToString(c.bytes);
  }
}

TEST(ScreenModel, WrapsAtColumn80) {
  ScreenModel screen;
  screen.feed(std::string(80, 'x') + "y");
  EXPECT_EQ(screen.row_text(0), std::string(80, 'x'));
  EXPECT_EQ(screen.row_text(1), "y");

  // A full row followed by CR LF is one line, not a line and a blank one.
  ScreenModel full_row;
  full_row.feed(std::string(80, 'x') + "\r\ny");
  EXPECT_EQ(full_row.text(), std::string(80, 'x') + "\ny");
}

TEST(ScreenModel, ScrollsAtTheBottomRow) {
  ScreenModel screen;
  for (int i = 0; i < 26; ++i) screen.feed("L" + std::to_string(i) + "\r\n");
  EXPECT_EQ(screen.row_text(0), "L2");
  EXPECT_EQ(screen.row_text(23), "L25");
  EXPECT_EQ(screen.row_text(24), "");
  EXPECT_EQ(screen.cursor_row(), 24);

  // Wrapping past the last cell scrolls too; the new row is blank in the current colour.
  screen.feed(
      "\x1b[25;80H\x1b[44ma"
      "b");
  EXPECT_EQ(screen.row_text(23).back(), 'a');
  EXPECT_EQ(screen.row_text(24), "b");
  EXPECT_EQ(screen.at(24, 40).attr, 0x17);
  EXPECT_EQ(screen.row_text(0), "L3");
}

// Runs of glyphs meeting the edges of the screen and the codes between them: each case
// from a cleared screen, with the cells that must hold what and in which colour.
TEST(ScreenModel, RunsOfGlyphsAtTheEdges) {
  struct Spot {
    int row, col;
    unsigned char ch;
    uint8_t attr;
  };
  struct Case {
    std::string bytes;
    std::vector<Spot> cells;
    int row, col;
  };
  const std::string row_of_x(80, 'x');
  std::string zeros_then;  // 30 of the 32 parameter bytes a sequence keeps
  for (int i = 0; i < 15; ++i) zeros_then += "0;";
  const Case cases[] = {
      // A colour change in a run that wraps at column 80.
      {"\x1b[1;75Hab\x1b[31mcdefgh",
       {{0, 74, 'a', 7},
        {0, 75, 'b', 7},
        {0, 76, 'c', 4},
        {0, 79, 'f', 4},
        {1, 0, 'g', 4},
        {1, 1, 'h', 4},
        {1, 2, ' ', 7}},
       1,
       2},
      // A run wrapping past the last cell scrolls; the new row is blank in its colour.
      {"top\x1b[25;78H\x1b[44mxyzw",
       {{23, 77, 'x', 0x17},
        {23, 79, 'z', 0x17},
        {24, 0, 'w', 0x17},
        {24, 1, ' ', 0x17},
        {24, 79, ' ', 0x17},
        {0, 0, ' ', 7}},
       24,
       1},
      // One run over several rows.
      {std::string(200, 'r'),
       {{0, 79, 'r', 7}, {1, 79, 'r', 7}, {2, 39, 'r', 7}, {2, 40, ' ', 7}},
       2,
       40},
      // A tab in the last columns stops at the last one, and the next glyph fills it.
      {"\x1b[1;79Ha\tbc", {{0, 78, 'a', 7}, {0, 79, 'b', 7}, {1, 0, 'c', 7}}, 1, 1},
      // Backspace and CR after a full row stay on it.
      {row_of_x + "\by",
       {{0, 77, 'x', 7}, {0, 78, 'y', 7}, {0, 79, 'x', 7}, {1, 0, ' ', 7}},
       0,
       79},
      {row_of_x + "\rab", {{0, 0, 'a', 7}, {0, 1, 'b', 7}, {0, 2, 'x', 7}, {1, 0, ' ', 7}}, 0, 2},
      // LF after a full row is the only line end; a CR LF pair on the last row scrolls once.
      {row_of_x + "\nq", {{0, 79, 'x', 7}, {1, 0, ' ', 7}, {1, 79, 'q', 7}}, 1, 79},
      {"\x1b[25;1H" + row_of_x + "\r\nz",
       {{23, 0, 'x', 7}, {23, 79, 'x', 7}, {24, 0, 'z', 7}, {24, 1, ' ', 7}},
       24,
       1},
      // CP437 glyphs below the space are cells in the run's colour.
      {"a\x01\x02"
       "b\x1b[32m\x7f\x10\x1b[7m\x18",
       {{0, 0, 'a', 7},
        {0, 1, 0x01, 7},
        {0, 2, 0x02, 7},
        {0, 3, 'b', 7},
        {0, 4, 0x7f, 2},
        {0, 5, 0x10, 2},
        {0, 6, 0x18, 0x20}},
       0,
       7},
      // Parameters past the 32nd byte are dropped: 32 zeros are one reset, not red.
      {"\x1b[" + std::string(40, '0') + ";31mk", {{0, 0, 'k', 7}}, 0, 1},
      {"\x1b[1m\x1b[" + zeros_then + "1ms", {{0, 0, 's', 15}}, 0, 1},
      {"\x1b[1m\x1b[" + zeros_then + "0;1ms", {{0, 0, 's', 7}}, 0, 1},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.feed(c.bytes);
    for (const Spot& spot : c.cells) {
      EXPECT_EQ(screen.at(spot.row, spot.col), (Cell{spot.ch, spot.attr}))
          << testing::PrintToString(c.bytes) << " at " << spot.row << "," << spot.col;
    }
    EXPECT_EQ(screen.cursor_row(), c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(screen.cursor_col(), c.col) << testing::PrintToString(c.bytes);
  }
}

TEST(ScreenModel, AvatarCodes) {
  ScreenModel screen;
  // ^V^A with an attribute byte that is also ESC, text, ^V^H to row 3 column 5,
  // ^Y repeating a double line four times, cursor moves by one, ^V^B flashing.
  screen.feed(
      "\x16\x01\x1bTitle\x16\x08\x03\x05\x19\xcd\x04"
      "\x16\x03\x16\x05\x16\x05!\x16\x04\x16\x06?\x16\x02+");
  EXPECT_EQ(screen.text(),
            "Title\n"
            "      !\n"
            "    \xcd\xcd\xcd\xcd?+");
  EXPECT_EQ(screen.at(0, 0).attr, 0x1b);
  EXPECT_EQ(screen.at(2, 4).attr, 0x1b);
  EXPECT_EQ(screen.at(2, 9).attr, 0x9b);

  ScreenModel line;
  line.feed("abcdef\x16\x08\x01\x03\x16\x07");
  EXPECT_EQ(line.text(), "ab");
  line.feed("\x0c");
  EXPECT_EQ(line.text(), "");
}

TEST(ScreenModel, SequencesSplitAcrossFeeds) {
  const std::string bytes = kArt +
                            "\x16\x01\x1e\x16\x08\x05\x0a"
                            "A\x19\xb0\x03\x1b[s\x1b[1;1H\x1b[u!";
  ScreenModel whole;
  whole.feed(bytes);
  ScreenModel split;
  for (char c : bytes) split.feed(std::string(1, c));
  ScreenBuffer a, b;
  whole.save(a);
  split.save(b);
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(split.row_text(4), "         A\xb0\xb0\xb0!");
  EXPECT_EQ(split.cursor_row(), whole.cursor_row());
  EXPECT_EQ(split.cursor_col(), whole.cursor_col());
  EXPECT_EQ(split.attribute(), 0x1e);
}

TEST(RenderAnsi, ReproducesTheSavedScreen) {
  ScreenModel original;
  original.feed(kArt);
  original.feed("\x1b[5;1m\x1b[12;40HRED\x1b[7mREV\x1b[0m\x1b[25;79H\x1b[46mZZ");
  original.feed("\x1b[8;3H\x1b[1;32;41m");
  ScreenBuffer saved;
  original.save(saved);

  ScreenModel redrawn;
  redrawn.feed("garbage left on the caller's screen\x1b[45m");
  redrawn.feed(render_ansi(saved));
  ScreenBuffer again;
  redrawn.save(again);
  EXPECT_EQ(again.cells, saved.cells);
  EXPECT_EQ(redrawn.cursor_row(), 7);
  EXPECT_EQ(redrawn.cursor_col(), 2);
  EXPECT_EQ(redrawn.attribute(), 0x4a);
}

TEST(RenderAvatar, ReproducesTheSavedScreen) {
  ScreenModel original;
  original.feed(kArt);
  original.feed("\x1b[5;1m\x1b[12;40HRED\x1b[25;79H\x1b[46mZZ\x1b[8;3H\x1b[1;32;41m");
  ScreenBuffer saved;
  original.save(saved);

  const std::string codes = render_avatar(saved);
  EXPECT_EQ(codes.find('\x1b'), std::string::npos);
  ScreenModel redrawn;
  redrawn.feed("garbage left on the caller's screen\x16\x01\x45");
  redrawn.feed(codes);
  ScreenBuffer again;
  redrawn.save(again);
  EXPECT_EQ(again.cells, saved.cells);
  EXPECT_EQ(redrawn.cursor_row(), 7);
  EXPECT_EQ(redrawn.cursor_col(), 2);
  EXPECT_EQ(redrawn.attribute(), 0xca);  // flashing from the 5 is still on
}

TEST(RenderPlain, TextDownToTheCursorWithoutAnyCodes) {
  ScreenModel original;
  original.feed("\x1b[1;31mThe streets are wet.\r\n\r\n\x1b[36m  Choice? \x1b[5;1Hbelow");
  original.feed("\x1b[3;11H");
  ScreenBuffer saved;
  original.save(saved);

  const std::string text = render_plain(saved);
  EXPECT_EQ(text, "\x0cThe streets are wet.\r\n\r\n  Choice? ");
  ScreenModel redrawn;
  redrawn.feed("left over");
  redrawn.feed(text);
  EXPECT_EQ(redrawn.text(), "The streets are wet.\n\n  Choice?");
  EXPECT_EQ(redrawn.cursor_row(), 2);
  EXPECT_EQ(redrawn.cursor_col(), 10);
}

TEST(RenderAnsi, NeverSendsControlBytesFromADamagedBuffer) {
  ScreenBuffer damaged;
  damaged.cells[0] = {0x1b, 7};
  damaged.cells[1] = {'\x0c', 7};
  damaged.cells[2] = {'k', 7};
  ScreenModel redrawn;
  redrawn.feed(render_ansi(damaged));
  EXPECT_EQ(redrawn.text(), "  k");
}

}  // namespace
}  // namespace kit
