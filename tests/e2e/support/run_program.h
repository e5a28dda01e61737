// Runs a program to its end, with its output in a string: the sysop's tool, a browser.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

struct ProgramRun {
  int status = -1;     // exit status, 128 + signal when killed
  std::string output;  // standard output and standard error together
};

// Started now; finish() waits for it. Several may run at once.
class Program {
 public:
  explicit Program(const std::vector<std::string>& argv);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ProgramRun finish();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
};

ProgramRun run_program(const std::vector<std::string>& argv);

}  // namespace e2e
