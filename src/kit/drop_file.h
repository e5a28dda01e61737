// The BBS's door information ("drop") files: DOOR32.SYS, DOOR.SYS, DORINFOn.DEF,
// EXITINFO.BBS, CHAIN.TXT, SFDOORS.DAT, CALLINFO.BBS and the sysop's own layout
// (CustomFileName / CustomFileLine), read into the DoorSession facts the door needs.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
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
  // DropFile: only this file is read, in the format its name says; empty: every format.
  std::string only_file;
  // Why this call cannot use the line a file names ("" when it can). Such a file is
  // passed over for the next, as a file that cannot be read is.
  std::function<std::string(const DoorSession&)> line_problem;
};

struct DropFileResult {
  bool ok = false;
  std::string message;                   // why the file could not be used ("line 10: ...")
  int line = 0;                          // the line (or byte offset) at fault; 0 when none
  std::filesystem::path file;            // the file read
  int node = 0;                          // the node the file names; 0 when its format has none
  std::string chosen_because;            // why this file of those found ("the newest of ...")
  std::vector<std::string> passed_over;  // files found and not used, each with why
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
// DOOR32.SYS (the only one that says how the caller is joined), DOOR.SYS, the DORINFO
// names of the node (dorinfo_names), EXITINFO.BBS, CHAIN.TXT, SFDOORS.DAT, CALLINFO.BBS.
std::vector<DropFormat> drop_formats(int node, const DropFileOptions& options);

// DORINFO<node>.DEF, then for nodes from 10 the names other BBSes give it (the node in
// hexadecimal, DORINFOA.DEF for node 10; 0 for node 10 and a, b ... for 11 to 36),
// then DORINFO1.DEF, which some BBSes write on every node.
std::vector<std::string> dorinfo_names(int node);

// The format of the file the sysop names with DropFile, told by its name (DORINFO
// under any of its names); nullopt when the door reads no file of that name.
std::optional<DropFormat> drop_format_named(const std::string& name,
                                            const DropFileOptions& options);

// Files written within this many seconds of the newest are taken as written for the
// same call; among them the order of drop_formats decides.
inline constexpr int kSameCallSeconds = 2;

// Reads the drop file this call's BBS wrote into dir, names matched in either letter
// case. BBSes leave the files of earlier doors behind, so the files written last come
// first (in the order of drop_formats among themselves), then older ones, newest
// first; the first that can be read, and whose line this call can use, is taken. ok
// false with a message naming every file tried (with its line) when none can be used.
DropFileResult read_drop_file(const std::filesystem::path& dir, int node, DoorSession& session,
                              const DropFileOptions& options = {});

// BBSDir with "{node}" (in either case) replaced by the node number: one line serves
// every node ("/sbbs/node{node}").
std::string with_node_number(std::string dir, int node);

}  // namespace kit
