// "While you were away...": with News On, what happened since the caller's last visit,
// told as they enter the game, before the main menu.
#pragma once

struct Game;

// Precondition: game.current is the caller's character, entered and saved. On one
// screen with its More prompt: first the fights brought to the caller while away and
// how they went, then the town's other news of that time; nothing at all when nothing
// happened. Either way this visit is noted, so the next entry tells only what follows.
void tell_news(Game& game);
