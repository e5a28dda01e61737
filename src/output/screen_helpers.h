// Small routines every screen of the game uses.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct Game;

// door_clear_screen, plus a line end for a RIP caller.
void clear_screen(Game& game);
// "[ More... ]", any key, then a new line in white.
void pause_more(Game& game);
// Waits n "seconds" of 18 ticks, keeping the kit's watch going meanwhile.
void wait_seconds(Game& game, int seconds);
// The same wait counted in clock ticks (18 make one of wait_seconds' seconds).
void wait_ticks(Game& game, int64_t ticks);
// Today's local date as "%02d-%02d-%02d" with the year counted from 1900.
std::string today_stamp(Game& game);
// Today's local date and time by the kit's clock.
std::tm local_today(Game& game);
// The same stamp for the local date of any moment.
std::string stamp_of(std::time_t when);
// Whether text is a stamp as today_stamp writes it: MM-DD-YY of a real date, the year
// counted from 1900 (three digits from 2000 on).
bool valid_stamp(std::string_view text);
