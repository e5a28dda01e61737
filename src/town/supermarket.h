// The all-night supermarket: garlic in six forms, one purchase a visit; it buys
// nothing back.
#pragma once

struct Game;

void visit_supermarket(Game& game);
