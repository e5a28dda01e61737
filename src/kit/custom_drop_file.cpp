// The sysop's own drop-file layout: each CustomFileLine keyword names the meaning of
// the next line of the file named by CustomFileName.
#include <algorithm>

#include "kit/drop_file.h"
#include "kit/drop_text.h"

namespace kit {
namespace {

// The upper bound for numbers with no tighter range of their own; it and its negative both fit the
// 32-bit security level.
constexpr long kMostNumber = 999999999;

// What one custom line fills. The read state outlives the lines: UserLastName adds
// to the name UserFirstName began, and the alias is chosen only at the end.
struct Custom {
  // A working copy: the lines fill this, not the session passed in, so a fault further down leaves
  // that one as it was.
  DoorSession s;
  std::string alias;
  long node = 0;
  bool local = false;
  // Kept apart from 0, which means a local caller.
  long speed = -1;  // -1: no ModemBPS line
};

using Apply = void (*)(Custom&, DropText&, int line);

// "1:30" is an hour and a half whatever the unit; otherwise a count of that unit.
long minutes_of(DropText& f, int line, long minutes_per_unit, long seconds_per_unit) {
  const std::string& text = f.line(line);
  if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
    DropText parts(text.substr(0, colon) + "\n" + text.substr(colon + 1));
    const long hours = parts.number(1, 0, kMostNumber / 60, 0, "");
    const long minutes = parts.number(2, 0, 59, 0, "");
    // Reported again on the real line, since the line numbers inside parts mean nothing to the
    // sysop.
    if (parts.failed()) f.fail(line, "the time \"" + text + "\" is not H:MM");
    return hours * 60 + minutes;
  }
  const long n = f.number(line, 0, kMostNumber, 0, "the time left");
  // Units shorter than a minute divide and drop the remainder: 2730 seconds give 45 minutes.
  // Longer ones multiply.
  return seconds_per_unit > 0 ? n / seconds_per_unit : n * minutes_per_unit;
}

// An empty name is a fault here, unlike in set_sysop. The length limit applies after joining, so
// first and last name share it. Without add the name starts afresh, which also removes the
// "Unknown User" placeholder; the first name therefore has to come before the last.
void set_name(Custom& c, DropText& f, int line, bool add) {
  const std::string part = capitalised(f.name(line, "the caller's name"));
  c.s.caller_name = (add ? joined(c.s.caller_name, part) : part).substr(0, kCallerNameLength);
}

void set_sysop(Custom& c, DropText& f, int line, bool add) {
  const std::string part = capitalised(f.line(line));
  c.s.sysop_name = (add ? joined(c.s.sysop_name, part) : part).substr(0, kBoardNameLength);
}

// A line that says what the caller's terminal shows.
template <bool DoorSession::*flag>
void terminal_line(Custom& c, DropText& f, int line) {
  // The field is a template argument, so each use is a plain function that fits the Apply pointer.
  c.s.*flag = yes(f.line(line));
  // Set for a "no" as well: either answer tells what the terminal can do.
  c.s.terminal_known = true;
}

struct LineType {
  const char* name;  // upper case
  Apply apply;
};

// The lambdas capture nothing, which lets them convert to plain function pointers; whatever a line
// must remember goes into Custom.
const LineType kLineTypes[] = {
    {"IGNORE", [](Custom&, DropText&, int) {}},
    {"COMPORT",
     [](Custom& c, DropText& f, int l) {
       const long port = f.number(l, 0, 255, 1, "the com port");
       // Port 0 means a local caller. Any other port leaves an earlier LocalMode yes standing.
       c.local = c.local || port == 0;
       // ComPort counts from 1 and the session from 0, so 3 is stored as 2. FossilPort below is
       // stored unchanged.
       if (port > 0) c.s.serial_port = static_cast<uint8_t>(port - 1);
     }},
    {"FOSSILPORT",
     [](Custom& c, DropText& f, int l) {
       c.s.serial_port = static_cast<uint8_t>(f.number(l, 0, 255, 0, "the FOSSIL port"));
     }},
    {"MODEMBPS",
     [](Custom& c, DropText& f, int l) { c.speed = f.number(l, 0, kMostNumber, 0, "the speed"); }},
    {"LOCALMODE", [](Custom& c, DropText& f, int l) { c.local = yes(f.line(l)); }},
    {"USERNAME", [](Custom& c, DropText& f, int l) { set_name(c, f, l, false); }},
    {"USERFIRSTNAME", [](Custom& c, DropText& f, int l) { set_name(c, f, l, false); }},
    {"USERLASTNAME",
     [](Custom& c, DropText& f, int l) {
       // A caller with no last name leaves this line empty; set_name would reject it, so the first
       // name stands alone.
       if (!f.line(l).empty()) set_name(c, f, l, true);
     }},
    {"ALIAS",
     [](Custom& c, DropText& f, int l) { c.alias = f.line(l).substr(0, kCallerNameLength); }},
    {"HOURSLEFT", [](Custom& c, DropText& f,
                     int l) { c.s.minutes_left = clamped_minutes(minutes_of(f, l, 60, 0)); }},
    {"MINUTESLEFT", [](Custom& c, DropText& f,
                       int l) { c.s.minutes_left = clamped_minutes(minutes_of(f, l, 1, 0)); }},
    {"SECONDSLEFT", [](Custom& c, DropText& f,
                       int l) { c.s.minutes_left = clamped_minutes(minutes_of(f, l, 0, 60)); }},
    {"ANSI", terminal_line<&DoorSession::ansi_on>},
    {"AVATAR", terminal_line<&DoorSession::avatar_on>},
    {"PAGEPAUSING", [](Custom& c, DropText& f, int l) { c.s.page_pausing = yes(f.line(l)); }},
    {"SCREENCLEARING", [](Custom& c, DropText& f, int l) { c.s.screen_clearing = yes(f.line(l)); }},
    {"RIP", terminal_line<&DoorSession::rip_on>},
    {"SCREENLENGTH",
     [](Custom& c, DropText& f, int l) {
       const long lines = f.number(l, 0, 255, 0, "the screen length");
       // A length of 0 keeps the starting value of 23.
       if (lines > 0) c.s.screen_lines = static_cast<int16_t>(lines);
     }},
    {"SECURITY",
     [](Custom& c, DropText& f, int l) {
       c.s.security_level =
           static_cast<int32_t>(f.number(l, -kMostNumber, kMostNumber, 0, "the security level"));
     }},
    {"CITY", [](Custom& c, DropText& f, int l) { c.s.caller_location = f.line(l); }},
    {"NODE",
     [](Custom& c, DropText& f, int l) { c.node = f.number(l, 0, 32767, 0, "the node number"); }},
    {"SYSOPNAME", [](Custom& c, DropText& f, int l) { set_sysop(c, f, l, false); }},
    {"SYSOPFIRSTNAME", [](Custom& c, DropText& f, int l) { set_sysop(c, f, l, false); }},
    {"SYSOPLASTNAME", [](Custom& c, DropText& f, int l) { set_sysop(c, f, l, true); }},
    {"SYSTEMNAME",
     [](Custom& c, DropText& f, int l) { c.s.board_name = f.line(l).substr(0, kBoardNameLength); }},
};

// Ignores case by raising the sysop's spelling to match the table's upper-case names; null means
// no such type.
const LineType* line_type(const std::string& name) {
  const std::string wanted = upper(name);
  for (const LineType& t : kLineTypes) {
    if (wanted == t.name) return &t;
  }
  return nullptr;
}

}  // namespace

