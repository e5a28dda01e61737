// The text drop files, each read line by line from its published layout.
#include <algorithm>
#include <cctype>
#include <iterator>

#include "kit/bbs_software.h"
#include "kit/drop_file.h"
#include "kit/drop_text.h"

namespace kit {
namespace {

constexpr long kMostNode = 32767;
constexpr long kMostNumber = 999999999;
constexpr long kMostScreenLines = 255;

bool same_word(const std::string& a, const std::string& b) {
  return upper(a) == upper(b);
}

// A blank line and a literal 0 both come out of number() as 0, which leaves the session's own
// length standing.
void set_screen_lines(DropText& f, int line, DoorSession& s) {
  const long lines = f.number(line, 0, kMostScreenLines, 0, "the screen length");
  if (lines > 0) s.screen_lines = static_cast<int16_t>(lines);
}

// Clears AVATAR and RIP too, so that nothing carried over in the copied session stays on beside
// the new answer. Callers run it only when the field is filled in, because it marks the terminal
// as known. parse_door_sys() sets RIP after this call, which would otherwise wipe it.
void set_ansi_only(DoorSession& s, bool ansi) {
  s.ansi_on = ansi;
  s.avatar_on = false;
  s.rip_on = false;
  s.terminal_known = true;
}

// Tells a blank or absent field from one that really says 0, which number() cannot do when its
// fallback is 0.
bool said(const DropText& f, int line) {
  return !f.line(line).empty();
}

}  // namespace

// Fills a copy of the session and reads on after a bad field, since f remembers the first fault
// and finish() copies s back only when there is none. The other parsers here work the same way, so
// none of them needs to test a field for failure.
DropFileResult parse_door32_sys(std::string_view bytes, DoorSession& session,
                                const DropFileOptions& options) {
  DropText f(bytes);
  DoorSession s = session;
  const long comm_type = f.number(1, 0, 2, 0, "the comm type");
  const long handle = f.number(2, -1, kMostNumber, -1, "the comm handle");
  s.bbs_software = f.line(4).substr(0, kBoardNameLength);
  // Looked up by the whole line, not the shortened copy in s.bbs_software, and needed before the
  // local test and the time left, which both depend on it.
  const BbsQuirks& bbs = bbs_quirks(f.line(4));
  s.comm_type = static_cast<int>(comm_type);
  s.comm_handle = comm_type == 0 ? -1 : static_cast<int>(handle);
  const long speed = f.number(3, 0, kMostNumber, 0, "the speed");
  // Comm type 0 means a local caller only where the quirks say so. Under LocalWithoutSpeed, type 0
  // with speed 0 is local, while type 0 with speed 38400 is remote.
  const bool local =
      comm_type == 0 && (bbs.comm_type_zero == CommTypeZero::Local ||
                         (bbs.comm_type_zero == CommTypeZero::LocalWithoutSpeed && speed == 0));
  set_line(s, local, speed, 0);
  s.caller_name = caller_name(f, 6, 7, options);
  s.security_level =
      static_cast<int32_t>(f.number(8, -kMostNumber, kMostNumber, 0, "the security level"));
  // The fallback of -1 lies outside the accepted range, so a missing value keeps the session's
  // minutes while a real 0 sets them to 0. On a board that counts in seconds, 1830 becomes 30
  // minutes.
  const long left = f.number(9, 0, kMostNumber, -1,
                             bbs.time_left_in_seconds ? "the seconds left" : "the time left");
  if (left >= 0) s.minutes_left = clamped_minutes(bbs.time_left_in_seconds ? left / 60 : left);
  // A blank line falls back to 1, which turns ANSI on, yet terminal_known stays false because
  // said() looks at the line itself. Values 4 to 9 give plain ANSI.
  const long emulation = f.number(10, 0, 9, 1, "the emulation");
  s.ansi_on = emulation >= 1;
  s.avatar_on = emulation == 2;
  s.rip_on = emulation == 3;
  s.terminal_known = said(f, 10);
  return finish(f, session, s, f.number(11, 0, kMostNode, 0, "the node number"));
}

DropFileResult parse_door_sys(std::string_view bytes, DoorSession& session,
                              const DropFileOptions& options) {
  DropText f(bytes);
  DoorSession s = session;
  // "COM0:" gives 0, taken as a local caller. Text without a port number gives -1, which counts as
  // remote and leaves serial_port alone.
  const int port = com_port(f.line(1));
  set_line(s, port == 0, f.number(2, 0, kMostNumber, 0, "the speed"), port);
  const long node = f.number(4, 0, kMostNode, 0, "the node number");
  s.caller_name = caller_name(f, 10, 36, options);
  s.caller_location = f.line(11);
  s.security_level =
      static_cast<int32_t>(f.number(15, -kMostNumber, kMostNumber, 0, "the security level"));
  const long seconds = f.number(18, 0, kMostNumber, -1, "the seconds left");
  const long minutes = f.number(19, 0, kMostNumber, s.minutes_left, "the minutes left");
  // Seconds win when above 0, so 2700 gives 45 minutes. At 0 or blank the minutes line decides,
  // and if that is blank too the session's own value is used.
  s.minutes_left = clamped_minutes(seconds > 0 ? seconds / 60 : minutes);
  if (said(f, 20)) {
    const std::string graphics = upper(f.line(20));
    set_ansi_only(s, graphics == "GR" || graphics == "RIP");
    s.rip_on = graphics == "RIP";
  }
  set_screen_lines(f, 21, s);
  s.caller_birth_date = birth_date(f.line(32));
  if (!f.line(35).empty()) s.sysop_name = f.line(35).substr(0, kBoardNameLength);
  return finish(f, session, s, node);
}

DropFileResult parse_dorinfo(std::string_view bytes, DoorSession& session, const DropFileOptions&) {
  DropText f(bytes);
  DoorSession s = session;
  const std::string first = f.name(7, "the caller's first name");
  // Some BBSes write the handle into both name fields.
  const std::string& last = same_word(first, f.line(8)) ? std::string() : f.line(8);
  s.caller_name = joined(first, last).substr(0, kCallerNameLength);
  if (!f.line(1).empty()) s.board_name = f.line(1).substr(0, kBoardNameLength);
  const std::string sysop =
      same_word(f.line(2), f.line(3)) ? f.line(2) : joined(f.line(2), f.line(3));
  if (!sysop.empty()) s.sysop_name = sysop.substr(0, kBoardNameLength);
  const int port = com_port(f.line(4));
  set_line(s, port == 0, f.number(5, 0, kMostNumber, 0, "the speed"), port);
  s.caller_location = f.line(9);
  // The value has meant different things to different BBSes (2 is ANSI to some,
  // AVATAR to others): only 0 is sure to mean a plain caller, and AVATAR codes sent to
  // an ANSI terminal are garbage, so everything else is ANSI.
  if (said(f, 10))
    set_ansi_only(s, f.number(10, -kMostNumber, kMostNumber, 0, "the graphics mode") != 0);
  s.security_level =
      static_cast<int32_t>(f.number(11, -kMostNumber, kMostNumber, 0, "the security level"));
  s.minutes_left = clamped_minutes(f.number(12, 0, kMostNumber, s.minutes_left, "the time left"));
  return finish(f, session, s, 0);
}

DropFileResult parse_chain_txt(std::string_view bytes, DoorSession& session,
                               const DropFileOptions& options) {
  DropText f(bytes);
  DoorSession s = session;
  s.caller_name = caller_name(f, 3, 2, options);
  set_screen_lines(f, 10, s);
  s.security_level =
      static_cast<int32_t>(f.number(11, -kMostNumber, kMostNumber, 0, "the security level"));
  if (said(f, 14)) set_ansi_only(s, f.number(14, 0, 1, 0, "the ANSI flag") == 1);
  // A blank flag counts as remote, so it takes an explicit 0 or the keyboard mark below to make
  // the caller local.
  const bool remote = f.number(15, 0, 1, 1, "the remote flag") == 1;
  const long seconds = f.number(16, 0, kMostNumber, -1, "the seconds left");
  // Unlike in parse_door_sys(), 0 seconds is taken at its word and leaves no time; a blank line
  // keeps the session's minutes.
  if (seconds >= 0) s.minutes_left = clamped_minutes(seconds / 60);
  // WWIV writes "KB" (the keyboard) for the sysop's own logon.
  const bool keyboard = upper(f.line(20)) == "KB";
  const bool local = keyboard || !remote;
  // number() must not see "KB": it would record a fault and the whole file would be refused.
  const long speed = keyboard ? 0 : f.number(20, 0, kMostNumber, 0, "the speed");
  const long port = f.number(21, 0, 255, 0, "the com port");
  set_line(s, local, speed, static_cast<int>(port));
  if (!f.line(22).empty()) s.board_name = f.line(22).substr(0, kBoardNameLength);
  if (!f.line(23).empty()) s.sysop_name = f.line(23).substr(0, kBoardNameLength);
  return finish(f, session, s, 0);
}

DropFileResult parse_sfdoors_dat(std::string_view bytes, DoorSession& session,
                                 const DropFileOptions&) {
  DropText f(bytes);
  DoorSession s = session;
  s.caller_name = f.name(2, "the caller's name");
  const long speed = f.number(5, 0, kMostNumber, 0, "the speed");
  const long port = f.number(6, 0, 255, 0, "the com port");
  // No separate local flag is read here: a speed of 0, or a blank speed line, marks the local
  // caller.
  set_line(s, speed == 0, speed, static_cast<int>(port));
  s.minutes_left = clamped_minutes(f.number(7, 0, kMostNumber, s.minutes_left, "the time left"));
  if (said(f, 10)) set_ansi_only(s, yes(f.line(10)));
  s.security_level =
      static_cast<int32_t>(f.number(11, -kMostNumber, kMostNumber, 0, "the security level"));
  return finish(f, session, s, f.number(24, 0, kMostNode, 0, "the node number"));
}

DropFileResult parse_callinfo_bbs(std::string_view bytes, DoorSession& session,
                                  const DropFileOptions&) {
  DropText f(bytes);
  DoorSession s = session;
  s.caller_name = f.name(1, "the caller's name");
  // The speed is a code: 0 2400, 1 300, 2 1200, 3 9600, 4 19200, 5 the local console.
  // BBSes that came later write codes of their own for faster lines (Synchronet 6 for
  // 38400 and 7 for any other speed): a remote caller of a speed not known here.
  static constexpr long kSpeeds[] = {2400, 300, 1200, 9600, 19200};
  constexpr long kLocal = 5;
  const long code = f.number(2, -kMostNumber, kMostNumber, 0, "the speed code");
  // Guards the table index, as the code may be negative or past the end. Code 3 gives 9600; code 7
  // gives 0, which set_line() replaces with the assumed remote speed; code 5 is outside the table
  // too, but is local and needs no speed.
  const bool known = code >= 0 && code < static_cast<long>(std::size(kSpeeds));
  set_line(s, code == kLocal, known ? kSpeeds[code] : 0, 0);
  s.caller_location = f.line(3);
  s.security_level =
      static_cast<int32_t>(f.number(4, -kMostNumber, kMostNumber, 0, "the security level"));
  s.minutes_left = clamped_minutes(f.number(5, 0, kMostNumber, s.minutes_left, "the time left"));
  if (said(f, 6)) set_ansi_only(s, upper(f.line(6)) == "COLOR");
  set_screen_lines(f, 23, s);
  if (said(f, 30)) s.caller_birth_date = birth_date(f.line(30));
  return finish(f, session, s, f.number(35, 0, kMostNode, 0, "the node number"));
}

}  // namespace kit
