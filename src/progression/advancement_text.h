// The story screens of advancement: the Deuteronomy Ririzi's initiation, the master's
// first meeting, and the two endings. Each prints one screen's text; the scene clears
// before it and pauses after it.
#pragma once

struct Game;

void show_ririzi_arrival(Game& game);
void show_ririzi_creed(Game& game);
// The lines after the first session, ending in the welcome with the handle.
void show_ririzi_tattoo(Game& game);
void show_master_first_meeting(Game& game);
void show_hunter_ending_hunt(Game& game);
void show_hunter_ending_reunion(Game& game);
void show_vampire_ending(Game& game);
