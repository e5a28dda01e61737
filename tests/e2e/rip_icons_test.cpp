// The RIP icons shipped in gamedir/: real 16-colour icon images that the title scene
// places on the screen, and the transfer program that sends them by Zmodem.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "door/terminal.h"
#include "e2e/support/game_dir.h"

namespace {

// Tests the icons as they ship, reading the files from the source tree. decode turns an icon's bit
// planes into one colour number per pixel and refuses a file whose length does not match its
// header, so each test asserts its result before using the pixels. The picture tests look at those
// pixels, while the scene test takes names and positions from the RIP lines and sets them against
// the decoded sizes. The last two tests run dsz itself, once over a pair of pipes and then through
// the shell with arguments it must refuse.
const std::string kGameDir = std::string(NOCTRA_SOURCE_DIR) + "/gamedir/";

// ASSERT cannot be used in a function that returns a value, so a file that does not open is only
// recorded as a failure here. The empty string returned then fails in decode as "no header".
std::string read_shipped(const std::string& name) {
  std::ifstream in(kGameDir + name, std::ios::binary);
  EXPECT_TRUE(in) << "missing gamedir/" << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An icon decoded: its size and one colour (0-15) per pixel, row by row.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Header of width - 1 and height - 1 (16-bit little-endian), then each row as four bit
// planes, colour bit 0 first, (width + 7) / 8 bytes each, the leftmost pixel highest.
::testing::AssertionResult decode(const std::string& bytes, Icon& icon) {
  if (bytes.size() < 4) return ::testing::AssertionFailure() << "no header";
  auto u16 = [&](std::size_t at) {
    // The casts keep bytes from 0x80 up from turning negative where char is signed, which would
    // spoil the sum.
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  icon.width = u16(0) + 1;
  icon.height = u16(2) + 1;
  // Rounded up to whole bytes: a width of 33 gives 40 / 8 = 5 bytes per plane.
  const std::size_t row_bytes = static_cast<std::size_t>(icon.width + 7) / 8;
  const std::size_t expected = 4 + static_cast<std::size_t>(icon.height) * 4 * row_bytes;
  // For 32x32 the length must be 4 + 32 * 4 * 4 = 516 bytes. An exact match also keeps every index
  // used below inside the string.
  if (bytes.size() != expected)
    return ::testing::AssertionFailure() << bytes.size() << " bytes for " << icon.width << "x"
                                         << icon.height << ", not " << expected;
  icon.pixels.assign(static_cast<std::size_t>(icon.width * icon.height), 0);
  for (int y = 0; y < icon.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      // The four planes of one row lie together. With 4 bytes per plane, row 2, plane 1 starts at
      // 4 + (2 * 4 + 1) * 4 = 40.
      const std::size_t start = 4 + (static_cast<std::size_t>(y) * 4 + plane) * row_bytes;
      for (int x = 0; x < icon.width; ++x) {
        const auto byte = static_cast<unsigned char>(bytes[start + x / 8]);
        // Pixel 10 is in byte 1 under the mask 0x80 >> 2 = 0x20. A pixel set in planes 0 and 2
        // ends up as colour 1 + 4 = 5.
        if (byte & (0x80 >> (x % 8)))
          icon.pixels[static_cast<std::size_t>(y * icon.width + x)] |= 1 << plane;
      }
      // Padding bits must be zero: at width 33 these are pixels 33 to 39 of each plane. A width
      // divisible by 8 has none.
      for (int x = icon.width; x < static_cast<int>(row_bytes) * 8; ++x) {
        if (static_cast<unsigned char>(bytes[start + x / 8]) & (0x80 >> (x % 8)))
          return ::testing::AssertionFailure() << "bits past the row's end at row " << y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(RipIcons, EachIsAPictureInSeveralColours) {
  for (const char* name : kRipIconFiles) {
    Icon icon;
    ASSERT_TRUE(decode(read_shipped(name), icon)) << name;
    EXPECT_GE(icon.width, 32) << name;
    EXPECT_GE(icon.height, 32) << name;
    const std::set<int> colours(icon.pixels.begin(), icon.pixels.end());
    EXPECT_GE(colours.size(), 4u) << name;
  }
}

TEST(RipIcons, TheTwoTrellisPanelsMirrorEachOther) {
  Icon left, right;
  ASSERT_TRUE(decode(read_shipped("trellis3.icn"), left));
  ASSERT_TRUE(decode(read_shipped("trellis4.icn"), right));
  ASSERT_EQ(left.width, right.width);
  ASSERT_EQ(left.height, right.height);
  for (int y = 0; y < left.height; ++y) {
    for (int x = 0; x < left.width; ++x) ASSERT_EQ(left.at(x, y), right.at(left.width - 1 - x, y));
  }
}

// Two base-36 digits, in capitals, the higher one first: "HS" is 17 * 36 + 28 = 640.
int mega(std::string_view digits) {
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  return value(digits[0]) * 36 + value(digits[1]);
}

// The title scene: RIP command lines that place every icon inside the 640x350 screen.
TEST(RipIcons, TheTitleSceneShowsEveryIcon) {
  const std::string scene = read_shipped("INTRO.RIP");
  std::istringstream lines(scene);
  std::set<std::string> placed;
  std::string line;
  while (std::getline(lines, line)) {
    // getline removes only the "\n", so the "\r" is still there to check and must be cut from the
    // name below.
    ASSERT_TRUE(line.ends_with("\r")) << line;
    ASSERT_TRUE(line.starts_with("!|")) << line;
    const auto at = line.find("|1I");
    if (at == std::string::npos) continue;
    // Nine characters of parameters follow "|1I", the first four being x and y; the name is the
    // rest without the "\r". Only the first icon command on a line is looked at.
    const std::string name = line.substr(at + 3 + 9, line.size() - at - 3 - 9 - 1);
    Icon icon;
    ASSERT_TRUE(decode(read_shipped(name), icon)) << name;
    const int x = mega(line.substr(at + 3, 2));
    const int y = mega(line.substr(at + 5, 2));
    EXPECT_LE(x + icon.width, 640) << name;
    EXPECT_LE(y + icon.height, 350) << name;
    placed.insert(name);
  }
  // Fails both for a listed icon that is never placed and for a placed one that is not listed;
  // placing one twice makes no difference.
  EXPECT_EQ(placed, std::set<std::string>(kRipIconFiles.begin(), kRipIconFiles.end()));
  EXPECT_TRUE(scene.starts_with("!|*"));
  EXPECT_TRUE(scene.ends_with("|#|#|#\r\n"));
}

// The shipped dsz, started as the game starts it, sends the icon to a Zmodem receiver
// on the other end of its standard input and output.
TEST(RipIcons, TheTransferProgramSendsTheFileByZmodem) {
  e2e::GameDir game;
  e2e::GameDir receiver(false);
  int to_receiver[2], to_sender[2];
  ASSERT_EQ(pipe(to_receiver), 0);
  ASSERT_EQ(pipe(to_sender), 0);
  auto start = [&](const e2e::GameDir& dir, int in, int out, std::vector<const char*> argv) {
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in, 0);
      dup2(out, 1);
      // Descriptors 0 and 1 now hold the two ends this child needs. A spare write end left open
      // would keep a reader from ever seeing the end of its input.
      for (int fd : {to_receiver[0], to_receiver[1], to_sender[0], to_sender[1]}) close(fd);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      argv.push_back(nullptr);
      execvp(argv[0], const_cast<char* const*>(argv.data()));
      // Leaves the forked child at once, without running the test program's own exit handlers or
      // flushing its copied buffers.
      _exit(127);
    }
    return pid;
  };
  const pid_t sender = start(game, to_sender[0], to_receiver[1],
                             {"timeout", "30", "./dsz", "port", "2", "sz", "noctra1.icn"});
  const pid_t rz =
      start(receiver, to_receiver[0], to_sender[1], {"timeout", "30", "rz", "--binary", "--quiet"});
  // Closed only after both forks, since each child inherits its ends from here.
  for (int fd : {to_receiver[0], to_receiver[1], to_sender[0], to_sender[1]}) close(fd);
  // Should waitpid fail, -1 stays and does not count as a normal exit, so the checks below fail
  // too.
  int sent = -1, received = -1;
  waitpid(sender, &sent, 0);
  waitpid(rz, &received, 0);
  EXPECT_TRUE(WIFEXITED(sent) && WEXITSTATUS(sent) == 0) << sent;
  EXPECT_TRUE(WIFEXITED(received) && WEXITSTATUS(received) == 0) << received;
  ASSERT_TRUE(receiver.exists("noctra1.icn"));
  EXPECT_EQ(receiver.read("noctra1.icn"), read_shipped("noctra1.icn"));
}

TEST(RipIcons, TheTransferProgramRefusesOtherCommands) {
  e2e::GameDir game;
  const std::string dsz = game.path("dsz").string();
  for (const std::string args : {"", "port 2", "port 2 rz x.icn", "port 2 sz"}) {
    const std::string command = dsz + " " + args + " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
}

}  // namespace
