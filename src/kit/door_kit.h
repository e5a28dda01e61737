// The door kit: everything the game needs of a BBS door platform. One DoorKit per
// call; the game reaches it as game.door. It knows nothing about the game.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/clock.h"
#include "kit/config.h"
#include "kit/connection.h"
#include "kit/door_session.h"
#include "kit/log.h"
#include "kit/screen.h"

namespace kit {

// Thrown by DoorKit::exit and caught only in main, which returns the errorlevel.
struct DoorExit {
  int errorlevel;
};

// Refused: the door would not start with what it was given (a setting it cannot use).
// FileError: the door gave up because a file it needs could not be used.
enum class ExitReason {
  Normal,
  CarrierLost,
  TimeUp,
  Inactivity,
  Sysop,
  NoDropFile,
  Refused,
  FileError
};

// Errorlevels of the ways the kit ends the door by itself (the game's own exits are 0).
inline constexpr int kErrorlevelCarrierLost = 1;
inline constexpr int kErrorlevelNoDropFile = 2;
inline constexpr int kErrorlevelTimeUp = 3;
inline constexpr int kErrorlevelInactivity = 4;
inline constexpr int kErrorlevelSysop = 5;
// A door's give-up over a file, clear of the kit's own, with room for more of those.
inline constexpr int kErrorlevelFileError = 10;

// The settings of the configuration that the kit applies after the drop file.
struct KitTimes {
  int inactivity_seconds = 200;
  int page_seconds = 15;
  PagingHours paging_today;  // from today's weekday line; -1 when not set
};

struct KitHooks {
  ConfigLineHandler on_config_line;
  std::function<void()> before_exit;
  std::function<void()> before_chat;
  std::function<void()> after_chat;
};

// What the game does while the kit waits for a key (looking for a call from another node,
// say): run at least once a second meanwhile; true ends the wait without a key.
using IdleWork = std::function<bool()>;

struct KitSettings {
  std::string program_name = "DOOR";
  std::string config_file;            // read by init(); missing means defaults
  std::string status_title;           // shown on the sysop's status line
  bool rip_clear_reset_only = true;   // clearing a RIP screen sends only the RIP reset
  bool read_door_information = true;  // tests that fill the session themselves turn it off
  // The exit line (why, and the errorlevel) in the log; off for a program that is no
  // door and ends with statuses of its own.
  bool log_exit = true;
  // The caller's socket as the program's command line names it, for BBSes that pass it
  // there and write a drop file that does not say (comm type 0): the call is then taken
  // as a DOOR32.SYS of comm type 2 with this handle would give it. -1: none.
  int caller_socket = -1;
};

class OutputBatch;
class InactivityHold;

class DoorKit {
 public:
  explicit DoorKit(Clock& clock);
  ~DoorKit();
  DoorKit(const DoorKit&) = delete;
  DoorKit& operator=(const DoorKit&) = delete;

  DoorSession session;
  KitHooks hooks;
  KitSettings settings;
  KitConfig config;
  KitTimes times;
  // Where the configuration, drop file (without BBSDir), display files and log are
  // looked for. Becomes DoorDir when the configuration names one.
  std::filesystem::path dir = ".";
  // The directory the program was started in, when the game's is another: a drop file
  // is looked for there too (never anything written). Empty: the same as dir.
  std::filesystem::path start_dir;

  // Uses this line instead of choosing one from the drop file (tests, and main's
  // local console when LocalMode is known before init).
  void use_connection(std::unique_ptr<Connection> connection);
  // Uses this as the sysop's console instead of the one init() would open (tests).
  void use_sysop_console(std::unique_ptr<Connection> console);

