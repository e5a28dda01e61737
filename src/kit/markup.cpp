#include "kit/markup.h"

#include <array>

namespace kit {
namespace {

constexpr std::size_t kMaxWordLength = 39;

bool word_is(std::string_view word, std::string_view name) {
  if (word.size() > kMaxWordLength) word = word.substr(0, kMaxWordLength);
  if (word.size() != name.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // The door runs in the C locale, where only ASCII letters have capitals.
    const char c =
        word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
    if (c != name[i]) return false;
  }
  return true;
}

// Colour number of a colour word, or -1.
int colour_of(std::string_view word) {
  struct Name {
    std::string_view name;
    int colour;
  };
  static constexpr std::array<Name, 10> kNames{{{"BLACK", 0},
                                                {"BLUE", 1},
                                                {"GREEN", 2},
                                                {"CYAN", 3},
                                                {"RED", 4},
                                                {"MAGENTA", 5},
                                                {"YELLOW", 6},
                                                {"WHITE", 7},
                                                {"BROWN", 6},
                                                {"GREY", 7}}};
  for (const auto& n : kNames) {
    if (word_is(word, n.name)) return n.colour;
  }
  return -1;
}

constexpr std::array<int, 8> kAnsiColour{30, 34, 32, 36, 31, 35, 33, 37};

char shown(char c) {
  if (c == kTypedBackquote) return '`';
  if (c == kTypedAt) return '@';
  return c;
}

}  // namespace

std::string as_typed(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '`') c = kTypedBackquote;
    if (c == '@') c = kTypedAt;
  }
  return out;
}

uint8_t attribute_from_words(std::string_view words) {
  int attr = 7;
  bool have_foreground = false;
  std::size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && (words[i] == ' ' || words[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < words.size() && words[i] != ' ' && words[i] != '\t') ++i;
    if (start == i) break;
    std::string_view word = words.substr(start, i - start);
    if (word_is(word, "BRIGHT")) {
      attr |= 0x08;
    } else if (word_is(word, "FLASHING")) {
      attr |= 0x80;
    } else if (int colour = colour_of(word); colour >= 0) {
      if (!have_foreground) {
        attr = (attr & ~0x07) | colour;
        have_foreground = true;
      } else {
        attr = (attr & ~0x70) | (colour << 4);
      }
    }
  }
  return static_cast<uint8_t>(attr);
}

bool has_markup(std::string_view text) {
  for (const char c : text) {
    if (c == '`' || c == '@' || c == kTypedBackquote || c == kTypedAt) return true;
  }
  return false;
}

void walk_markup(std::string_view text, const std::function<void(std::string_view)>& on_text,
                 const std::function<void(uint8_t)>& on_attribute) {
  std::string shown_run;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '`') {
      std::size_t close = text.find('`', i + 1);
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
      while (end < text.size() && text[end] != '`' && text[end] != '@') {
        typed = typed || text[end] == kTypedBackquote || text[end] == kTypedAt;
        ++end;
      }
      const std::string_view run = text.substr(i, end - i);
      if (typed) {
        shown_run.assign(run);
        for (char& r : shown_run) r = shown(r);
        on_text(shown_run);
      } else {
        on_text(run);
      }
      i = end;
    }
  }
}

std::vector<MarkupPiece> parse_markup(std::string_view text) {
  std::vector<MarkupPiece> pieces;
  walk_markup(
      text,
      [&](std::string_view run) {
        pieces.push_back({false, std::string(run), 7});
      },
      [&](uint8_t attribute) {
        pieces.push_back({true, {}, attribute});
      });
  return pieces;
}

std::string ansi_attribute_codes(int last, uint8_t next) {
  char codes[32] = "\x1b[";
  std::size_t length = 2;
  auto add = [&](int code) {
    if (length > 2) codes[length++] = ';';
    if (code >= 10) codes[length++] = static_cast<char>('0' + code / 10);
    codes[length++] = static_cast<char>('0' + code % 10);
  };
  const bool flashing = next & 0x80;
  const bool bright = next & 0x08;
  const int fg = next & 0x07;
  const int bg = (next >> 4) & 0x07;
  if (last < 0 || ((last & 0x80) && !flashing) || ((last & 0x08) && !bright)) {
    add(0);
    if (flashing) add(5);
    if (bright) add(1);
    add(kAnsiColour[fg]);
    add(kAnsiColour[bg] + 10);
  } else {
    if ((last & 0x80) != (next & 0x80)) add(5);
    if ((last & 0x08) != (next & 0x08)) add(1);
    if ((last & 0x07) != fg) add(kAnsiColour[fg]);
    if (((last >> 4) & 0x07) != bg) add(kAnsiColour[bg] + 10);
  }
  if (length == 2) return {};
  codes[length++] = 'm';
  return std::string(codes, length);
}

std::string avatar_attribute_codes(int last, uint8_t next) {
  if (last == next) return {};
  return std::string{'\x16', '\x01', static_cast<char>(next)};
}

}  // namespace kit
