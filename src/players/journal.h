// Several records of NOCTRA.PLR changed as one update, also across a crash: the new
// records go first into a journal beside the file (NOCTRA.JNL, written whole under a
// temporary name, put on disk and then renamed into place), then into the file at their
// slots, and then the journal goes. Whoever takes the player file's lock next and finds
// a journal writes its records first, so a copy killed between two writes leaves both
// records as they were to be, never one of them alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "players/file_failure.h"
#include "players/file_handle.h"
#include "players/player_record.h"

struct Game;

inline constexpr std::string_view kJournalFile = "NOCTRA.JNL";

struct SlotWrite {
  int16_t slot;
  PlayerRecord record;
};

// Under the player file's lock, on the file open for reading and writing: writes each
// record at its slot, all as one update. The slots hold records already. A failure says
// what failed; nothing was then written (a write that failed partway is taken back), or,
// when even that could not be done, the journal stays for the next holder of the lock
// to finish (the log says which).
[[nodiscard]] std::optional<FileFailure> write_together(Game& game, const FileHandle& file,
                                                        std::span<const SlotWrite> writes);

// Under the player file's lock, before anything else is read or written: finishes and
// removes the journal of an update its copy did not live to finish, and logs that it
// did. A failure when there is one that cannot be finished or removed: the player file
// must not be used until it is.
[[nodiscard]] std::optional<FileFailure> finish_journal(Game& game);
