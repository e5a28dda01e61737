/*
 * Splits the text of a drop file into numbered lines and gives the format parsers checked ways to
 * read fields from them. The DropText constructor does all the splitting; line(), number() and
 * name() then look lines up, counting from 1. Problems are not thrown: fail() keeps the first one
 * and reading goes on with a substitute value. A parser ends in finish(), which either reports
 * that fault or hands over the filled session. The free functions turn field text into session
 * values such as names, ports and dates.
 */
#include "kit/drop_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kit {
namespace {

constexpr std::size_t kLineLimit = 255;
constexpr char kDosEndOfFile = 0x1a;

bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && is_blank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

// Bytes from 0x80 up pass, so accented names are accepted. The cast matters: where char is signed,
// those bytes would be negative and fall below 0x20.
bool has_control_byte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7f;
  });
}

DropText::DropText(std::string_view text) {
  if (const std::size_t eof = text.find(kDosEndOfFile); eof != std::string_view::npos) {
    text = text.substr(0, eof);
  }
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view raw = text.substr(0, end);
    const int number = count() + 1;
    if (raw.size() > kLineLimit) {
      fail(number, "the line is longer than 255 characters");
    } else if (has_control_byte(raw)) {
      fail(number, "the line holds control bytes (not a text drop file?)");
    }
    // Stored even after a fault, and when blank, so that later lines keep their numbers.
    lines_.emplace_back(trimmed(raw));
    if (end == std::string_view::npos) break;
    // CR LF is one break, and a lone CR or LF is one each. Two CR LF pairs between A and B give
    // three lines, the middle one empty; a break at the very end adds no line.
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
}

const std::string& DropText::line(int number) const {
  // Static, so that the reference returned for a missing line stays valid after the call.
  static const std::string kNone;
  return has(number) ? lines_[static_cast<std::size_t>(number - 1)] : kNone;
}

// Reads an optional sign and the leading digits and ignores the rest, so "38400 baud" gives 38400.
// Blank text quietly gives the fallback; a non-number or a value out of range gives it too, but
// records a fault. The fallback itself is not checked against the range, which lets callers pass
// -1 to mark a missing value.
long DropText::number(int number, long lowest, long highest, long fallback, const char* what) {
  const std::string& text = line(number);
  if (text.empty()) return fallback;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') ++i;
  if (i >= text.size() || !is_digit(text[i])) {
    fail(number, std::string(what) + " is not a number: \"" + text + "\"");
    return fallback;
  }
  // Held below any limit a field can have, so no run of digits overflows.
  constexpr long kCap = 999999999L;
  long n = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) n = std::min(n * 10 + (text[i] - '0'), kCap);
  if (negative) n = -n;
  if (n < lowest || n > highest) {
    fail(number, std::string(what) + " " + text.substr(0, std::min<std::size_t>(text.size(), 20)) +
                     " is impossible (" + std::to_string(lowest) + " to " +
                     std::to_string(highest) + ")");
    return fallback;
  }
  return n;
}

std::string DropText::name(int number, const char* what, std::size_t length) {
  const std::string& text = line(number);
  if (text.empty()) {
    fail(number, has(number) ? std::string(what) + " is empty"
                             : std::string("the file ends before ") + what + " (it has " +
                                   std::to_string(count()) + " lines)");
  }
  return text.substr(0, length);
}

