// door_printf's colour markup: "`" colour words "`" and "@" followed by an attribute
// byte, and the codes that send an attribute to ANSI and AVATAR callers.
#pragma once

#include <cstdint>
#include <functional>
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

// Whether text holds anything markup reads: a "`", an "@" or a byte as_typed put there.
bool has_markup(std::string_view text);

// Walks formatted text in order: on_text(run) for each run of plain text (as it shows:
// the bytes as_typed put back as "`" and "@"), on_attribute(attribute) for each change.
void walk_markup(std::string_view text, const std::function<void(std::string_view)>& on_text,
                 const std::function<void(uint8_t)>& on_attribute);

// The same walk as a list: runs of plain text and attribute changes.
std::vector<MarkupPiece> parse_markup(std::string_view text);

// SGR sequence taking a caller from attribute last (-1: nothing sent since the
// start or the last clear) to next; empty when nothing changes.
std::string ansi_attribute_codes(int last, uint8_t next);

// AVATAR ^V^A attribute; empty when nothing changes.
std::string avatar_attribute_codes(int last, uint8_t next);

}  // namespace kit
