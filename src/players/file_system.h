// The file operations the game performs in its directory, behind one interface, so
// that tests can make any of them fail the way a full or broken disk does.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>

// Each call behaves as the system call of its name: -1 (or a short count) with errno set.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const std::filesystem::path& path, int flags, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual ssize_t pread(int fd, void* out, std::size_t size, off_t at) = 0;
  virtual ssize_t pwrite(int fd, const void* bytes, std::size_t size, off_t at) = 0;
  virtual ssize_t write(int fd, const void* bytes, std::size_t size) = 0;
  virtual int ftruncate(int fd, off_t size) = 0;
  virtual int fsync(int fd) = 0;
  virtual int fstat(int fd, struct stat* info) = 0;
  virtual int stat(const std::filesystem::path& path, struct stat* info) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
  // fcntl with a record-lock command (F_OFD_SETLK, F_OFD_GETLK, ...).
  virtual int lock(int fd, int command, struct flock* range) = 0;
  virtual int link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Gives the file open on fd, made without a name (O_TMPFILE), the name to: linkat of
  // /proc/self/fd/N. EEXIST when the name is taken.
  virtual int link_open(int fd, const std::filesystem::path& to) = 0;
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int unlink(const std::filesystem::path& path) = 0;
};

// The system's own calls, retried on EINTR where that is safe.
class RealFileSystem : public FileSystem {
 public:
  int open(const std::filesystem::path& path, int flags, mode_t mode) override;
  int close(int fd) override;
  ssize_t pread(int fd, void* out, std::size_t size, off_t at) override;
  ssize_t pwrite(int fd, const void* bytes, std::size_t size, off_t at) override;
  ssize_t write(int fd, const void* bytes, std::size_t size) override;
  int ftruncate(int fd, off_t size) override;
  int fsync(int fd) override;
  int fstat(int fd, struct stat* info) override;
  int stat(const std::filesystem::path& path, struct stat* info) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int lock(int fd, int command, struct flock* range) override;
  int link(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int link_open(int fd, const std::filesystem::path& to) override;
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int unlink(const std::filesystem::path& path) override;
};

// The one the program uses.
FileSystem& real_file_system();
