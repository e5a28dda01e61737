#include "kit/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The buffer door_printf formats into: what does not fit in it is cut.
constexpr std::size_t kBuffer = 512;

__attribute__((format(printf, 1, 2))) std::string ours(const char* format, ...) {
  char buffer[kBuffer];
  std::memset(buffer, 'x', sizeof buffer);
  va_list args;
  va_start(args, format);
  const std::size_t length = kit::format_text(buffer, sizeof buffer, format, args);
  va_end(args);
  // The length given is the text's as a C string: up to the first NUL.
  EXPECT_EQ(length, strnlen(buffer, sizeof buffer)) << format;
  return std::string(buffer, std::min(length, sizeof buffer));
}

__attribute__((format(printf, 1, 2))) std::string theirs(const char* format, ...) {
  char buffer[kBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

struct Formatted {
  const char* call;
  std::string ours;
  std::string theirs;
};

#define BOTH(...)                                        \
  Formatted {                                            \
#__VA_ARGS__, ours(__VA_ARGS__), theirs(__VA_ARGS__) \
  }

TEST(FormatText, WritesWhatVsnprintfWrites) {
  const std::string long_text(600, 'w');
  const std::string near_cut(505, 'n');
  const char* cut = near_cut.c_str();
  const char* most = long_text.c_str();
  const Formatted cases[] = {
      // The conversions the game's texts use, as they use them.
      BOTH("no conversion at all"),
      BOTH("%s", "Nightstalker"),
      BOTH("%s", ""),
      BOTH("`bright white`%s`white` has %d moves", "Mina", 25),
      BOTH("%d %d %d %d", 0, -1, INT_MAX, INT_MIN),
      BOTH("%ld %ld %ld", 0L, LONG_MAX, LONG_MIN),
      BOTH("%lld %4lld", LLONG_MIN, 7LL),
      BOTH("%i %li", -42, -42L),
      BOTH("%3d|%3d|%3d|%3d", 5, -5, 12345, -12345),
      BOTH("%2d|%10d|%10ld|%6d|%8d", 7, INT_MIN, LONG_MIN, 0, -1),
      BOTH("%02d:%02d %04d", 3, 45, -7),
      BOTH("%04d|%08d|%0d", INT_MIN, 12, 5),
      BOTH("%-3d|%-3d|%-12ld|", 1, -1, LONG_MIN),
      BOTH("%c%c%c", 'A', '`', static_cast<char>(0xdb)),
      BOTH("%3c|%-3c|", 'z', 'z'),
      BOTH("100%% sure, %d%%", 50),
      BOTH("%25s|%-16s|%-14s|%8s", "right", "left", "", "exactly8"),
      BOTH("%-25.25s|%-40.40s|%-20.20s|%6.6s", "a name far longer than its column is", "short", "",
           "123456789"),
      BOTH("%.35s|%.0s|%.3s", "cut after thirty-five letters of this text", "gone", "ab"),
      BOTH("%5s%-7s%4s%-6s%10s", "a", "b", "c", "d", "e"),
      // A NUL from %c ends the text there.
      BOTH("before%cafter", '\0'),
      BOTH("[%3c]%s", '\0', "after"),
      BOTH("[%-3c]%s", '\0', "after"),
      // Results longer than the buffer are cut where vsnprintf cuts them.
      BOTH("%s", most),
      BOTH("%s and more", cut),
      BOTH("%s%d", cut, 1234567),
      BOTH("%s%d", cut, -1234567),
      BOTH("%s%010d", cut, -42),
      BOTH("%s%-20s|", cut, "pad"),
      BOTH("%s%20s|", cut, "pad"),
      BOTH("%s%c%s", cut, '\0', "x"),
      BOTH("%600s", "wide"),
      BOTH("%-600d", 1),
      BOTH("%s%%%%%%", cut),
      // What is left to vsnprintf.
      BOTH("%x %04x %08x %u %5.2f", 255u, 10u, 0xbeefu, 3000000000u, 2.5),
      BOTH("%+d % d %.3d %*d %-*s", 5, 5, 5, 4, 9, 3, "s"),
      BOTH("%hd %hhd %zu", 70000, 300, static_cast<std::size_t>(9)),
      BOTH("%s%x", cut, 0xabcdefu),
  };
  for (const Formatted& c : cases) EXPECT_EQ(c.ours, c.theirs) << c.call;
}

TEST(FormatText, NullStringIsWrittenAsVsnprintfWritesIt) {
  const char* volatile none = nullptr;  // not known to be null where it is formatted
  EXPECT_EQ(ours("[%s]", none), theirs("[%s]", none));
}

}  // namespace
