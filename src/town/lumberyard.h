// The lumberyard: sharpened stakes in four woods for a hunter's crossbow, and a buyer
// for the stakes held.
#pragma once

struct Game;

void visit_lumberyard(Game& game);
