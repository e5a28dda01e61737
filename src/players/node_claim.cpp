// Claiming this node's presence file at start-up and giving it up at the end.
#include "players/node_claim.h"

#include <cstring>
#include <string>

#include "game/game.h"
#include "kit/markup.h"
#include "output/game_log.h"
#include "output/screen_helpers.h"
#include "players/file_claim.h"
#include "players/player_file.h"
#include "players/presence.h"

namespace {

[[noreturn]] void show_conflict(Game& game) {
  game.node_conflict = true;
  clear_screen(game);
  game.door.printf("`flashing bright red`ERROR: `grey`There is a node numbering conflict!\n\r\n\r");
  game.door.printf("Please alert the SysOp!\n\r\n\r");
  game.door.printf("`bright blue`Press Any Key to Return to `bright yellow`%s...\n\r",
                   kit::as_typed(game.door.session.board_name).c_str());
  game.door.get_key(true);
  game.door.exit(0, false);
}

}  // namespace

void claim_node(Game& game) {
  const std::string name = presence_file_name(game.node_number);
  using Outcome = FileClaim::Outcome;
  switch (game.presence.claim(game.files(), game.path(name))) {
    case Outcome::Claimed:
      return;
    case Outcome::NotCreated:
      return;  // not reported: the node then counts as free
    case Outcome::TakenOver:
      log_line(game, name + " was left by a copy that is no longer running: taken over");
      return;
    case Outcome::HeldByOther:
      log_line(game, "node numbering conflict: " + name + " is held by a running copy");
      show_conflict(game);
    case Outcome::Stuck:
      log_line(game, "node numbering conflict: " + name +
                         " was left by a copy that is no longer running, but cannot be taken "
                         "over (" +
                         std::strerror(game.presence.error()) + ")");
      show_conflict(game);
  }
}

void before_exit(Game& game) {
  // Saved before the presence file goes: the foe's node, which takes this node for gone
  // once it does, fights on against the record as the fight left it. A fight the foe's
  // node settled already (its report of that had not been read) keeps that settlement.
  if (game.fight_unsaved) {
    game.fight_unsaved = false;
    save_fight_as_left(game);
  }
  if (!game.node_conflict) game.presence.release();
}
