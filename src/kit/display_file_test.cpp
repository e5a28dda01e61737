/*
 * Sends real display files through a door's send_file and compares two results: the bytes the
 * caller received and the local screen model fed along the way. The tests cover the choice of
 * variant, the page prompt and its keys, and the colour the kit believes is set once a file has
 * ended. Each test writes its files and queues its keys before the call, because send_file reads
 * both while it runs. Tests that compare the whole output clear it first, so that nothing sent
 * earlier counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_door.h"

namespace {

using ::testing::HasSubstr;

const std::string kPrompt = "Continue? [Y/n/=]";
// Return, 17 blanks over the 17 characters of the prompt, and return again, so the next line
// starts at column 0. It is built from kPrompt, which must stay defined above it.
const std::string kErase = "\r" + std::string(kPrompt.size(), ' ') + "\r";

std::string numbered_lines(int count, const std::string& line_end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "Line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + line_end;
  }
  return text;
}

TEST(SendFile, ChoosesTheVariantForTheTerminal) {
  struct Terminal {
    bool rip, avatar, ansi;
  };
  struct Case {
    Terminal terminal;
    std::vector<std::string> present;
    std::string sent;   // extension whose bytes the caller gets; empty: nothing shown
    std::string local;  // extension shown on the local screen
  };
  // The avatar terminal has ANSI on as well, which is why it falls back to .ANS when there is no
  // .AVT. rip_only has neither, so its local screen can get only .ASC.
  const Terminal plain{false, false, false}, ansi{false, false, true}, avatar{false, true, true},
      rip{true, false, true}, rip_only{true, false, false};
  const Case cases[] = {
      {ansi, {"ANS", "ASC"}, "ANS", "ANS"},
      {ansi, {"ASC"}, "ASC", "ASC"},
      {ansi, {"AVT", "RIP"}, "", ""},
      {plain, {"RIP", "AVT", "ANS", "ASC"}, "ASC", "ASC"},
      {plain, {"ANS"}, "", ""},
      {avatar, {"AVT", "ANS", "ASC"}, "AVT", "AVT"},
      {avatar, {"ANS", "ASC"}, "ANS", "ANS"},
      {rip, {"RIP", "AVT", "ANS", "ASC"}, "RIP", "ANS"},
      {rip, {"ANS", "ASC"}, "ANS", "ANS"},
      {rip_only, {"RIP", "ANS", "ASC"}, "RIP", "ASC"},
      {rip_only, {"RIP"}, "RIP", ""},
  };
  for (const Case& c : cases) {
    TestDoor t;
    t.door.session.rip_on = c.terminal.rip;
    t.door.session.avatar_on = c.terminal.avatar;
    t.door.session.ansi_on = c.terminal.ansi;
    // Each file holds its own name, so the output tells which one was opened.
    for (const auto& ext : c.present) t.write_file("INTRO." + ext, "This is INTRO." + ext + "\r\n");
    t.clear_output();
    const std::string what = testing::PrintToString(c.present) + " -> " + c.sent;
    EXPECT_EQ(t.door.send_file("INTRO"), !c.sent.empty()) << what;
    EXPECT_EQ(t.output(), c.sent.empty() ? "" : "This is INTRO." + c.sent + "\r\n") << what;
    EXPECT_EQ(t.screen().text(), c.local.empty() ? "" : "This is INTRO." + c.local) << what;
  }
}

TEST(SendFile, NameWithADotIsSentByteForByte) {
  TestDoor t;
  std::string bytes = "`bright red`Not markup@A\x1b[1;31m\r\n";
  // Adds every byte value, including the escape, the AVATAR codes and lone line ends. These make
  // far fewer line ends than a page, so no prompt gets into the output.
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  t.write_file("ONLINE.DOC", bytes);
  t.write_file("ONLINE.ANS", "wrong file");
  t.clear_output();
  EXPECT_TRUE(t.door.send_file("ONLINE.DOC"));
  EXPECT_EQ(t.output(), bytes);

  t.write_file("MARKUP.TXT", "`bright red`Not markup@A\r\n");
  // The file before this one left its own colours and text behind. Starting from attribute 7 on an
  // empty screen, any markup taken as a colour would show in the first cell.
  t.door.set_attrib(7);
  t.door.clear_screen();
  t.door.send_file("MARKUP.TXT");
  EXPECT_EQ(t.screen().text(), "`bright red`Not markup@A");
  EXPECT_EQ(t.screen().at(0, 0).attr, 7);
  EXPECT_FALSE(t.door.send_file("MISSING.DOC"));
}

// The line count starts at 2 and the prompt comes when it reaches the page length, so a 24 line
// screen shows 22 lines a page. Sixty lines therefore pause after 22 and 44; a no at the first
// prompt leaves 22 shown, a yes and then a no leaves 44, and "=" sends the rest without a second
// prompt.
TEST(SendFile, PagePromptKeys) {
  struct Case {
    std::string keys;
    int lines_shown;
    int prompts;
  };
  // The last: F4 in both forms ends in S, F1 in P, an arrow in A; each is one key.
  const Case cases[] = {
      {"YY", 60, 2},
      {"\r\r", 60, 2},
      {"yy", 60, 2},
      {"=", 60, 1},
      {"N", 22, 1},
      {"n", 22, 1},
      {"S", 22, 1},
      {"s", 22, 1},
      {"\x03", 22, 1},
      {"\x0b", 22, 1},
      {"\x18", 22, 1},
      {"xq7 \x1bY\x03", 44, 2},
      {"\x1bOS\x1b[1;2S\x1bOP\x1b[AYY", 60, 2},
  };
  for (const Case& c : cases) {
    TestDoor t;
    t.write_file("LONG.ASC", numbered_lines(60));
    t.types(c.keys);
    t.clear_output();
    const auto ended = t.run([&] { EXPECT_TRUE(t.door.send_file("LONG")); });
    const std::string what = testing::PrintToString(c.keys);
    EXPECT_FALSE(ended) << what;
    EXPECT_EQ(count_of(t.output(), "Line "), c.lines_shown) << what;
    EXPECT_EQ(count_of(t.output(), kPrompt), c.prompts) << what;
    EXPECT_NE(t.output().find("Line 22\r\n" + kPrompt + kErase), std::string::npos) << what;
    EXPECT_FALSE(t.line->keys_left()) << what;
  }
}

TEST(SendFile, PromptIsErasedFromTheLocalScreen) {
  TestDoor t;
  t.write_file("LONG.ASC", numbered_lines(60));
  t.types("N");
  t.door.send_file("LONG");
  EXPECT_EQ(t.screen().row_text(21), "Line 22");
  EXPECT_EQ(t.screen().row_text(22), "");
  EXPECT_EQ(t.screen().cursor_row(), 22);
  EXPECT_EQ(t.screen().cursor_col(), 0);
}

TEST(SendFile, EveryLineEndCountsOnce) {
  for (const std::string ending : {"\r\n", "\n\r", "\n", "\r"}) {
    TestDoor t;
    t.write_file("LONG.ASC", numbered_lines(30, ending) + "no end");
    t.types("Y");
    t.door.send_file("LONG");
    const std::string what = testing::PrintToString(ending);
    EXPECT_NE(t.output().find("Line 22" + ending + kPrompt), std::string::npos) << what;
    EXPECT_EQ(count_of(t.output(), kPrompt), 1) << what;
    // The last line has no line end and is never counted, but must still go out with the final
    // unsent bytes.
    EXPECT_EQ(t.output().substr(t.output().size() - 6), "no end") << what;
  }
}

TEST(SendFile, AvatarArgumentsAreNoLineEnds) {
  TestDoor t;
  t.door.session.avatar_on = true;
  // Each line starts with a cursor move to row 10 (byte 10) and repeats a blank ten
  // times (count byte 10): only the real CR LF ends a line.
  std::string bytes;
  for (int i = 1; i <= 30; ++i) {
    bytes += "\x16\x08\x0a\x01\x19 \x0a\x16\x01\x0dLine " + std::to_string(100 + i) + "\r\n";
  }
  t.write_file("ART.AVT", bytes);
  t.types("Y");
  t.clear_output();
  t.door.send_file("ART");
  EXPECT_EQ(count_of(t.output(), kPrompt), 1);
  EXPECT_NE(t.output().find("Line 122\r\n" + kPrompt + kErase + "\x16\x08\x0a\x01"),
            std::string::npos);
  // Every line moves to the same row, so only the last remains there. Row 10 of the code is index
  // 9 here, and the ten repeated blanks put the text at column 10.
  EXPECT_EQ(t.screen().row_text(9), "          Line 130");
  EXPECT_EQ(t.screen().at(9, 10).attr, 0x0d);
}

TEST(SendFile, PausingFollowsTheSession) {
  TestDoor off;
  off.door.session.page_pausing = false;
  off.write_file("LONG.ASC", numbered_lines(60));
  off.door.send_file("LONG");
  EXPECT_EQ(count_of(off.output(), kPrompt), 0);
  EXPECT_EQ(count_of(off.output(), "Line "), 60);

  TestDoor short_screen;
  // Ten screen lines give pages of eight, so 20 lines pause after 8 and 16, and the last four end
  // without a prompt.
  short_screen.door.session.screen_lines = 10;
  short_screen.write_file("LONG.ASC", numbered_lines(20));
  short_screen.types("YY");
  short_screen.door.send_file("LONG");
  EXPECT_NE(short_screen.output().find("Line 08\r\n" + kPrompt + kErase + "Line 09"),
            std::string::npos);
  EXPECT_NE(short_screen.output().find("Line 16\r\n" + kPrompt), std::string::npos);
}

TEST(SendFile, AGivenPageLengthPausesThereAndLeavesTheSessionAlone) {
  TestDoor t;
  t.door.session.screen_lines = 10;
  t.write_file("LONG.ASC", numbered_lines(20));
  t.types("Y");
  // The page length of 15 allows 13 lines; the seven left do not fill another page.
  t.door.send_file("LONG", 15);
  EXPECT_EQ(count_of(t.output(), kPrompt), 1);
  EXPECT_THAT(t.output(), HasSubstr("Line 13\r\n" + kPrompt + kErase + "Line 14"));
  EXPECT_EQ(t.door.session.screen_lines, 10);
}

TEST(SendFile, PromptInTheConfiguredColour) {
  TestDoor t;
  t.door.config.colours["PAGEPROMPTCOLOUR"] = 0x1e;
  t.write_file("LONG.ASC", numbered_lines(30));
  t.types("Y");
  t.clear_output();
  t.door.send_file("LONG");
  // The prompt's colour is sent whole, whatever the file had set. The file's colour returns before
  // the erase, so the blanks do not leave a blue bar.
  EXPECT_NE(t.output().find("Line 22\r\n\x1b[0;1;33;44m" + kPrompt + "\x1b[0;37;40m" + kErase),
            std::string::npos);
  EXPECT_EQ(t.screen().attribute(), 7);
}

TEST(SendFile, RipFileIsNotPaused) {
  TestDoor t;
  t.door.session.rip_on = true;
  t.write_file("MENU1.RIP", "!|1K\r\n" + numbered_lines(60));
  t.write_file("MENU1.ANS", numbered_lines(30));
  t.clear_output();
  const auto ended = t.run([&] { EXPECT_TRUE(t.door.send_file("MENU1")); });
  EXPECT_FALSE(ended);
  EXPECT_EQ(t.output(), "!|1K\r\n" + numbered_lines(60));
  EXPECT_EQ(t.screen().row_text(0), "Line 07");  // the ANS variant, scrolled
  EXPECT_EQ(t.screen().row_text(23), "Line 30");
}

TEST(SendFile, ColoursAfterAFileStartFromTheColourTheFileLeft) {
  TestDoor t;
  t.write_file("NIGHT.ANS", "\x1b[1;31mBlood\x1b[0m\r\n");
  t.door.printf("`bright white`");
  t.door.send_file("NIGHT");
  t.clear_output();
  t.door.printf("`blue`A`bright white`B");
  // The file's reset left attribute 7, so blue needs only its foreground code. A kit still
  // counting on bright white would have to turn bold off first.
  EXPECT_EQ(t.output(), "\x1b[34mA\x1b[1;37mB");
}

TEST(SendFile, ColoursAfterAFileAreSentAgainInFull) {
  TestDoor t;
  t.write_file("RED.ANS", "\x1b[1;31mBright red\r\n");
  t.door.printf("`red`");
  t.door.send_file("RED");
  t.clear_output();
  t.door.printf("`red`text");
  // Red was the last colour the kit itself sent, but the file left bright red. Without taking that
  // over, the kit would send no code and the text would stay bright.
  EXPECT_EQ(t.output(), "\x1b[0;31;40mtext");
  EXPECT_EQ(t.screen().at(1, 0).attr, 4);
}

// A display file several times the size the kit reads at once, its ANSI and AVATAR codes
// at every offset of the pieces, then plain text far past its last code.
std::string art_then_text(int rows) {
  std::string art;
  for (int row = 0; art.size() < 3 * 64 * 1024 + 7; ++row) {
    // Some attribute arguments equal the bytes that start codes: row 6 gives 0x16, row 9 gives
    // 0x19 and row 11 gives 0x1b. A reader that lost its place between two pieces would take them
    // for new codes.
    art += "\x1b[" + std::to_string(row % 2) + ";3" + std::to_string(row % 8) + "mRow " +
           std::to_string(row) + "\x16\x01" + static_cast<char>(0x10 + row % 0x70) + "\x19" +
           static_cast<char>(0xb0 + row % 3) + static_cast<char>(row % 9) + "\r\n";
  }
  // The last code sets bright red; the plain rows after it contain no colour code.
  art += "\x1b[0;1;31m";
  for (int row = 0; row < rows; ++row) art += "plain " + std::to_string(row) + "\r\n";
  return art;
}

TEST(SendFile, AFileOfManyPiecesIsSentAndShownWhole) {
  const std::string art = art_then_text(20000);
  // The reference takes the art in a single feed, so a difference can only come from how the door
  // passes it on.
  kit::ScreenModel whole;
  whole.feed(art);
  struct Case {
    const char* what;
    bool rip;
  };
  for (const Case c : {Case{"ANSI", false}, Case{"RIP with the ANSI shown here", true}}) {
    TestDoor t;
    // With pausing on, a file other than .RIP would be read whole and paged, not sent piece by
    // piece.
    t.door.session.page_pausing = false;
    t.door.session.rip_on = c.rip;
    t.write_file("ART.ANS", art);
    if (c.rip) t.write_file("ART.RIP", "!|1K\r\n" + art);
    t.clear_output();
    EXPECT_TRUE(t.door.send_file("ART")) << c.what;
    EXPECT_EQ(t.output(), c.rip ? "!|1K\r\n" + art : art) << c.what;
    for (int row = 0; row < kit::kScreenRows; ++row) {
      for (int col = 0; col < kit::kScreenColumns; ++col) {
        ASSERT_EQ(t.screen().at(row, col), whole.at(row, col))
            << c.what << " " << row << "," << col;
      }
    }
    EXPECT_EQ(t.screen().attribute(), whole.attribute()) << c.what;
  }
}

TEST(SendFile, ColoursAfterAFileOfManyPiecesStartFromItsLastCode) {
  TestDoor t;
  t.door.session.page_pausing = false;
  t.write_file("ART.ANS", art_then_text(20000));
  t.door.send_file("ART");
  t.clear_output();
  t.door.printf("`bright red`A`red`B");
  // 20000 plain rows fill more than three pieces, so the last pieces hold no code and the kit must
  // remember that an earlier one did. Bright red is then already set and sends nothing, while red
  // has to reset the bold.
  EXPECT_EQ(t.output(), "A\x1b[0;31;40mB");
}

}  // namespace
