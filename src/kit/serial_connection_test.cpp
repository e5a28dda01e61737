/*
 * Runs the serial connection over a pseudo-terminal, first by itself and then inside a DoorKit
 * that finds the line through its config file or through DOOR32.SYS. caller_types() puts keys in
 * at the master end and from_door() collects what the door wrote, so each test sees both
 * directions. The last test needs no line: it only reads a config file.
 */
#include "kit/serial_connection.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kit/door_kit.h"
#include "support/test_door.h"

namespace kit {
namespace {

// A pseudo-terminal pair standing in for the serial line: the test holds the modem's
// (master) end, the door opens the device.
class SerialLine : public ::testing::Test {
 protected:
  SerialLine() {
    char name[128];
    // openpty() writes the slave's path into name, which the tests then open or put in a config
    // file.
    EXPECT_EQ(openpty(&modem_, &slave_, name, nullptr, nullptr), 0);
    device_ = name;
  }
  ~SerialLine() override {
    if (modem_ >= 0) ::close(modem_);
    if (slave_ >= 0) ::close(slave_);
  }
  std::string from_door() {
    std::string out;
    char buffer[256];
    pollfd p{modem_, POLLIN, 0};
    // Joins output that comes in pieces and stops once 100 ms pass with nothing new.
    while (poll(&p, 1, 100) > 0) {
      const ssize_t n = ::read(modem_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  void caller_types(const std::string& keys) {
    ASSERT_EQ(::write(modem_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int modem_ = -1;
  int slave_ = -1;
  std::string device_;
};

TEST_F(SerialLine, RawEightBitBothWaysAtTheLockedSpeedAndCarrierEndsWithTheLine) {
  const int fd = SerialConnection::open_device(device_);
  ASSERT_GE(fd, 0);
  auto line = std::make_unique<SerialConnection>(fd, 19200, true);
  termios mode{};
  ASSERT_EQ(tcgetattr(fd, &mode), 0);
  EXPECT_EQ(cfgetospeed(&mode), B19200);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u);
  line->send("\xdb\x1b[0m\n");  // no LF turned into CR LF on the way out
  EXPECT_EQ(from_door(), "\xdb\x1b[0m\n");
  caller_types("a\x03\r");  // ^C is a key, not a signal
  std::string keys;
  // The three keys may come in over several reads, so this tries up to 50 waits of 100 ms, about 5
  // seconds.
  for (int i = 0; i < 50 && keys.size() < 3; ++i) {
    pollfd p{line->wait_fd(), POLLIN, 0};
    poll(&p, 1, 100);
    while (auto c = line->receive()) keys.push_back(static_cast<char>(*c));
  }
  EXPECT_EQ(keys, "a\x03\r");
  EXPECT_EQ(line->child_stdio_fd(), fd);
  EXPECT_TRUE(line->carrier());
  ::close(modem_);
  // Keeps the fixture's destructor from closing the same number twice.
  modem_ = -1;
  // A pty gives carrier() no modem signals to look at, so a read has to find the closed line
  // first.
  line->receive();
  EXPECT_FALSE(line->carrier());
}

TEST_F(SerialLine, SerialPortKeywordOpensTheDevice) {
  TestDoor t;
  // The kit chooses its own line here: a fresh kit without the scripted one.
  FakeClock clock;
  DoorKit door(clock);
  door.dir = t.dir;
  door.settings.config_file = "NOCTRA01.CFG";
  t.write_file("NOCTRA01.CFG", "SerialPort " + device_ + "\nLockedBPS 38400\n");
  std::string door_sys = "COM2:\r\n38400\r\n8\r\n1\r\n";
  for (int line = 5; line <= 9; ++line) door_sys += "Y\r\n";
  door_sys += "Jane Doe\r\n";
  t.write_file("DOOR.SYS", door_sys);
  door.init();
  door.printf("hello");
  EXPECT_EQ(door.connection().child_stdio_fd() >= 0, true);
  EXPECT_EQ(from_door(), "hello");
  caller_types("x");
  EXPECT_EQ(door.get_key(true), 'x');
  EXPECT_THROW(door.exit(0, false), DoorExit);
}

TEST_F(SerialLine, Door32SerialHandleIsTheLine) {
  TestDoor t;
  FakeClock clock;
  DoorKit door(clock);
  door.dir = t.dir;
  t.write_file("DOOR32.SYS",
               "1\r\n" + std::to_string(slave_) +
                   "\r\n19200\r\nBBS\r\n1\r\nJane Doe\r\nJD\r\n10\r\n30\r\n1\r\n1\r\n");
  door.init();
  // The same number shows that the door uses the descriptor it was handed, not a copy.
  EXPECT_EQ(door.connection().child_stdio_fd(), slave_);
  door.printf("on the line");
  EXPECT_EQ(from_door(), "on the line");
  EXPECT_THROW(door.exit(0, false), DoorExit);
}

// The number goes into the path unchanged: 1 gives /dev/ttyS1, not /dev/ttyS0.
TEST(SerialPortKeyword, ANumberNamesTheDeviceByItsPort) {
  KitConfig config;
  TempDir temp;
  std::ofstream(temp.path() / "a.cfg") << "SerialPort 1\n";
  read_config_file(temp.path() / "a.cfg", config, {});
  EXPECT_EQ(config.serial_device, "/dev/ttyS1");
  EXPECT_EQ(config.serial_port, 1);
}

}  // namespace
}  // namespace kit
