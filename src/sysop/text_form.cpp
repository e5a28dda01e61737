// Stored CP437 text for the sysop's terminal and for JSON.
#include <cstdio>

#include "kit/cp437.h"
#include "sysop/command.h"

namespace sysop {

// Printable ASCII passes unchanged and every other byte goes through kit::cp437_glyph, control
// codes included, so a stored carriage return or escape is not sent raw to the terminal.
std::string shown_text(std::string_view cp437) {
  std::string out;
  for (unsigned char c : cp437) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += kit::cp437_glyph(c);
    }
  }
  return out;
}

std::string json_text(std::string_view cp437) {
  std::string out = "\"";
  for (unsigned char c : cp437) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += kit::cp437_glyph(c);
    }
  }
  return out + "\"";
}

}  // namespace sysop
