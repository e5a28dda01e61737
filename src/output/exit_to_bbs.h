// The one way the game itself leaves the door: "Press Any Key", then errorlevel 0, or
// the errorlevel of a give-up over a file.
#pragma once

#include "kit/door_kit.h"

struct Game;

[[noreturn]] void exit_to_bbs(Game& game, int errorlevel = 0,
                              kit::ExitReason reason = kit::ExitReason::Normal);
