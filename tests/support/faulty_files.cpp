/*
 * Puts a table of faults in front of the real file calls. A test adds rules with fail; each
 * overridden call that reaches strike is counted by operation and file name, and the first rule
 * covering that count decides its fault. Calls on a descriptor find their name through names_,
 * which open and link_open fill and close clears. With no fault to meet, the call goes on to
 * RealFileSystem; otherwise fail_with sets errno, except that a short write does half the work and
 * a kill throws.
 */
#include "support/faulty_files.h"

#include <fcntl.h>

#include <cerrno>

void FaultyFileSystem::fail(FileOp op, std::string name, int nth, Fault fault, int times) {
  // Stores the range of calls as first and last, both included: nth 3 with times 2 covers calls 3
  // and 4. A negative times is stored as -1, a range with no end.
  rules_.push_back({op, std::move(name), nth, times < 0 ? -1 : nth + times - 1, fault});
}

int FaultyFileSystem::calls(FileOp op, const std::string& name) const {
  const auto found = counts_.find({op, name});
  return found == counts_.end() ? 0 : found->second;
}

const Fault* FaultyFileSystem::strike(FileOp op, const std::string& name) {
  // Counted before the rules are looked at, so a call that fails or is killed still takes its
  // number, and a retry is the next one.
  const int mine = ++counts_[{op, name}];
  const int any = ++counts_[{op, ""}];
  for (const Rule& rule : rules_) {
    if (rule.op != op) continue;
    // A rule with no name goes by the count for the operation, one with a name by that file's own
    // count. Another file's rule gets 0, which is below a first call counted from 1, so it is
    // passed over.
    const int n = rule.name.empty() ? any : rule.name == name ? mine : 0;
    if (n < rule.first || (rule.last >= 0 && n > rule.last)) continue;
    if (rule.fault == Fault::Killed) throw ProcessKilled{};
    // Points into rules_, so it holds only until fail adds another rule; the callers use it at
    // once.
    return &rule.fault;
  }
  return nullptr;
}

const Fault* FaultyFileSystem::strike_fd(FileOp op, int fd) {
  const auto found = names_.find(fd);
  // A descriptor missing from names_ gets an empty name, so only rules for any file can strike it.
  return strike(op, found == names_.end() ? std::string() : found->second);
}

int fail_with(Fault fault) {
  switch (fault) {
    case Fault::IoError:
      errno = EIO;
      break;
    case Fault::Denied:
      errno = EACCES;
      break;
    case Fault::Interrupted:
      errno = EINTR;
      break;
    case Fault::Unsupported:
      errno = EOPNOTSUPP;
      break;
    case Fault::NoSpace:
    case Fault::ShortWrite:
    case Fault::Killed:
      // ShortWrite comes here when there is nothing to halve, or when the call is not a write.
      // strike throws for Killed before its callers get this far.
      errno = ENOSPC;
      break;
  }
  return -1;
}

int FaultyFileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
  const std::string name = path.filename().string();
  if (const Fault* fault = strike(FileOp::Open, name)) return fail_with(*fault);
  // O_RDONLY has no bit to test for, so the flags that write, create or truncate are looked for
  // instead; a plain read still opens.
  if (read_only_ && (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0) {
    return fail_with(Fault::Denied);
  }
  const int fd = RealFileSystem::open(path, flags, mode);
  // The system reuses descriptor numbers, so this replaces whatever name the number had before.
  if (fd >= 0) names_[fd] = name;
  return fd;
}

int FaultyFileSystem::close(int fd) {
  // Looked up before the erase, which drops the name the rules are matched by. A kill throws here,
  // leaving the descriptor open and its name in place.
  const Fault* fault = strike_fd(FileOp::Close, fd);
  names_.erase(fd);
  const int result = RealFileSystem::close(fd);  // a failed close still frees the descriptor
  // The injected errno is set after the real close, which could otherwise overwrite it.
  return fault ? fail_with(*fault) : result;
}

ssize_t FaultyFileSystem::pread(int fd, void* out, std::size_t size, off_t at) {
  if (const Fault* fault = strike_fd(FileOp::Read, fd)) return fail_with(*fault);
  return RealFileSystem::pread(fd, out, size, at);
}

