#include "kit/markup.h"

#include <array>
#include <cstring>

namespace kit {
namespace {

// A word of colour markup as capitals packed into a number, a byte a letter, beside its
// length; every word the markup knows has at most 8 letters, so a longer one is none.
struct Word {
  uint64_t letters = 0;
  std::size_t length = 0;
  bool operator==(const Word&) const = default;
};

constexpr Word packed(std::string_view word) {
  if (word.size() > 8) return {0, word.size()};
  Word w{0, word.size()};
  for (std::size_t i = 0; i < word.size(); ++i) {
    // The door runs in the C locale, where only ASCII letters have capitals.
    const char c =
        word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
    w.letters |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * i);
  }
  return w;
}

constexpr Word kBright = packed("BRIGHT");
constexpr Word kFlashing = packed("FLASHING");

// Colour number of a colour word, or -1.
int colour_of(const Word& word) {
  struct Name {
    Word word;
    int colour;
  };
  static constexpr std::array<Name, 10> kNames{{{packed("BLACK"), 0},
                                                {packed("BLUE"), 1},
                                                {packed("GREEN"), 2},
                                                {packed("CYAN"), 3},
                                                {packed("RED"), 4},
                                                {packed("MAGENTA"), 5},
                                                {packed("YELLOW"), 6},
                                                {packed("WHITE"), 7},
                                                {packed("BROWN"), 6},
                                                {packed("GREY"), 7}}};
  for (const auto& n : kNames) {
    if (word == n.word) return n.colour;
  }
  return -1;
}

// Out of line: a setting is read once, and found in the table every other time, a path
// that then needs no registers saved for the reading.
[[gnu::noinline]] uint8_t read_words(std::string_view words);

template <class T>
T load(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Whether a and b hold the same count bytes (1 to 24), read a word at a time: the words
// of a colour setting are too short for a call to memcmp to pay.
bool same_short(const char* a, const char* b, std::size_t count) {
  if (count >= 8) {
    for (std::size_t i = 0; i + 8 < count; i += 8) {
      if (load<uint64_t>(a + i) != load<uint64_t>(b + i)) return false;
    }
    return load<uint64_t>(a + count - 8) == load<uint64_t>(b + count - 8);
  }
  if (count >= 4) {
    return load<uint32_t>(a) == load<uint32_t>(b) &&
           load<uint32_t>(a + count - 4) == load<uint32_t>(b + count - 4);
  }
  if (count >= 2) return load<uint16_t>(a) == load<uint16_t>(b) && a[count - 1] == b[count - 1];
  return a[0] == b[0];
}

constexpr std::array<int, 8> kAnsiColour{30, 34, 32, 36, 31, 35, 33, 37};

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
  // A door names the same few colours over and over: the attribute of each setting read
  // is kept in a small table, by its length and letters, and read from there next time.
  // The table is a static of the kit (one per thread), the only one beside the signal
  // flag: it is a cache, so what it holds never changes an answer.
  struct Seen {
    std::array<char, 23> words{};
    uint8_t length = 0xff;
    uint8_t attribute = 7;
  };
  thread_local std::array<Seen, 64> seen;
  if (words.empty() || words.size() > Seen{}.words.size()) return read_words(words);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(words[i]); };
  Seen& slot =
      seen[(words.size() * 7 + byte(0) * 3 + byte(words.size() / 2) + byte(words.size() - 1)) %
           seen.size()];
  if (slot.length != words.size() || !same_short(slot.words.data(), words.data(), words.size())) {
    slot.length = static_cast<uint8_t>(words.size());
    std::memcpy(slot.words.data(), words.data(), words.size());
    slot.attribute = read_words(words);
  }
  return slot.attribute;
}

namespace {

uint8_t read_words(std::string_view words) {
  int attr = 7;
  bool have_foreground = false;
  std::size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && (words[i] == ' ' || words[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < words.size() && words[i] != ' ' && words[i] != '\t') ++i;
    if (start == i) break;
    const Word word = packed(words.substr(start, i - start));
    if (word == kBright) {
      attr |= 0x08;
    } else if (word == kFlashing) {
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

}  // namespace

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
  char codes[kMostAnsiAttributeCodes];
  return std::string(codes, write_ansi_attribute_codes(last, next, codes));
}

std::size_t write_ansi_attribute_codes(int last, uint8_t next, char* codes) {
  codes[0] = '\x1b';
  codes[1] = '[';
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
  if (length == 2) return 0;
  codes[length++] = 'm';
  return length;
}

std::string avatar_attribute_codes(int last, uint8_t next) {
  if (last == next) return {};
  return std::string{'\x16', '\x01', static_cast<char>(next)};
}

}  // namespace kit
