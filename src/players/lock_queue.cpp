#include "players/lock_queue.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "kit/coding.h"

namespace {

constexpr off_t kCountBytes = 8;
// Ticket t is the byte at kCountBytes + t. A count no run of the game could reach is a
// damaged file: the count starts again (the lock file still keeps the holders apart).
constexpr int64_t kMostTickets = int64_t{1} << 60;

struct flock range_of(short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return range;
}

bool lock_now(FileSystem& files, int fd, short type, off_t start, off_t length) {
  struct flock range = range_of(type, start, length);
  return files.lock(fd, F_OFD_SETLK, &range) == 0;
}

// A wait that did not end in the lock: only the time passing (or a signal) is worth
// waiting on again.
LockQueue::Step not_taken() {
  return errno == EINTR ? LockQueue::Step::Waiting : LockQueue::Step::Failed;
}

}  // namespace

std::string queue_name(std::string_view name) {
  std::string queue(name);
  if (!queue.empty()) queue.back() = 'Q';
  return queue;
}

bool LockQueue::open(FileSystem& files, const std::filesystem::path& path,
                     const std::filesystem::path& shared) {
  leave();
  files_ = &files;
  fd_ = files.open(path, O_RDWR, 0644);
  if (fd_ >= 0 || errno != ENOENT) return fd_ >= 0;
  fd_ = files.open(path, O_RDWR | O_CREAT | O_EXCL, 0644);
  if (fd_ < 0 && errno == EEXIST) fd_ = files.open(path, O_RDWR, 0644);  // made meanwhile
  if (fd_ < 0) return false;
  struct stat info {};
  if (files.stat(shared, &info) == 0) {
    if (files.fchown(fd_, info.st_uid, info.st_gid) != 0) {
      (void)files.fchown(fd_, static_cast<uid_t>(-1), info.st_gid);
    }
    (void)files.fchmod(fd_, info.st_mode & 0666);
  }
  return true;
}

LockQueue::Step LockQueue::join(kit::Clock& clock, int limit_ms) {
  if (fd_ < 0) return Step::Failed;
  if (ticket_ >= 0) return Step::Done;
  struct flock count_range = range_of(F_WRLCK, 0, kCountBytes);
  if (!clock.wait_for_lock(fd_, count_range, limit_ms)) return not_taken();
  unsigned char count[kCountBytes] = {};
  const ssize_t read = files_->pread(fd_, count, sizeof count, 0);
  int64_t ticket = read == kCountBytes ? kit::get_le<int64_t>(count) : 0;
  if (ticket < 0 || ticket >= kMostTickets) ticket = 0;
  kit::put_le<int64_t>(count, ticket + 1);
  // The ticket's byte is taken before the count is let go, so no copy that counts after
  // this one can find the line ahead of it empty.
  const bool counted = read >= 0 && files_->pwrite(fd_, count, sizeof count, 0) == kCountBytes &&
                       lock_now(*files_, fd_, F_WRLCK, kCountBytes + ticket, 1);
  lock_now(*files_, fd_, F_UNLCK, 0, kCountBytes);
  if (!counted) return Step::Failed;
  ticket_ = ticket;
  ahead_ = ticket - 1;
  return Step::Done;
}

LockQueue::Step LockQueue::wait_turn(kit::Clock& clock, int limit_ms) {
  if (ticket_ < 0) return Step::Failed;
  // Each copy waits on the one just ahead of it alone, so a copy that lets go wakes one
  // waiter, not the whole line. When the one ahead has gone, any copy still ahead of it
  // (the one ahead gave up or died before its turn) is waited for next.
  while (ahead_ >= 0) {
    struct flock one = range_of(F_RDLCK, kCountBytes + ahead_, 1);
    if (!clock.wait_for_lock(fd_, one, limit_ms)) return not_taken();
    lock_now(*files_, fd_, F_UNLCK, kCountBytes + ahead_, 1);
    // Every earlier ticket, not only those before the one that went: the kernel names
    // one copy still in line, wherever it stands.
    struct flock rest = range_of(F_RDLCK, kCountBytes, ticket_);
    if (files_->lock(fd_, F_OFD_GETLK, &rest) != 0) return Step::Failed;
    ahead_ = rest.l_type == F_UNLCK ? -1 : rest.l_start - kCountBytes;
  }
  return Step::Done;
}

void LockQueue::leave() {
  if (fd_ < 0) return;
  files_->close(fd_);  // every lock of this description goes with it
  fd_ = -1;
  ticket_ = -1;
  ahead_ = -1;
}
