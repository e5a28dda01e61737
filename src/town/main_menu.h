// The daily main menu: the hub of the town, with its move accounting.
#pragma once

struct Game;

// Runs until the caller confirms quitting; returns 'Y'.
char main_menu(Game& game);
// The QUIT question of the title menu and the main menu; true when the caller answers Y.
bool confirms_quit(Game& game);
