/*
 * Fills in the kit's settings and its callbacks, which forward to the game's routines.
 */
#include "door/kit_hooks.h"

#include "door/config_handler.h"
#include "game/game.h"
#include "players/node_claim.h"
#include "players/presence.h"

void before_chat(Game&) {}

void after_chat(Game&) {}

void install_kit_hooks(Game& game) {
  kit::DoorKit& door = game.door;
  door.settings.program_name = "NOCTRA";
  door.settings.rip_clear_reset_only = true;
  // The callbacks hold the game by reference, so it must outlive the kit's last call to them.
  door.hooks.on_config_line = [&game](const std::string& keyword, const std::string& value,
                                      const kit::ConfigPlace& place) {
    on_config_line(game, keyword, value, place);
  };
  door.hooks.before_exit = [&game] { before_exit(game); };
  door.hooks.before_chat = [&game] { before_chat(game); };
  door.hooks.after_chat = [&game] { after_chat(game); };
  // Start-up accepts nodes from 1 up, so 0 stands for none given.
  door.session.kit_node = 0;
}
