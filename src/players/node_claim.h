// This node's presence file at start-up and at the end of the door.
#pragma once

struct Game;

// Start-up: claims this node's file, taking over one left by a copy that no longer
// runs; shows the conflict screen and ends when a running copy holds it.
void claim_node(Game& game);
// Kit hook: saves a live fight's current player (game.fight_unsaved), then removes this
// node's file, unless it belongs to another copy.
void before_exit(Game& game);
