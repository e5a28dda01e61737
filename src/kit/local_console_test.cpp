/*
 * Checks the local console by comparing the exact bytes it writes. One fixture gives it pipes,
 * which cannot tell their size, and the other a pseudo-terminal whose row count the test sets.
 * Both build the console only once its descriptors are ready and read the far end without
 * blocking. A call to drawn() takes what has been written since the last one, so each test first
 * drains what it does not want to compare.
 */
#include "kit/local_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "kit/signals.h"

namespace kit {
namespace {

// A console whose keyboard and screen are pipes, so the test sees every byte.
class ConsoleOnPipes : public testing::Test {
 protected:
  // The screen's read end does not block, so drawn() stops when the pipe is empty instead of
  // hanging. The console gets the read end for keys and the write end for the screen.
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe(screen_), 0);
    fcntl(screen_[0], F_SETFL, O_NONBLOCK);
    console_.emplace(keys_[0], screen_[1]);
  }
  void TearDown() override {
    // The console is destroyed while its descriptors are still open. A test that closes one itself
    // sets it to -1, so that it is not closed twice here.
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

// Save the cursor, go to row 25, switch to reverse video, write the text padded to 80 columns (6
// letters and spaces plus 74), reset the colour, restore the cursor. The literals are split
// because \x1b followed directly by 7 or 8 would be read as one longer hex escape.
const std::string kStatus =
    "\x1b"
    "7\x1b[25;1H\x1b[0;7m Sysop" +
    std::string(74, ' ') +
    "\x1b[0m\x1b"
    "8";

TEST_F(ConsoleOnPipes, KeepsTheGameAboveTheStatusRow) {
  // The constructor has already limited scrolling to rows 1 to 24: a pipe cannot say how many rows
  // it has, so it counts as having a row 25.
  EXPECT_EQ(drawn(), "\x1b[1;24r");
  console().status_line(" Sysop");
  EXPECT_EQ(drawn(), kStatus);
}

TEST_F(ConsoleOnPipes, StatusLineNeverLandsInsideASplitSequence) {
  // The first drawn() discards the scrolling region. After that the block character goes out at
  // once, but the unfinished colour sequence is held back until "1m" completes it, and the status
  // line is drawn before it.
  drawn();
  console().send("\xdb\x1b[1;3");
  console().status_line(" Sysop");
  console().send("1mA");
  EXPECT_EQ(drawn(), "\u2588" + kStatus + "\x1b[1;31mA");
}

TEST_F(ConsoleOnPipes, RedrawsTheStatusLineAfterAClear) {
  console().status_line(" Sysop");
  drawn();
  // The form feed is sent on as an erase and a cursor home, which wipes row 25 too, so the status
  // line has to follow.
  console().send("\x0c");
  EXPECT_EQ(drawn(), "\x1b[2J\x1b[H" + kStatus);
}

TEST_F(ConsoleOnPipes, StatusTextCannotActAsControls) {
  // The escape byte and \xb0 come out as the CP437 pictures for those codes, a left arrow and a
  // light shade, so the text cannot erase the screen.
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
  // The cursor is saved around the reset of the scrolling region, because that reset moves it to
  // the top left. Row 25 is erased as well, and the cursor is made visible.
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
  // No key waiting and end of input both give nullopt. Only closing the last write end makes the
  // next receive() drop the carrier.
  EXPECT_EQ(console().receive(), std::nullopt);
  EXPECT_TRUE(console().carrier());
  close(keys_[1]);
  keys_[1] = -1;
  EXPECT_EQ(console().receive(), std::nullopt);
  EXPECT_FALSE(console().carrier());
}

// A console whose screen is a pseudo-terminal of a size the test sets, as a terminal
// window dragged smaller or larger would be.
class ConsoleOnTerminal : public testing::Test {
 protected:
  // Output processing is turned off so that a newline is not turned into a carriage return and
  // newline on its way to the master. The console itself waits for open_console(), since it must
  // find the size already set.
  void SetUp() override {
    install_signal_handlers();  // SIGWINCH counted, as in the door
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios plain{};
    tcgetattr(slave_, &plain);
    plain.c_oflag &= ~static_cast<tcflag_t>(OPOST | ONLCR);  // the bytes as written
    tcsetattr(slave_, TCSANOW, &plain);
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    console_.reset();
    for (int fd : {master_, slave_}) close(fd);
  }
  void open_console(int rows) {
    set_rows(rows);
    console_.emplace(slave_, slave_);
  }
  void set_rows(int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  // The terminal changes size and tells the program as the kernel would.
  void resize(int rows) {
    set_rows(rows);
    // The pseudo-terminal is not this process's controlling terminal, so setting its size sends no
    // signal here; the test raises it itself.
    raise(SIGWINCH);
  }
  std::string drawn() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  LocalConsole& console() { return *console_; }

  int master_ = -1;
  int slave_ = -1;
  std::optional<LocalConsole> console_;
};

// Pushes the terminal's own title, then sets the new one. The leading space is dropped and each
// run of spaces becomes one.
const std::string kTitleStatus = "\x1b[22;0t\x1b]2;Sysop Node 1 60 min\x07";

TEST_F(ConsoleOnTerminal, TwentyFourRowsPutTheStatusLineInTheTitle) {
  open_console(24);
  EXPECT_EQ(drawn(), "") << "no scrolling region that would hide row 24";
  console().status_line(" Sysop     Node 1    60 min");
  EXPECT_EQ(drawn(), kTitleStatus);
  console().status_line(" Sysop     Node 1    60 min");
  console().send("\x0c");
  EXPECT_EQ(drawn(), "\x1b[2J\x1b[H") << "an unchanged title is not sent again";
  // A changed text sets the title without a second push, so the single pop in restore() brings
  // back the terminal's own title.
  console().status_line(" Sysop     Node 1    59 min");
  EXPECT_EQ(drawn(), "\x1b]2;Sysop Node 1 59 min\x07");
  console().restore();
  const std::string out = drawn();
  EXPECT_EQ(out.find("\x1b[25;1H"), std::string::npos) << "row 24 of the game is kept";
  EXPECT_EQ(out,
            "\x1b[0m\x1b"
            "7\x1b[r\x1b"
            "8\x1b[?25h\r\n\x1b]2;\x07\x1b[23;0t");
}

TEST_F(ConsoleOnTerminal, FollowsTheTerminalAsItChangesSize) {
  open_console(25);
  EXPECT_EQ(drawn(), "\x1b[1;24r");
  console().status_line(" Sysop");
  EXPECT_EQ(drawn(), kStatus);
  // Each step starts from the size the one before left. Going from 25 rows to 24 lifts the
  // scrolling region and pushes the title; going from 20 to 30 pops the title, sets the region and
  // draws the row again. All of it comes before the "A" that set it off.
  struct Step {
    int rows;
    std::string drawn;  // at the next output, "A"
  } steps[] = {
      {24,
       "\x1b"
       "7\x1b[r\x1b"
       "8\x1b[22;0t\x1b]2;Sysop\x07"
       "A"},
      {20, "A"},  // still too short: the title stays as it is
      {30,
       "\x1b]2;\x07\x1b[23;0t\x1b"
       "7\x1b[1;24r\x1b"
       "8" +
           kStatus + "A"},
      {25, kStatus + "A"},  // redrawn on row 25, wherever the terminal moved it
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.rows);
    resize(step.rows);
    console().send("A");
    EXPECT_EQ(drawn(), step.drawn);
  }
}

}  // namespace
}  // namespace kit
