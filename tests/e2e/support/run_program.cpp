/*
 * Forks a child whose standard output and standard error share one pipe. The constructor starts
 * the child, finish() collects its output and status, and the destructor calls finish() for a
 * child not yet waited for.
 */
#include "e2e/support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace e2e {

Program::Program(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  out_fd_ = out[0];
}

Program::~Program() {
  if (pid_ > 0) finish();
}

ProgramRun Program::finish() {
  ProgramRun run;
  char buffer[4096];
  // The pipe is drained before waitpid: a child with more output than the pipe holds would block
  // in its write and never exit.
  while (out_fd_ >= 0) {
    const ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  out_fd_ = -1;
  int status = 0;
  if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_ = -1;
  return run;
}

ProgramRun run_program(const std::vector<std::string>& argv) {
  return Program(argv).finish();
}

}  // namespace e2e
