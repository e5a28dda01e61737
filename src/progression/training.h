// A training session: 120 hours spread over eight traits, then the next level.
#pragma once

#include <cstdint>

struct Game;

void run_training_session(Game& game);
int16_t ask_training_hours(Game& game, int16_t max);
