// The bookstore: silver crosses, ankhs and algiz runes, a garlic spray for hunters of
// some standing, and a buyer for any ward.
#pragma once

struct Game;

void visit_bookstore(Game& game);
