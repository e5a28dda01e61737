// How a fight ends: the outcome a fight reports, and what the current player loses by
// falling, the same in the streets, against an absent player and in a live fight.
#pragma once

struct Game;
struct PlayerRecord;

// Fell: a fighter's hit points went below 1. Escaped: a fighter fled. NoAnswer: the
// challenged node never took the fight up.
enum class FightOutcome { Fell, Escaped, NoAnswer };

// The fallen player's share: a step of faith or thirst the wrong way, a tenth of the
// experience, all the cash and every hit point.
void take_defeat(PlayerRecord& me);
// Once the defeat is saved: its lines, and the visit ends.
[[noreturn]] void leave_for_dead(Game& game);
