// Looking at what a caller was sent: occurrences of a text, and the text without the
// terminal's colour codes. Knows no kit, so every kind of test can use it.
#pragma once

#include <string>
#include <string_view>

// How many times what occurs in text.
int count_of(std::string_view text, std::string_view what);

// Removes ANSI CSI sequences and AVATAR attribute codes from bytes.
std::string strip_codes(std::string_view bytes);
