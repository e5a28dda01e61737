// Reading one drop file safely: its lines checked for binary junk and overlong text,
// numbers checked against what the field can hold, and the first fault kept with its
// line so the file is refused with a message that says where it went wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/door_session.h"
#include "kit/drop_file.h"

namespace kit {

inline constexpr std::size_t kCallerNameLength = 35;
inline constexpr std::size_t kBoardNameLength = 39;
// A remote line whose file gives no speed must not be taken for the local console.
inline constexpr int32_t kAssumedRemoteSpeed = 38400;
// No drop file a BBS writes comes near this; a bigger one is not a drop file.
inline constexpr std::size_t kDropFileLimit = 64 * 1024;

class DropText {
 public:
  // Splits text at CR LF, LF or a lone CR; a DOS end-of-file byte (^Z) ends the text.
  // A line longer than 255 bytes, or holding a control byte other than a tab, is a
  // fault at that line.
  explicit DropText(std::string_view text);

  bool has(int line) const { return line >= 1 && line <= count(); }
  int count() const { return static_cast<int>(lines_.size()); }
  // The line without surrounding blanks; empty when the file has no such line.
  const std::string& line(int line) const;
  // The leading decimal number of the line (a sign allowed, text after the digits
  // ignored, as in "19200 BAUD,N,8,1"). fallback when the line is absent or empty; a
  // fault when it does not start with a number or lies outside lowest..highest.
  long number(int line, long lowest, long highest, long fallback, const char* what);
  // A name the door keys a player by: a fault when empty (or absent).
  std::string name(int line, const char* what, std::size_t length = kCallerNameLength);

  // Records a fault at line unless one is already kept.
  void fail(int line, std::string what);
  bool failed() const { return fault_line_ != 0; }
  int fault_line() const { return fault_line_; }
  const std::string& fault() const { return fault_; }

 private:
  std::vector<std::string> lines_;
  int fault_line_ = 0;
  std::string fault_;
};

// What every parser ends with: session takes parsed (and the node is passed on) unless
// text kept a fault, which refuses the file with its line.
DropFileResult finish(const DropText& text, DoorSession& session, const DoorSession& parsed,
                      long node);
// The caller's name from a file with the real name at real_line and the handle at
// handle_line: the real name unless options ask for the handle, the other one when
// the chosen one is empty; a fault at real_line when both are.
std::string caller_name(DropText& text, int real_line, int handle_line,
                        const DropFileOptions& options);
// Speed 0 on the local console; a remote line without a speed gets an assumed one.
// port_from_one 1 is COM1; 0 or less keeps the session's port.
void set_line(DoorSession& s, bool local, long speed, int port_from_one);
int16_t clamped_minutes(long minutes);

// Helpers for the values drop files share.
std::string upper(std::string text);
// "Jane" + "Doe" -> "Jane Doe"; either may be empty.
std::string joined(const std::string& first, const std::string& last);
// "COM2:" -> 2, "COM0" -> 0, "2" -> 2; -1 when the text names no port.
int com_port(const std::string& text);
// mm/dd/yy (or mm-dd-yyyy) as MM-DD-YY; empty when the text is no such date.
std::string birth_date(const std::string& text);
// Yes when the first character after blanks is 1, G, T or Y in either case.
bool yes(std::string_view text);
// First letter of each word in upper case, the rest in lower case ("jANE doe" -> "Jane Doe").
std::string capitalised(std::string text);
// True when the text holds a control byte (the caller's name must have none).
bool has_control_byte(std::string_view text);

}  // namespace kit
