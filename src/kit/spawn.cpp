// Running another program on the caller's line (file transfers, other doors).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "kit/door_kit.h"

namespace kit {
namespace {

// The child's exit status, 128 + the signal that ended it, -1 when it never ran.
int run_shell(const std::string& command_line) {
  const char* command = command_line.c_str();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The door ignores SIGPIPE; the program it starts should not inherit that.
    signal(SIGPIPE, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int DoorKit::spawn(const std::string& command_line) {
  ensure_started();
  ScreenBuffer saved;
  save_screen(saved);
  connection_->restore();
  const int status = run_shell(command_line);
  connection_->resume();
  restore_screen(saved);
  // The caller was busy with the other program, not idle.
  last_key_ms_ = clock_.millis();
  inactivity_warned_ = false;
  log_.write(clock_.now(), "ran \"" + command_line + "\", status " + std::to_string(status));
  return status;
}

}  // namespace kit
