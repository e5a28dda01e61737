// The BBS packages `noctra-sysop init` lays a game directory out for: what each node's
// configuration says for that package and the door set-up the sysop pastes into it.
// The facts are the sysop's guide's (docs/sysop-guide.md): change them in both.
#pragma once

#include <span>
#include <string_view>

namespace sysop {

// How the BBS hands the door its node: "-N" and the number on the door's command line,
// or the bare number first, which a start script turns into -N<node>.
enum class NodeArgument { Switch, BareFirst };

struct BbsProfile {
  std::string_view name;   // as --bbs takes it
  std::string_view title;  // as the sysop knows the package
  // Every node's BBSDir ({node} the node number); empty: the configuration has none.
  std::string_view bbs_dir;
  std::string_view why_bbs_dir;  // the comment above it (or in its place)
  // Further lines the package needs in every node's configuration, comments among them;
  // empty when none.
  std::string_view more;
  NodeArgument node;
  std::string_view where;  // where in the BBS's set-up the lines go
  // The lines to paste: {door} is what the BBS runs (the link to the program in the game
  // directory, or the start script), {dir} the game directory; every other brace is the
  // BBS's own.
  std::string_view setup;
};

std::span<const BbsProfile> bbs_profiles();
// nullptr for a name that is none of them.
const BbsProfile* find_bbs_profile(std::string_view name);

}  // namespace sysop
