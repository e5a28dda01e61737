// Finding players for the tool's commands: the whole file read under the lock, and a
// player named by slot, handle or BBS name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "players/player_record.h"
#include "sysop/command.h"

namespace sysop {

// Every whole record of NOCTRA.PLR, read under its lock: 0, or the errno of the open
// that failed (ENOENT: there is no file).
[[nodiscard]] int read_players(Game& game, std::vector<PlayerRecord>& records);
// Says why NOCTRA.PLR could not be opened: that there is none (ENOENT, no game yet), or
// the file error, logged as well; the status to return.
int no_player_file(Command& c, int error);
// The slot that text names: digits are a slot; otherwise a whole handle, else a whole
// BBS name, else a part of one handle, each without regard to case. Says why on c.err when none or
// several match.
std::optional<int64_t> find_player(Command& c, const std::vector<PlayerRecord>& records,
                                   std::string_view text);

}  // namespace sysop
