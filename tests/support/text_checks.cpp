/*
 * Searches and strips sent bytes, each in a single forward pass.
 */
#include "support/text_checks.h"

int count_of(std::string_view text, std::string_view what) {
  int n = 0;
  // Moves one character past each match's start, so overlaps count: "aa" occurs twice in "aaa".
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string strip_codes(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // The scan below stops on the sequence's final byte and the loop's ++i skips it: ESC [ 1 m H
      // leaves H.
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
      continue;
    }
    if (c == 0x16 && i + 2 < bytes.size() && bytes[i + 1] == 0x01) {
      i += 2;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}
