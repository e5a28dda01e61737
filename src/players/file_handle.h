// An open file of the game directory, owned: closed on every way out of its scope, and
// read and written whole through the file system it was opened through.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

#include "players/file_system.h"

// Every read and write below goes on after an interrupted call (EINTR) and after a short
// count, from where the last call stopped; only an error or the end of the file stops
// it early.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileSystem& files, int fd) : files_(&files), fd_(fd) {}
  ~FileHandle() { close(); }
  FileHandle(FileHandle&& other) noexcept : files_(other.files_), fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  static FileHandle open(FileSystem& files, const std::filesystem::path& path, int flags,
                         int mode = 0644);
  // On the real file system: for files the game's seam does not cover (the sysop's
  // tool, bulletins written elsewhere). The game's own files go through game.files().
  static FileHandle open(const std::filesystem::path& path, int flags, int mode = 0644) {
    return open(real_file_system(), path, flags, mode);
  }
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The file system the file was opened through; every operation on it goes there.
  FileSystem& files() const { return *files_; }
  // Closes now; true unless the close reported an error.
  bool close();

  // All size bytes from offset at, or false: errno tells the error, ENODATA a file that
  // ends before them.
  [[nodiscard]] bool read_exact_at(void* out, std::size_t size, off_t at) const;
  // All size bytes at offset at, or false with errno set.
  [[nodiscard]] bool write_exact_at(const void* bytes, std::size_t size, off_t at) const;
  // Fills out from offset at, stopping short only where the file ends: the number of
  // bytes read, or -1 with errno set when a read failed.
  [[nodiscard]] ssize_t read_to_end(void* out, std::size_t size, off_t at) const;
  // All size bytes at the file's own position (its end, for a file opened O_APPEND), or
  // false with errno set.
  [[nodiscard]] bool write_all(const void* bytes, std::size_t size) const;

 private:
  FileSystem* files_ = &real_file_system();
  int fd_ = -1;
};

// Puts the directory's entries on disk, so a file renamed into place there keeps its new
// name after a power cut. False when that could not be done.
bool sync_directory(FileSystem& files, const std::filesystem::path& dir);
