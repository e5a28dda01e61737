// The sysop's status line: what it shows of the call, in the style Personality names.
#pragma once

#include <string>
#include <string_view>

#include "kit/door_session.h"

namespace kit {

enum class StatusStyle {
  Full,     // caller, where from, node, speed, time left and the door's title
  Minimal,  // caller and time left
};

// "Minimal" (in any case) is the short style; every other name, none included, the full one.
StatusStyle status_style(std::string_view personality);

// The line, at most 80 characters. chatting marks a chat in progress.
std::string status_text(StatusStyle style, const DoorSession& session, std::string_view title,
                        bool chatting);

// The sysop's keys, as the help shows them on the status line.
inline constexpr const char* kSysopKeysHelp =
    " Sysop keys: C chat (Esc ends it)  + 5 more minutes  - 5 fewer  H hang up  ? help";

}  // namespace kit
