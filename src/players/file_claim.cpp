// Holding a file of the game directory: an open file description's lock marks the
// running copy, so the kernel lets go of it however the copy ends, a kill or a crash
// included.
#include "players/file_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace {

// Tries in a row before a claim gives up on a file that keeps changing under it.
constexpr int kClaimTries = 8;

struct flock whole_file(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}

// Open file description locks: held per opened file, not per process, and tested
// without being taken, so looking at a node never disturbs its claim.
bool try_lock(FileSystem& files, int fd) {
  struct flock range = whole_file(F_WRLCK);
  return files.lock(fd, F_OFD_SETLK, &range) == 0;
}

// Whether path still names the file open on fd (it may have been removed or replaced).
bool names_file(FileSystem& files, const std::filesystem::path& path, int fd) {
  struct stat named {};
  struct stat held {};
  return files.stat(path, &named) == 0 && files.fstat(fd, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

int open_file(FileSystem& files, const std::filesystem::path& path, int flags) {
  return files.open(path, flags, 0644);
}

// A new file in path's directory that has no name yet and is locked already: given its
// name, it is never seen unlocked. -1 where the drive makes no such files.
int create_unnamed(FileSystem& files, const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  const int fd = open_file(files, dir, O_RDWR | O_TMPFILE);
  if (fd >= 0) try_lock(files, fd);  // a new file nobody else has open: this cannot fail
  return fd;
}

// The same made under a name of its own and then linked: -1 with errno EEXIST when the
// name is taken.
int create_named_locked(FileSystem& files, const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += "." + std::to_string(::getpid());
  int fd = open_file(files, temp, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0 && errno == EEXIST) {  // left by an earlier copy that had this process number
    files.unlink(temp);
    fd = open_file(files, temp, O_RDWR | O_CREAT | O_EXCL);
  }
  if (fd < 0) return -1;
  try_lock(files, fd);
  const bool linked = files.link(temp, path) == 0;
  const int error = errno;
  files.unlink(temp);
  if (linked) return fd;
  files.close(fd);
  if (error == EEXIST) {
    errno = EEXIST;
    return -1;
  }
  // A file system without hard links: an exclusive create, locked right after.
  const int direct = open_file(files, path, O_RDWR | O_CREAT | O_EXCL);
  if (direct >= 0) try_lock(files, direct);
  return direct;
}

// A new file at path that carries the lock before it carries the name, so no other copy
// can ever see it unlocked and take it for a stale one; ready, when it holds one, is the
// nameless file to use. -1 with errno EEXIST when the name is taken (ready is then kept
// for the next try), or with the reason it could not be made.
int create_locked(FileSystem& files, const std::filesystem::path& path, int& ready) {
  if (ready < 0) {
    ready = create_unnamed(files, path);
    // Only a drive or a kernel that cannot make them is worth the older way.
    if (ready < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
  if (ready >= 0) {
    if (files.link_open(ready, path) == 0) return std::exchange(ready, -1);
    if (errno == EEXIST) return -1;
    // No /proc, a drive without hard links, or another failure that the older way then
    // meets and names itself.
    files.close(std::exchange(ready, -1));
  }
  return create_named_locked(files, path);
}

}  // namespace

FileClaim::FileClaim(FileClaim&& other) noexcept
    : files_(other.files_),
      fd_(std::exchange(other.fd_, -1)),
      ready_fd_(std::exchange(other.ready_fd_, -1)),
      error_(other.error_),
      named_(std::exchange(other.named_, false)),
      path_(std::move(other.path_)) {}

FileClaim::~FileClaim() {
  release();
  if (ready_fd_ >= 0) files_->close(ready_fd_);
}

FileClaim& FileClaim::operator=(FileClaim&& other) noexcept {
  if (this != &other) {
    release();
    if (ready_fd_ >= 0) files_->close(ready_fd_);
    files_ = other.files_;
    fd_ = std::exchange(other.fd_, -1);
    ready_fd_ = std::exchange(other.ready_fd_, -1);
    error_ = other.error_;
    named_ = std::exchange(other.named_, false);
    path_ = std::move(other.path_);
  }
  return *this;
}

void FileClaim::prepare(FileSystem& files) {
  if (ready_fd_ >= 0 || fd_ >= 0 || path_.empty()) return;
  files_ = &files;
  ready_fd_ = create_unnamed(files, path_);
}

FileClaim::Outcome FileClaim::claim(FileSystem& files, const std::filesystem::path& path) {
  release();
  if (files_ != &files && ready_fd_ >= 0) files_->close(std::exchange(ready_fd_, -1));
  files_ = &files;
  error_ = 0;
  for (int tries = 0; tries < kClaimTries; ++tries) {
    const int made = create_locked(files, path, ready_fd_);
    if (made >= 0) {
      fd_ = made;
      path_ = path;
      named_ = true;
      return Outcome::Claimed;
    }
    if (errno != EEXIST) break;
    const int fd = open_file(files, path, O_RDWR);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // its copy ended meanwhile: the name is free again
      error_ = errno;
      const int look = open_file(files, path, O_RDONLY);
      const bool running = look >= 0 && held_by_running_copy(files, look);
      if (look >= 0) files.close(look);
      return running ? Outcome::HeldByOther : Outcome::Stuck;
    }
    const bool locked = try_lock(files, fd);
    if (!names_file(files, path, fd)) {  // removed or replaced while we looked: look again
      files.close(fd);
      continue;
    }
    if (!locked) {
      files.close(fd);
      return Outcome::HeldByOther;
    }
    // Ours now; the slot it names belonged to the copy that died.
    (void)files.ftruncate(fd, 0);
    fd_ = fd;
    path_ = path;
    named_ = true;
    return Outcome::TakenOver;
  }
  if (error_ == 0) error_ = errno;
  return Outcome::NotCreated;
}

bool FileClaim::write(std::string_view text) {
  if (fd_ < 0) return false;
  // Rewritten in place: the descriptor carries the lock that marks this copy running.
  const auto length = static_cast<ssize_t>(text.size());
  return files_->pwrite(fd_, text.data(), text.size(), 0) == length &&
         files_->ftruncate(fd_, length) == 0;
}

std::optional<std::time_t> FileClaim::stamp() {
  if (fd_ < 0) return std::nullopt;
  char text[32];
  const ssize_t length = files_->pread(fd_, text, sizeof text, 0);
  struct stat info {};
  if (length <= 0 || files_->pwrite(fd_, text, static_cast<std::size_t>(length), 0) != length ||
      files_->fstat(fd_, &info) != 0) {
    return std::nullopt;
  }
  return info.st_mtime;
}

void FileClaim::remove_name() {
  if (fd_ < 0 || !named_) return;
  // Removed while still locked, so no other copy takes over a file about to vanish; and
  // only when the name is still ours (a sysop may have deleted it and another copy begun).
  if (names_file(*files_, path_, fd_)) files_->unlink(path_);
  named_ = false;
}

void FileClaim::release() {
  if (fd_ < 0) return;
  remove_name();
  files_->close(fd_);
  fd_ = -1;
}

bool held_by_running_copy(FileSystem& files, int fd) {
  struct flock range = whole_file(F_WRLCK);
  if (files.lock(fd, F_OFD_GETLK, &range) != 0) return false;
  return range.l_type != F_UNLCK;
}

bool remove_if_stale(FileSystem& files, const std::filesystem::path& path) {
  FileClaim claim;
  const bool stale = claim.claim(files, path) == FileClaim::Outcome::TakenOver;
  claim.release();  // removes the file, which is no running copy's
  return stale;
}
