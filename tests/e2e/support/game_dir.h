// A fresh game directory for one end-to-end run: the files shipped in gamedir/ plus
// what the test writes (node configuration, drop file, player file). Removed after.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "players/player_record.h"
#include "support/temp_dir.h"

namespace e2e {

// A caller as a DOOR.SYS drop file describes them; change what the test is about.
struct DoorSys {
  std::string com_port = "COM1:";  // "COM0:" means the sysop on the local console
  long baud = 38400;
  int node = 1;
  std::string caller_name = "Mina Harker";
  std::string location = "Whitby, England";
  int security = 50;
  int minutes_left = 60;
  std::string graphics = "GR";  // GR: ANSI colour, NG: none, 7E: 7-bit
  int screen_lines = 24;
  std::string birth_date = "02-07-72";
  std::string sysop_name = "Abraham Van Helsing";
  std::string alias = "Mina";
  bool ansi = true;
  // The 52 lines of the file, CR LF ended.
  std::string text() const;
};

// Every entry under dir, with each file's size and time of change: equal listings mean
// nothing was written there.
std::vector<std::string> listing(const std::filesystem::path& dir);

class GameDir {
 public:
  // with_shipped_files: copy NOCTRA_SOURCE_DIR/gamedir/* in first.
  explicit GameDir(bool with_shipped_files = true);

  const std::filesystem::path& path() const { return dir_; }
  std::filesystem::path path(std::string_view name) const { return dir_ / std::string(name); }

  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  void remove(std::string_view name) const;
  // The names of the files there now, sorted.
  std::vector<std::string> files() const;

  // NOCTRA<nn>.CFG with these lines, each ended by CR LF.
  void write_config(int node, const std::vector<std::string>& lines) const;
  // A LocalMode node configuration with a sysop name, as `make play` writes it.
  void write_local_config(int node, std::string_view sysop = "Abraham Van Helsing") const;
  void write_door_sys(const DoorSys& caller) const;
  // Node n's configuration points at a folder of its own, bbs<n>, whose DOOR.SYS names
  // this caller with these graphics: one remote caller per node.
  void seat_caller(int node, const std::string& caller_name,
                   const std::string& graphics = "GR") const;
  // NOCTRA.PLR holding these records in this order, and the whole records it holds.
  void write_players(const std::vector<PlayerRecord>& records) const;
  std::vector<PlayerRecord> players() const;

 private:
  TempDir temp_{"noctra-e2e"};
  std::filesystem::path dir_ = temp_.path();
};

}  // namespace e2e
