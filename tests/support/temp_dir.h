// A fresh directory under /tmp for one test, removed with everything in it when the
// object goes. Knows no game, so kit tests and end-to-end tests can both use it.
#pragma once

#include <filesystem>
#include <string_view>

class TempDir {
 public:
  // The directory is /tmp/<prefix>-XXXXXX; throws when it cannot be made.
  explicit TempDir(std::string_view prefix = "noctra-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
