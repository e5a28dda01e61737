// Runs the built noctra for an end-to-end test: DoorProcess on an 80x25 pseudo-terminal
// rendered by libvterm (the sysop's console, or a BBS that runs doors on a pty), and
// StdioDoor on plain pipes to check the exact bytes a remote caller is sent.
// Both wait in poll() against a real-time deadline and kill the door when they go.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/support/game_dir.h"
#include "e2e/support/terminal_screen.h"

namespace e2e {

// Where the build found libfaketime (its folder is named after the architecture);
// empty when it is not installed.
inline constexpr const char* kFakeTimeLibrary = NOCTRA_FAKETIME_LIBRARY;

struct RunOptions {
  std::vector<std::string> args;                         // after the program name
  std::vector<std::pair<std::string, std::string>> env;  // set in the door's environment
  std::vector<std::string> unset_env = {"TASK", "FAKETIME", "LD_PRELOAD"};
  // When set, the door runs under libfaketime starting at this time, e.g.
  // "@2001-01-05 12:00:00" (local time of the TZ given in env, if any).
  std::string faketime;
  // How many times faster than real time the door's clocks (and its waits) run, under
  // libfaketime; 0 takes the runner's own: StdioDoor 10, so that a remote caller's
  // terminal probes take a fraction of their seconds, DoorProcess 1.
  int clock_speed = 0;
  // StdioDoor: the caller's terminal answers a cursor-position query (ESC [ 6 n) as an
  // ANSI terminal does; off for a plain one. (DoorProcess's terminal answers for itself.)
  bool answers_cursor_query = true;
  int rows = 25;
  int cols = 80;
  bool utf8 = true;  // how the pty's terminal decodes bytes; the local console sends UTF-8
  // The program file to run; empty: a link named noctra in the game directory to the
  // built program, as a sysop installs it beside the game's files.
  std::string program;
  // The door's argv[0]; empty: the program file's path.
  std::string argv0;
  // The directory the door is started in; empty: the game directory.
  std::string start_dir;
  // Descriptors of the test the door gets, each under the number paired with it (a
  // socket as a BBS leaves it open for the door).
  std::vector<std::pair<int, int>> descriptors;
};

// The running door and its output, common to both ways of running it.
class ChildProcess {
 public:
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  virtual ~ChildProcess();

  // Sends keys as the caller would type them.
  void type(std::string_view keys);
  // Reads what the door sends for up to ms milliseconds (returns early at its end).
  void pump(int ms);
  // Waits until these bytes have come since the start (or since the last match of
  // wait_for_output, so a scenario's steps are checked in order).
  ::testing::AssertionResult wait_for_output(std::string_view bytes, double seconds = 10);
  // Everything the door has sent on its output so far.
  const std::string& raw_output() const { return out_; }
  // Waits for the door to end; its exit status (128 + signal when killed), or
  // nullopt when it still runs at the deadline.
  std::optional<int> wait_exit(double seconds = 10);
  bool running();
  pid_t pid() const { return pid_; }

 protected:
  ChildProcess() = default;
  // Builds argv and the environment before forking: nothing allocates in the child.
  struct Prepared {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::string dir;
    std::string program;
    std::vector<std::pair<int, int>> descriptors;
  };
  static std::unique_ptr<Prepared> prepare(const GameDir& dir, const RunOptions& options,
                                           bool on_pty, int default_clock_speed);
  [[noreturn]] static void exec_child(const Prepared& prepared);
  virtual void received(std::string_view bytes) { (void)bytes; }
  // Output descriptors read by pump(); -1 once closed.
  int out_fd_ = -1;
  int err_fd_ = -1;
  int in_fd_ = -1;
  std::string out_;
  std::string err_;
  std::size_t matched_until_ = 0;

 private:
  bool reap(bool block);
  void wait_for_end(int ms) const;
  pid_t pid_ = -1;
  std::optional<int> status_;
  friend class DoorProcess;
  friend class StdioDoor;
};

// The door on a pseudo-terminal of rows x cols, seen through a terminal emulator.
class DoorProcess : public ChildProcess {
 public:
  DoorProcess(const GameDir& dir, RunOptions options = {});

  // Waits until the text is on the screen (or scrolled off it since the last full clear).
  ::testing::AssertionResult wait_for(std::string_view text, double seconds = 10);
  std::string screen_text() const { return screen_.text(); }
  std::string row(int r) const { return screen_.row(r); }
  CellColour cell_colour(int r, int c) const { return screen_.colour(r, c); }
  const TerminalScreen& screen() const { return screen_; }
  // Closes the terminal as a dropped line would: the door gets SIGHUP.
  void hang_up();
  // The terminal window changes size: the door gets SIGWINCH.
  void resize(int rows, int cols);

 private:
  void received(std::string_view bytes) override { screen_.feed(bytes); }
  TerminalScreen screen_;
};

// The door with stdin and stdout as pipes, as a BBS that hands a door the caller on
// fd 0/1 does; stderr is kept apart.
class StdioDoor : public ChildProcess {
 public:
  StdioDoor(const GameDir& dir, RunOptions options = {});
  const std::string& error_output() const { return err_; }
  // Closes the door's input: the caller is gone.
  void hang_up();

 private:
  void received(std::string_view bytes) override;
  bool answers_cursor_query_;
  std::string tail_;  // the end of the last output, for a query split between reads
};

// The options of a run with this command line.
RunOptions with_args(std::vector<std::string> args, RunOptions options = {});
// The options of a run under libfaketime at the given time.
RunOptions at_time(std::string faketime, RunOptions options = {});

}  // namespace e2e