  // Reads the configuration and the drop file, fills session, opens the line.
  // Every other operation runs it first if it has not run.
  void init();
  bool started() const { return started_; }

  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void set_attrib(uint8_t attribute);
  // Pauses after the caller's screen length in lines (session.screen_lines).
  bool send_file(std::string_view name);
  // Pauses after page_lines lines instead: a file meant to run on past one screen.
  bool send_file(std::string_view name, int page_lines);
  void clear_screen();
  // The next key; with wait false, 0 when none is waiting. A cursor or function key's
  // escape sequence (ESC [ ... final, ESC O x) is one key and comes back as ESC.
  int get_key(bool wait);
  // Waits for a key of set (letters in either case); returns it as written in set.
  char get_answer(std::string_view set);
  // The same, with idle run while no key comes; '\0' when idle ended the wait.
  char get_answer(std::string_view set, const IdleWork& idle);
  // Line input with echo: keys lowest..highest kept while fewer than length are
  // held, Backspace erases, Enter ends; a new line is sent at the end.
  std::string input_str(int length, unsigned char lowest, unsigned char highest);
  void clear_keybuffer();
  void send_raw(std::string_view sequence);
  // The kit's own ANSI and RIP queries; sets ansi_on / rip_on when answered.
  void autodetect();
  // Periodic work: carrier, time limit, inactivity, status line. May end the door.
  void kernel();
  // The sysop gives the caller minutes (negative: takes them); the time left stays
  // within 0 to 32767 minutes.
  void give_time(int minutes);
  // Runs a command line through /bin/sh -c in the door's directory (last on its PATH),
  // on the caller's line, the terminal in its normal mode meanwhile; the console is
  // redrawn after. The exit status, 128 + a signal that ended it, -1 if it never ran.
  int spawn(const std::string& command_line);
  // A two-way line chat between the sysop at the console and the caller, opened by
  // the sysop's key; before_chat and after_chat run around it, and the screen from
  // before is drawn again after it for the caller and on the console. Ends with Esc
  // on the console. The time it takes is not the caller's.
  void chat();
  bool chatting() const { return chatting_; }
  bool save_screen(ScreenBuffer& buffer);
  void restore_screen(const ScreenBuffer& buffer);
  // Runs before_exit, restores the terminal, logs, throws DoorExit{errorlevel}.
  [[noreturn]] void exit(int errorlevel, bool hang_up, ExitReason reason = ExitReason::Normal);

  Clock& clock() { return clock_; }
  // Why the door ended; Normal until exit() has run.
  ExitReason exit_reason() const { return exit_reason_; }
  Connection& connection();
  // The sysop's terminal while a remote caller plays; nullptr when there is none.
  Connection* sysop_console() { return console_.get(); }
  const ScreenModel& screen() const { return screen_; }
  Log& log() { return log_; }
  uint8_t current_attribute() const { return screen_.attribute(); }

 private:
  friend class OutputBatch;
  friend class InactivityHold;
  class InactivityHold;
  void ensure_started();
  void send(std::string_view bytes);  // to the caller and the local screen
  // Bytes for the caller's line: held while output is gathered, else sent at once.
  void to_line(std::string_view bytes);
  // Sends what is held. Runs before the kit waits or looks for keys, before another
  // program takes the line and before the door ends: nothing stays held meanwhile.
  void flush_line();
  void send_attribute(uint8_t attribute);
  // send_attribute with the caller's codes written at codes instead (room for
  // kMostAnsiAttributeCodes, the longest); their length.
  std::size_t write_attribute_codes(uint8_t attribute, char* codes);
  std::optional<unsigned char> next_byte();
  // A key that arrives within ms, or nothing.
  std::optional<unsigned char> key_within(int ms);
  // One byte as it came, ESC included; kIdleEnded when idle ended the wait.
  int next_key(bool wait, const IdleWork* idle = nullptr);
  static constexpr int kIdleEnded = -1;
  // After an ESC: the rest of a cursor or function key's sequence, if one follows.
  void skip_key_sequence();
  static constexpr int kKeySequenceMs = 50;
  // Gathered output past this goes out at once: a long screen needs no large buffer.
  static constexpr std::size_t kMostHeld = 64 * 1024;
  // An LF or NUL this soon after a CR is the rest of the same Enter.
  static constexpr int kLineEndMs = 100;
  // Keys that came before the line dropped stay the caller's while the door takes one at
  // least this often; a door that takes none for longer (a wait) talks to nobody.
  static constexpr int kKeptKeysMs = 500;
  void note_key();
  void collect_input();
  void check_carrier();
  void check_time_limit(int64_t now);
  void check_inactivity(int64_t now);
  void warn(const char* text);
  void draw_status_line();
  // sysop_console.cpp: the sysop's terminal, its mirror of the caller's screen and keys
  void open_sysop_console();
  void mirror(std::string_view bytes);
  void mirror_attribute(uint8_t attribute);
  void check_sysop_keys();
  void sysop_key(unsigned char key);
  // chat.cpp
  void chat_key(unsigned char key, uint8_t colour);
  uint8_t chat_colour(const char* keyword, uint8_t fallback) const;
  // display_file.cpp: a display file with the page prompt between screens
  void send_paged(std::string_view bytes, int page_lines);
  char page_prompt();  // 'Y' go on, '=' no more pausing, 'N' end the file
  // init() pieces, kept in kit_init.cpp
  void read_configuration();
  void read_door_information();
  // BBSDir (its node placeholder filled), else a node directory the BBS names in the
  // environment, then the start directory, then the door's own directory.
  std::vector<std::filesystem::path> drop_file_dirs() const;
  // settings.caller_socket, when given, over what the drop file says of the line.
  void take_named_socket();
  void choose_connection();
  // Telnet on the DOOR32.SYS socket: the Telnet keyword, else what its BBS speaks there.
  bool socket_speaks_telnet() const;
  void settle_node();
  void apply_late_settings();
  void change_to_door_dir();
  void ask_local_caller_name();
  void open_log();
  [[noreturn]] void end_for_missing_drop_file(const std::string& why);
  [[noreturn]] void end_for_unusable_line(const std::string& why);
  bool wait_for_reply(std::string_view tail, int ticks);
  // exit() with the reason remembered for exit_reason().
  [[noreturn]] void leave(int errorlevel, ExitReason reason);

