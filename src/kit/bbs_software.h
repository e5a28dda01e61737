// What the BBS packages mean where their drop files say more, or other, than the
// published layouts: each package known by the name it gives itself on DOOR32.SYS's
// fourth line.
#pragma once

#include <string_view>

namespace kit {

enum class BbsPackage { Other, Synchronet, Mystic, Enigma, Wwiv, Magicka };

// What comm type 0 (local, by the layout) means from a package.
enum class CommTypeZero {
  Local,  // the sysop at the BBS's own console
  // Written for every call: Synchronet for every door it runs on Standard I/O.
  Remote,
  // Written for every call, the keyboard logon told by its speed of 0: WWIV 5 in both
  // its Linux modes (stdio, and the socket it names on the command line only).
  LocalWithoutSpeed,
};

struct BbsQuirks {
  BbsPackage package;
  const char* name;  // how the line starts, compared in either case ("" for Other)
  CommTypeZero comm_type_zero;
  // The socket of comm type 2 is the caller's telnet connection. Synchronet's is a
  // socket of its own that carries the caller's bytes with telnet already taken out.
  bool socket_speaks_telnet;
  // Line 9 counts seconds, not minutes (WWIV 5 writes 2700 for 45 minutes).
  bool time_left_in_seconds;
};

// The package whose name the line starts with (blanks before it allowed); Other, with
// the published meanings, for any other.
const BbsQuirks& bbs_quirks(std::string_view door32_line4);

}  // namespace kit
