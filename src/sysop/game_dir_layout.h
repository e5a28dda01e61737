// `noctra-sysop init`: a new game directory laid out from the installed game files, with
// a link to the door (which finds its game directory beside the path it was started by),
// one configuration per node that fits a BBS package, and the set-up to paste into the BBS.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "players/file_system.h"
#include "sysop/bbs_profiles.h"

namespace sysop {

// The door as the BBS runs it: a link to the installed program.
inline constexpr const char* kDoorLink = "noctra";
// For a BBS that gives the bare node number first: turns it into -N<node>.
inline constexpr const char* kStartScript = "noctra.sh";
inline constexpr int kMostNodes = 9999;

struct Installation {
  std::filesystem::path shipped;  // the files every game directory starts from
  std::filesystem::path door;     // the noctra program
};

// What the noctra-sysop at self uses: the files installed beside it (bin/ and
// share/noctra/), or, run from a build directory inside the sources, their gamedir/.
// Nothing when neither holds them; looked then names the places tried.
std::optional<Installation> find_installation(const std::filesystem::path& self,
                                              std::string& looked);

struct LayoutRequest {
  std::filesystem::path dir;
  Installation from;
  const BbsProfile* bbs = nullptr;
  int nodes = 1;
  bool force = false;  // even over a game laid out before (its NOCTRA.PLR never touched)
};

// Every file written takes the directory's owner, group and mode (without write for
// others; the execute bits only for programs), as far as this process may give them.
// Returns noctra-sysop's exit status; what was done goes to out, what went wrong to err.
int lay_out_game_dir(FileSystem& files, const LayoutRequest& request, std::ostream& out,
                     std::ostream& err);

}  // namespace sysop