ssize_t FaultyFileSystem::pwrite(int fd, const void* bytes, std::size_t size, off_t at) {
  if (const Fault* fault = strike_fd(FileOp::Write, fd)) {
    // Half of one byte would be a write of nothing, so below 2 bytes the call fails with ENOSPC. A
    // write of 10 bytes puts down 5 and returns 5, and the caller has to carry on from there.
    if (*fault != Fault::ShortWrite || size < 2) return fail_with(*fault);
    return RealFileSystem::pwrite(fd, bytes, size / 2, at);
  }
  return RealFileSystem::pwrite(fd, bytes, size, at);
}

ssize_t FaultyFileSystem::write(int fd, const void* bytes, std::size_t size) {
  // Shares its count with pwrite, so a rule for the second write is met by whichever of the two
  // calls comes second.
  if (const Fault* fault = strike_fd(FileOp::Write, fd)) {
    if (*fault != Fault::ShortWrite || size < 2) return fail_with(*fault);
    return RealFileSystem::write(fd, bytes, size / 2);
  }
  return RealFileSystem::write(fd, bytes, size);
}

int FaultyFileSystem::ftruncate(int fd, off_t size) {
  if (const Fault* fault = strike_fd(FileOp::Truncate, fd)) return fail_with(*fault);
  return RealFileSystem::ftruncate(fd, size);
}

int FaultyFileSystem::fsync(int fd) {
  if (const Fault* fault = strike_fd(FileOp::Sync, fd)) return fail_with(*fault);
  return RealFileSystem::fsync(fd);
}

int FaultyFileSystem::fstat(int fd, struct stat* info) {
  if (const Fault* fault = strike_fd(FileOp::Stat, fd)) return fail_with(*fault);
  return RealFileSystem::fstat(fd, info);
}

int FaultyFileSystem::stat(const std::filesystem::path& path, struct stat* info) {
  if (const Fault* fault = strike(FileOp::Stat, path.filename().string())) {
    return fail_with(*fault);
  }
  return RealFileSystem::stat(path, info);
}

int FaultyFileSystem::fchmod(int fd, mode_t mode) {
  if (const Fault* fault = strike_fd(FileOp::Owner, fd)) return fail_with(*fault);
  return RealFileSystem::fchmod(fd, mode);
}

int FaultyFileSystem::fchown(int fd, uid_t owner, gid_t group) {
  if (const Fault* fault = strike_fd(FileOp::Owner, fd)) return fail_with(*fault);
  return RealFileSystem::fchown(fd, owner, group);
}

int FaultyFileSystem::lock(int fd, int command, struct flock* range) {
  if (const Fault* fault = strike_fd(FileOp::Lock, fd)) return fail_with(*fault);
  return RealFileSystem::lock(fd, command, range);
}

int FaultyFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (read_only_) return fail_with(Fault::Denied);
  if (const Fault* fault = strike(FileOp::Link, to.filename().string())) {
    return fail_with(*fault);
  }
  return RealFileSystem::link(from, to);
}

int FaultyFileSystem::link_open(int fd, const std::filesystem::path& to) {
  if (read_only_) return fail_with(Fault::Denied);
  const std::string name = to.filename().string();
  if (const Fault* fault = strike(FileOp::Link, name)) return fail_with(*fault);
  const int result = RealFileSystem::link_open(fd, to);
  if (result == 0) names_[fd] = name;  // its calls count under its name from now on
  return result;
}

int FaultyFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (read_only_) return fail_with(Fault::Denied);
  // Struck under the new name only. names_ is left alone, so a descriptor opened under the old
  // name goes on counting under that one.
  if (const Fault* fault = strike(FileOp::Rename, to.filename().string())) {
    return fail_with(*fault);
  }
  return RealFileSystem::rename(from, to);
}

int FaultyFileSystem::unlink(const std::filesystem::path& path) {
  if (read_only_) return fail_with(Fault::Denied);
  if (const Fault* fault = strike(FileOp::Unlink, path.filename().string())) {
    return fail_with(*fault);
  }
  return RealFileSystem::unlink(path);
}
