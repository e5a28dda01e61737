/*
 * Moves player records between NOCTRA.PLR and memory, turning a slot number into a byte offset and
 * going through encode_player and decode_player for single records. Writes can be paired with a
 * snapshot of the slot, taken before the write and put back if it fails. The walks over many
 * records read large blocks and work on whole records, so a partial one at the end of the file is
 * never handed out. No function here takes a lock.
 */
#include "players/player_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "players/player_layout.h"

// A failed fstat gives 0, the same as an empty file. The division rounds down: 500 bytes count as
// 2 records, with 156 bytes left over.
int64_t record_count(const FileHandle& file) {
  struct stat info {};
  if (file.files().fstat(file.fd(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size) / static_cast<int64_t>(kPlayerRecordSize);
}

namespace {

constexpr std::size_t kScanChunk = 512;  // records find_caller reads at a time

// Slot 382 lies at byte 65704. The product is unsigned, so callers refuse a negative slot before
// they read or write.
off_t position_of(int64_t slot) {
  return static_cast<off_t>(slot * kPlayerRecordSize);
}

}  // namespace

std::optional<PlayerRecord> read_record(const FileHandle& file, int64_t slot) {
  PlayerBytes bytes;
  if (slot < 0 || !file.read_exact_at(bytes.data(), bytes.size(), position_of(slot))) {
    return std::nullopt;
  }
  return decode_player(bytes.data());
}

bool write_record(const FileHandle& file, int64_t slot, const PlayerRecord& record) {
  if (slot < 0) return false;
  const PlayerBytes bytes = encode_player(record);
  return file.write_exact_at(bytes.data(), bytes.size(), position_of(slot));
}

// Holds either the old bytes or the file's size, never both; if neither can be had, restore() does
// nothing. The handle is kept by reference and must outlive this object.
SlotUndo::SlotUndo(const FileHandle& file, int64_t slot) : file_(file), slot_(slot) {
  PlayerBytes bytes;
  if (slot >= 0 && file.read_exact_at(bytes.data(), bytes.size(), position_of(slot))) {
    old_ = bytes;
    return;  // the file reaches past the slot: a failed write has nothing to cut off
  }
  struct stat info {};
  if (file.files().fstat(file.fd(), &info) == 0) size_ = info.st_size;
}

// Decodes the bytes taken at construction, so it still gives the old record after the slot has
// been written.
std::optional<PlayerRecord> SlotUndo::stored() const {
  if (!old_) return std::nullopt;
  return decode_player(old_->data());
}

// With 2 records (344 bytes) and an append at slot 2 that stops after 100 bytes, slot 3 would
// start at 516, past 344, so the file is cut back to 344. A slot inside the file whose old bytes
// could not be read fails that test, which keeps the records behind it from being cut off.
void SlotUndo::restore() const {
  if (old_) (void)file_.write_exact_at(old_->data(), old_->size(), position_of(slot_));
  // A record that was to be appended leaves no partial bytes behind.
  if (size_ >= 0 && position_of(slot_ + 1) > size_)
    (void)file_.files().ftruncate(file_.fd(), size_);
}

// The temporary snapshot is built before the call, hence before the write, and lives until the
// call returns.
bool write_record_or_undo(const FileHandle& file, int64_t slot, const PlayerRecord& record) {
  return write_record_or_undo(file, SlotUndo(file, slot), slot, record);
}

bool write_record_or_undo(const FileHandle& file, const SlotUndo& undo, int64_t slot,
                          const PlayerRecord& record) {
  if (write_record(file, slot, record)) return true;
  const int error = errno;  // the write's, which the undo's own calls must not hide
  undo.restore();
  errno = error;
  return false;
}

// The block is reused for the next read, so use must not keep the pointer. With 2050 records and
// most at 1025, the first read asks for 1024 records, the second for exactly one, and then wanted
// is 0.
bool for_each_record_block(const FileHandle& file,
                           const std::function<void(const unsigned char* records, std::size_t count,
                                                    int64_t first_slot)>& use,
                           int64_t most) {
  constexpr std::size_t kBlockRecords = 1024;  // 172 KiB: a few large reads, little memory
  std::vector<unsigned char> block(kBlockRecords * kPlayerRecordSize);
  int64_t slot = 0;
  std::size_t held = 0;  // bytes in the block, a partial record at its end carried over
  for (;;) {
    std::size_t wanted = block.size() - held;
    if (most - slot <= static_cast<int64_t>(kBlockRecords)) {  // the last block: only up to most
      wanted = std::min(wanted, static_cast<std::size_t>(most - slot) * kPlayerRecordSize - held);
    }
    if (wanted == 0) return true;
    const ssize_t n =
        file.read_to_end(block.data() + held, wanted, position_of(slot) + static_cast<off_t>(held));
    if (n < 0) return false;
    if (n == 0) return true;  // the end, or the file shrank under us: a partial record is dropped
    held += static_cast<std::size_t>(n);
    const std::size_t count = held / kPlayerRecordSize;
    // Less than one record so far: held stays, and the next read continues right behind those
    // bytes.
    if (count == 0) continue;
    use(block.data(), count, slot);
    const std::size_t used = count * kPlayerRecordSize;
    // Moves the unfinished record to the front. After 3 records and 100 bytes, those 100 bytes
    // move down, slot becomes 3 and the next read starts at 616. The ranges may overlap, which a
    // forward copy towards lower addresses allows.
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(used),
              block.begin() + static_cast<std::ptrdiff_t>(held), block.begin());
    held -= used;
    slot += static_cast<int64_t>(count);
  }
}

// Compares names in the raw bytes and decodes only the match; found is untouched when -1 is
// returned. A read error also gives -1, so callers cannot tell it from an absent name.
int32_t find_caller(const FileHandle& file, std::string_view caller_name, PlayerRecord& found) {
  constexpr int64_t kMaxSlot = std::numeric_limits<int16_t>::max();
  std::vector<unsigned char> chunk(kScanChunk * kPlayerRecordSize);
  int64_t slot = 0;
  while (slot <= kMaxSlot) {
    const ssize_t n = file.read_to_end(chunk.data(), chunk.size(), position_of(slot));
    if (n <= 0) return -1;
    const std::size_t records = static_cast<std::size_t>(n) / kPlayerRecordSize;
    for (std::size_t i = 0; i < records && slot <= kMaxSlot; ++i, ++slot) {
      const unsigned char* bytes = chunk.data() + i * kPlayerRecordSize;
      if (!same_name(stored_text(bytes, player_field("bbs_name")), caller_name)) continue;
      found = decode_player(bytes);
      return static_cast<int32_t>(slot);
    }
    // A chunk that came back short means the end of the file was reached.
    if (records < kScanChunk) return -1;
  }
  return -1;
}

// The buffer is sized before the read, so records appended after that are left out. A read error
// gives an empty result.
std::vector<unsigned char> read_whole_records(const FileHandle& file, bool* failed) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(record_count(file)) *
                                   kPlayerRecordSize);
  const ssize_t read = file.read_to_end(bytes.data(), bytes.size(), 0);
  if (failed) *failed = read < 0;
  const std::size_t done = read < 0 ? 0 : static_cast<std::size_t>(read);
  // The file may have shrunk under us; keep only what was really read, whole records.
  bytes.resize(done - done % kPlayerRecordSize);
  return bytes;
}

void take_mode_and_owner(const FileHandle& file, const std::filesystem::path& old) {
  struct stat info {};
  if (file.files().stat(old, &info) != 0) return;
  // The mask keeps the permission, set-id and sticky bits and drops the file type.
  give_owner_and_mode(file, info.st_uid, info.st_gid, info.st_mode & 07777);
}

void give_owner_and_mode(const FileHandle& file, uid_t owner, gid_t group, mode_t mode) {
  FileSystem& files = file.files();
  // Owner and group first: a change of owner may clear the set-id bits of the mode.
  if (files.fchown(file.fd(), owner, group) != 0) {
    (void)files.fchown(file.fd(), static_cast<uid_t>(-1), group);  // the group alone
  }
  (void)files.fchmod(file.fd(), mode);
}

// The length check comes first because the loop indexes b by a's length.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<PlayerRecord> decode_records(const std::vector<unsigned char>& bytes) {
  std::vector<PlayerRecord> records;
  records.reserve(bytes.size() / kPlayerRecordSize);
  // Adding before comparing keeps the unsigned arithmetic from wrapping when bytes is empty; a
  // trailing part of a record is skipped.
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(decode_player(bytes.data() + at));
  }
  return records;
}
