// NOCTRA: Sanguelle, a multi-node door game. One copy runs per caller and node.
#include <cstdio>

#include "door/command_line.h"
#include "door/start_up.h"
#include "game/game.h"

int main(int argc, char** argv) {
  if (const auto text = information_text(parse_command_line(argc, argv))) {
    return std::fputs(text->c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  kit::RealClock clock;
  kit::DoorKit door(clock);
  Game game(door);
  try {
    start_up(game, argc, argv);
  } catch (const kit::DoorExit& done) {
    return done.errorlevel;
  }
}