// Pairs the n-th configured type with the n-th line of the file. Starting values are laid over a
// copy of the session, the lines then change them, and name, speed and node are settled once all
// lines are in.
DropFileResult parse_custom_file(std::string_view bytes, DoorSession& session,
                                 const DropFileOptions& options) {
  DropText f(bytes);
  Custom c;
  c.s = session;
  c.s.ansi_on = true;
  c.s.rip_on = false;
  c.s.avatar_on = false;
  c.s.screen_lines = 23;
  c.s.minutes_left = 0;
  c.s.caller_name = "Unknown User";
  c.s.caller_location = "Unknown Location";
  for (std::size_t i = 0; i < options.custom_lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    const LineType* type = line_type(options.custom_lines[i]);
    // Checked before asking whether the file has such a line, so a misspelt type is reported even
    // when the file is too short to reach it.
    if (type == nullptr) {
      f.fail(line, "CustomFileLine \"" + options.custom_lines[i] + "\" is no line type");
      break;
    }
    // A file shorter than the layout is no fault; the remaining types keep their starting values.
    if (f.has(line)) type->apply(c, f, line);
  }
  // Done after the loop because the alias may stand before or after the name lines.
  if (options.use_handle && !c.alias.empty()) c.s.caller_name = c.alias;
  // Only an explicit speed of 0 makes the caller local. With no ModemBPS line, -1 is passed on as
  // 0 but with the local flag off.
  set_line(c.s, c.local || c.speed == 0, std::max(c.speed, 0L), 0);
  return finish(f, session, c.s, c.node);
}

}  // namespace kit
