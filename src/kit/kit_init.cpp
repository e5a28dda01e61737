// Starting the kit: configuration, door information, the caller's line, the log.
#include <unistd.h>

#include <cstdio>

#include "kit/door_kit.h"
#include "kit/local_console.h"
#include "kit/stdio_connection.h"

namespace kit {

void DoorKit::init() {
  if (started_) return;
  started_ = true;
  start_ms_ = clock_.millis();
  last_key_ms_ = start_ms_;
  read_configuration();
  if (settings.read_door_information) read_door_information();
  choose_connection();
  apply_late_settings();
  log_.open(dir / config.log_file_name, settings.program_name, !config.disable_logging);
  log_.write(clock_.now(), "start, node " + std::to_string(session.kit_node));
  log_.write(clock_.now(), "caller " + session.caller_name);
  start_minutes_ = session.minutes_left;
}

void DoorKit::read_configuration() {
  if (settings.config_file.empty()) return;
  read_config_file(dir / settings.config_file, config, hooks.on_config_line);
  if (config.node > 0) session.kit_node = static_cast<int16_t>(config.node);
  if (session.kit_node == 0) session.kit_node = 1;
}

void DoorKit::read_door_information() {
  if (config.local_mode) {
    session.connect_speed = 0;
    if (session.caller_name.empty()) session.caller_name = config.sysop_name;
    return;
  }
  // Drop files come with the door information reader.
}

void DoorKit::choose_connection() {
  if (connection_) return;
  if (session.connect_speed == 0) {
    connection_ = std::make_unique<LocalConsole>();
  } else {
    connection_ = std::make_unique<StdioConnection>();
  }
}

void DoorKit::apply_late_settings() {
  if (!config.sysop_name.empty()) session.sysop_name = config.sysop_name;
  if (!config.system_name.empty()) session.board_name = config.system_name;
  if (config.maximum_door_time > 0 && config.maximum_door_time <= 1440 &&
      session.minutes_left > config.maximum_door_time) {
    session.minutes_left = static_cast<int16_t>(config.maximum_door_time);
  }
  if (!config.door_dir.empty()) {
    if (chdir(config.door_dir.c_str()) == 0) dir = ".";
  }
}

int DoorKit::spawn(const std::string& command_line) {
  ensure_started();
  ScreenBuffer saved;
  save_screen(saved);
  connection_->restore();
  int status = std::system(command_line.c_str());
  restore_screen(saved);
  return status;
}

void DoorKit::autodetect() { ensure_started(); }

}  // namespace kit
