/*
 * Checks what install_kit_hooks leaves in the kit, and calls the configuration callback to see
 * that it reaches the game.
 */
#include "door/kit_hooks.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace {

TEST(KitHooks, HandedToTheKitBeforeItStarts) {
  TestGame t;
  // Any node but 0 would do here, so that the reset shows.
  t.door.session.kit_node = 9;
  install_kit_hooks(t.game);
  EXPECT_EQ(t.door.settings.program_name, "NOCTRA");
  EXPECT_TRUE(t.door.settings.rip_clear_reset_only);
  EXPECT_EQ(t.door.session.kit_node, 0);
  ASSERT_TRUE(t.door.hooks.on_config_line);
  t.door.hooks.on_config_line("MOVES", "12", {"NOCTRA01.CFG", 1});
  EXPECT_EQ(t.game.moves_per_day, 12);
  EXPECT_TRUE(t.door.hooks.before_exit && t.door.hooks.before_chat && t.door.hooks.after_chat);
}

}  // namespace
