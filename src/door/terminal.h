// What a remote caller's terminal shows (RIP, ANSI or plain text), found by asking it,
// and the game's RIP icons, sent to a RIP terminal that lacks them.
#pragma once

#include <array>

struct Game;

inline constexpr std::array<const char*, 7> kRipIconFiles = {
    "noctra1.icn", "noctra2.icn", "trellis3.icn", "trellis4.icn",
    "ririzi1.icn", "ririzi2.icn", "menu2.icn"};

// Sets ansi_on and rip_on from the terminal's answers; true for a RIP terminal.
bool detect_terminal(Game& game);
// Asks a RIP terminal for one icon; when it lacks it, offers all of them by file
// transfer, and ends the door when the caller declines.
void check_rip_icons(Game& game);
