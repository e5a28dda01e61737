#include "door/kit_hooks.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace {

TEST(KitHooks, HandedToTheKitBeforeItStarts) {
  TestGame t;
  t.door.session.kit_node = 9;
  install_kit_hooks(t.game);
  EXPECT_EQ(t.door.settings.program_name, "NOCTRA");
  EXPECT_TRUE(t.door.settings.rip_clear_reset_only);
  EXPECT_EQ(t.door.session.kit_node, 0);
  ASSERT_TRUE(t.door.hooks.on_config_line);
  t.door.hooks.on_config_line("MOVES", "12");
  EXPECT_EQ(t.game.moves_per_day, 12);
  EXPECT_TRUE(t.door.hooks.before_exit && t.door.hooks.before_chat && t.door.hooks.after_chat);
}

TEST(KitHooks, ChatClearsTheScreenAndRedrawsItAfterwards) {
  TestGame t;
  install_kit_hooks(t.game);
  t.door.printf("`bright red`The streets are wet.\n\r`cyan`What do you want to do? ");
  const std::string before = t.screen().text();
  const kit::Cell red = t.screen().at(0, 4);
  const int row = t.screen().cursor_row();
  const int col = t.screen().cursor_col();

  t.door.hooks.before_chat();
  EXPECT_EQ(t.screen().text(), "");
  t.door.printf("Sysop: hello there\n\rCaller: hi\n\r");
  t.clear_output();

  t.door.hooks.after_chat();
  EXPECT_EQ(t.screen().text(), before);
  EXPECT_EQ(t.screen().at(0, 4), red);
  EXPECT_EQ(t.screen().cursor_row(), row);
  EXPECT_EQ(t.screen().cursor_col(), col);
  // The caller is sent the same screen again.
  const std::string redrawn = strip_codes(t.output());
  EXPECT_NE(redrawn.find("The streets are wet."), std::string::npos);
  EXPECT_NE(redrawn.find("What do you want to do?"), std::string::npos);
  EXPECT_EQ(redrawn.find("Sysop: hello"), std::string::npos);
}

TEST(KitHooks, ChatRedrawsInTheCodesOfTheCallersTerminal) {
  struct Case {
    bool ansi;
    bool avatar;
    const char* forbidden;  // bytes this caller must never be sent
  } cases[] = {{false, false, "\x1b\x16"}, {true, true, "\x1b"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.avatar ? "avatar" : "plain");
    TestGame t;
    t.door.session.ansi_on = c.ansi;
    t.door.session.avatar_on = c.avatar;
    install_kit_hooks(t.game);
    t.door.printf("`bright red`The streets are wet.\n\r`cyan`What do you want to do? ");
    t.door.hooks.before_chat();
    t.door.printf("Sysop: hello there\n\r");
    t.clear_output();
    t.door.hooks.after_chat();
    const std::string sent = t.output();
    EXPECT_EQ(sent.find_first_of(c.forbidden), std::string::npos);
    EXPECT_NE(sent.find("The streets are wet."), std::string::npos);
    EXPECT_NE(sent.find("What do you want to do? "), std::string::npos);
  }
}

TEST(KitHooks, AfterChatWithoutASaveDrawsNothing) {
  TestGame t;
  install_kit_hooks(t.game);
  t.door.printf("still here");
  t.door.hooks.after_chat();
  EXPECT_EQ(t.output(), "still here");
}

}  // namespace
