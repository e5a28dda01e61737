// Whole files written into a directory the BBS's users share: each given the directory's
// owner, group and mode before it is renamed into place, so no one ever sees half of one
// and no link already there is written through.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "players/file_system.h"

namespace sysop {

// "cannot write /srv/noctra/NOCTRA01.CFG: No space left on device"
std::string file_failure(const char* what, const std::filesystem::path& path, int error);

class DirectoryWriter {
 public:
  // info: the directory's own stat.
  DirectoryWriter(FileSystem& files, std::filesystem::path dir, const struct stat& info)
      : files_(files), dir_(std::move(dir)), info_(info) {}

  // The mode is the directory's without write for others (a script or configuration
  // anyone could change would run their commands as the BBS's user), and without the
  // execute bits unless program. Each returns false with error set when it failed.
  bool write(const std::string& name, std::string_view bytes, bool program, std::string& error);
  // A symbolic link to target, given the directory's owner and group.
  bool link(const std::string& name, const std::filesystem::path& target, std::string& error);
  // The file as it is now stays as <name>.old; the next write replaces only the name.
  bool keep_old(const std::string& name, std::string& error);

 private:
  FileSystem& files_;
  std::filesystem::path dir_;
  struct stat info_;
};

}  // namespace sysop
