// Running noctra-sysop's commands in the test process, on a TestGame's directory and
// fake clock, and a node that is really running: a child process holding its file.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "players/file_system.h"
#include "support/test_game.h"

struct SysopRun {
  int status;
  std::string out;
  std::string err;
};

// noctra-sysop --dir <t.dir> args..., its game files through files.
SysopRun sysop_run(TestGame& t, std::vector<std::string> args,
                   FileSystem& files = real_file_system());

// A door in another process that has claimed NODEnnnn.DAT and, when slot is 0 or more,
// entered the game at that slot. Ends when the object goes, leaving its file behind as
// a crashed door would.
class RunningNode {
 public:
  RunningNode(const TestGame& t, int16_t node, int slot);
  ~RunningNode();
  RunningNode(const RunningNode&) = delete;
  RunningNode& operator=(const RunningNode&) = delete;

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
};

// Sets the file's modification time this many seconds before now.
void age_file(const TestGame& t, const std::string& name, int seconds);
