// noctra-sysop: the sysop's tool beside the door. Runs one command on a game directory
// with the game's own player-file code and lock, so it is safe while nodes play.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "players/file_system.h"

namespace sysop {

// Exit statuses a nightly script can test.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;        // a value, field or request refused; nothing written
inline constexpr int kUsage = 2;          // the command line itself is wrong
inline constexpr int kNoSuchPlayer = 3;   // no player of that name or slot (or several)
inline constexpr int kPlayerOnline = 4;   // the player is in the game on a node
inline constexpr int kFileError = 5;      // a file of the game could not be read or written
inline constexpr int kPacketRefused = 6;  // league receive or daily refused a packet

// args without the program name. What the game's routines log on the way (a lock taken
// over, a journal finished, a file error) goes into the game's log and onto err too.
int run(const std::vector<std::string>& args, kit::Clock& clock, std::ostream& out,
        std::ostream& err, FileSystem& files = real_file_system());

}  // namespace sysop
