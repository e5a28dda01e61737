// The two ends of a BBS's telnet call for end-to-end tests: the caller's telnet client
// (negotiations answered by libtelnet, data kept) and a socket the BBS accepted from it.
#pragma once

#include <gtest/gtest.h>
#include <libtelnet.h>

#include <cstddef>
#include <string>

namespace e2e {

class TelnetClient {
 public:
  explicit TelnetClient(int fd);
  ~TelnetClient();
  TelnetClient(const TelnetClient&) = delete;
  TelnetClient& operator=(const TelnetClient&) = delete;
  void close();
  void type(const std::string& keys);
  // Bytes on the wire as they are, telnet commands among them.
  void wire(const std::string& bytes);
  // Waits until text has come since the last match.
  ::testing::AssertionResult wait_for(const std::string& text, double seconds = 10);
  const std::string& data() const { return data_; }
  const std::string& wire_bytes() const { return wire_; }
  std::size_t position() const { return from_; }

 private:
  static void event(telnet_t*, telnet_event_t* ev, void* self);
  int fd_;
  telnet_t* telnet_;
  std::string data_;
  std::string wire_;
  std::size_t from_ = 0;
};

// A BBS that accepted a caller: the client's socket and the accepted one.
struct Accepted {
  int client = -1;
  int door = -1;  // inherited by the door: no CLOEXEC
};

// A caller connected over loopback; both -1 when that failed.
Accepted accept_a_caller();

}  // namespace e2e
