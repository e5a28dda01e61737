// Starting the kit: configuration, node, door information, the caller's line, the
// settings that win over the drop file, and the log.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "kit/bbs_software.h"
#include "kit/door_kit.h"
#include "kit/drop_file.h"
#include "kit/drop_text.h"
#include "kit/local_console.h"
#include "kit/serial_connection.h"
#include "kit/signals.h"
#include "kit/socket_connection.h"
#include "kit/stdio_connection.h"
#include "kit/telnet_connection.h"

namespace kit {
namespace {

constexpr int kMaximumDoorMinutes = 1440;
constexpr int kLocalNameLength = 35;

// "C:\" and "/" are roots and keep their separator; "D:\DOORS\" loses it.
std::string without_trailing_separator(std::string dir) {
  const bool root = dir == "/" || dir == "\\" || (dir.size() == 3 && dir[1] == ':');
  if (!root && dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

// A DOOR32.SYS of comm type 1 or 2 names the caller's line by its descriptor. Some
// BBSes on Unix name the standard streams (0 or 1) there; -1 is a BBS that hands the
// caller over on them too (or wants the door to connect back to it, which its stdio
// mode replaces): none of those is a line of its own.
bool names_own_line(const DoorSession& s) {
  return s.connect_speed != 0 && (s.comm_type == 1 || s.comm_type == 2) && s.comm_handle > 1;
}

// Why the line named_by names cannot be this call's; "" when it can.
std::string unusable_line(const DoorSession& s, const std::string& named_by = "DOOR32.SYS") {
  if (!names_own_line(s)) return {};
  const std::string handle = std::to_string(s.comm_handle);
  if (s.comm_type == 2) {
    struct stat info {};
    if (fstat(s.comm_handle, &info) != 0 || !S_ISSOCK(info.st_mode))
      return named_by + " names socket " + handle + ", which is no open socket of the door";
  } else if (!isatty(s.comm_handle)) {
    return named_by + " names serial line " + handle + ", which is no open terminal of the door";
  }
  return {};
}

}  // namespace

void DoorKit::init() {
  if (started_) return;
  started_ = true;
  start_ms_ = clock_.millis();
  last_key_ms_ = start_ms_;
  read_configuration();
  settle_node();
  if (settings.read_door_information) read_door_information();
  choose_connection();
  apply_late_settings();
  open_log();
  log_.write(clock_.now(), "start");
  for (const std::string& note : drop_file_notes_) log_.write(clock_.now(), note);
  start_minutes_ = session.minutes_left;
  if (session.caller_name.empty() && config.local_mode && settings.read_door_information) {
    ask_local_caller_name();
  }
  log_.write(clock_.now(),
             "caller " + session.caller_name + ", " +
                 (session.connect_speed == 0 ? std::string("local")
                                             : std::to_string(session.connect_speed) + " bps") +
                 (drop_file_.empty() ? std::string() : ", from " + drop_file_) + ", " +
                 std::to_string(session.minutes_left) + " minutes, on " + line_kind_);
}

void DoorKit::read_configuration() {
  if (settings.config_file.empty()) return;
  read_config_file(dir / settings.config_file, config, hooks.on_config_line);
}

void DoorKit::settle_node() {
  const char* task = std::getenv("TASK");
  long node = session.kit_node;
  if (task != nullptr && *task != '\0') {
    node = config_number(task);
  } else if (config.node >= 0) {
    node = config.node;
  }
  if (node <= 0) node = 1;
  session.kit_node = static_cast<int16_t>(node > 32767 ? 32767 : node);
}

void DoorKit::read_door_information() {
  if (config.local_mode) {
    session.connect_speed = 0;
    // SysopName may hold 39 characters, a caller's name only 35: the name the game
    // stores and looks the caller up by next time.
    session.caller_name = config.sysop_name.substr(0, kLocalNameLength);
    return;
  }
  DropFileOptions options;
  options.use_handle = config.caller_name_is_handle;
  options.custom_file = config.custom_file_name;
  options.custom_lines = config.custom_file_lines;
  options.only_file = config.drop_file;
  // A line handed to the kit (a test's), or a socket the command line names, is the
  // caller's whatever the file names.
  if (!connection_ && settings.caller_socket < 0)
    options.line_problem = [](const DoorSession& s) { return unusable_line(s); };
  std::string problems;
  for (const std::filesystem::path& where : drop_file_dirs()) {
    std::error_code ignored;
    const std::filesystem::path shown =
        std::filesystem::absolute(where, ignored).lexically_normal();
    DropFileResult found =
        read_drop_file(shown.empty() ? where : shown, session.kit_node, session, options);
    for (const std::string& passed : found.passed_over)
      drop_file_notes_.push_back("drop file not used: " + passed);
    if (found.ok) {
      drop_file_ = found.file.string();
      drop_file_notes_.push_back(
          "drop file " + drop_file_ + ": " + found.chosen_because +
          (session.bbs_software.empty() ? std::string() : ", written by " + session.bbs_software));
      if (found.node > 0)
        session.kit_node = static_cast<int16_t>(found.node > 32767 ? 32767 : found.node);
      take_named_socket();
      return;
    }
    problems += (problems.empty() ? "" : "; ") + found.message;
  }
  end_for_missing_drop_file(problems);
}

void DoorKit::take_named_socket() {
  if (settings.caller_socket < 0) return;
  session.comm_type = 2;
  session.comm_handle = settings.caller_socket;
  // A drop file of comm type 0 says "local" for every caller of such a BBS.
  if (session.connect_speed == 0) session.connect_speed = kAssumedRemoteSpeed;
}

std::vector<std::filesystem::path> DoorKit::drop_file_dirs() const {
  if (!config.bbs_dir.empty()) return {dir / with_node_number(config.bbs_dir, session.kit_node)};
  std::vector<std::filesystem::path> dirs;
  // BBSes that keep a directory per node say where it is in the door's environment.
  for (const char* variable : {"SBBSNODE"}) {
    const char* named = std::getenv(variable);
    if (named != nullptr && *named != '\0') dirs.emplace_back(named);
  }
  // A BBS that starts its doors in the node's own directory leaves the drop file there.
  std::error_code error;
  if (!start_dir.empty() && !std::filesystem::equivalent(start_dir, dir, error)) {
    dirs.push_back(start_dir);
  }
  dirs.push_back(dir);
  return dirs;
}

void DoorKit::end_for_missing_drop_file(const std::string& why) {
  const std::string text = "cannot start: " + why +
                           ". Run it from the BBS as a door, or set LocalMode in " +
                           (settings.config_file.empty() ? std::string("its configuration file")
                                                         : settings.config_file) +
                           " to play on this console.";
  std::fprintf(stderr, "%s: %s\n", settings.program_name.c_str(), text.c_str());
  open_log();
  log_.write(clock_.now(), text);
  leave(kErrorlevelNoDropFile, ExitReason::NoDropFile);
}

void DoorKit::choose_connection() {
  install_signal_handlers();
  if (connection_) {
    line_kind_ = connection_->is_local() ? "the local console" : "the line given";
    return;
  }
  const int handle = session.comm_handle;
  const std::string number = std::to_string(handle);
  if (session.connect_speed == 0) {
    connection_ = std::make_unique<LocalConsole>();
    line_kind_ = "the local console";
  } else if (names_own_line(session)) {
    // Checked when the drop file was chosen; again for a session filled by hand and
    // for the socket the command line names.
    const char* named_by = settings.caller_socket >= 0 ? "the command line" : "DOOR32.SYS";
    if (const std::string problem = unusable_line(session, named_by); !problem.empty())
      end_for_unusable_line(problem);
    if (session.comm_type == 1) {
      connection_ = std::make_unique<SerialConnection>(handle, config.locked_bps, false);
      line_kind_ = "serial line " + number;
    } else if (socket_speaks_telnet()) {
      connection_ = std::make_unique<TelnetConnection>(handle);
      line_kind_ = "telnet socket " + number;
    } else {
      connection_ = std::make_unique<SocketConnection>(handle);
      line_kind_ = "socket " + number + " without telnet";
    }
  } else if (!config.serial_device.empty()) {
    const int fd = SerialConnection::open_device(config.serial_device);
    if (fd < 0) {
      end_for_unusable_line("cannot open SerialPort " + config.serial_device + ": " +
                            std::strerror(errno));
    }
    connection_ = std::make_unique<SerialConnection>(fd, config.locked_bps, true);
    line_kind_ = "serial device " + config.serial_device;
  } else {
    connection_ = std::make_unique<StdioConnection>();
    line_kind_ = "standard input and output";
  }
  open_sysop_console();
}

bool DoorKit::socket_speaks_telnet() const {
  if (config.telnet >= 0) return config.telnet == 1;
  // The socket a command line names is the caller's own telnet connection.
  return settings.caller_socket >= 0 || bbs_quirks(session.bbs_software).socket_speaks_telnet;
}

void DoorKit::end_for_unusable_line(const std::string& why) {
  std::fprintf(stderr, "%s: cannot start: %s.\n", settings.program_name.c_str(), why.c_str());
  open_log();
  log_.write(clock_.now(), "cannot start: " + why);
  leave(kErrorlevelNoDropFile, ExitReason::NoDropFile);
}

void DoorKit::apply_late_settings() {
  if (config.serial_port >= 0)
    session.serial_port = static_cast<uint8_t>(config.serial_port & 0xff);
  if (!config.sysop_name.empty()) session.sysop_name = config.sysop_name;
  if (!config.system_name.empty()) session.board_name = config.system_name;
  if (session.board_name.empty()) session.board_name = "the BBS";
  std::time_t now = clock_.now();
  std::tm local{};
  localtime_r(&now, &local);
  times.paging_today = config.paging_hours[static_cast<std::size_t>(local.tm_wday % 7)];
  if (config.inactivity_timeout > 0) times.inactivity_seconds = config.inactivity_timeout;
  times.page_seconds = config.page_duration;
  if (config.maximum_door_time >= 1 && config.maximum_door_time <= kMaximumDoorMinutes &&
      session.minutes_left > config.maximum_door_time) {
    session.minutes_left = static_cast<int16_t>(config.maximum_door_time);
  }
  change_to_door_dir();
}

void DoorKit::change_to_door_dir() {
  if (config.door_dir.empty()) return;
  const std::filesystem::path target = dir / without_trailing_separator(config.door_dir);
  if (chdir(target.c_str()) == 0) {
    dir = ".";
  } else {
    log_.write(clock_.now(),
               "cannot change to DoorDir " + target.string() + ", staying in " + dir.string());
  }
}

void DoorKit::open_log() {
  if (log_.opened()) return;
  std::filesystem::path file = dir / config.log_file_name;
  log_.open(file, settings.program_name + "  node " + std::to_string(session.kit_node),
            !config.disable_logging);
}

void DoorKit::ask_local_caller_name() {
  while (session.caller_name.empty()) {
    printf("\n\rPlease enter your name: ");
    std::string name = input_str(kLocalNameLength, ' ', 254);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    session.caller_name = name;
  }
}

void DoorKit::leave(int errorlevel, ExitReason reason) {
  if (!exiting_) exit_reason_ = reason;
  exit(errorlevel, false, reason);
}

}  // namespace kit
