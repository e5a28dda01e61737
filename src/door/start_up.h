// The door from start to finish: settings, command line, kit, node, terminal, intro,
// generator, maintenance, title menu, exit.
#pragma once

struct Game;

[[noreturn]] void start_up(Game& game, int argc, const char* const* argv);
void show_intro(Game& game);
