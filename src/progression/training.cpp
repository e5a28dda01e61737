// Placeholder until this module lands.
#include "progression/training.h"
#include "game/game.h"

void run_training_session(Game&) {}
int16_t ask_training_hours(Game&, int16_t) { return 0; }
