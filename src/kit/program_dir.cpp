#include "kit/program_dir.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

namespace kit {
namespace {

constexpr const char* kRunningProgram = "/proc/self/exe";

bool same_file(const char* a, const char* b) {
  struct stat first {};
  struct stat second {};
  return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

std::filesystem::path program_directory(std::string_view argv0) {
  std::error_code error;
  const std::string named(argv0);
  // Without a slash the shell looked the name up in PATH: it says nothing of where.
  if (named.find('/') != std::string::npos && same_file(named.c_str(), kRunningProgram)) {
    const std::filesystem::path absolute = std::filesystem::absolute(named, error);
    if (!error) return absolute.lexically_normal().parent_path();
  }
  const std::filesystem::path running = std::filesystem::read_symlink(kRunningProgram, error);
  if (error) return {};
  return running.parent_path();
}

}  // namespace kit
