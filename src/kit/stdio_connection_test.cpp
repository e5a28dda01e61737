/*
 * Tests the connection over pipes, where closing one end plays a caller who leaves, and over a
 * pseudo-terminal, where the terminal's modes can be watched from outside the connection.
 */
#include "kit/stdio_connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "kit/signals.h"

namespace kit {
namespace {

// Closes whatever ends are still open when the test leaves; close_end() marks an end -1 so that it
// is not closed again.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void close_end(int i) {
    ::close(fd[i]);
    fd[i] = -1;
  }
  int fd[2] = {-1, -1};
};

// Stops when receive() has nothing to give, which alone does not mean that carrier is lost.
std::string drain(StdioConnection& line) {
  std::string got;
  while (auto byte = line.receive()) got.push_back(static_cast<char>(*byte));
  return got;
}

TEST(StdioConnection, BytesPassUnchangedBothWays) {
  Pipe in, out;
  StdioConnection line(in.fd[0], out.fd[1]);
  EXPECT_FALSE(line.raw());  // a pipe is no terminal
  // The length is given because the text holds a null byte, which would otherwise end it.
  const std::string bytes("\x1b[1;33mA\n\r\x00\xff\x0c", 12);
  line.send(bytes);
  std::string sent(bytes.size(), '\0');
  ASSERT_EQ(::read(out.fd[0], sent.data(), sent.size()), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(sent, bytes);
  ASSERT_EQ(::write(in.fd[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(drain(line), bytes);
  EXPECT_TRUE(line.carrier());
}

TEST(StdioConnection, EndOfInputIsCarrierLoss) {
  Pipe in, out;
  StdioConnection line(in.fd[0], out.fd[1]);
  ASSERT_EQ(::write(in.fd[1], "k", 1), 1);
  // This was the pipe's only write end, so the reader gets the waiting "k" first and then end of
  // input.
  in.close_end(1);
  EXPECT_EQ(drain(line), "k");
  EXPECT_FALSE(line.carrier());
}

TEST(StdioConnection, WriteToAVanishedCallerIsCarrierLoss) {
  install_signal_handlers();  // SIGPIPE ignored, as in the door
  Pipe in, out;
  StdioConnection line(in.fd[0], out.fd[1]);
  out.close_end(0);
  // With no reader left the write fails with EPIPE; were SIGPIPE not ignored, it would end the
  // test program.
  line.send("hello");
  EXPECT_FALSE(line.carrier());
}

TEST(StdioConnection, TerminalIsRawForTheCallAndGivenBack) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // Asks the terminal itself rather than raw(); either flag still set counts as cooked.
  auto cooked = [slave] {
    termios t{};
    tcgetattr(slave, &t);
    return (t.c_lflag & (ICANON | ECHO)) != 0;
  };
  ASSERT_TRUE(cooked());
  {
    StdioConnection line(slave, slave);
    EXPECT_TRUE(line.raw());
    EXPECT_FALSE(cooked());
    line.restore();  // another program is about to run
    EXPECT_TRUE(cooked());
    line.resume();
    EXPECT_FALSE(cooked());
    // Raw means no echo and no line editing: a key is readable at once.
    ASSERT_EQ(::write(master, "x", 1), 1);
    std::optional<unsigned char> key;
    // The byte may take a moment to cross the pty, so an empty receive() is tried again, up to
    // 1000 times.
    for (int tries = 0; tries < 1000 && !key; ++tries) key = line.receive();
    EXPECT_EQ(key, 'x');
  }
  EXPECT_TRUE(cooked());  // the destructor gives the terminal back
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace kit
