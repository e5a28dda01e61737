// CP437 to UTF-8 for the sysop's own terminal: the game and its display files speak
// CP437 with ANSI codes; a modern terminal wants UTF-8 and whole escape sequences.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// The UTF-8 form of one CP437 byte shown as a glyph (the low bytes as their PC
// symbols, 0 as a blank): for text that must never act as a control.
std::string cp437_glyph(unsigned char c);

// Translates the stream sent to the caller for the local terminal. Escape sequences
// pass through unchanged and whole: an unfinished one is held back until the rest
// arrives, so nothing drawn between two sends can land inside a sequence.
class Cp437ToUtf8 {
 public:
  std::string translate(std::string_view bytes);
  // True when the last translate() erased the screen below the cursor or all of it
  // (the status line under the game's rows went with it).
  bool erased_screen() const { return erased_; }
  bool holding() const { return state_ != State::Text; }
  // Forgets a half-received sequence.
  void reset();

 private:
  enum class State { Text, Escape, Csi };
  void text_byte(unsigned char c, std::string& out);
  void escape_byte(unsigned char c, std::string& out);
  void csi_byte(unsigned char c, std::string& out);

  State state_ = State::Text;
  std::string held_;
  bool erased_ = false;
};

}  // namespace kit
