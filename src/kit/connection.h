// The caller's line: bytes out, bytes in, carrier. Real lines live in
// local_console.h and stdio_connection.h; ScriptedConnection serves the tests.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Connection {
 public:
  virtual ~Connection() = default;
  // Sends bytes to the caller exactly as given (CP437, ANSI or AVATAR codes).
  virtual void send(std::string_view bytes) = 0;
  // The next byte from the caller if one is waiting; never blocks.
  virtual std::optional<unsigned char> receive() = 0;
  // False once the caller is gone (end of input, closed socket, hang-up signal).
  virtual bool carrier() = 0;
  // Descriptor to wait on for input, or -1 when there is none to wait on.
  virtual int wait_fd() const { return -1; }
  // The descriptor another program started on the line gets as its standard input and
  // output (a telnet socket), or -1 to let it inherit the door's own fd 0 and 1.
  virtual int child_stdio_fd() const { return -1; }
  // True for the sysop's own console (the local screen is what the caller sees).
  virtual bool is_local() const { return false; }
  // The sysop's status line (local console only).
  virtual void status_line(std::string_view /*text*/) {}
  // Puts the terminal back as it was found; safe to call more than once.
  virtual void restore() {}
  // Takes the terminal again after restore() (another program ran on the line).
  virtual void resume() {}
  // Ends the call (telnet: closes the socket). Default: nothing to do.
  virtual void hang_up() {}
};

// A caller played by a test: keys are queued, everything sent is kept.
class ScriptedConnection : public Connection {
 public:
  void send(std::string_view bytes) override { sent_.append(bytes); }
  std::optional<unsigned char> receive() override;
  bool carrier() override { return carrier_ && !(drop_when_empty_ && keys_.empty()); }
  bool is_local() const override { return local_; }
  void status_line(std::string_view text) override { status_ = text; }

  void type(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  void drop_carrier() { carrier_ = false; }
  // The line drops once every queued key has been read.
  void drop_carrier_when_empty() { drop_when_empty_ = true; }
  void set_local(bool local) { local_ = local; }
  const std::string& sent() const { return sent_; }
  void clear_sent() { sent_.clear(); }
  bool keys_left() const { return !keys_.empty(); }
  // The last status line drawn on this line.
  const std::string& status() const { return status_; }

 private:
  std::deque<unsigned char> keys_;
  std::string sent_;
  std::string status_;
  bool carrier_ = true;
  bool drop_when_empty_ = false;
  bool local_ = false;
};

}  // namespace kit
