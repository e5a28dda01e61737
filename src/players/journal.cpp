#include "players/journal.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "kit/coding.h"
#include "output/game_log.h"
#include "players/player_file.h"
#include "players/player_io.h"

namespace {

// The journal while it is written: it takes the journal's name only once it is whole.
constexpr std::string_view kJournalTemp = "NOCTRA.JNT";

// The bytes of a journal: "NOCTRAJ1", the number of records (16-bit), each record's slot
// (16-bit) and its 172 bytes, then a checksum of all that (32-bit), little-endian.
constexpr unsigned char kMagic[8] = {'N', 'O', 'C', 'T', 'R', 'A', 'J', '1'};
constexpr std::size_t kHeaderSize = sizeof kMagic + 2;
constexpr std::size_t kEntrySize = 2 + kPlayerRecordSize;
constexpr std::size_t kChecksumSize = 4;
constexpr std::size_t kMostEntries = 16;  // more than any update of the game makes

struct Entry {
  int16_t slot;
  PlayerBytes bytes;
};

// FNV-1a: a journal damaged on disk, or a file of another kind under its name, is
// never written into the player file.
uint32_t checksum(const unsigned char* bytes, std::size_t size) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

std::vector<unsigned char> encode(const std::vector<Entry>& entries) {
  std::vector<unsigned char> out(kHeaderSize + entries.size() * kEntrySize + kChecksumSize);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  kit::put_le<int16_t>(out.data() + sizeof kMagic, static_cast<int16_t>(entries.size()));
  unsigned char* at = out.data() + kHeaderSize;
  for (const Entry& e : entries) {
    kit::put_le<int16_t>(at, e.slot);
    std::memcpy(at + 2, e.bytes.data(), e.bytes.size());
    at += kEntrySize;
  }
  kit::put_le<uint32_t>(at, checksum(out.data(), out.size() - kChecksumSize));
  return out;
}

std::optional<std::vector<Entry>> decode(const std::vector<unsigned char>& in) {
  if (in.size() < kHeaderSize + kChecksumSize || std::memcmp(in.data(), kMagic, sizeof kMagic)) {
    return std::nullopt;
  }
  const auto count = kit::get_le<int16_t>(in.data() + sizeof kMagic);
  if (count < 1 || static_cast<std::size_t>(count) > kMostEntries ||
      in.size() != kHeaderSize + static_cast<std::size_t>(count) * kEntrySize + kChecksumSize) {
    return std::nullopt;
  }
  const std::size_t summed = in.size() - kChecksumSize;
  if (kit::get_le<uint32_t>(in.data() + summed) != checksum(in.data(), summed)) {
    return std::nullopt;
  }
  std::vector<Entry> entries(static_cast<std::size_t>(count));
  const unsigned char* at = in.data() + kHeaderSize;
  for (Entry& e : entries) {
    e.slot = kit::get_le<int16_t>(at);
    if (e.slot < 0) return std::nullopt;
    std::memcpy(e.bytes.data(), at + 2, e.bytes.size());
    at += kEntrySize;
  }
  return entries;
}

off_t position_of(int16_t slot) {
  return static_cast<off_t>(slot) * static_cast<off_t>(kPlayerRecordSize);
}

// Writes entries from the first on; the number written whole, errno telling why it
// stopped when that is fewer than all.
std::size_t write_entries(const FileHandle& file, const std::vector<Entry>& entries) {
  std::size_t done = 0;
  while (done < entries.size() && file.write_exact_at(entries[done].bytes.data(), kPlayerRecordSize,
                                                      position_of(entries[done].slot))) {
    ++done;
  }
  return done;
}

std::string slots_of(const std::vector<Entry>& entries) {
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += i + 1 == entries.size() ? " and " : ", ";
    text += std::to_string(entries[i].slot);
  }
  return text;
}

// The journal on disk under its own name, or a failure and no journal.
std::optional<FileFailure> put_journal(Game& game, const std::vector<unsigned char>& bytes) {
  FileSystem& files = game.files();
  const auto temp = game.path(kJournalTemp);
  FileHandle out = FileHandle::open(files, temp, O_WRONLY | O_CREAT | O_TRUNC);
  if (!out.is_open()) return FileFailure{kJournalTemp, "create", -1, errno};
  // Readable and removable by the users of the other nodes, as the player file is.
  take_mode_and_owner(out, game.path(kPlayerFile));
  const char* failed = nullptr;
  if (!out.write_all(bytes.data(), bytes.size())) {
    failed = "write";
  } else if (files.fsync(out.fd()) != 0) {
    failed = "sync";
  }
  int error = errno;
  if (!out.close() && failed == nullptr) {
    failed = "close";
    error = errno;
  }
  if (failed == nullptr && files.rename(temp, game.path(kJournalFile)) != 0) {
    failed = "rename";
    error = errno;
  }
  if (failed != nullptr) {
    files.unlink(temp);
    return FileFailure{kJournalTemp, failed, -1, error};
  }
  // Not needed for the update to be whole: a journal lost with the directory's entry
  // in a power cut leaves the records as they were, since they were not yet written.
  (void)sync_directory(files, game.dir);
  return std::nullopt;
}

