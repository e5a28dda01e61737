/*
 * Builds each file or link under a temporary name beside its target and renames it over the target
 * as the last step, so a failure before that leaves the old one in place. Files and links share
 * the same .init suffix, so two writers must not work on one name at once.
 */
#include "sysop/directory_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "players/file_handle.h"
#include "players/player_io.h"

namespace sysop {
namespace fs = std::filesystem;

std::string file_failure(const char* what, const fs::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

bool DirectoryWriter::write(const std::string& name, std::string_view bytes, bool program,
                            std::string& error) {
  const fs::path target = dir_ / name;
  const fs::path temp = dir_ / (name + ".init");
  (void)files_.unlink(temp);  // left by an init that was stopped half-way
  FileHandle file = FileHandle::open(files_, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (!file.is_open()) {
    error = file_failure("cannot write", temp, errno);
    return false;
  }
  // The mask keeps a subset of the directory's bits: 0777 gives 0775 for a program and 0664 for
  // other files.
  give_owner_and_mode(file, info_.st_uid, info_.st_gid, info_.st_mode & (program ? 0775 : 0664));
  bool ok = file.write_all(bytes.data(), bytes.size()) && files_.fsync(file.fd()) == 0;
  // Kept now because the close and the unlink below can change errno.
  int cause = ok ? 0 : errno;
  if (!file.close() && ok) {
    ok = false;
    cause = errno;
  }
  if (ok && files_.rename(temp, target) != 0) {
    ok = false;
    cause = errno;
  }
  if (!ok) {
    error = file_failure("cannot write", target, cause);
    (void)files_.unlink(temp);
  }
  return ok;
}

bool DirectoryWriter::link(const std::string& name, const fs::path& target, std::string& error) {
  const fs::path temp = dir_ / (name + ".init");
  (void)files_.unlink(temp);
  if (::symlink(target.c_str(), temp.c_str()) != 0) {
    error = file_failure("cannot make the link", dir_ / name, errno);
    return false;
  }
  (void)::lchown(temp.c_str(), info_.st_uid, info_.st_gid);
  if (files_.rename(temp, dir_ / name) != 0) {
    error = file_failure("cannot make the link", dir_ / name, errno);
    (void)files_.unlink(temp);
    return false;
  }
  return true;
}

bool DirectoryWriter::keep_old(const std::string& name, std::string& error) {
  const fs::path old = dir_ / (name + ".old");
  (void)files_.unlink(old);
  // A hard link, so both names share one file until write renames a new one over the first. It
  // cannot replace an existing name, hence the unlink before it.
  if (files_.link(dir_ / name, old) != 0) {
    error = file_failure("cannot keep", old, errno);
    return false;
  }
  return true;
}

}  // namespace sysop
