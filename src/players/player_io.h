// Plain record I/O on NOCTRA.PLR: a record at its slot, and the walks over every record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "players/file_handle.h"
#include "players/player_record.h"

// The number of whole records in the file; a partly written last record is not counted.
int64_t record_count(const FileHandle& file);
std::optional<PlayerRecord> read_record(const FileHandle& file, int64_t slot);
[[nodiscard]] bool write_record(const FileHandle& file, int64_t slot, const PlayerRecord& record);
// What a write at a slot would change, kept so that a write that fails partway can be
// taken back: the record that was there, and the file's size.
class SlotUndo {
 public:
  SlotUndo(const FileHandle& file, int64_t slot);
  // The file as it was (as far as the disk lets it be put back).
  void restore() const;
  // The record that was at the slot, read once for the undo and for whoever needs it
  // before the write; nothing when the slot held no whole record or could not be read.
  std::optional<PlayerRecord> stored() const;

 private:
  const FileHandle& file_;
  int64_t slot_;
  std::optional<PlayerBytes> old_;
  off_t size_ = -1;
};
// write_record, but a failed write leaves the slot as it was: no half-written record.
// errno stays the failed write's.
[[nodiscard]] bool write_record_or_undo(const FileHandle& file, int64_t slot,
                                        const PlayerRecord& record);
// The same with the undo of that slot taken already.
[[nodiscard]] bool write_record_or_undo(const FileHandle& file, const SlotUndo& undo, int64_t slot,
                                        const PlayerRecord& record);
// Every byte of the file from its start, in whole records.
// failed, when given, tells a read error (the records after it are missing) from the end.
std::vector<unsigned char> read_whole_records(const FileHandle& file, bool* failed = nullptr);
// The records of whole-record bytes, in slot order.
std::vector<PlayerRecord> decode_records(const std::vector<unsigned char>& bytes);
// Gives a file about to be renamed over old the mode, group and owner of old, as far as
// this process may set them, so a file shared between the users of several nodes stays
// shared. Nothing when old does not exist.
void take_mode_and_owner(const FileHandle& file, const std::filesystem::path& old);
// The same with the owner, group and mode given.
void give_owner_and_mode(const FileHandle& file, uid_t owner, gid_t group, mode_t mode);
// Reads the file's whole records from the start in blocks of many records, handing each
// block to use(records, count, first_slot): one pass over a large file without holding
// all of it in memory. Only the first `most` records are read. False when a read failed:
// the records after it were not seen.
[[nodiscard]] bool for_each_record_block(
    const FileHandle& file,
    const std::function<void(const unsigned char* records, std::size_t count, int64_t first_slot)>&
        use,
    int64_t most = std::numeric_limits<int64_t>::max());
// The first slot whose bbs_name is caller_name (letters in either case), with its record
// in found; -1 when none. Only slots a 16-bit slot number can hold are looked at.
int32_t find_caller(const FileHandle& file, std::string_view caller_name, PlayerRecord& found);

// ASCII letters compared without regard to case; every other byte must be equal.
bool same_name(std::string_view a, std::string_view b);
