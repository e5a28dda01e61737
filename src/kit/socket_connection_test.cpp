#include "kit/socket_connection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/socket_peer.h"

namespace kit {
namespace {

// The door's end of a socket pair; the test is the BBS's end of it.
class SocketLine : public ::testing::Test {
 protected:
  std::string keys() {
    std::string out;
    while (auto c = line_->receive()) out.push_back(static_cast<char>(*c));
    return out;
  }
  SocketPeer bbs_;
  std::unique_ptr<SocketConnection> line_ = std::make_unique<SocketConnection>(bbs_.door_end());
};

TEST_F(SocketLine, EveryByteGoesBothWaysAsItIs) {
  EXPECT_EQ(bbs_.from_door(), "");  // no negotiation
  const std::string cp437("\xdb\xb2\xff\x1b[1m\r\n", 9);
  line_->send(cp437);
  EXPECT_EQ(bbs_.from_door(), cp437);
  // What would be telnet commands on a telnet line are the caller's keys here.
  const std::string typed(
      "1\xff"
      "2\xff\xfb\x01\r\n",
      8);
  bbs_.wire(typed);
  EXPECT_EQ(keys(), typed);
}

TEST_F(SocketLine, ClosingTheSocketIsTheCarrier) {
  bbs_.wire("q");
  bbs_.close();
  EXPECT_EQ(keys(), "q");
  EXPECT_FALSE(line_->carrier());
  EXPECT_EQ(line_->child_stdio_fd(), bbs_.door_end());
}

}  // namespace
}  // namespace kit
