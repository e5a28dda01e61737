// Real copies of the door and of the sysop's tool on one player file, the way the
// board's money was made and lost before: one caller on two nodes, two nodes making one
// caller's character at once, a door killed between the two writes of a transfer, a
// lock holder stopped while a second copy waits, a player file of random bytes, and a
// player file or lock that cannot be opened. strace's fault injection kills or stops a
// copy, or fails it, at the very call the test names.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/run_program.h"
#include "e2e/support/scenes.h"
#include "output/screen_helpers.h"
#include "players/player_record.h"
#include "support/make_player.h"

namespace {

using e2e::GameDir;
using e2e::StdioDoor;

constexpr const char* kStrace = "/usr/bin/strace";

// A character who has played today already (by the machine's clock), with money.
PlayerRecord character(const std::string& bbs_name, const std::string& handle, bool vampire) {
  PlayerRecord r = make_player(bbs_name, handle, vampire);
  set_text(r.last_played, stamp_of(std::time(nullptr)));
  r.sex = vampire ? 'F' : 'M';
  r.bank = vampire ? 120 : 200;
  r.on_hand = 30;
  return r;
}

long long money(const GameDir& dir) {
  long long sum = 0;
  for (const PlayerRecord& r : dir.players()) sum += int64_t{r.bank} + r.on_hand;
  return sum;
}

std::string log_of(const GameDir& dir) {
  return dir.exists("DOOR.LOG") ? dir.read("DOOR.LOG") : "";
}

// The command run under strace, which logs to log every call on the file at path and
// the signals, and when syscall is named does to its Nth call what inject says
// (signal=SIGKILL, signal=SIGSTOP, error=ENOSPC). Under the sanitizer build the leak
// check, which cannot run under a tracer, is left out, and libfaketime (which runs a
// door's clock faster) may be preloaded before the sanitizer.
std::vector<std::string> under_strace(const std::filesystem::path& path, const std::string& syscall,
                                      const std::string& inject,
                                      const std::vector<std::string>& command,
                                      const std::string& log = "/dev/null") {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> argv = {kStrace, "-f", "-o", log, "-P", path.string()};
  if (!syscall.empty()) {
    argv.insert(argv.end(), {"-e", "trace=" + syscall, "-e", "inject=" + syscall + ":" + inject});
  }
  argv.insert(argv.end(),
              {"-E", "ASAN_OPTIONS=" + std::string(asan != nullptr ? std::string(asan) + ":" : "") +
                         "verify_asan_link_order=0:detect_leaks=0"});
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

std::vector<std::string> sysop_command(const GameDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {NOCTRA_SYSOP_BINARY, "--dir", dir.path().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

e2e::RunOptions node(int n) {
  return e2e::with_args({"-N" + std::to_string(n)});
}

TEST(PlayerFileEndToEnd, TheSameCallerOnASecondNodeIsTurnedAwayAndNothingChanges) {
  GameDir dir;
  dir.write_players(
      {character("Lucy Westenra", "Lucy", true), character("Mina Harker", "Mina", false)});
  dir.seat_caller(1, "Mina Harker");
  dir.seat_caller(2, "Mina Harker");  // she calls again, on another line
  StdioDoor first(dir, node(1));
  ASSERT_TRUE(e2e::enter_main_menu(first));
  const std::string records = dir.read("NOCTRA.PLR");

  StdioDoor second(dir, node(2));
  ASSERT_TRUE(e2e::reach_title_menu(second));
  second.type("E");
  ASSERT_TRUE(second.wait_for_output("You are already walking these streets on node 1."));
  ASSERT_TRUE(e2e::return_to_bbs(second));
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_EQ(dir.read("NOCTRA.PLR"), records) << "nothing changed on disk";
  EXPECT_FALSE(dir.exists("NODE0002.DAT"));
  EXPECT_NE(log_of(dir).find("entry refused: Mina Harker (slot 1) is in the game on node 1"),
            std::string::npos)
      << log_of(dir);

  // The first node plays on as if nothing had happened: everything to the bank.
  first.type("$");
  ASSERT_TRUE(first.wait_for_output("Which do you choose? "));
  first.type("D");
  ASSERT_TRUE(first.wait_for_output("(1 for all) "));
  first.type("1\r");
  ASSERT_TRUE(first.wait_for_output("Which do you choose? "));
  first.type("QQY");
  ASSERT_TRUE(e2e::return_to_bbs(first));
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(dir.players()[1].bank, 230);
  EXPECT_EQ(dir.players()[1].on_hand, 0);
}

// Into the game with no character yet: the setup asks for a handle.
::testing::AssertionResult begin_a_character(StdioDoor& door) {
  if (auto r = e2e::reach_title_menu(door); !r) return r;
  door.type("E");
  return door.wait_for_output("Please enter a handle to use in the game: ");
}

// Through the setup and the prologue to its end, a woman's, when the character is saved.
::testing::AssertionResult make_a_vampire(StdioDoor& door, const std::string& handle) {
  door.type(handle + "\r");
  if (auto r = door.wait_for_output("correct? (Y/N) "); !r) return r;
  door.type("y");
  if (auto r = door.wait_for_output("What gender is your character? (M/F): "); !r) return r;
  door.type("f");
  if (auto r = door.wait_for_output("years old."); !r) return r;
  return e2e::become_a_vampire(door);
}

TEST(PlayerFileEndToEnd, TwoNodesMakingOneCallersCharacterAtOnceMakeOneRecord) {
  GameDir dir;
  dir.write_players({character("Lucy Westenra", "Lucy", true)});
  dir.seat_caller(1, "R. M. Renfield");
  dir.seat_caller(2, "R. M. Renfield");
  StdioDoor first(dir, node(1));
  StdioDoor second(dir, node(2));
  // Both looked for the caller's record and found none...
  ASSERT_TRUE(begin_a_character(first));
  ASSERT_TRUE(begin_a_character(second));
  // ...the first saves theirs, and then the second.
  ASSERT_TRUE(make_a_vampire(first, "Renfield"));
  ASSERT_TRUE(first.wait_for_output(" moves left ][ "));
  ASSERT_TRUE(make_a_vampire(second, "Flies"));
  ASSERT_TRUE(second.wait_for_output("You are already walking these streets on node 1."));
  ASSERT_TRUE(e2e::return_to_bbs(second));
  EXPECT_EQ(second.wait_exit(), 0);
  first.type("QY");
  ASSERT_TRUE(e2e::return_to_bbs(first));
  EXPECT_EQ(first.wait_exit(), 0);

  const std::vector<PlayerRecord> players = dir.players();
  ASSERT_EQ(players.size(), 2u) << "one record of the caller";
  EXPECT_EQ(text_of(players[1].bbs_name), "R. M. Renfield");
  EXPECT_EQ(text_of(players[1].handle), "Renfield");
  EXPECT_NE(log_of(dir).find("a character for R. M. Renfield was made on another node "
                             "meanwhile: this one is not kept"),
            std::string::npos);
}

TEST(PlayerFileEndToEnd, ADoorKilledBetweenTheTwoWritesOfATransferIsFinishedByTheNextStart) {
  GameDir dir;
  dir.write_players(
      {character("Lucy Westenra", "Lucy", true), character("Mina Harker", "Mina", false)});
  dir.seat_caller(1, "Mina Harker");
  dir.seat_caller(2, "Lucy Westenra");
  const long long before = money(dir);
  // The door's writes to NOCTRA.PLR: Mina saved as she enters, then the transfer's two,
  // Lucy's credit and Mina's debit. The third is never made.
  e2e::RunOptions killed = node(1);
  killed.program = kStrace;
  killed.args = under_strace(dir.path("NOCTRA.PLR"), "pwrite64", "signal=SIGKILL:when=3",
                             {NOCTRA_BINARY, "-N1"});
  killed.args.erase(killed.args.begin());  // the program itself
  StdioDoor mina(dir, killed);
  ASSERT_TRUE(e2e::enter_main_menu(mina));
  ASSERT_TRUE(e2e::transfer_money(mina, "lucy", "50"));
  EXPECT_EQ(mina.wait_exit(), 128 + SIGKILL);

  // Killed between the two: Lucy credited, Mina not debited, and the journal waiting.
  ASSERT_EQ(dir.players()[0].bank, 170);
  ASSERT_EQ(dir.players()[1].bank, 200);
  ASSERT_TRUE(dir.exists("NOCTRA.JNL"));
  ASSERT_TRUE(dir.exists("NOCTRA.PLX")) << "left by the killed door, held by nobody";

  // The next start anywhere takes the lock at its maintenance and finishes the update.
  StdioDoor lucy(dir, node(2));
  ASSERT_TRUE(e2e::reach_title_menu(lucy));
  EXPECT_EQ(dir.players()[0].bank, 170);
  EXPECT_EQ(dir.players()[1].bank, 150);
  EXPECT_EQ(money(dir), before) << "no money made or lost";
  EXPECT_FALSE(dir.exists("NOCTRA.JNL"));
  const std::string log = log_of(dir);
  EXPECT_NE(log.find("NOCTRA.PLX was left by a copy that is no longer running: taken over"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("NOCTRA.JNL: finished the update of slots 0 and 1 that a copy left "
                     "unfinished"),
            std::string::npos)
      << log;
  lucy.type("QY");
  ASSERT_TRUE(e2e::return_to_bbs(lucy));
  EXPECT_EQ(lucy.wait_exit(), 0);
}

std::string content_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits until the file at path holds text, woken by each change to the file's directory;
// false when it does not within ten seconds.
bool wait_until_written(const std::filesystem::path& path, const std::string& text) {
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return false;
  const bool watching =
      ::inotify_add_watch(watch, path.parent_path().c_str(), IN_MODIFY | IN_CREATE) >= 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool found = false;
  while (watching && !(found = content_of(path).find(text) != std::string::npos)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd changed{watch, POLLIN, 0};
    if (::poll(&changed, 1, static_cast<int>(left.count())) > 0) {
      char events[4096];
      while (::read(watch, events, sizeof events) > 0) {
      }
    }
  }
  ::close(watch);
  return found;
}

// A copy stopped by strace (its log at log): resumed, or killed if the test fails before
// it resumes it, so that no copy is left stopped.
class StoppedCopy {
 public:
  explicit StoppedCopy(std::filesystem::path log) : log_(std::move(log)) {}
  ~StoppedCopy() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }
  // Waits until strace says the copy is stopped; false when it is not within ten seconds.
  bool wait(const e2e::Program& strace) {
    if (!wait_until_written(log_, "--- stopped by SIGSTOP ---")) return false;
    std::ifstream children("/proc/" + std::to_string(strace.pid()) + "/task/" +
                           std::to_string(strace.pid()) + "/children");
    return static_cast<bool>(children >> pid_);
  }
  bool resume() {
    const bool resumed = ::kill(pid_, SIGCONT) == 0;
    pid_ = -1;
    return resumed;
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

// The sysop's tool with a clock ten times as fast as the machine's: its ten seconds of
// patience with a lock are one.
std::vector<std::string> impatient(const std::vector<std::string>& command) {
  std::vector<std::string> argv = {"/usr/bin/env",
                                   std::string("LD_PRELOAD=") + e2e::kFakeTimeLibrary,
                                   "FAKETIME=+0 x10", "ASAN_OPTIONS=verify_asan_link_order=0"};
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

// One edit holds the lock and is stopped as it is about to write; a second edit waits.
// The holder keeps its lock however long it is stopped: the second gives up after its
// ten seconds and says so (nothing written), or, when the holder goes on in time, takes
// the lock after it and writes on what the first wrote. No edit is lost either way.
TEST(PlayerFileEndToEnd, AStoppedLockHolderKeepsItsLockAndNoEditIsLost) {
  ASSERT_NE(std::string(e2e::kFakeTimeLibrary), "") << "libfaketime is needed";
  for (const bool holder_goes_on_in_time : {false, true}) {
    SCOPED_TRACE(holder_goes_on_in_time ? "the holder goes on in time"
                                        : "the holder stays stopped");
    GameDir dir;
    dir.write_players({character("Lucy Westenra", "Lucy", true)});
    const std::filesystem::path log = dir.path("strace.log");
    e2e::Program holder(under_strace(dir.path("NOCTRA.PLR"), "pwrite64", "signal=SIGSTOP:when=1",
                                     sysop_command(dir, {"edit", "Lucy", "strength=50"}),
                                     log.string()));
    StoppedCopy stopped(log);
    ASSERT_TRUE(stopped.wait(holder)) << "the first edit never stopped";
    ASSERT_TRUE(dir.exists("NOCTRA.PLX"));

    if (!holder_goes_on_in_time) {
      // Stopped for longer than the waiter's whole patience.
      const e2e::ProgramRun waiter =
          e2e::run_program(impatient(sysop_command(dir, {"edit", "Lucy", "charisma=9"})));
      EXPECT_EQ(waiter.status, 5) << waiter.output;
      EXPECT_NE(waiter.output.find("noctra-sysop: file error: lock NOCTRA.PLX: Device or resource "
                                   "busy\n"),
                std::string::npos)
          << waiter.output;
      EXPECT_EQ(dir.players()[0].charisma, 10) << "nothing written";
      ASSERT_TRUE(stopped.resume());
      const e2e::ProgramRun first = holder.finish();
      EXPECT_EQ(first.status, 0) << first.output;
      EXPECT_EQ(dir.players()[0].strength, 50);
      // Told it was not done, the sysop does it again.
      ASSERT_EQ(e2e::run_program(sysop_command(dir, {"edit", "Lucy", "charisma=9"})).status, 0);
    } else {
      // The waiter's calls on the lock's line, traced: it has found the lock taken once
      // its first look for its turn failed (it then waits in the kernel).
      const std::filesystem::path tried = dir.path("waiter.log");
      e2e::Program waiter(under_strace(dir.path("NOCTRA.PLQ"), "", "",
                                       sysop_command(dir, {"edit", "Lucy", "charisma=9"}),
                                       tried.string()));
      ASSERT_TRUE(wait_until_written(tried, "EAGAIN")) << content_of(tried);
      ASSERT_TRUE(stopped.resume());
      const e2e::ProgramRun first = holder.finish();
      EXPECT_EQ(first.status, 0) << first.output;
      const e2e::ProgramRun second = waiter.finish();
      EXPECT_EQ(second.status, 0) << second.output;
    }
    const PlayerRecord lucy = dir.players()[0];
    EXPECT_EQ(lucy.strength, 50);
    EXPECT_EQ(lucy.charisma, 9);
    EXPECT_FALSE(dir.exists("NOCTRA.PLX"));
  }
}

std::string random_bytes(std::size_t n) {
  std::mt19937 rng(1000);
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(rng() & 0xff);
  return bytes;
}

TEST(PlayerFileEndToEnd, APlayerFileOfRandomBytesIsKeptInTheBadFileAndLogged) {
  GameDir dir;
  dir.seat_caller(1, "Mina Harker");
  const std::string garbage = random_bytes(1000);
  dir.write("NOCTRA.PLR", garbage);
  StdioDoor door(dir, node(1));
  ASSERT_TRUE(e2e::reach_title_menu(door));
  EXPECT_EQ(dir.read("NOCTRA.PLR"), "");
  const std::string bad = dir.read("NOCTRA.BAD");
  for (int slot = 0; slot < 5; ++slot) {
    const std::string entry = "NOCTRA.PLR slot " + std::to_string(slot) + ", 172 bytes: ";
    const std::size_t at = bad.find(entry);
    ASSERT_NE(at, std::string::npos) << entry;
    const std::size_t bytes_at = bad.find("\r\n", at) + 2;
    EXPECT_EQ(bad.substr(bytes_at, 172), garbage.substr(static_cast<std::size_t>(slot) * 172, 172));
  }
  const std::size_t tail = bad.find("NOCTRA.PLR slot 5, 140 bytes: a partial record");
  ASSERT_NE(tail, std::string::npos);
  EXPECT_EQ(bad.substr(bad.find("\r\n", tail) + 2, 140), garbage.substr(860));
  const std::string log = log_of(dir);
  EXPECT_NE(log.find("maintenance: slot 0 of NOCTRA.PLR is no player's record"), std::string::npos)
      << log;
  EXPECT_NE(log.find("maintenance: 5 of 5 records removed (0 deleted, 0 away more than 30 days, 5 "
                     "unreadable), and a partial record of 140 bytes; the file as it was is kept "
                     "as NOCTRA-"),
            std::string::npos)
      << log;
  door.type("QY");
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 0);
  bool copied = false;
  for (const std::string& name : dir.files()) {
    if (name.starts_with("NOCTRA-")) copied = dir.read(name) == garbage;
  }
  EXPECT_TRUE(copied) << "a dated copy of the file as it was";
}

TEST(PlayerFileEndToEnd, TheSysopsMaintenanceOnAFullDiskSaysSoAndExitsWithTheFileError) {
  GameDir dir;
  PlayerRecord gone = character("Gone", "Gone", false);
  set_text(gone.bbs_name, kDeletedMark);
  dir.write_players({character("Lucy Westenra", "Lucy", true), gone});
  const std::string before = dir.read("NOCTRA.PLR");
  const e2e::ProgramRun run = e2e::run_program(under_strace(
      dir.path("NOCTRA.TMP"), "write", "error=ENOSPC", sysop_command(dir, {"maintenance"})));
  EXPECT_EQ(run.status, 5) << run.output;
  EXPECT_NE(run.output.find("noctra-sysop: the maintenance could not be done: write NOCTRA.TMP: No "
                            "space left on device; NOCTRA.PLR is left as it was"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(dir.read("NOCTRA.PLR"), before);
  EXPECT_FALSE(dir.exists("NOCTRA.TMP"));
}

// A player file that is there but cannot be opened is no missing one, for the door as
// for the sysop's tool: nothing is reset or emptied, and the file and the reason are
// named. A lock file that cannot be made is told to the sysop as a file error too.
TEST(PlayerFileEndToEnd, AFileThatCannotBeOpenedIsAFileErrorForTheDoorAndTheTool) {
  GameDir dir;
  dir.write_players({character("Mina Harker", "Mina", false)});
  dir.seat_caller(1, "Mina Harker");
  const std::string before = dir.read("NOCTRA.PLR");

  e2e::RunOptions denied = node(1);
  denied.program = kStrace;
  denied.args =
      under_strace(dir.path("NOCTRA.PLR"), "openat", "error=EACCES", {NOCTRA_BINARY, "-N1"});
  denied.args.erase(denied.args.begin());  // the program itself
  // The door names its files relative to the game directory it runs in; strace matches
  // the names as given.
  denied.args.insert(denied.args.begin() + 5, {"-P", "NOCTRA.PLR", "-P", "./NOCTRA.PLR"});
  StdioDoor door(dir, denied);
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("Player Data File Not Found -- Inform SysOp"));
  door.type(" ");
  EXPECT_EQ(door.wait_exit(), 10);
  EXPECT_EQ(door.raw_output().find("Resetting game"), std::string::npos) << door.raw_output();
  EXPECT_NE(log_of(dir).find("file error: open NOCTRA.PLR: Permission denied"), std::string::npos)
      << log_of(dir);
  EXPECT_EQ(dir.read("NOCTRA.PLR"), before);

  struct Case {
    const char* path;
    const char* calls;
    std::vector<std::string> command;
    const char* told;
  };
  const Case cases[] = {
      {"NOCTRA.PLR", "openat", {"list"}, "file error: open NOCTRA.PLR: Permission denied"},
      {"NOCTRA.PLR", "openat", {"reset"}, "file error: open NOCTRA.PLR: Permission denied"},
      {"NOCTRA.PLX",
       "link,linkat,openat",
       {"edit", "Mina", "level=2"},
       "file error: create NOCTRA.PLX: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command[0]);
    const e2e::ProgramRun run = e2e::run_program(
        under_strace(dir.path(c.path), c.calls, "error=EACCES", sysop_command(dir, c.command)));
    EXPECT_EQ(run.status, 5) << run.output;
    EXPECT_NE(run.output.find(std::string("noctra-sysop: ") + c.told + "\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Press Any Key"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no game yet"), std::string::npos) << run.output;
    EXPECT_NE(log_of(dir).find(std::string("NOCTRA-SYSOP  ") + c.told), std::string::npos)
        << log_of(dir);
    EXPECT_EQ(dir.read("NOCTRA.PLR"), before);
  }
}

}  // namespace
