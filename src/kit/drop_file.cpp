#include "kit/drop_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace kit {
namespace {

constexpr std::size_t kCallerNameLength = 35;
constexpr std::size_t kBoardNameLength = 39;
// A remote line whose file gives no speed must not be taken for the local console.
constexpr int32_t kAssumedRemoteSpeed = 38400;

// The file's lines, 1-based through line(); a line the file lacks reads as empty.
class Lines {
 public:
  explicit Lines(std::string_view text) {
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.emplace_back(trimmed(line));
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
  std::string line(std::size_t number) const {
    return number >= 1 && number <= lines_.size() ? lines_[number - 1] : std::string();
  }
  bool has(std::size_t number) const { return number >= 1 && number <= lines_.size(); }

 private:
  static std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
  }
  std::vector<std::string> lines_;
};

// Leading decimal number; fallback when the text does not start with one.
long leading_number(const std::string& text, long fallback) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return fallback;
  long n = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    n = std::min(n * 10 + (text[i] - '0'), 99999999L);
  }
  return negative ? -n : n;
}

int16_t to_int16(long n) {
  return static_cast<int16_t>(std::clamp(n, -32768L, 32767L));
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

// "COM2:" -> 2, "COM0" -> 0; -1 when the text names no port.
int com_port(const std::string& text) {
  std::string u = upper(text);
  if (u.rfind("COM", 0) != 0) return -1;
  return static_cast<int>(leading_number(u.substr(3), -1));
}

// mm/dd/yy (or mm-dd-yyyy) as MM-DD-YY; empty when the text is no such date.
std::string birth_date(const std::string& text) {
  int parts[3] = {-1, -1, -1};
  std::size_t digits[3] = {0, 0, 0};
  int part = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      parts[part] = (parts[part] < 0 ? 0 : parts[part]) * 10 + (c - '0');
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

void set_line(DoorSession& s, bool local, long speed, int port_from_one) {
  s.connect_speed = local ? 0 : static_cast<int32_t>(speed > 0 ? speed : kAssumedRemoteSpeed);
  if (port_from_one > 0) s.serial_port = static_cast<uint8_t>(std::min(port_from_one - 1, 255));
}

DropFileResult refused(const char* what) {
  DropFileResult r;
  r.message = std::string(what) + " gives no caller's name";
  return r;
}

DropFileResult accepted(DoorSession& session, DoorSession& parsed, int node) {
  session = parsed;
  DropFileResult r;
  r.ok = true;
  r.node = node > 0 ? node : 0;
  return r;
}

}  // namespace

DropFileResult parse_door32_sys(std::string_view text, DoorSession& session) {
  const Lines f(text);
  DoorSession s = session;
  s.caller_name = f.line(6).empty() ? f.line(7) : f.line(6);  // real name, else alias
  if (s.caller_name.empty()) return refused("DOOR32.SYS");
  s.caller_name.resize(std::min(s.caller_name.size(), kCallerNameLength));
  const long comm_type = leading_number(f.line(1), 0);
  if (comm_type == 2) s.socket_handle = static_cast<int>(leading_number(f.line(2), -1));
  set_line(s, comm_type == 0, leading_number(f.line(3), 0), 0);
  s.security_level = static_cast<int32_t>(leading_number(f.line(8), 0));
  s.minutes_left = to_int16(leading_number(f.line(9), s.minutes_left));
  const long emulation = leading_number(f.line(10), 1);
  s.ansi_on = emulation >= 1;
  s.avatar_on = emulation == 2;
  s.rip_on = emulation == 3;
  return accepted(session, s, static_cast<int>(leading_number(f.line(11), 0)));
}

DropFileResult parse_door_sys(std::string_view text, DoorSession& session) {
  const Lines f(text);
  DoorSession s = session;
  s.caller_name = f.line(10).substr(0, kCallerNameLength);
  if (s.caller_name.empty()) return refused("DOOR.SYS");
  const int port = com_port(f.line(1));
  set_line(s, port == 0, leading_number(f.line(2), 0), port);
  s.caller_location = f.line(11);
  s.security_level = static_cast<int32_t>(leading_number(f.line(15), 0));
  const long seconds = leading_number(f.line(18), -1);
  s.minutes_left =
      to_int16(seconds > 0 ? seconds / 60 : leading_number(f.line(19), s.minutes_left));
  if (f.has(20)) {
    const std::string graphics = upper(f.line(20));
    s.rip_on = graphics == "RIP";
    s.ansi_on = graphics == "GR" || s.rip_on;
    s.avatar_on = false;
  }
  s.screen_lines = to_int16(leading_number(f.line(21), s.screen_lines));
  s.caller_birth_date = birth_date(f.line(32));
  if (!f.line(35).empty()) s.sysop_name = f.line(35).substr(0, kBoardNameLength);
  return accepted(session, s, static_cast<int>(leading_number(f.line(4), 0)));
}

DropFileResult parse_dorinfo(std::string_view text, DoorSession& session) {
  const Lines f(text);
  DoorSession s = session;
  s.caller_name = joined(f.line(7), f.line(8)).substr(0, kCallerNameLength);
  if (s.caller_name.empty()) return refused("DORINFO");
  if (!f.line(1).empty()) s.board_name = f.line(1).substr(0, kBoardNameLength);
  const std::string sysop = joined(f.line(2), f.line(3));
  if (!sysop.empty()) s.sysop_name = sysop.substr(0, kBoardNameLength);
  const int port = com_port(f.line(4));
  set_line(s, port == 0, leading_number(f.line(5), 0), port);
  s.caller_location = f.line(9);
  if (f.has(10)) {
    const long graphics = leading_number(f.line(10), 0);
    s.ansi_on = graphics >= 1;
    s.avatar_on = graphics == 2;
    s.rip_on = graphics == 3;
  }
  s.security_level = static_cast<int32_t>(leading_number(f.line(11), 0));
  s.minutes_left = to_int16(leading_number(f.line(12), s.minutes_left));
  return accepted(session, s, 0);
}

std::vector<std::string> drop_file_names(int node) {
  const std::string dorinfo = "DORINFO" + std::to_string(node) + ".DEF";
  std::vector<std::string> upper_names = {"DOOR32.SYS", "DOOR.SYS", dorinfo};
  if (dorinfo != "DORINFO1.DEF") upper_names.push_back("DORINFO1.DEF");
  std::vector<std::string> names;
  for (const std::string& name : upper_names) {
    names.push_back(name);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(lower);
  }
  return names;
}

DropFileResult read_drop_file(const std::filesystem::path& dir, int node, DoorSession& session) {
  std::string problems;
  for (const std::string& name : drop_file_names(node)) {
    const std::filesystem::path file = dir / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DropFileResult r;
    if (!in.is_open()) {
      r.message = "cannot be read";
    } else {
      const std::string upper_name = upper(name);
      r = upper_name == "DOOR32.SYS" ? parse_door32_sys(text, session)
          : upper_name == "DOOR.SYS" ? parse_door_sys(text, session)
                                     : parse_dorinfo(text, session);
    }
    r.file = file;
    if (r.ok) return r;
    problems += "; " + file.string() + ": " + r.message;
  }
  // The names as the sysop knows them: upper case, each once (node 1 has one DORINFO).
  std::string looked_for;
  const std::vector<std::string> names = drop_file_names(node);
  for (std::size_t i = 0; i < names.size(); i += 2) {
    if (!looked_for.empty()) looked_for += i + 2 < names.size() ? ", " : " or ";
    looked_for += names[i];
  }
  DropFileResult none;
  none.message =
      "no usable door information file (" + looked_for + ") in " + dir.string() + problems;
  return none;
}

}  // namespace kit
