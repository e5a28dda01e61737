// The toy store: water balloons and water guns for the church to fill, and a buyer
// for a used water gun.
#pragma once

struct Game;

void visit_toy_store(Game& game);
