// Plain record I/O on NOCTRA.PLR and the guards that keep descriptors from leaking
// when the door ends in the middle of an operation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "players/file_system.h"
#include "players/player_record.h"

// An open file descriptor, closed on every way out of its scope.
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

 private:
  FileSystem* files_ = &real_file_system();
  int fd_ = -1;
};

// The number of whole records in the file; a partly written last record is not counted.
int64_t record_count(const FileHandle& file);
std::optional<PlayerRecord> read_record(const FileHandle& file, int64_t slot);
bool write_record(const FileHandle& file, int64_t slot, const PlayerRecord& record);
// What a write at a slot would change, kept so that a write that fails partway can be
// taken back: the record that was there, and the file's size.
class SlotUndo {
 public:
  SlotUndo(const FileHandle& file, int64_t slot);
  // The file as it was (as far as the disk lets it be put back).
  void restore() const;

 private:
  const FileHandle& file_;
  int64_t slot_;
  std::optional<PlayerBytes> old_;
  off_t size_ = -1;
};
// write_record, but a failed write leaves the slot as it was: no half-written record.
bool write_record_or_undo(const FileHandle& file, int64_t slot, const PlayerRecord& record);
// Every byte of the file from its start, in whole records.
// failed, when given, tells a read error (the records after it are missing) from the end.
std::vector<unsigned char> read_whole_records(const FileHandle& file, bool* failed = nullptr);
// The records of whole-record bytes, in slot order.
std::vector<PlayerRecord> decode_records(const std::vector<unsigned char>& bytes);
// Gives a file about to be renamed over old the mode, group and owner of old, as far as
// this process may set them, so a file shared between the users of several nodes stays
// shared. Nothing when old does not exist.
void take_mode_and_owner(const FileHandle& file, const std::filesystem::path& old);
// Reads the file's whole records from the start in blocks of many records, handing each
// block to use(records, count, first_slot): one pass over a large file without holding
// all of it in memory. Only the first `most` records are read. False when a read failed:
// the records after it were not seen.
bool for_each_record_block(const FileHandle& file,
                           const std::function<void(const unsigned char* records, std::size_t count,
                                                    int64_t first_slot)>& use,
                           int64_t most = std::numeric_limits<int64_t>::max());
// Writes all of bytes, retrying short writes.
bool write_all(const FileHandle& file, const unsigned char* bytes, std::size_t size);

// ASCII letters compared without regard to case; every other byte must be equal.
bool same_name(std::string_view a, std::string_view b);
