// What the first starts of each day do after the maintenance: the score bulletins and,
// for a board in a league, the league's bulletins and its once-a-day packet.
#pragma once

struct Game;

// Nothing here reaches the caller: what fails is written to the door's log.
void run_daily_work(Game& game);
