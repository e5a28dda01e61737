// Running another program on the caller's line (file transfers, other doors).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kit/door_kit.h"

extern char** environ;

namespace kit {
namespace {

// Everything the child needs, built before fork: the child only calls what is safe there.
struct ChildSetup {
  std::string command;
  std::string dir;
  int stdio_fd = -1;
  std::vector<std::string> env_strings;
  std::vector<char*> env;
};

// The door's environment with the door's directory last on PATH, so that a program the
// sysop put beside the door (the transfer program, another door's script) is found by
// its bare name, as the DOS command interpreter found it, without outranking the system's.
std::vector<std::string> child_environment(const std::string& dir) {
  std::vector<std::string> env;
  bool has_path = false;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    if (entry.rfind("PATH=", 0) == 0) {
      has_path = true;
      entry += (entry.size() > 5 ? ":" : "") + dir;
    }
    env.push_back(std::move(entry));
  }
  if (!has_path) env.push_back("PATH=/usr/local/bin:/usr/bin:/bin:" + dir);
  return env;
}

ChildSetup prepare_child(const std::string& command_line, const std::filesystem::path& dir,
                         int stdio_fd) {
  ChildSetup setup;
  setup.command = command_line;
  std::error_code ignored;
  setup.dir = std::filesystem::absolute(dir, ignored).lexically_normal().string();
  setup.stdio_fd = stdio_fd;
  setup.env_strings = child_environment(setup.dir);
  for (std::string& s : setup.env_strings) setup.env.push_back(s.data());
  setup.env.push_back(nullptr);
  return setup;
}

[[noreturn]] void exec_child(const ChildSetup& setup) {
  // The door catches or ignores these; the program it starts gets the usual defaults.
  for (int number : {SIGPIPE, SIGINT, SIGQUIT}) signal(number, SIG_DFL);
  if (setup.stdio_fd >= 0) {
    dup2(setup.stdio_fd, 0);
    dup2(setup.stdio_fd, 1);
    if (setup.stdio_fd > 2) close(setup.stdio_fd);
  }
  if (chdir(setup.dir.c_str()) != 0) _exit(127);
  execle("/bin/sh", "sh", "-c", setup.command.c_str(), static_cast<char*>(nullptr),
         setup.env.data());
  _exit(127);
}

// The child's exit status, 128 + the signal that ended it, -1 when it never ran.
int run_shell(const ChildSetup& setup) {
  // As system() does: a Ctrl-C on the console is for the child, not the end of the door.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_int {
  }, old_quit{};
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  const pid_t child = fork();
  if (child == 0) exec_child(setup);
  int status = 0;
  int result = -1;
  if (child > 0) {
    int waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == child && WIFEXITED(status)) result = WEXITSTATUS(status);
    if (waited == child && WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace

int DoorKit::spawn(const std::string& command_line) {
  ensure_started();
  const ChildSetup setup = prepare_child(command_line, dir, connection_->child_stdio_fd());
  ScreenBuffer saved;
  save_screen(saved);
  flush_line();
  connection_->restore();
  const int status = run_shell(setup);
  connection_->resume();
  // The program drew on the sysop's console, which is then drawn again. A remote
  // caller's screen is left as the program left it: the game draws its next screen there,
  // and a redraw would fall between a RIP caller's file transfers.
  if (connection_->is_local()) restore_screen(saved);
  // The caller was busy with the other program, not idle; the time it took is theirs
  // all the same, as the time limit counts from the clock.
  last_key_ms_ = clock_.millis();
  inactivity_warned_ = false;
  log_.write(clock_.now(), "ran \"" + command_line + "\", status " + std::to_string(status));
  return status;
}

}  // namespace kit
