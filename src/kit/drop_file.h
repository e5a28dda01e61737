// The BBS's door information ("drop") files: DOOR32.SYS, DOOR.SYS, DORINFOn.DEF,
// EXITINFO.BBS, CHAIN.TXT, SFDOORS.DAT, CALLINFO.BBS and the sysop's own layout
// (CustomFileName / CustomFileLine), read into the DoorSession facts the door needs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/door_session.h"

namespace kit {

struct DropFileOptions {
  // CallerName Handle: where a file carries both, the handle is the caller's name.
  bool use_handle = false;
  // CustomFileName and the CustomFileLine types in order; empty name: no custom file.
  std::string custom_file;
  std::vector<std::string> custom_lines;
};

struct DropFileResult {
  bool ok = false;
  std::string message;         // why the file could not be used ("line 10: ...")
  int line = 0;                // the line (or byte offset) at fault; 0 when none
  std::filesystem::path file;  // the file read
  int node = 0;                // the node the file names; 0 when its format has none
};

// Each parser reads the bytes of one file. Missing trailing lines keep their defaults;
// a file that names no caller, or holds junk or an impossible number, is refused and
// leaves session untouched.
using DropParser = DropFileResult (*)(std::string_view bytes, DoorSession& session,
                                      const DropFileOptions& options);
DropFileResult parse_door32_sys(std::string_view bytes, DoorSession& session,
                                const DropFileOptions& options = {});
DropFileResult parse_door_sys(std::string_view bytes, DoorSession& session,
                              const DropFileOptions& options = {});
DropFileResult parse_dorinfo(std::string_view bytes, DoorSession& session,
                             const DropFileOptions& options = {});
DropFileResult parse_chain_txt(std::string_view bytes, DoorSession& session,
                               const DropFileOptions& options = {});
DropFileResult parse_sfdoors_dat(std::string_view bytes, DoorSession& session,
                                 const DropFileOptions& options = {});
DropFileResult parse_callinfo_bbs(std::string_view bytes, DoorSession& session,
                                  const DropFileOptions& options = {});
// The binary record; its faults are counted in bytes from the start (line holds the offset).
DropFileResult parse_exitinfo_bbs(std::string_view bytes, DoorSession& session,
                                  const DropFileOptions& options = {});
// The sysop's layout: options.custom_lines gives the meaning of each line in turn.
DropFileResult parse_custom_file(std::string_view bytes, DoorSession& session,
                                 const DropFileOptions& options);

struct DropFormat {
  std::string name;  // as the sysop knows it, upper case; matched in either case
  DropParser parse;
};

// The files looked for, in this order: the custom file when CustomFileName names one,
// DOOR32.SYS (the only one that says how the caller is joined), DOOR.SYS,
// DORINFO<node>.DEF, DORINFO1.DEF, EXITINFO.BBS, CHAIN.TXT, SFDOORS.DAT, CALLINFO.BBS.
std::vector<DropFormat> drop_formats(int node, const DropFileOptions& options);

// Reads the first usable drop file in dir, names matched in either letter case. ok
// false with a message naming every file tried (with its line) when none can be used.
DropFileResult read_drop_file(const std::filesystem::path& dir, int node, DoorSession& session,
                              const DropFileOptions& options = {});

// BBSDir with "{node}" (in either case) replaced by the node number: one line serves
// every node ("/sbbs/node{node}").
std::string with_node_number(std::string dir, int node);

}  // namespace kit
