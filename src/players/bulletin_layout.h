// What the bulletins share (the scores and the news): the framed title with the date,
// the CP437 frame and block characters, the screens of 24 lines and their two forms,
// and the split of the hunters-against-vampires bar.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Lines of one bulletin screen, and its width: one column short of 80, so that a
// terminal that wraps at the last column never adds a blank line.
inline constexpr int kBulletinScreenLines = 24;
inline constexpr int kBulletinColumns = 79;

namespace bulletin {

// A run of CP437 text in one PC colour attribute.
struct Run {
  uint8_t attribute = 7;
  std::string text;
};
using Line = std::vector<Run>;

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
std::string repeat(char c, int n);
// The top of every screen: title and date in a double frame, then a blank line.
std::vector<Line> title_box(std::string_view title, const std::tm& date);
// Every screen but the last filled to a whole screen, so that a BBS pausing every 24
// lines stays in step with them; then all of them as CP437 text, with ANSI colour codes
// or without any code.
std::string render(std::vector<std::vector<Line>> screens, bool colour);
// A stored handle is typed text, but a damaged record could hold control bytes, which
// in a bulletin would act on the caller's terminal: each becomes "?".
std::string printable(std::string_view handle);
// CP437 text typed by a caller as HTML: every byte its glyph, the page's own markup
// characters escaped, so a handle is always shown, never read as HTML.
std::string html_text(std::string_view cp437);
// How many of cells show hunters; each side that has players gets at least one.
int hunter_cells(int hunters, int vampires, int cells);

}  // namespace bulletin
