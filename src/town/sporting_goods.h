// The sporting goods shop: shotguns and crossbows, shells and wooden arrows, and a
// buyer for the gun or bow held.
#pragma once

struct Game;

void visit_sporting_goods(Game& game);
