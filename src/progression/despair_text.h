// The story text of the despair scene, by path: the despair itself, the end, and
// snapping out of it. The scene prints them on one screen around its question.
#pragma once

struct Game;

void show_hunter_despair(Game& game);
void show_vampire_despair(Game& game);
void show_hunter_end(Game& game);
void show_vampire_end(Game& game);
void show_hunter_recovery(Game& game);
void show_vampire_recovery(Game& game);
