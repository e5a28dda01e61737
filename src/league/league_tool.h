// The league's commands for the sysop: send, receive and bulletin, on a game directory.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kit/clock.h"

namespace league {

inline constexpr int kToolDone = 0;
inline constexpr int kToolRefused = 1;  // the settings, the key, or nothing could be sent
inline constexpr int kToolUsage = 2;
inline constexpr int kToolFileError = 5;

// args without the program's name.
int run_tool(const std::vector<std::string>& args, kit::Clock& clock, std::ostream& out,
             std::ostream& err);

}  // namespace league
