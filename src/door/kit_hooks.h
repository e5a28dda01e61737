// What the game hands the kit before it starts: its name, the RIP clear-screen setting
// and the routines the kit calls back (configuration lines, exit, sysop chat).
#pragma once

struct Game;

void install_kit_hooks(Game& game);
// Around a sysop chat. The kit itself saves, clears and redraws the screen around
// it; the game keeps nothing of its own there, so these have nothing to do.
void before_chat(Game& game);
void after_chat(Game& game);
