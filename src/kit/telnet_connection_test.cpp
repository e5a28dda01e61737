#include "kit/telnet_connection.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace kit {
namespace {

// The door's end of a socket pair as a telnet line; the test is the caller's end.
class TelnetLine : public ::testing::Test {
 protected:
  TelnetLine() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    caller_ = fds[1];
    line_ = std::make_unique<TelnetConnection>(fds[0]);
  }
  ~TelnetLine() override {
    if (caller_ >= 0) ::close(caller_);
  }
  void wire(const std::string& bytes) {
    ASSERT_EQ(::write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string from_door() {
    std::string out;
    char buffer[256];
    pollfd p{caller_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      const ssize_t n = ::read(caller_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  std::string keys() {
    std::string out;
    while (auto c = line_->receive()) out.push_back(static_cast<char>(*c));
    return out;
  }
  int caller_ = -1;
  std::unique_ptr<TelnetConnection> line_;
};

TEST_F(TelnetLine, OffersEchoAndBinaryAndDoublesIacInOutput) {
  const std::string hello = from_door();
  EXPECT_NE(hello.find("\xff\xfb\x01"), std::string::npos);        // WILL ECHO
  EXPECT_NE(hello.find("\xff\xfb\x00", 0, 3), std::string::npos);  // WILL BINARY
  EXPECT_NE(hello.find("\xff\xfd\x00", 0, 3), std::string::npos);  // DO BINARY
  line_->send(
      std::string("a\xff"
                  "b\r\n",
                  5));
  EXPECT_EQ(from_door(), std::string("a\xff\xff"
                                     "b\r\n",
                                     6));
}

TEST_F(TelnetLine, CommandsAndNegotiationsNeverBecomeKeys) {
  // WILL TTYPE, DO 'E', a sub-negotiation holding letters, NOP, a doubled IAC.
  static constexpr char kWire[] =
      "x\xff\xfb\x18"
      "\xff\xfd"
      "E"
      "y\xff\xfa\x18\x00"
      "LDQ"
      "\xff\xf0"
      "\xff\xf1"
      "z\xff\xff"
      "!";
  wire(std::string(kWire, sizeof kWire - 1));
  EXPECT_EQ(keys(), "xyz\xff!");
}

TEST_F(TelnetLine, CrNulAndCrLfAreOneEnter) {
  wire(std::string("a\r\0b\r\nc\r", 8));
  EXPECT_EQ(keys(), "a\rb\rc\r");
  wire("\nd\n");  // the LF of a CR LF split between two packets, then a lone LF
  EXPECT_EQ(keys(), "d\n");
}

TEST_F(TelnetLine, ClosingTheSocketIsTheCarrier) {
  wire("q");
  ::close(caller_);
  caller_ = -1;
  EXPECT_EQ(keys(), "q");
  EXPECT_FALSE(line_->carrier());
  EXPECT_GE(line_->child_stdio_fd(), 0);
}

}  // namespace
}  // namespace kit
