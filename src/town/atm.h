// The ATM (key $, both paths, no move): money between the purse and the bank, and
// from the bank to another player's bank.
#pragma once

struct Game;

void visit_atm(Game& game);
