/*
 * Passes each file operation on to the system call behind it and leaves errno as the call set it.
 * Opening and locking are repeated here when a signal interrupts them; reads and writes hand back
 * interruptions and short counts, which FileHandle's loop carries on from.
 */
#include "players/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

int RealFileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
  int fd;
  do {
    // A program started by exec does not inherit the descriptor, which would otherwise keep an
    // open file description's lock alive after this process closed it.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int RealFileSystem::close(int fd) {
  // Not repeated on EINTR: Linux has freed the descriptor by then, and its number may already
  // belong to another file.
  return ::close(fd);
}

ssize_t RealFileSystem::pread(int fd, void* out, std::size_t size, off_t at) {
  return ::pread(fd, out, size, at);
}

ssize_t RealFileSystem::pwrite(int fd, const void* bytes, std::size_t size, off_t at) {
  return ::pwrite(fd, bytes, size, at);
}

ssize_t RealFileSystem::write(int fd, const void* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}

int RealFileSystem::ftruncate(int fd, off_t size) {
  return ::ftruncate(fd, size);
}

int RealFileSystem::fsync(int fd) {
  return ::fsync(fd);
}

int RealFileSystem::fstat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}

int RealFileSystem::stat(const std::filesystem::path& path, struct stat* info) {
  return ::stat(path.c_str(), info);
}

int RealFileSystem::fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

int RealFileSystem::fchown(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}

int RealFileSystem::lock(int fd, int command, struct flock* range) {
  int result;
  do {
    // A conflict under a command that does not wait fails with another errno and leaves the loop
    // at once.
    result = ::fcntl(fd, command, range);
  } while (result != 0 && errno == EINTR);
  return result;
}

int RealFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::link(from.c_str(), to.c_str());
}

int RealFileSystem::link_open(int fd, const std::filesystem::path& to) {
  const std::string open_file = "/proc/self/fd/" + std::to_string(fd);
  // The /proc entry is a symbolic link; without the flag linkat would try to link that entry and
  // not the open file.
  return ::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW);
}

int RealFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str());
}

int RealFileSystem::unlink(const std::filesystem::path& path) {
  return ::unlink(path.c_str());
}

FileSystem& real_file_system() {
  // Made at the first call, so a FileHandle built during static initialisation can already point
  // to it.
  static RealFileSystem files;
  return files;
}
