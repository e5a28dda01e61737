// What the three score bulletins share: the title, the date line, the CP437 frame and
// block characters and the split of the hunters-against-vampires bar.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace bulletin {

// A run of CP437 text in one PC colour attribute.
struct Run {
  uint8_t attribute = 7;
  std::string text;
};

inline constexpr const char* kTitle = "NOCTRA: Sanguelle \xfa Scores of the Endless Night";
inline constexpr char kTopLeft = '\xc9';
inline constexpr char kTopRight = '\xbb';
inline constexpr char kBottomLeft = '\xc8';
inline constexpr char kBottomRight = '\xbc';
inline constexpr char kDouble = '\xcd';
inline constexpr char kDoubleSide = '\xba';
inline constexpr char kSingle = '\xc4';
inline constexpr char kFullBlock = '\xdb';
inline constexpr char kLightShade = '\xb0';
// Vampires' side of the bar: told apart from the hunters' even without colour.
inline constexpr char kDarkShade = '\xb2';
inline constexpr char kUpperHalf = '\xdf';
inline constexpr char kLowerHalf = '\xdc';

// "Thursday, 24 December 2026".
std::string long_date(const std::tm& date);
// CP437 text typed by a caller as HTML: every byte its glyph, the page's own markup
// characters escaped, so a handle is always shown, never read as HTML.
std::string html_text(std::string_view cp437);
// How many of cells show hunters; each side that has players gets at least one.
int hunter_cells(int hunters, int vampires, int cells);

}  // namespace bulletin
