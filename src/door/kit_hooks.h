// What the game hands the kit before it starts: its name, the RIP clear-screen setting
// and the routines the kit calls back (configuration lines, exit, sysop chat).
#pragma once

struct Game;

void install_kit_hooks(Game& game);
// Around a sysop chat: the local screen is saved and cleared, then drawn again.
void before_chat(Game& game);
void after_chat(Game& game);
