// The door's configuration file (settings.config_file, one per node): a keyword and a
// value per line. The kit applies its own keywords and hands every line to the door's
// handler.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kit {

// Minutes after midnight; -1 when not set.
struct PagingHours {
  int start = -1;
  int end = -1;
};

struct KitConfig {
  int node = -1;  // -1: the file gives none
  std::string bbs_dir;
  std::string door_dir;
  std::string log_file_name = "DOOR.LOG";
  bool disable_logging = false;
  std::array<PagingHours, 7> paging_hours{};  // Sunday first
  int maximum_door_time = 0;
  std::string sysop_name;
  std::string system_name;
  bool swapping_disable = false;
  std::string swapping_dir;
  bool swapping_no_ems = false;
  long locked_bps = 0;
  int serial_port = -1;  // -1: from the drop file
  // The device the SerialPort keyword names: its value as a path ("/dev/ttyUSB0"),
  // or /dev/ttyS<n> for a port number n; empty when the keyword is absent.
  std::string serial_device;
  // CallerName Handle: where the drop file carries both, the caller is known by the
  // handle rather than the real name.
  bool caller_name_is_handle = false;
  // DropFile: the one drop file to read (by its name in BBSDir); empty: the newest.
  std::string drop_file;
  // Telnet Yes|No: whether the socket a DOOR32.SYS names speaks telnet; -1: as the BBS
  // that wrote the file does.
  int telnet = -1;
  std::string custom_file_name;
  std::vector<std::string> custom_file_lines;  // line types, in order
  int inactivity_timeout = 200;
  int page_duration = 15;
  std::map<std::string, uint8_t> colours;  // upper-case keyword -> attribute
  std::string personality;
  // The sysop's terminal for watching a remote caller (SysopConsole); empty: the
  // program's own terminal, when the caller is on a socket or serial line.
  std::string sysop_console;
  bool no_fossil = false;
  unsigned long port_address = 0;
  int port_irq = 0;
  int receive_buffer = 0;
  int transmit_buffer = 0;
  bool local_mode = false;
  bool no_fifo = false;
  int fifo_trigger_size = 0;
};

// Where a line of a configuration file stands, for a message about it.
struct ConfigPlace {
  std::filesystem::path file;  // as it was opened
  int line = 0;                // counting from 1; 0: not from a file
};

using ConfigLineHandler = std::function<void(const std::string& keyword, const std::string& value,
                                             const ConfigPlace& place)>;

// Reads the file, applies the kit's keywords to config and calls on_line (when set)
// for every non-empty line. Returns false when the file could not be opened.
bool read_config_file(const std::filesystem::path& name, KitConfig& config,
                      const ConfigLineHandler& on_line);

// Splits one raw line into keyword (upper case, first 32 characters) and value.
// Returns false when nothing is left after comments and blanks.
bool split_config_line(std::string_view line, std::string& keyword, std::string& value);

// The value kinds of the kit's keywords.
long config_number(std::string_view value);
unsigned long config_hexadecimal(std::string_view value);
PagingHours config_two_times(std::string_view value);

}  // namespace kit
