#include "players/player_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    close();
    files_ = other.files_;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHandle FileHandle::open(FileSystem& files, const std::filesystem::path& path, int flags,
                            int mode) {
  return FileHandle(files, files.open(path, flags, static_cast<mode_t>(mode)));
}

bool FileHandle::close() {
  if (fd_ < 0) return true;
  const bool ok = files_->close(fd_) == 0;
  fd_ = -1;
  return ok;
}

int64_t record_count(const FileHandle& file) {
  struct stat info {};
  if (file.files().fstat(file.fd(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size) / static_cast<int64_t>(kPlayerRecordSize);
}

namespace {

bool pread_all(const FileHandle& file, unsigned char* out, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n =
        file.files().pread(file.fd(), out + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

off_t position_of(int64_t slot) {
  return static_cast<off_t>(slot * kPlayerRecordSize);
}

}  // namespace

std::optional<PlayerRecord> read_record(const FileHandle& file, int64_t slot) {
  PlayerBytes bytes;
  if (slot < 0 || !pread_all(file, bytes.data(), bytes.size(), position_of(slot))) {
    return std::nullopt;
  }
  return decode_player(bytes.data());
}

namespace {

bool pwrite_all(const FileHandle& file, const unsigned char* bytes, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n =
        file.files().pwrite(file.fd(), bytes + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool write_record(const FileHandle& file, int64_t slot, const PlayerRecord& record) {
  if (slot < 0) return false;
  const PlayerBytes bytes = encode_player(record);
  return pwrite_all(file, bytes.data(), bytes.size(), position_of(slot));
}

SlotUndo::SlotUndo(const FileHandle& file, int64_t slot) : file_(file), slot_(slot) {
  struct stat info {};
  if (file.files().fstat(file.fd(), &info) == 0) size_ = info.st_size;
  PlayerBytes bytes;
  if (slot >= 0 && pread_all(file, bytes.data(), bytes.size(), position_of(slot))) old_ = bytes;
}

void SlotUndo::restore() const {
  if (old_) (void)pwrite_all(file_, old_->data(), old_->size(), position_of(slot_));
  // A record that was to be appended leaves no partial bytes behind.
  if (size_ >= 0 && position_of(slot_ + 1) > size_)
    (void)file_.files().ftruncate(file_.fd(), size_);
}

bool write_record_or_undo(const FileHandle& file, int64_t slot, const PlayerRecord& record) {
  const SlotUndo undo(file, slot);
  if (write_record(file, slot, record)) return true;
  undo.restore();
  return false;
}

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
    ssize_t n =
        file.files().pread(file.fd(), block.data() + held, wanted,
                           static_cast<off_t>(slot * static_cast<int64_t>(kPlayerRecordSize) +
                                              static_cast<int64_t>(held)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;  // the end, or the file shrank under us: a partial record is dropped
    held += static_cast<std::size_t>(n);
    const std::size_t count = held / kPlayerRecordSize;
    if (count == 0) continue;
    use(block.data(), count, slot);
    const std::size_t used = count * kPlayerRecordSize;
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(used),
              block.begin() + static_cast<std::ptrdiff_t>(held), block.begin());
    held -= used;
    slot += static_cast<int64_t>(count);
  }
}

std::vector<unsigned char> read_whole_records(const FileHandle& file, bool* failed) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(record_count(file)) *
                                   kPlayerRecordSize);
  std::size_t done = 0;
  if (failed) *failed = false;
  while (done < bytes.size()) {
    ssize_t n = file.files().pread(file.fd(), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && failed) *failed = true;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The file may have shrunk under us; keep only what was really read, whole records.
  bytes.resize(done - done % kPlayerRecordSize);
  return bytes;
}

void take_mode_and_owner(const FileHandle& file, const std::filesystem::path& old) {
  FileSystem& files = file.files();
  struct stat info {};
  if (files.stat(old, &info) != 0) return;
  // Owner and group first: a change of owner may clear the set-id bits of the mode.
  if (files.fchown(file.fd(), info.st_uid, info.st_gid) != 0) {
    (void)files.fchown(file.fd(), static_cast<uid_t>(-1), info.st_gid);  // the group alone
  }
  (void)files.fchmod(file.fd(), info.st_mode & 07777);
}

bool write_all(const FileHandle& file, const unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = file.files().write(file.fd(), bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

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
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(decode_player(bytes.data() + at));
  }
  return records;
}
