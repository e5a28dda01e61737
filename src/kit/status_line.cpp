/*
 * Builds the sysop's status line as plain text, with the style chosen from a name compared in
 * upper case.
 */
#include "kit/status_line.h"

#include <cctype>
#include <cstdio>

namespace kit {

StatusStyle status_style(std::string_view personality) {
  std::string name;
  for (char c : personality)
    name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return name == "MINIMAL" ? StatusStyle::Minimal : StatusStyle::Full;
}

std::string status_text(StatusStyle style, const DoorSession& session, std::string_view title,
                        bool chatting) {
  char line[256];
  const char* chat = chatting ? " [CHAT]" : "";
  if (style == StatusStyle::Minimal) {
    std::snprintf(line, sizeof line, " %.35s  %d min%s", session.caller_name.c_str(),
                  session.minutes_left, chat);
  } else {
    const std::string speed =
        session.connect_speed == 0 ? std::string("local") : std::to_string(session.connect_speed);
    // Padding and cutting keep the columns in place. With a node and minutes of up to three digits
    // the text before the title takes 56 columns, or 63 with the chat mark, which leaves the title
    // 24 or 17 of the 80. The title is printed by length, as a string_view need not end in a null.
    std::snprintf(line, sizeof line, " %-20.20s %-10.10s Node %-3d %6.6s %3d min%s%.*s",
                  session.caller_name.c_str(), session.caller_location.c_str(), session.kit_node,
                  speed.c_str(), session.minutes_left, chat, static_cast<int>(title.size()),
                  title.data());
  }
  return std::string(line).substr(0, 80);
}

}  // namespace kit
