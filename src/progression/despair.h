// The despair scene (key K): end the character for good, or snap out of it.
#pragma once

struct Game;

void despair_scene(Game& game);
