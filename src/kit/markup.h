// door_printf's colour markup: "`" colour words "`" and "@" followed by an attribute
// byte, and the codes that send an attribute to ANSI and AVATAR callers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The attribute of a colour setting such as "bright white on blue".
uint8_t attribute_from_words(std::string_view words);

struct MarkupPiece {
  bool is_attribute = false;
  std::string text;       // when !is_attribute
  uint8_t attribute = 7;  // when is_attribute
};

// Text that came from a caller or a drop file (a handle, a BBS name, words said in a
// fight), made safe to print through printf's %s: its backquotes and at-signs are shown
// as typed instead of being read as markup. Each byte stays one byte, so widths such as
// %25s line up as before.
std::string as_typed(std::string_view text);

// The bytes as_typed puts in place of "`" and "@"; shown as those characters.
inline constexpr char kTypedBackquote = '\x1e';
inline constexpr char kTypedAt = '\x1f';

// Walks formatted text in order: on_text(run) for each run of plain text (as it shows:
// the bytes as_typed put back as "`" and "@"), on_attribute(attribute) for each change.
template <class OnText, class OnAttribute>
void walk_markup(std::string_view text, OnText&& on_text, OnAttribute&& on_attribute);

// The same walk as a list: runs of plain text and attribute changes.
std::vector<MarkupPiece> parse_markup(std::string_view text);

// SGR sequence taking a caller from attribute last (-1: nothing sent since the
// start or the last clear) to next; empty when nothing changes.
std::string ansi_attribute_codes(int last, uint8_t next);

// The longest sequence of ansi_attribute_codes: ESC [ 0;5;1;3x;4x m.
inline constexpr std::size_t kMostAnsiAttributeCodes = 14;
// The same sequence written at out (room for kMostAnsiAttributeCodes); its length.
std::size_t write_ansi_attribute_codes(int last, uint8_t next, char* out);

// AVATAR ^V^A attribute; empty when nothing changes.
std::string avatar_attribute_codes(int last, uint8_t next);

}  // namespace kit

namespace kit {

// The bytes a run of plain text stops at or shows otherwise: markup, and what as_typed
// put in its place.
inline constexpr auto kMarkupBytes = [] {
  std::array<bool, 256> bytes{};
  for (const unsigned char c : {'`', '@', kTypedBackquote, kTypedAt}) bytes[c] = true;
  return bytes;
}();

template <class OnText, class OnAttribute>
void walk_markup(std::string_view text, OnText&& on_text, OnAttribute&& on_attribute) {
  std::string shown_run;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '`') {
      // The words are a few letters: looked through here rather than by a call.
      std::size_t close = i + 1;
      while (close < text.size() && text[close] != '`') ++close;
      if (close == text.size()) close = std::string_view::npos;
      std::string_view words = text.substr(
          i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
      on_attribute(attribute_from_words(words));
      if (close == std::string_view::npos) return;
      i = close + 1;
    } else if (c == '@') {
      if (i + 1 < text.size()) on_attribute(static_cast<uint8_t>(text[i + 1]));
      i += 2;
    } else {
      // Plain text up to the next markup, passed on as it lies unless as_typed's bytes
      // are in it.
      std::size_t end = i;
      bool typed = false;
      while (end < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[end]);
        if (!kMarkupBytes[c]) {
          ++end;
        } else if (c == '`' || c == '@') {
          break;
        } else {
          typed = true;
          ++end;
        }
      }
      const std::string_view run = text.substr(i, end - i);
      if (typed) {
        shown_run.assign(run);
        for (char& r : shown_run) {
          if (r == kTypedBackquote) r = '`';
          if (r == kTypedAt) r = '@';
        }
        on_text(std::string_view(shown_run));
      } else {
        on_text(run);
      }
      i = end;
    }
  }
}

}  // namespace kit
