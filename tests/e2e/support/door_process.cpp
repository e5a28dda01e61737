/*
 * Starts the door as a child process, types keys to it and collects its output until a test has
 * what it waits for or a deadline passes. A constructor calls prepare(), forks, and lets
 * exec_child() replace the child while the parent keeps the descriptors. pump() reads the output:
 * it appends to out_ or err_ and hands standard output to received(), which draws it on the
 * emulated screen or answers cursor queries through type(). The waiting methods alternate a check
 * with a short pump(). reap() stores the exit status once in status_, which tells the destructor
 * whether there is still a process to kill.
 */
#include "e2e/support/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace e2e {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// The steady clock keeps a change of the system time from stretching or cutting a wait. Fractions
// count to the millisecond: 2.5 seconds become 2500 ms.
Deadline deadline_after(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// Never negative, because poll() takes a negative timeout as "wait for ever". Less than a whole
// millisecond left counts as 0, which the callers treat as expired.
int ms_until(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

bool has_key(const std::vector<std::pair<std::string, std::string>>& env, std::string_view key) {
  for (const auto& [k, v] : env)
    if (k == key) return true;
  return false;
}

// Makes the text of bytes readable in a failure message.
std::string printable(std::string_view bytes) {
  std::string out;
  // Read as unsigned so that %02x prints two digits for high bytes: 0xc3 gives \xc3, and a bell
  // (7) gives \x07. A newline is shown as \n and also breaks the line.
  for (unsigned char c : bytes) {
    if (c == '\x1b')
      out += "\\e";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n\n";
    else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else
      out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace

ChildProcess::~ChildProcess() {
  // Every run is also a sanitizer run when the door was built with them.
  for (const std::string* text : {&out_, &err_}) {
    for (const char* mark : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"}) {
      if (text->find(mark) != std::string::npos)
        ADD_FAILURE() << "the door reported a sanitizer fault:\n" << *text;
    }
  }
  // A derived constructor that throws still runs this destructor, with pid_ at -1 if nothing was
  // forked; kill() with -1 would signal every process it may reach. Once status_ is set the pid
  // has been reaped and may belong to another process.
  if (pid_ > 0 && !status_) {
    ::kill(-pid_, SIGKILL);  // the door leads its own process group
    ::kill(pid_, SIGKILL);
    // Blocking is fine after SIGKILL, and collecting the status leaves no zombie behind.
    reap(true);
  }
  // On a pty, in_fd_ and out_fd_ are the same descriptor, so the shared one is skipped here and
  // closed once below.
  for (int fd : {out_fd_, err_fd_, in_fd_})
    if (fd >= 0 && fd != out_fd_) ::close(fd);
  if (out_fd_ >= 0) ::close(out_fd_);
}

// Settles program, arguments and environment in the parent. A value given in options.env wins over
// the TERM and UBSAN_OPTIONS defaults and over the inherited environment.
std::unique_ptr<ChildProcess::Prepared> ChildProcess::prepare(const GameDir& dir,
                                                              const RunOptions& options,
                                                              bool on_pty,
                                                              int default_clock_speed) {
  auto p = std::make_unique<Prepared>();
  p->dir = options.start_dir.empty() ? dir.path().string() : options.start_dir;
  p->program = options.program;
  if (p->program.empty()) {
    // The link itself is examined, not its target, so a second door in the same directory reuses
    // it instead of failing to create it again. The error code keeps a missing link from throwing.
    const std::filesystem::path link = dir.path("noctra");
    std::error_code absent;
    if (!std::filesystem::exists(std::filesystem::symlink_status(link, absent)))
      std::filesystem::create_symlink(NOCTRA_BINARY, link);
    p->program = link.string();
  }
  p->descriptors = options.descriptors;
  std::vector<std::pair<std::string, std::string>> env = options.env;
  if (on_pty && !has_key(env, "TERM")) env.emplace_back("TERM", "xterm");
  // Under the sanitizers a fault must end the door visibly, not scroll past on its screen.
  if (!has_key(env, "UBSAN_OPTIONS"))
    env.emplace_back("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1");
  const bool have_faketime = !std::string_view(kFakeTimeLibrary).empty();
  if (!options.faketime.empty() && !have_faketime)
    throw std::runtime_error("libfaketime was not found when the tests were configured");
  // Without libfaketime a faster clock is only a shorter test: the door runs in real time.
  int speed = options.clock_speed > 0 ? options.clock_speed : default_clock_speed;
  if (!have_faketime) speed = 1;
  // The FAKETIME text joins a start and a rate: no start time at speed 10 gives "+0 x10", while a
  // fixed start at speed 1 is passed unchanged.
  if (!options.faketime.empty() || speed > 1) {
    env.emplace_back("LD_PRELOAD", kFakeTimeLibrary);
    std::string faketime = options.faketime.empty() ? "+0" : options.faketime;
    if (speed > 1) faketime += " x" + std::to_string(speed);
    env.emplace_back("FAKETIME", faketime);
    // The tick counter measures elapsed time: moved only when time runs faster, so that
    // it keeps pace with the waits.
    if (speed <= 1) env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    // AddressSanitizer stops a program at startup when another library is preloaded ahead of its
    // runtime, so that check is turned off. Inherited options are kept in front: "detect_leaks=0"
    // becomes "detect_leaks=0:verify_asan_link_order=0".
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
    env.emplace_back("ASAN_OPTIONS", asan);
  }
  // An inherited variable is left out when unset_env names it or env sets it. Otherwise the block
  // would hold the name twice, and getenv() usually finds the first one, the inherited value.
  // LD_PRELOAD is dropped here by default, yet the one added above still gets through.
  auto dropped = [&](std::string_view entry) {
    const std::string_view key = entry.substr(0, entry.find('='));
    for (const auto& u : options.unset_env)
      if (key == u) return true;
    return has_key(env, key);
  };
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e)
    if (!dropped(*e)) env_strings.emplace_back(*e);
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);

  p->strings.push_back(options.argv0.empty() ? p->program : options.argv0);
  for (const auto& a : options.args) p->strings.push_back(a);
  // Marks where arguments end and environment begins in strings: with the single argument -N1 it
  // is 2, so entries 0 and 1 go to argv and the rest to envp.
  const std::size_t argc = p->strings.size();
  for (auto& s : env_strings) p->strings.push_back(std::move(s));
  // Pointers are taken only after the last push_back. Short strings keep their characters inside
  // the string object, so growing the vector later would leave these pointers dangling. Both
  // arrays end in a null pointer, as execve() requires.
  for (std::size_t i = 0; i < argc; ++i) p->argv.push_back(p->strings[i].data());
  p->argv.push_back(nullptr);
  for (std::size_t i = argc; i < p->strings.size(); ++i) p->envp.push_back(p->strings[i].data());
  p->envp.push_back(nullptr);
  return p;
}

// Runs in the forked child and never returns. It leaves through _exit() so that the test's exit
// handlers and buffered output are not run a second time; 125 means a descriptor failed, 126 the
// directory and 127 the exec.
void ChildProcess::exec_child(const Prepared& p) {
  ::signal(SIGPIPE, SIG_DFL);  // the test ignores it; the door must not inherit that
  for (const auto& [from, to] : p.descriptors) {
    // dup2() onto the same number does nothing and would leave close-on-exec set, so that case
    // clears the flag itself. A real dup2() copy starts without it.
    if (from == to ? ::fcntl(from, F_SETFD, 0) != 0 : ::dup2(from, to) != to) ::_exit(125);
  }
  if (::chdir(p.dir.c_str()) != 0) ::_exit(126);
  ::execve(p.program.c_str(), p.argv.data(), p.envp.data());
  ::_exit(127);
}

void ChildProcess::type(std::string_view keys) {
  // write() may take only part of the keys, so the rest is sent on the next turn. With in_fd_ at
  // -1 the keys are dropped silently.
  while (!keys.empty() && in_fd_ >= 0) {
    ssize_t n = ::write(in_fd_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the door has gone; what it printed is still there to check
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ChildProcess::pump(int ms) {
  const Deadline deadline = deadline_after(ms / 1000.0);
  bool first = true;
  while (out_fd_ >= 0 || err_fd_ >= 0) {
    pollfd fds[2];
    int count = 0;
    if (out_fd_ >= 0) fds[count++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0) fds[count++] = {err_fd_, POLLIN, 0};
    // Only the first poll may wait. Later ones take what is already there, so pump() returns soon
    // after output pauses instead of using up its whole time.
    const int wait = first ? ms_until(deadline) : 0;
    first = false;
    const int ready = ::poll(fds, static_cast<nfds_t>(count), wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    for (int i = 0; i < count; ++i) {
      // A hang-up or error is read as well, since the read() that fails or returns 0 is what
      // closes the descriptor below.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // end of output (a pty master reports EIO once the door is gone)
        ::close(fds[i].fd);
        if (fds[i].fd == out_fd_) {
          // The pty's descriptor has just been closed for both directions; forgetting it here
          // stops type() from writing to a number that may be reused.
          if (in_fd_ == out_fd_) in_fd_ = -1;
          out_fd_ = -1;
        } else {
          err_fd_ = -1;
        }
        continue;
      }
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      if (fds[i].fd == out_fd_) {
        out_.append(bytes);
        // Called after the append, so out_ already holds these bytes when an override reacts to
        // them.
        received(bytes);
      } else {
        err_.append(bytes);
      }
    }
  }
}

::testing::AssertionResult ChildProcess::wait_for_output(std::string_view bytes, double seconds) {
  const Deadline deadline = deadline_after(seconds);
  while (true) {
    // Searched before the deadline is looked at, so output that is already here matches even with
    // no time left. The search starts after the previous match: waiting twice for "More..." needs
    // two of them.
    const auto at = out_.find(bytes, matched_until_);
    if (at != std::string::npos) {
      matched_until_ = at + bytes.size();
      return ::testing::AssertionSuccess();
    }
    // A closed output alone is not the end; the process must also have exited.
    if (ms_until(deadline) == 0 || (out_fd_ < 0 && !running()))
      return ::testing::AssertionFailure()
             << "never sent: " << printable(bytes) << "\n--- output after the last match:\n"
             << printable(std::string_view(out_).substr(matched_until_)) << "\n--- stderr:\n"
             << err_;
    pump(std::min(ms_until(deadline), 100));
  }
}

bool ChildProcess::reap(bool block) {
  // waitpid() can deliver the status only once, so the stored one answers later calls.
  if (status_) return true;
  int status = 0;
  pid_t r;
  do r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  // A door killed by SIGKILL (9) gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Waits up to ms for the child to end, in poll() on a descriptor of the process that
// turns readable when it does.
void ChildProcess::wait_for_end(int ms) const {
  // Without a process descriptor, poll() just sleeps for at most 5 ms and wait_exit() checks
  // again.
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  pollfd ended{process, POLLIN, 0};
  ::poll(&ended, process >= 0 ? 1 : 0, process >= 0 ? ms : std::min(ms, 5));
  if (process >= 0) ::close(process);
}

// Collects the exit status as a side effect when the door has ended.
bool ChildProcess::running() {
  return !reap(false);
}

std::optional<int> ChildProcess::wait_exit(double seconds) {
  const Deadline deadline = deadline_after(seconds);
  while (!reap(false)) {
    if (ms_until(deadline) == 0) return std::nullopt;
    if (out_fd_ >= 0 || err_fd_ >= 0) {
      // Reading goes on while waiting, because a door blocked on a full pipe or terminal would
      // never reach its exit.
      pump(std::min(ms_until(deadline), 50));
    } else {
      wait_for_end(ms_until(deadline));  // nothing left to read: only the exit itself
    }
  }
  pump(0);  // what the door sent just before it ended
  if (out_fd_ >= 0 || err_fd_ >= 0) pump(100);
  return status_;
}

// The terminal size is given to forkpty() so that it is right before the door's first query. One
// master descriptor serves both input and output.
DoorProcess::DoorProcess(const GameDir& dir, RunOptions options)
    : screen_(options.rows, options.cols, options.utf8) {
  auto prepared = prepare(dir, options, true, 1);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  int master = -1;
  pid_ = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) exec_child(*prepared);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  out_fd_ = in_fd_ = master;
  // Answer the door's terminal queries as the terminal would.
  screen_.on_answer([this](std::string_view answer) { type(answer); });
}

::testing::AssertionResult DoorProcess::wait_for(std::string_view text, double seconds) {
  const Deadline deadline = deadline_after(seconds);
  while (true) {
    // Unlike wait_for_output(), a match is not used up: text still in the history satisfies a
    // second wait at once.
    if (screen_.history_and_text().find(text) != std::string::npos)
      return ::testing::AssertionSuccess();
    if (ms_until(deadline) == 0 || (out_fd_ < 0 && !running()))
      return ::testing::AssertionFailure() << "never on screen: \"" << text << "\"\n--- screen:\n"
                                           << screen_.text() << "\n---";
    pump(std::min(ms_until(deadline), 100));
  }
}

void DoorProcess::resize(int rows, int cols) {
  pump(0);  // what was drawn at the old size lands there
  screen_.resize(rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (out_fd_ >= 0 && ::ioctl(out_fd_, TIOCSWINSZ, &size) != 0)
    throw std::runtime_error(std::string("TIOCSWINSZ: ") + std::strerror(errno));
}

void DoorProcess::hang_up() {
  if (out_fd_ >= 0) ::close(out_fd_);
  out_fd_ = in_fd_ = -1;
}

StdioDoor::StdioDoor(const GameDir& dir, RunOptions options)
    : answers_cursor_query_(options.answers_cursor_query) {
  auto prepared = prepare(dir, options, false, 10);
  // Close-on-exec keeps the test's pipe ends out of the door, where a stray copy would hide the
  // end of input; the dup2() copies on 0, 1 and 2 survive the exec.
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    ::setsid();
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    exec_child(*prepared);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_fd_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
  ::signal(SIGPIPE, SIG_IGN);  // typing to a door that has gone must not end the test
}

void StdioDoor::received(std::string_view bytes) {
  static constexpr std::string_view kQuery = "\x1b[6n";
  if (!answers_cursor_query_) return;
  std::string seen = tail_ + std::string(bytes);
  for (auto at = seen.find(kQuery); at != std::string::npos; at = seen.find(kQuery, at + 1)) {
    type("\x1b[24;1R");
  }
  // Keeps the last 3 bytes, one fewer than the query. ESC [ at the end of one read and 6n at the
  // start of the next are joined, while a query already answered cannot fit in the tail and be
  // answered again.
  tail_ = seen.substr(seen.size() - std::min(seen.size(), kQuery.size() - 1));
}

// Only the input closes; output can still be read, so what the door says on losing its caller can
// be checked.
void StdioDoor::hang_up() {
  if (in_fd_ >= 0) ::close(in_fd_);
  in_fd_ = -1;
}

// Takes and returns the options by value so that calls nest, as in at_time(..., with_args(...));
// each sets one field and keeps the others.
RunOptions with_args(std::vector<std::string> args, RunOptions options) {
  options.args = std::move(args);
  return options;
}

RunOptions at_time(std::string faketime, RunOptions options) {
  options.faketime = std::move(faketime);
  return options;
}

}  // namespace e2e
