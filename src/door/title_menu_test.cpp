/*
 * Drives the title menu with typed keys and checks the text, raw bytes and screen colours it
 * produces. Every script ends with Q and Y, since title_menu returns only when its loop is ended
 * and would otherwise go on asking for keys.
 */
#include "door/title_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/test_game.h"

namespace {

using ::testing::HasSubstr;

const char* const kMenu =
    "\n\r(E)nter the game\n\r(L)ist the players\n\r(D)ocumentation on the game\n\r"
    "(Q)uit back to the BBS\n\r\n\rWhat do you want to do? ";

TEST(TitleMenu, QuitConfirmedEndsTheMenu) {
  TestGame t;
  // Small letters are accepted and echoed as capitals, both by the menu and by the quit question.
  t.types("qy");
  title_menu(t.game);
  EXPECT_EQ(t.text(),
            std::string(kMenu) + "Q\n\r\n\rAre you sure you want to QUIT? (Y/N) Y\n\r\n\r");
  EXPECT_FALSE(t.line->keys_left());
}

TEST(TitleMenu, QuitDeclinedShowsTheMenuAgain) {
  TestGame t;
  t.types("QNQY");
  title_menu(t.game);
  const std::string text = t.text();
  EXPECT_EQ(count_of(text, kMenu), 2);
  EXPECT_THAT(text, HasSubstr("(Y/N) N\n\r\n\r\n\r(E)nter"));  // not cleared
}

TEST(TitleMenu, OtherKeysAreIgnored) {
  TestGame t;
  // The x, the 1 and Enter are neither echoed nor answered with a new menu; only Q gets through.
  t.types("x1\rQY");
  title_menu(t.game);
  EXPECT_EQ(count_of(t.text(), kMenu), 1);
  EXPECT_THAT(t.text(), HasSubstr("do? Q\n\r"));
}

TEST(TitleMenu, DocumentationIsSentUnchangedThenMore) {
  TestGame t;
  // The backquotes and the high bytes are there to show up any markup or character conversion
  // applied to the file.
  const std::string doc = "THE GUIDE\r\nprices in `gold` @ night\r\n\xB0\xB1\xB2\r\n";
  t.write_file("ONLINE.DOC", doc);
  t.door.session.page_pausing = false;
  t.types("D QY");
  title_menu(t.game);
  const std::string out = t.output();
  // Markup does not apply inside the file: the bytes arrive as they are on disk.
  const auto at = out.find(doc);
  ASSERT_NE(at, std::string::npos);
  // Only what comes after the document is stripped of codes, so the prompt can be compared as
  // plain text right at its start.
  const std::string after = strip_codes(out.substr(at + doc.size()));
  EXPECT_EQ(after.rfind("[ More... ]\n\r", 0), 0u) << after;
  EXPECT_EQ(count_of(strip_codes(out), kMenu), 2);
}

TEST(TitleMenu, PlayerListThenTheMenuAgain) {
  TestGame t;
  t.types("LQY");
  title_menu(t.game);
  const std::string text = t.text();
  EXPECT_EQ(count_of(text, kMenu), 2);
  EXPECT_THAT(text, HasSubstr("do? L\n\r\n\r"));
}

TEST(TitleMenu, MenuColours) {
  TestGame t;
  t.types("QY");
  title_menu(t.game);
  // The menu's opening line feed puts its first entry on row 1 and the question on row 6. There
  // column 22 is the question mark and column 24 the echoed key.
  const kit::ScreenModel& s = t.screen();
  ASSERT_EQ(s.row_text(1), "(E)nter the game");
  EXPECT_EQ(s.at(1, 0).attr, 1);
  EXPECT_EQ(s.at(1, 1).attr, 9);
  EXPECT_EQ(s.at(1, 2).attr, 1);
  EXPECT_EQ(s.at(1, 3).attr, 9);
  ASSERT_EQ(s.row_text(6).substr(0, 24), "What do you want to do? ");
  EXPECT_EQ(s.at(6, 0).attr, 13);
  EXPECT_EQ(s.at(6, 22).attr, 5);
  EXPECT_EQ(s.at(6, 24).attr, 15);  // the echoed key
}

}  // namespace
