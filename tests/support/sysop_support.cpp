#include "support/sysop_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <sstream>

#include "kit/connection.h"
#include "kit/door_kit.h"
#include "players/node_claim.h"
#include "players/presence.h"
#include "sysop/sysop.h"

SysopRun sysop_run(TestGame& t, std::vector<std::string> args, FileSystem& files) {
  args.insert(args.begin(), {"--dir", t.dir.string()});
  std::ostringstream out;
  std::ostringstream err;
  const int status = sysop::run(args, t.clock, out, err, files);
  return {status, out.str(), err.str()};
}

RunningNode::RunningNode(const TestGame& t, int16_t node, int slot) {
  int ready[2];
  int release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only its own two pipe ends: a write end of another node's pipe held here would
    // keep that node from ever seeing its release.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != ready[1] && fd != release[0]) ::close(fd);
    }
    // The door's own claim and entry, so the file is held however the door holds it.
    kit::FakeClock clock;
    kit::DoorKit door(clock);
    door.use_connection(std::make_unique<kit::ScriptedConnection>());
    door.dir = t.dir;
    door.settings.read_door_information = false;
    door.config.disable_logging = true;
    door.init();
    Game game(door);
    game.dir = t.dir;
    game.node_number = node;
    claim_node(game);
    if (slot >= 0) write_presence(game, static_cast<int16_t>(slot));
    if (::write(ready[1], "r", 1) < 0) ::_exit(1);
    char c;
    while (::read(release[0], &c, 1) > 0) {
    }
    ::_exit(0);  // as a crash would: the file stays, no longer held
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c;
  (void)::read(ready[0], &c, 1);  // the file is held from here on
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
