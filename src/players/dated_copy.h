// A dated copy of the player file, kept before a change that removes players wholesale
// (the sysop's reset, a maintenance that removes more than half of the records), so a
// sysop can always go back.
#pragma once

#include <optional>
#include <string>

struct Game;
class FileHandle;

// Copies every byte of the open player file, a partly written last record included,
// into a new NOCTRA-YYYY-MM-DD.PLR of the game directory (-2, -3, ... when that name is
// taken: a copy is never overwritten), on disk before this returns. Its name, or
// nothing with why saying what failed.
std::optional<std::string> keep_dated_copy(Game& game, const FileHandle& file, std::string& why);
