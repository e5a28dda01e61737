// A file of the game directory held by this running copy under an open file
// description's lock: a node's presence file, the player file's lock file. The kernel
// lets the lock go however the copy ends, so a file left by a copy that died is told
// apart from one a running copy holds, and only the first is ever taken over.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "players/file_system.h"

// The file, held open under a lock for as long as it is claimed: the lock, not the file,
// is what tells other copies that a running copy owns it. Giving the claim up removes
// the file; that happens on every way out, the last of them being the destructor.
class FileClaim {
 public:
  enum class Outcome {
    Claimed,      // the file was free and is ours now
    TakenOver,    // a file left by a copy that no longer runs is ours now
    HeldByOther,  // a running copy holds it: nothing was touched
    Stuck,        // a file no running copy holds, that this copy may not take over
    NotCreated,   // the file could not be made; the node counts as free
  };

  FileClaim() = default;
  // A claim for the file at path: prepare may make its file ahead of claim.
  explicit FileClaim(std::filesystem::path path) : path_(std::move(path)) {}
  ~FileClaim();
  FileClaim(FileClaim&& other) noexcept;
  FileClaim& operator=(FileClaim&& other) noexcept;
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

  // Makes the new file a claim of this one's path will need, locked but with no name yet,
  // so that a claim made later (while others wait for it) only names it. Nothing where
  // the drive makes no files without a name.
  void prepare(FileSystem& files);
  // Claims the file at path, taking it over when no running copy holds it.
  Outcome claim(FileSystem& files, const std::filesystem::path& path);
  Outcome claim(const std::filesystem::path& path) { return claim(real_file_system(), path); }
  bool held() const { return fd_ >= 0; }
  // The system's error number behind Stuck or NotCreated.
  int error() const { return error_; }
  // Rewrites the file's content in place; false when nothing is held or the write failed.
  [[nodiscard]] bool write(std::string_view text);
  // Writes the file's content again, unchanged, and returns the time of change its drive
  // gave it: now by the clock of the drive. Nothing when nothing is held or it is empty.
  std::optional<std::time_t> stamp();
  // Removes the file and lets the lock go; nothing when nothing is held.
  void release();
  // Removes the file alone: release then only lets the lock of a file nobody can open go.
  void remove_name();

 private:
  FileSystem* files_ = &real_file_system();
  int fd_ = -1;
  int ready_fd_ = -1;  // made by prepare, for the next claim to name
  int error_ = 0;
  bool named_ = false;  // fd_'s file still carries path_'s name
  std::filesystem::path path_;
};

// True while a running copy holds the file open on fd (a file left behind by a copy that
// died is not held). Looks without taking any lock.
bool held_by_running_copy(FileSystem& files, int fd);
// Removes the file at path unless a running copy holds it, by taking it over first, so a
// copy claiming it meanwhile finds it held or free. True when a file was removed.
bool remove_if_stale(FileSystem& files, const std::filesystem::path& path);
