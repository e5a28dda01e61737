/*
 * Formats text in one pass over the format string, copying literal runs and writing the simple
 * string, character and integer conversions straight into the caller's buffer. Out keeps the write
 * position and cuts whatever exceeds the room, so the conversions need no bounds checks of their
 * own. On anything the pass does not handle, it gives up and vsnprintf formats the whole text
 * again from the first argument.
 */
#include "kit/text_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kit {
namespace {

// Widths and precisions past this go to vsnprintf, which knows what to do with them.
constexpr int kMostWidth = 1 << 20;

// The bytes written so far, cut at the room there is.
struct Out {
  char* at;
  char* const end;             // where the NUL goes at the latest
  std::size_t nul = SIZE_MAX;  // where a %c of 0 went, which ends the text there

  void put(const char* bytes, std::size_t count) {
    count = std::min(count, static_cast<std::size_t>(end - at));
    std::memcpy(at, bytes, count);
    at += count;
  }
  void fill(char c, int count) {
    const std::size_t n =
        std::min(static_cast<std::size_t>(std::max(count, 0)), static_cast<std::size_t>(end - at));
    std::memset(at, c, n);
    at += n;
  }
  // Text padded with blanks to width, on the left unless left-aligned.
  void padded(const char* bytes, std::size_t count, int width, bool left) {
    // The count is capped before the cast so that a huge string cannot overflow int; a negative
    // pad writes nothing, since fill() takes it as 0.
    const int pad = width - static_cast<int>(std::min<std::size_t>(count, kMostWidth));
    if (!left) fill(' ', pad);
    put(bytes, count);
    if (left) fill(' ', pad);
  }
};

// Reads a run of digits at f into value; false when it is longer than anything sensible.
bool read_number(const char*& f, int& value) {
  value = 0;
  while (*f >= '0' && *f <= '9') {
    value = value * 10 + (*f++ - '0');
    // Checked after each digit, so value * 10 cannot overflow int. With no digits the value is 0,
    // which makes "%.s" a precision of 0.
    if (value > kMostWidth) return false;
  }
  return true;
}

}  // namespace

std::size_t format_text(char* out, std::size_t size, const char* format, va_list args) {
  // The loop uses up args, so the fallback needs a copy still at the first argument.
  va_list from_start;
  va_copy(from_start, args);
  Out o{out, out + size - 1};
  bool known = true;
  const char* f = format;
  // A full buffer ends the pass: conversions after that point could not show, so their arguments
  // are not fetched.
  while (known && *f != '\0' && o.at < o.end) {
    if (*f != '%') {
      const char* next = std::strchr(f, '%');
      const std::size_t count =
          next != nullptr ? static_cast<std::size_t>(next - f) : std::strlen(f);
      o.put(f, count);
      f += count;
      continue;
    }
    ++f;
    bool left = false;
    bool zero = false;
    for (;; ++f) {
      if (*f == '-') {
        left = true;
      } else if (*f == '0') {
        zero = true;
      } else {
        break;
      }
    }
    int width = 0;
    int precision = -1;
    if (!read_number(f, width)) {
      known = false;
      break;
    }
    if (*f == '.') {
      ++f;
      if (!read_number(f, precision)) {
        known = false;
        break;
      }
    }
    int longs = 0;
    while (*f == 'l' && longs < 2) {
      ++longs;
      ++f;
    }
    // If the format ends inside a conversion, this steps past its NUL; the default case then
    // clears known, which the loop tests before it reads *f again.
    const char conversion = *f++;
    const bool plain = !left && !zero && width == 0 && precision < 0 && longs == 0;
    switch (conversion) {
      case '%':
        known = plain;
        if (known) o.put("%", 1);
        break;
      case 's': {
        known = !zero && longs == 0;
        if (!known) break;
        const char* s = va_arg(args, const char*);
        known = s != nullptr;  // vsnprintf's own words for a null string
        if (!known) break;
        // With a precision, at most that many bytes are read, so the string need not end in a NUL.
        const std::size_t length =
            precision < 0 ? std::strlen(s) : strnlen(s, static_cast<std::size_t>(precision));
        o.padded(s, length, width, left);
        break;
      }
      case 'c': {
        known = !zero && precision < 0 && longs == 0;
        if (!known) break;
        const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
        if (c == '\0' && o.nul == SIZE_MAX) {
          // Right-aligned, the blanks come before the NUL: "[%3c]" puts it at 1 + 2 = 3.
          o.nul = static_cast<std::size_t>(o.at - out) + (left ? 0 : std::max(width - 1, 0));
        }
        o.padded(&c, 1, width, left);
        break;
      }
      case 'd':
      case 'i': {
        known = precision < 0;
        if (!known) break;
        const long long value = longs == 0   ? va_arg(args, int)
                                : longs == 1 ? va_arg(args, long)
                                             : va_arg(args, long long);
        // Negated as unsigned, because -LLONG_MIN does not fit in a long long.
        unsigned long long magnitude =
            value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        char digits[24];
        char* first = digits + sizeof digits;
        do {
          *--first = static_cast<char>('0' + magnitude % 10);
          magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) *--first = '-';
        const std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
        if (zero && !left) {
          // The sign goes before the zeros: -7 with "%04d" gives "-", two zeros, then "7".
          if (value < 0) o.put(first++, 1);
          o.fill('0', width - static_cast<int>(length));
          o.put(first, length - (value < 0 ? 1 : 0));
        } else {
          o.padded(first, length, width, left);
        }
        break;
      }
      default:
        known = false;
        break;
    }
  }
  if (!known) {
    std::vsnprintf(out, size, format, from_start);
    va_end(from_start);
    // vsnprintf returns the uncut length, so the text is measured instead.
    return std::strlen(out);
  }
  va_end(from_start);
  *o.at = '\0';
  return std::min(o.nul, static_cast<std::size_t>(o.at - out));
}

}  // namespace kit