void DropText::fail(int number, std::string what) {
  // The constructor runs before any field is read, so a malformed line is reported ahead of a bad
  // value.
  if (failed()) return;
  fault_line_ = std::max(number, 1);
  fault_ = std::move(what);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string joined(const std::string& first, const std::string& last) {
  if (last.empty()) return first;
  if (first.empty()) return last;
  return first + " " + last;
}

// "COM2:", "com2" and "2" all give 2, and text with no digit in that place gives -1. The cap at
// 999 keeps a long run of digits from overflowing.
int com_port(const std::string& text) {
  std::string u = upper(text);
  if (u.rfind("COM", 0) == 0) u = u.substr(3);
  if (u.empty() || !is_digit(u[0])) return -1;
  long n = 0;
  for (std::size_t i = 0; i < u.size() && is_digit(u[i]); ++i)
    n = std::min(n * 10 + (u[i] - '0'), 999L);
  return static_cast<int>(n);
}

// Takes month, day and year parted by a slash, dash or dot: "7/4/1985" becomes "07-04-85".
// Anything else, blank text included, gives an empty string.
std::string birth_date(const std::string& text) {
  int parts[3] = {-1, -1, -1};
  std::size_t digits[3] = {0, 0, 0};
  int part = 0;
  for (char c : text) {
    if (is_digit(c)) {
      parts[part] = (parts[part] < 0 ? 0 : parts[part]) * 10 + (c - '0');
      // Stopping at the fifth digit keeps the running value well inside an int, however long the
      // text is.
      if (++digits[part] > 4) return {};
    } else if ((c == '/' || c == '-' || c == '.') && part < 2 && digits[part] > 0) {
      ++part;
    } else {
      return {};
    }
  }
  if (part != 2 || digits[0] > 2 || digits[1] > 2 || (digits[2] != 2 && digits[2] != 4)) return {};
  if (parts[0] < 1 || parts[0] > 12 || parts[1] < 1 || parts[1] > 31) return {};
  char out[16];
  std::snprintf(out, sizeof out, "%02d-%02d-%02d", parts[0], parts[1], parts[2] % 100);
  return out;
}

// Only the first character after blanks counts, so "Yes" and "true" pass, while "0", "N" and blank
// text do not.
bool yes(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return c == '1' || c == 'G' || c == 'T' || c == 'Y';
}

// Only a space or tab starts a new word: "mary-ann SMITH" becomes "Mary-ann Smith".
std::string capitalised(std::string text) {
  bool word_start = true;
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (is_blank(u)) {
      word_start = true;
      continue;
    }
    c = static_cast<char>(word_start ? std::toupper(u) : std::tolower(u));
    word_start = false;
  }
  return text;
}

}  // namespace kit

namespace kit {

DropFileResult finish(const DropText& text, DoorSession& session, const DoorSession& parsed,
                      long node) {
  DropFileResult r;
  if (text.failed()) {
    r.line = text.fault_line();
    r.message = "line " + std::to_string(r.line) + ": " + text.fault();
    return r;
  }
  session = parsed;
  r.ok = true;
  r.node = node > 0 ? static_cast<int>(node) : 0;
  return r;
}

// The handle wins when it is asked for and filled in; otherwise the real name does, and a blank
// real name still gives way to the handle. With both blank, name() is called for the fault it
// records against real_line.
std::string caller_name(DropText& text, int real_line, int handle_line,
                        const DropFileOptions& options) {
  const std::string& real = text.line(real_line);
  const std::string& handle = handle_line > 0 ? text.line(handle_line) : real;
  const std::string& chosen = options.use_handle && !handle.empty() ? handle : real;
  if (!chosen.empty()) return chosen.substr(0, kCallerNameLength);
  if (!handle.empty()) return handle.substr(0, kCallerNameLength);
  return text.name(real_line, "the caller's name");
}

// Ports are counted from 1 here and from 0 in the session, so COM1 is stored as 0; a port of 0 or
// -1 changes nothing. A local caller gets speed 0 whatever the file said.
void set_line(DoorSession& s, bool local, long speed, int port_from_one) {
  s.connect_speed = local ? 0 : static_cast<int32_t>(speed > 0 ? speed : kAssumedRemoteSpeed);
  if (port_from_one > 0) s.serial_port = static_cast<uint8_t>(std::min(port_from_one - 1, 255));
}

int16_t clamped_minutes(long minutes) {
  // Unlimited time is written as thousands of minutes: held at the most the field
  // takes, never wrapped into a negative that would end the call at once.
  return static_cast<int16_t>(std::clamp(minutes, 0L, 32767L));
}

}  // namespace kit
