// The BBS's door information ("drop") files: DOOR32.SYS, DOOR.SYS and DORINFOn.DEF,
// read into the DoorSession facts the door needs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/door_session.h"

namespace kit {

struct DropFileResult {
  bool ok = false;
  std::string message;         // why the file could not be used, naming it
  std::filesystem::path file;  // the file read
  int node = 0;                // the node the file names; 0 when its format has none
};

// Each parser reads the text of one file (CR LF or LF line ends; missing trailing
// lines keep their defaults) into session. A file without a caller's name is refused
// and leaves session untouched.
DropFileResult parse_door32_sys(std::string_view text, DoorSession& session);
DropFileResult parse_door_sys(std::string_view text, DoorSession& session);
DropFileResult parse_dorinfo(std::string_view text, DoorSession& session);

// The names looked for in dir, in this order: DOOR32.SYS (the only one that says how
// the caller is joined), DOOR.SYS, DORINFO<node>.DEF, DORINFO1.DEF; each name also in
// lower case, as Linux BBSes often write it.
std::vector<std::string> drop_file_names(int node);

// Reads the first drop file found in dir. ok false with a message when none is found
// or none of those found can be used.
DropFileResult read_drop_file(const std::filesystem::path& dir, int node, DoorSession& session);

}  // namespace kit
