// What the BBS packages mean where their drop files say more, or other, than the
// published layouts: each package known by the name it gives itself on DOOR32.SYS's
// fourth line.
#pragma once

#include <string_view>

namespace kit {

enum class BbsPackage { Other, Synchronet, Mystic, Enigma, Wwiv, Magicka };

struct BbsQuirks {
  BbsPackage package;
  const char* name;  // how the line starts, compared in either case ("" for Other)
  // Comm type 0 is the sysop at the BBS's own console. Synchronet writes 0 for every
  // door it runs on Standard I/O, remote callers included.
  bool comm_type_zero_is_local;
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
