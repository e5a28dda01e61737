#include "kit/telnet_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/socket_peer.h"

namespace kit {
namespace {

// The door's end of a socket pair as a telnet line; the test is the caller's end.
class TelnetLine : public ::testing::Test {
 protected:
  void wire(const std::string& bytes) { caller_.wire(bytes); }
  std::string from_door() { return caller_.from_door(); }
  std::string keys() {
    std::string out;
    while (auto c = line_->receive()) out.push_back(static_cast<char>(*c));
    return out;
  }
  SocketPeer caller_;
  std::unique_ptr<TelnetConnection> line_ = std::make_unique<TelnetConnection>(caller_.door_end());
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
  caller_.close();
  EXPECT_EQ(keys(), "q");
  EXPECT_FALSE(line_->carrier());
  EXPECT_GE(line_->child_stdio_fd(), 0);
}

}  // namespace
}  // namespace kit
