/*
 * Fills the directory a door runs in and reads back what the door left there. The writers of
 * configuration, DOOR.SYS and player records all end in write(), which replaces the whole file,
 * while read() and players() go the other way, so a test can seed a state, run the door and
 * compare. Text files get CRLF line ends; player records pass through encode_player and
 * decode_player and lie back to back. Nothing is cached, so a read sees the disk as it is at that
 * moment.
 */
#include "e2e/support/game_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

std::string DoorSys::text() const {
  const std::vector<std::string> lines = {
      com_port,                           // 1 comm port
      std::to_string(baud),               // 2 connection speed
      "8",                                // 3 data bits
      std::to_string(node),               // 4 node
      std::to_string(baud),               // 5 locked DTE rate
      "Y",                                // 6 screen display
      "N",                                // 7 printer
      "Y",                                // 8 page bell
      "Y",                                // 9 caller alarm
      caller_name,                        // 10 full name
      location,                           // 11 calling from
      "555-0100",                         // 12 home phone
      "555-0199",                         // 13 work phone
      "SECRET",                           // 14 password
      std::to_string(security),           // 15 security level
      "12",                               // 16 times on
      "12-20-25",                         // 17 last call
      std::to_string(minutes_left * 60),  // 18 seconds left
      std::to_string(minutes_left),       // 19 minutes left
      graphics,                           // 20 graphics mode
      std::to_string(screen_lines),       // 21 screen length
      "N",                                // 22 expert mode
      "1,2,3",                            // 23 conferences
      "1",                                // 24 conference exited from
      "12-31-99",                         // 25 expiration
      "7",                                // 26 user record number
      "Z",                                // 27 default protocol
      "0",                                // 28 uploads
      "0",                                // 29 downloads
      "0",                                // 30 daily K downloaded
      "9999",                             // 31 daily K limit
      birth_date,                         // 32 birth date
      "C:\\BBS\\MAIN\\",                  // 33 main directory
      "C:\\BBS\\GEN\\",                   // 34 gen directory
      sysop_name,                         // 35 sysop
      alias,                              // 36 alias
      "00:00",                            // 37 event time
      "Y",                                // 38 error-correcting connection
      ansi ? "Y" : "N",                   // 39 ANSI in NG mode
      "Y",                                // 40 record locking
      "7",                                // 41 default colour
      "0",                                // 42 time credits
      "12-20-25",                         // 43 last new-files scan
      "21:00",                            // 44 time of this call
      "20:00",                            // 45 time of last call
      "999",                              // 46 daily file limit
      "0",                                // 47 files today
      "0",                                // 48 K uploaded
      "0",                                // 49 K downloaded
      "",                                 // 50 comment
      "0",                                // 51 doors opened
      "0",                                // 52 messages left
  };
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// A snapshot for comparison: a regular file's line holds its size and write time, so even a
// rewrite with the same length can show up. Directories appear by name alone.
std::vector<std::string> listing(const std::filesystem::path& dir) {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    // Relative paths keep the temporary location out of the result.
    std::string line = entry.path().lexically_relative(dir).string();
    if (entry.is_regular_file()) {
      line += " " + std::to_string(entry.file_size()) + " " +
              std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    entries.push_back(line);
  }
  // Directory iteration has no fixed order; sorting makes two snapshots comparable.
  std::sort(entries.begin(), entries.end());
  return entries;
}

GameDir::GameDir(bool with_shipped_files) {
  const std::filesystem::path shipped = std::filesystem::path(NOCTRA_SOURCE_DIR) / "gamedir";
  // If the source tree has no gamedir folder, the directory simply starts without those files.
  // Subfolders are not copied.
  if (with_shipped_files && std::filesystem::is_directory(shipped)) {
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename());
    }
  }
}

void GameDir::write(std::string_view name, std::string_view bytes) const {
  // Binary mode keeps the bytes exact, and truncation leaves no tail of a longer earlier file.
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers opening and
  // writing. The folder must already exist, since the stream does not create it.
  if (!out) throw std::runtime_error("cannot write " + path(name).string());
}

// A missing file reads as an empty string, the same as an empty one; exists() tells them apart.
std::string GameDir::read(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool GameDir::exists(std::string_view name) const {
  return std::filesystem::exists(path(name));
}

// Removing a file that is not there is no error, and other failures are ignored too.
void GameDir::remove(std::string_view name) const {
  std::error_code ignored;
  std::filesystem::remove(path(name), ignored);
}

// Lists the top level only, sorted. Folders count as well, and so does the noctra link that
// starting a door may add.
std::vector<std::string> GameDir::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void GameDir::write_config(int node, const std::vector<std::string>& lines) const {
  char name[32];
  // The node is padded to two digits: node 1 gives NOCTRA01.CFG and node 12 gives NOCTRA12.CFG.
  std::snprintf(name, sizeof name, "NOCTRA%02d.CFG", node);
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  write(name, text);
}

void GameDir::write_local_config(int node, std::string_view sysop) const {
  write_config(node, {"LocalMode", "SysopName " + std::string(sysop), "SystemName The Rainy City"});
}

void GameDir::write_door_sys(const DoorSys& caller) const {
  write("DOOR.SYS", caller.text());
}

// Gives each node its own folder, so callers seated on several nodes do not overwrite one
// another's DOOR.SYS. Node 2 gets bbs2/DOOR.SYS, and its configuration names the folder relative
// to the game directory.
void GameDir::seat_caller(int node, const std::string& caller_name,
                          const std::string& graphics) const {
  const std::string folder = "bbs" + std::to_string(node);
  // Must come before write(), which cannot create the folder; seating the same node again is
  // allowed and replaces its files.
  std::filesystem::create_directories(path(folder));
  DoorSys caller;
  caller.node = node;
  caller.caller_name = caller_name;
  caller.graphics = graphics;
  write(folder + "/DOOR.SYS", caller.text());
  write_config(node, {"BBSDir " + folder, "SystemName The Rainy City"});
}

// Replaces the whole player file, in the order given; an empty list leaves an empty file.
void GameDir::write_players(const std::vector<PlayerRecord>& records) const {
  std::string bytes;
  for (const PlayerRecord& r : records) {
    const PlayerBytes b = encode_player(r);
    bytes.append(b.begin(), b.end());
  }
  write("NOCTRA.PLR", bytes);
}

std::vector<PlayerRecord> GameDir::players() const {
  const std::string bytes = read("NOCTRA.PLR");
  std::vector<PlayerRecord> records;
  // Steps one record at a time and stops when less than a whole one remains, so two and a half
  // records give two. A missing or empty file gives none.
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(decode_player(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  }
  return records;
}

}  // namespace e2e
