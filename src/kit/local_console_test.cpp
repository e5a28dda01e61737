#include "kit/local_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace kit {
namespace {

// A console whose keyboard and screen are pipes, so the test sees every byte.
class ConsoleOnPipes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe(screen_), 0);
    fcntl(screen_[0], F_SETFL, O_NONBLOCK);
    console_.emplace(keys_[0], screen_[1]);
  }
  void TearDown() override {
    console_.reset();
    for (int fd : {keys_[0], keys_[1], screen_[0], screen_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  std::string drawn() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(screen_[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  LocalConsole& console() { return *console_; }

  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
  std::optional<LocalConsole> console_;
};

const std::string kStatus =
    "\x1b"
    "7\x1b[25;1H\x1b[0;7m Sysop" +
    std::string(74, ' ') +
    "\x1b[0m\x1b"
    "8";

TEST_F(ConsoleOnPipes, KeepsTheGameAboveTheStatusRow) {
  EXPECT_EQ(drawn(), "\x1b[1;24r");
  console().status_line(" Sysop");
  EXPECT_EQ(drawn(), kStatus);
}

TEST_F(ConsoleOnPipes, StatusLineNeverLandsInsideASplitSequence) {
  drawn();
  console().send("\xdb\x1b[1;3");
  console().status_line(" Sysop");
  console().send("1mA");
  EXPECT_EQ(drawn(), "\u2588" + kStatus + "\x1b[1;31mA");
}

TEST_F(ConsoleOnPipes, RedrawsTheStatusLineAfterAClear) {
  console().status_line(" Sysop");
  drawn();
  console().send("\x0c");
  EXPECT_EQ(drawn(), "\x1b[2J\x1b[H" + kStatus);
}

TEST_F(ConsoleOnPipes, StatusTextCannotActAsControls) {
  console().status_line("\x1b[2J\xb0");
  std::string out = drawn();
  EXPECT_NE(out.find("\u2190[2J\u2591"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
}

TEST_F(ConsoleOnPipes, RestorePutsTheTerminalBackOnce) {
  console().send("\x1b[1;3");  // half a sequence is never written
  drawn();
  console().restore();
  const std::string out = drawn();
  EXPECT_EQ(out,
            "\x1b[0m\x1b"
            "7\x1b[r\x1b[25;1H\x1b[2K\x1b"
            "8\x1b[?25h\r\n");
  console().restore();
  console().status_line(" Sysop");
  EXPECT_EQ(drawn(), "");
}

TEST_F(ConsoleOnPipes, ReadsKeysAndNoticesTheEndOfInput) {
  ASSERT_EQ(write(keys_[1], "q", 1), 1);
  EXPECT_EQ(console().receive(), 'q');
  EXPECT_EQ(console().receive(), std::nullopt);
  EXPECT_TRUE(console().carrier());
  close(keys_[1]);
  keys_[1] = -1;
  EXPECT_EQ(console().receive(), std::nullopt);
  EXPECT_FALSE(console().carrier());
}

}  // namespace
}  // namespace kit
