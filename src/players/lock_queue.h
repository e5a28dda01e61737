// The line in which copies wait for a shared file's lock, served in the order they came.
// It lives in a file beside the shared one (NOCTRA.PLQ for NOCTRA.PLR) that is never
// removed, so every copy always queues on the same file: a lock file that its holder
// removes could be waited on by one copy while the next is already made by another.
//
// The file's first eight bytes count the tickets handed out. A copy in line holds an open
// file description's lock on the byte of its ticket (past the file's end, where no data
// lies) until it leaves; its turn comes when no byte of an earlier ticket is held any
// more. It waits in the kernel on the byte of the copy just ahead, which wakes it the
// moment that copy goes, whether it finished, gave up or died, so a waiter neither looks
// again and again nor waits on a dead one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "kit/clock.h"
#include "players/file_system.h"

class LockQueue {
 public:
  enum class Step {
    Done,     // in line (join) or at the front of it (wait_turn)
    Waiting,  // the time given passed, or a signal came: call again after the kit's work
    Failed,   // the drive cannot queue (no locks on it, or the file is unusable)
  };

  LockQueue() = default;
  ~LockQueue() { leave(); }
  LockQueue(const LockQueue&) = delete;
  LockQueue& operator=(const LockQueue&) = delete;

  // Opens the queue file at path, making it when missing with the mode and owner of
  // shared (the file it queues for), so the users of every node can open it. False when
  // it cannot be opened for reading and writing.
  bool open(FileSystem& files, const std::filesystem::path& path,
            const std::filesystem::path& shared);
  // Takes the next ticket; the count is locked only while it is read and written, and
  // waited for up to limit_ms while another copy does that.
  Step join(kit::Clock& clock, int limit_ms);
  // Waits up to limit_ms for every copy that joined earlier to have left.
  Step wait_turn(kit::Clock& clock, int limit_ms);
  // Out of the line (the next copy in it goes on at once); nothing when not in it.
  void leave();
  int64_t ticket() const { return ticket_; }

 private:
  FileSystem* files_ = nullptr;
  int fd_ = -1;
  int64_t ticket_ = -1;
  int64_t ahead_ = -1;  // the ticket waited for next; -1 when none is ahead
};

// The name of name's queue file: its last letter made Q (NOCTRA.PLR: NOCTRA.PLQ).
std::string queue_name(std::string_view name);