  Clock& clock_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Connection> console_;  // the sysop's terminal, when there is one
  int console_attribute_ = -1;           // last colour sent to the console
  int64_t help_until_ms_ = -1;           // the status line shows the keys until then
  bool chatting_ = false;
  int chat_column_ = 0;
  int chat_speaker_ = -1;  // the colour of whoever typed last
  ScreenModel screen_;
  Log log_;
  bool started_ = false;
  bool exiting_ = false;
  ExitReason exit_reason_ = ExitReason::Normal;
  std::string drop_file_;  // the drop file read, for the log
  // Which file was read and why, and the files passed over: logged once the log is open.
  std::vector<std::string> drop_file_notes_;
  std::string line_kind_;         // the caller's line, for the log
  int last_sent_attribute_ = -1;  // -1: nothing sent since start or the last clear
  int64_t start_ms_ = 0;
  int32_t start_minutes_ = 0;  // the time left at the start, with what the sysop gave
  int64_t last_key_ms_ = 0;
  bool inactivity_warned_ = false;
  int holding_inactivity_ = 0;      // InactivityHold scopes open
  int64_t inactivity_held_ms_ = 0;  // when the first of them opened
  int64_t carrier_lost_ms_ = -1;    // since when (or the last key taken since) the line is gone
  int time_warned_at_ = -1;
  int64_t last_status_ms_ = -1;
  std::deque<unsigned char> keys_;  // collected by kernel(), read by get_key()
  int64_t cr_at_ms_ = -1;           // when the last byte, a CR, came; -1 when the last was not a CR
  int gathering_ = 0;               // OutputBatch scopes open, printf's own among them
  std::string held_;                // the caller's bytes gathered, not yet sent
};

// While one is open the door's output to the caller gathers and goes out in one write
// when the last one closes. The kit sends what it holds sooner whenever it waits or
// looks for the caller's keys (so a prompt is on the caller's screen before its key is
// read), runs another program, or ends the door; the bytes are the same either way.
class OutputBatch {
 public:
  explicit OutputBatch(DoorKit& door) : door_(door) { ++door_.gathering_; }
  ~OutputBatch() {
    if (--door_.gathering_ == 0) door_.flush_line();
  }
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

 private:
  DoorKit& door_;
};

// While one is open the caller's inactivity clock stands still: the door waits on
// something other than the caller (another node's answer), and that is not the caller
// idling. Carrier, time limit and the sysop's keys are watched as ever. Once the last one
// closes, the caller is as idle as before it opened, or not at all if a key came meanwhile.
class InactivityHold {
 public:
  explicit InactivityHold(DoorKit& door);
  ~InactivityHold();
  InactivityHold(const InactivityHold&) = delete;
  InactivityHold& operator=(const InactivityHold&) = delete;

 private:
  DoorKit& door_;
};

}  // namespace kit
