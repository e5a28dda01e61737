#include "kit/program_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace kit {
namespace {

TEST(ProgramDirectory, TheNameStartedByCountsOnlyWhenItIsThisProgram) {
  const std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe");
  TempDir temp;
  const std::filesystem::path link = temp.path() / "noctra";
  std::filesystem::create_symlink(running, link);
  // Another program behind a name that looks like ours.
  const std::filesystem::path other = temp.path() / "elsewhere" / "noctra";
  std::filesystem::create_directories(other.parent_path());
  std::ofstream(other) << "#!/bin/sh\n";
  std::filesystem::create_symlink(other, temp.path() / "lying");

  struct Case {
    std::string argv0;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {running.string(), running.parent_path()},
      {link.string(), temp.path()},  // a link in the game directory: the link's directory
      {(temp.path() / "." / "noctra").string(), temp.path()},
      {"noctra_tests", running.parent_path()},  // found through PATH: the system says where
      {other.string(), running.parent_path()},
      {(temp.path() / "lying").string(), running.parent_path()},
      {(temp.path() / "missing").string(), running.parent_path()},
      {"", running.parent_path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv0);
    EXPECT_EQ(program_directory(c.argv0), c.expected);
  }
}

}  // namespace
}  // namespace kit
