// NOCTRA: Sanguelle, a multi-node door game. One copy runs per caller and node.
#include "door/start_up.h"
#include "game/game.h"

int main(int argc, char** argv) {
  kit::RealClock clock;
  kit::DoorKit door(clock);
  Game game(door);
  try {
    start_up(game, argc, argv);
  } catch (const kit::DoorExit& done) {
    return done.errorlevel;
  }
}
