// The church (key C, hunters, one move): an old priest blesses the caller and an
// unblessed cross and fills a water weapon with holy water; one tithe a visit covers
// every service that follows it.
#pragma once

struct Game;

void visit_church(Game& game);
