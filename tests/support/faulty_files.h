// A file system for tests that fails chosen calls the way a full, broken or read-only
// disk does, and otherwise works on the real directory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "players/file_system.h"

enum class FileOp { Open, Read, Write, Truncate, Sync, Stat, Lock, Rename, Unlink, Close };
// ShortWrite writes half of what was asked and reports that; on other calls it is ENOSPC.
enum class Fault { NoSpace, IoError, Denied, ShortWrite };

inline constexpr int kEveryCallAfter = -1;

class FaultyFileSystem : public RealFileSystem {
 public:
  // From the nth call (counting from 1) of op on the file called name (its last path
  // part; "" for any file), that call and times-1 after it fail with fault. A rename
  // counts under the name it gives.
  void fail(FileOp op, std::string name, int nth, Fault fault, int times = 1);
  // Calls of op on name made so far, failed ones included.
  int calls(FileOp op, const std::string& name) const;

  int open(const std::filesystem::path& path, int flags, mode_t mode) override;
  int close(int fd) override;
  ssize_t pread(int fd, void* out, std::size_t size, off_t at) override;
  ssize_t pwrite(int fd, const void* bytes, std::size_t size, off_t at) override;
  ssize_t write(int fd, const void* bytes, std::size_t size) override;
  int ftruncate(int fd, off_t size) override;
  int fsync(int fd) override;
  int fstat(int fd, struct stat* info) override;
  int flock(int fd, int operation) override;
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int unlink(const std::filesystem::path& path) override;

 private:
  struct Rule {
    FileOp op;
    std::string name;
    int first;
    int last;  // -1: no end
    Fault fault;
  };
  // Counts the call; the fault it is to meet, if any.
  const Fault* strike(FileOp op, const std::string& name);
  const Fault* strike_fd(FileOp op, int fd);
  std::vector<Rule> rules_;
  std::map<std::pair<FileOp, std::string>, int> counts_;
  std::map<int, std::string> names_;  // open descriptors and their file names
};

// Sets errno for fault and returns -1, the way a failed call reports.
int fail_with(Fault fault);
