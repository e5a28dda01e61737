// The prologue's story, one function per screen. Each prints its text only; the
// order, the screen breaks and the choice live in prologue.cpp.
#pragma once

#include <cstdint>

#include "game/words.h"

struct Game;

struct StoryWords {
  const GenderWords& gender;  // the partner and the vampire
  const LevelWords& level;
  int16_t language_level;  // 0 Prude, 1 Rude, 2 Lewd
  bool male;               // the player
  const char* in_black;    // "woman" or "man": the vampire
};

void opening_screen(Game& game, const StoryWords& words);
void anniversary_screen(Game& game, const StoryWords& words);
// A male player: the wife gone, the woman in black at the curb.
void his_stranger_screen(Game& game, const StoryWords& words);
// A female player: the empty car, then the man in black.
void her_car_screen(Game& game, const StoryWords& words);
void her_stranger_screen(Game& game, const StoryWords& words);
// The partner returned as a vampire, and the offer; the choice follows on this screen.
void reveal_screen(Game& game, const StoryWords& words);
void choice_menu(Game& game);

void drive_off_screen(Game& game);
void slam_door_screen(Game& game, const StoryWords& words);
// The vow and the wedding ring that close both hunter paths.
void vow_lines(Game& game);
void give_in_screen(Game& game, const StoryWords& words);
void embrace_screen(Game& game, const StoryWords& words);
