// The hospital (key H, both paths, no move): hit points bought back at the level's
// price; a vampire is taken to the bloodbank instead, on the same terms.
#pragma once

struct Game;

void visit_hospital(Game& game);
