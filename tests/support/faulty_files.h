// A file system for tests that fails chosen calls the way a full, broken or read-only
// disk does, and otherwise works on the real directory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "players/file_system.h"

// Stat counts stat and fstat; Owner counts fchmod and fchown; Lock the fcntl record locks.
enum class FileOp {
  Open,
  Read,
  Write,
  Truncate,
  Sync,
  Stat,
  Owner,
  Lock,
  Link,
  Rename,
  Unlink,
  Close
};
// ShortWrite writes half of what was asked and reports that; on other calls it is ENOSPC.
// Interrupted is a call a signal broke off before it did anything (EINTR). Killed is a
// copy killed as it makes the call: the call is not made and ProcessKilled is thrown,
// so nothing after it runs but what unwinding runs.
// Unsupported is a drive or a kernel that does not do what was asked (EOPNOTSUPP).
enum class Fault { NoSpace, IoError, Denied, ShortWrite, Interrupted, Killed, Unsupported };

struct ProcessKilled {};

inline constexpr int kEveryCallAfter = -1;

// One row of a fault table: the first call of op on file fails, and times-1 after it.
struct FirstCallFault {
  const char* name;
  FileOp op;
  const char* file;
  Fault fault;
  int times = 1;
};

class FaultyFileSystem : public RealFileSystem {
 public:
  // From the nth call (counting from 1) of op on the file called name (its last path
  // part; "" for any file), that call and times-1 after it fail with fault. A rename
  // counts under the name it gives.
  void fail(FileOp op, std::string name, int nth, Fault fault, int times = 1);
  void fail(const FirstCallFault& row) { fail(row.op, row.file, 1, row.fault, row.times); }
  // A game directory nobody may write in: every open for writing, every new name and
  // every removal fails with EACCES from now on.
  void make_read_only() { read_only_ = true; }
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
  int stat(const std::filesystem::path& path, struct stat* info) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int lock(int fd, int command, struct flock* range) override;
  int link(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int link_open(int fd, const std::filesystem::path& to) override;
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
  bool read_only_ = false;
};

// Sets errno for fault and returns -1, the way a failed call reports.
int fail_with(Fault fault);
