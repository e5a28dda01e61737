#include "support/sysop_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <sstream>

#include "players/presence.h"
#include "sysop/sysop.h"

SysopRun sysop_run(TestGame& t, std::vector<std::string> args) {
  args.insert(args.begin(), {"--dir", t.dir.string()});
  std::ostringstream out;
  std::ostringstream err;
  const int status = sysop::run(args, t.clock, out, err);
  return {status, out.str(), err.str()};
}

RunningNode::RunningNode(const TestGame& t, int16_t node, int slot) {
  int ready[2];
  int release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
  const std::string path = t.path(presence_file_name(node)).string();
  char content[16];
  std::snprintf(content, sizeof content, "%d", slot);
  const std::string text = slot >= 0 ? content : "";
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only its own two pipe ends: a write end of another node's pipe held here would
    // keep that node from ever seeing its release.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != ready[1] && fd != release[0]) ::close(fd);
    }
    // As claim_node and the entry into the game leave it: created, locked, the slot in it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ::flock(fd, LOCK_EX);
    if (::write(fd, text.data(), text.size()) < 0) ::_exit(1);
    if (::write(ready[1], "r", 1) < 0) ::_exit(1);
    char c;
    while (::read(release[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c;
  (void)::read(ready[0], &c, 1);  // the lock is held from here on
  ::close(ready[0]);
  release_fd_ = release[1];
}

RunningNode::~RunningNode() {
  if (release_fd_ >= 0) ::close(release_fd_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

void age_file(const TestGame& t, const std::string& name, int seconds) {
  const std::time_t then = std::time(nullptr) - seconds;
  struct timespec times[2] = {{then, 0}, {then, 0}};
  ::utimensat(AT_FDCWD, t.path(name).c_str(), times, 0);
}