bool remove_journal(Game& game) {
  return game.files().unlink(game.path(kJournalFile)) == 0;
}

// A write that failed partway is taken back from the old records, the last written
// first, so the update is not made at all; only when that too fails is the journal left
// for the next copy to finish it.
void take_back(Game& game, const FileHandle& file, const std::vector<Entry>& old,
               std::size_t touched) {
  int error = 0;
  for (std::size_t i = touched; i-- > 0;) {
    if (!file.write_exact_at(old[i].bytes.data(), kPlayerRecordSize, position_of(old[i].slot))) {
      error = errno;
    }
  }
  const std::string stays = "; " + std::string(kJournalFile) +
                            " stays, and the next copy to take the lock finishes the update of "
                            "slots " +
                            slots_of(old);
  if (error != 0) {
    log_file_failure(game, {kPlayerFile, "write", -1, error}, "not taken back" + stays);
  } else if (!remove_journal(game)) {
    log_file_failure(game, {kJournalFile, "remove", -1, errno}, "taken back" + stays);
  }
}

}  // namespace

std::optional<FileFailure> write_together(Game& game, const FileHandle& file,
                                          std::span<const SlotWrite> writes) {
  std::vector<Entry> entries;
  std::vector<Entry> old;
  for (const SlotWrite& w : writes) {
    entries.push_back({w.slot, encode_player(w.record)});
    Entry was{w.slot, {}};
    if (!file.read_exact_at(was.bytes.data(), kPlayerRecordSize, position_of(w.slot))) {
      return FileFailure{kPlayerFile, "read", w.slot, errno};
    }
    old.push_back(was);
  }
  if (auto failed = put_journal(game, encode(entries))) return failed;
  const std::size_t written = write_entries(file, entries);
  if (written < entries.size()) {
    const FileFailure failure{kPlayerFile, "write", entries[written].slot, errno};
    take_back(game, file, old, written + 1);  // the one that failed may be half written
    return failure;
  }
  if (game.files().fsync(file.fd()) != 0) {
    log_file_failure(game, {kPlayerFile, "sync", -1, errno},
                     std::string(kJournalFile) + " stays, for the next copy to write again");
  } else if (!remove_journal(game)) {
    log_file_failure(game, {kJournalFile, "remove", -1, errno},
                     "the update is written; the next copy to take the lock writes it again");
  }
  return std::nullopt;
}

std::optional<FileFailure> finish_journal(Game& game) {
  FileSystem& files = game.files();
  std::vector<Entry> entries;
  {
    FileHandle journal = FileHandle::open(files, game.path(kJournalFile), O_RDONLY);
    if (!journal.is_open()) {
      if (errno == ENOENT) return std::nullopt;
      return FileFailure{kJournalFile, "open", -1, errno};
    }
    std::vector<unsigned char> bytes(kHeaderSize + kMostEntries * kEntrySize + kChecksumSize + 1);
    const ssize_t n = journal.read_to_end(bytes.data(), bytes.size(), 0);
    if (n < 0) return FileFailure{kJournalFile, "read", -1, errno};
    bytes.resize(static_cast<std::size_t>(n));
    auto decoded = decode(bytes);
    if (!decoded) {
      // Never put in place by an update (a journal takes its name only once whole):
      // not one of ours, or damaged on disk. Writing it could only do harm.
      log_line(game, std::string(kJournalFile) + " is no whole journal (" + std::to_string(n) +
                         " bytes): removed, nothing of it written");
      if (!remove_journal(game)) return FileFailure{kJournalFile, "remove", -1, errno};
      return std::nullopt;
    }
    entries = std::move(*decoded);
  }
  FileHandle file = FileHandle::open(files, game.path(kPlayerFile), O_RDWR);
  if (!file.is_open() && errno != ENOENT) return FileFailure{kPlayerFile, "open", -1, errno};
  const int64_t records = file.is_open() ? record_count(file) : 0;
  bool fits = true;
  for (const Entry& e : entries) fits = fits && e.slot < records;
  if (!fits) {
    // The file was replaced since (a sysop's reset): its slots are other players'.
    log_line(game, std::string(kJournalFile) + ": the update of slots " + slots_of(entries) +
                       " was left unfinished, but " + std::string(kPlayerFile) +
                       " no longer holds those slots; removed unwritten");
  } else {
    const std::size_t written = write_entries(file, entries);
    if (written < entries.size()) {
      return FileFailure{kPlayerFile, "write", entries[written].slot, errno};
    }
    if (files.fsync(file.fd()) != 0) return FileFailure{kPlayerFile, "sync", -1, errno};
    log_line(game, std::string(kJournalFile) + ": finished the update of slots " +
                       slots_of(entries) + " that a copy left unfinished");
  }
  if (!remove_journal(game)) return FileFailure{kJournalFile, "remove", -1, errno};
  return std::nullopt;
}
