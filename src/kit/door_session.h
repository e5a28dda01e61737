// The facts about one call that the kit learns from the BBS's drop file and the
// configuration, and that the game reads (and, for the terminal flags, sets).
#pragma once

#include <cstdint>
#include <string>

namespace kit {

struct DoorSession {
  std::string caller_name;  // up to 35 characters
  std::string board_name;   // up to 39 characters
  std::string sysop_name;   // up to 39 characters
  std::string caller_location;
  int16_t kit_node = 0;
  int32_t connect_speed = 0;  // 0: the sysop is playing on the local console
  uint8_t serial_port = 0;    // counted from 0 (0 is COM1)
  int16_t minutes_left = 60;
  int16_t screen_lines = 24;
  bool page_pausing = true;
  bool screen_clearing = true;  // the caller's screen-clearing setting
  bool ansi_on = false;
  bool rip_on = false;
  bool avatar_on = false;
  // The drop file says what the caller's terminal shows (a graphics or emulation line):
  // a probe that gets no answer then leaves ansi_on, avatar_on and rip_on as it said.
  bool terminal_known = false;
  std::string caller_birth_date;  // MM-DD-YY, empty when the BBS gives none
  int32_t security_level = 0;
  // How DOOR32.SYS joins the caller: 0 local, 1 serial, 2 telnet; -1 when the drop
  // file does not say. comm_handle is the descriptor it names for types 1 and 2.
  int comm_type = -1;
  int comm_handle = -1;
  // What the BBS calls itself on DOOR32.SYS's fourth line; empty from other files.
  std::string bbs_software;
};

}  // namespace kit
