// The one way the game itself leaves the door: "Press Any Key", then errorlevel 0.
#pragma once

struct Game;

[[noreturn]] void exit_to_bbs(Game& game);
