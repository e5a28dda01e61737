/*
 * Plays several copies of the game against each other within one process, to check who gets the
 * player file's lock, how long a waiter waits and what is left on disk. Most tests save a player
 * whose level differs from the one on disk, so a look at the record tells whether the save went
 * through. The other copies are locks, claims or places in line held by the test itself; a hook on
 * the fake clock, or a file system that counts calls, makes them let go in the middle of the wait.
 */
#include "players/file_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "players/file_claim.h"
#include "players/lock_queue.h"
#include "players/player_file.h"
#include "support/faulty_files.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

// A game whose player is saved while the test plays the other copies: one that holds
// the lock, one that died holding it.
class LockedOut : public TestGame {
 public:
  LockedOut() {
    write_players({make_player("me", "Me")});
    before = read_file("NOCTRA.PLR");
    game.current = make_player("me", "Me");
    // Only the copy in memory gets level 7, so record 0 shows it once a save has reached the disk.
    game.current.level = 7;
    game.current_bank_on_disk = game.current.bank;
  }
  bool saved() const { return record(0).level == 7; }
  std::string log() const { return exists("DOOR.LOG") ? read_file("DOOR.LOG") : ""; }
  std::string before;
};

// Another copy's hold of the lock: an open file description of its own, as a second
// process has (the kernel's locks of this kind are not shared within a process).
FileClaim hold_lock(const TestGame& t) {
  FileClaim other;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(other.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::Claimed);
  return other;
}

TEST(FileLock, AFreeLockIsTakenAtOnceAndGoesWithTheHolder) {
  LockedOut t;
  {
    FileLock lock(t.game, kPlayerFile);
    EXPECT_TRUE(lock_present(t));
    FileClaim other;
    EXPECT_EQ(other.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::HeldByOther);
    lock.release();
    EXPECT_FALSE(lock_present(t));
    // The destructor releases once more after this, so release must bear being called repeatedly.
    lock.release();  // nothing held: no harm
  }
  EXPECT_EQ(t.clock.waited_ms(), 0);
}

TEST(FileLock, ALockFileNoRunningCopyHoldsIsTakenOverAtOnceAndLogged) {
  LockedOut t;
  t.write_file("NOCTRA.PLX", "");  // left by a copy that died, or by another program
  save_current_player(t.game);
  // A file that nobody holds is claimed at the first look, before the loop comes to its first
  // backoff.
  EXPECT_EQ(t.clock.waited_ms(), 0);
  EXPECT_TRUE(t.saved());
  EXPECT_FALSE(lock_present(t)) << "removed at the release, as the lock of its taker";
  EXPECT_NE(t.log().find("NOCTRA.PLX was left by a copy that is no longer running: taken over"),
            std::string::npos)
      << t.log();
}

// The two holders stop the waiter at different places. Behind a copy in line it never gets its
// turn and waits in slices of 55 ms; behind a program outside the line it has its turn at once,
// but finds the lock file held and looks again after 1, 2, 4 and then every 8 ms. Both end as
// Busy, with the same message and log line.
TEST(FileLock, ARunningHolderKeepsItsLockAndTheWaiterGivesUpAfterTenSeconds) {
  // A copy of the game holds it (in line, then the file), or a program that knows only
  // the lock file.
  for (const bool in_line : {true, false}) {
    SCOPED_TRACE(in_line ? "a copy of the game" : "another program");
    LockedOut t;
    std::optional<FileLock> copy;
    FileClaim program;
    if (in_line) {
      copy.emplace(t.game, kPlayerFile);
    } else {
      program = hold_lock(t);
    }
    t.types(" ");
    EXPECT_EQ(t.run([&] { save_current_player(t.game); }), kit::kErrorlevelFileError);
    // Ten "seconds" of 18 ticks each, about 9.9 real seconds on the fake clock.
    EXPECT_GE(t.clock.waited_ms(), 9800);
    // 180 ticks of 55 ms make 9900 ms; the bounds leave room for the part of a tick at the start
    // and the last wait at the end.
    EXPECT_LT(t.clock.waited_ms(), 10500);
    EXPECT_NE(t.text().find("Player Data File Busy -- Inform SysOp\n\r"), std::string::npos);
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before) << "nothing written";
    EXPECT_NE(t.log().find("file error: lock NOCTRA.PLX: Device or resource busy"),
              std::string::npos)
        << t.log();
    EXPECT_TRUE(lock_present(t)) << "still the holder's";
    FileClaim third;
    // Giving up must not disturb the holder: the file is not just there, its lock still refuses a
    // newcomer.
    EXPECT_EQ(third.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::HeldByOther);
  }
}

TEST(FileLock, AWaiterInLineTakesTheLockTheMomentItsHolderLetsGo) {
  LockedOut t;
  auto holder = std::make_unique<FileLock>(t.game, kPlayerFile);
  int64_t released_at = -1;
  t.clock.on_wait = [&] {
    // The hook goes on being called after the release, when holder is empty.
    if (holder && t.clock.millis() >= 300) {
      released_at = t.clock.millis();
      // The release removes the lock file's name before it leaves the line, so the waiter it wakes
      // finds no file in its way and has no need of a backoff.
      holder.reset();
    }
  };
  save_current_player(t.game);
  EXPECT_TRUE(t.saved());
  EXPECT_GE(released_at, 300);
  EXPECT_EQ(t.clock.waited_ms(), released_at) << "not a moment's wait after the release";
  EXPECT_FALSE(lock_present(t));
}

TEST(FileLock, ACopyThatQueuedEarlierIsServedFirst) {
  LockedOut t;
  auto holder = std::make_unique<FileLock>(t.game, kPlayerFile);
  // Another node, in line behind the holder before this one asks; its own clock.
  kit::FakeClock other_clock;
  LockQueue other;
  ASSERT_TRUE(other.open(t.game.files(), t.path("NOCTRA.PLQ"), t.path("NOCTRA.PLR")));
  // Joining before the save below is what puts this copy ahead of the waiter; 0 ms means it must
  // succeed without waiting.
  ASSERT_EQ(other.join(other_clock, 0), LockQueue::Step::Done);
  int64_t other_served_at = -1;
  int64_t other_left_at = -1;
  t.clock.on_wait = [&] {
    const int64_t now = t.clock.millis();
    // The release comes before the poll below, so the other copy can be served in the same call of
    // the hook.
    if (holder && now >= 100) holder.reset();
    if (other_served_at < 0 && other.wait_turn(other_clock, 0) == LockQueue::Step::Done) {
      other_served_at = now;
    }
    // The other copy keeps its turn for 100 ms, long enough to show that the waiter does not slip
    // in between.
    if (other_served_at >= 0 && other_left_at < 0 && now >= other_served_at + 100) {
      other.leave();
      other_left_at = now;
    }
  };
  save_current_player(t.game);
  EXPECT_TRUE(t.saved());
  EXPECT_GE(other_served_at, 100) << "not before the holder let go";
  EXPECT_LT(other_served_at, 100 + 55) << "the moment the holder let go, not this waiter";
  // The clock stops counting when the other copy leaves: no slice is waited out after that.
  EXPECT_EQ(t.clock.waited_ms(), other_left_at) << "this waiter next, at once";
}

TEST(FileLock, AHangUpEndsAWaitInLineAndLeavesTheLine) {
  LockedOut t;
  auto holder = std::make_unique<FileLock>(t.game, kPlayerFile);
  // The holder keeps the lock throughout, so only the lost carrier can end the wait. It is noticed
  // in the kernel call between two slices, long before the ten seconds are over.
  t.line->drop_carrier();
  EXPECT_EQ(t.run([&] { save_current_player(t.game); }), kit::kErrorlevelCarrierLost);
  EXPECT_LT(t.clock.waited_ms(), 1000);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
  // With the holder gone, only a place the waiter had left behind could still be ahead of the next
  // copy.
  holder.reset();
  kit::FakeClock clock;
  LockQueue next;
  ASSERT_TRUE(next.open(t.game.files(), t.path("NOCTRA.PLQ"), t.path("NOCTRA.PLR")));
  ASSERT_EQ(next.join(clock, 0), LockQueue::Step::Done);
  EXPECT_EQ(next.wait_turn(clock, 0), LockQueue::Step::Done) << "nobody left ahead";
}

TEST(FileLock, WithoutALineTheLockIsStillTakenAndKept) {
  // Both faults hit the line's file alone. The first stops the queue from opening, the second
  // makes joining it fail; either way the waiter leaves the line and goes straight to the lock
  // file, which works as usual.
  const FirstCallFault rows[] = {
      {"the line cannot be opened", FileOp::Open, "NOCTRA.PLQ", Fault::Denied, kEveryCallAfter},
      {"the drive has no locks for it", FileOp::Lock, "NOCTRA.PLQ", Fault::IoError,
       kEveryCallAfter},
  };
  for (const FirstCallFault& row : rows) {
    SCOPED_TRACE(row.name);
    LockedOut t;
    FaultyFileSystem files;
    files.fail(row);
    t.game.file_system = &files;
    save_current_player(t.game);
    EXPECT_TRUE(t.saved());
    EXPECT_EQ(t.clock.waited_ms(), 0);
    EXPECT_FALSE(lock_present(t));
  }
}

// Lets the holder go at the waiter's fifth look at the lock.
class ReleasingFiles : public FaultyFileSystem {
 public:
  std::function<void()> at_fifth_look;
  int link_open(int fd, const std::filesystem::path& to) override {
    // The holder lets go before the call is passed on, so this fifth attempt can already succeed.
    if (++looks_ == 5 && at_fifth_look) at_fifth_look();
    return FaultyFileSystem::link_open(fd, to);
  }

 private:
  int looks_ = 0;
};

TEST(FileLock, AWaiterTakesTheLockOnceItsHolderLetsGo) {
  LockedOut t;
  // Claimed before the counting file system exists, so it is not counted as a look.
  FileClaim holder = hold_lock(t);
  ReleasingFiles files;
  files.at_fifth_look = [&] { holder.release(); };
  t.game.file_system = &files;
  save_current_player(t.game);
  EXPECT_TRUE(t.saved());
  EXPECT_GT(t.clock.waited_ms(), 0);
  // The backoffs before the fifth look are 1, 2, 4 and 8 ms, 15 ms together, well within the 32
  // allowed.
  EXPECT_LE(t.clock.waited_ms(), 4 * 8) << "a few milliseconds a look, never a tick";
  EXPECT_EQ(t.log().find("taken over"), std::string::npos) << "let go, not left behind";
}

TEST(FileLock, WhereNoNamelessLockFileCanBeMadeANamedOneIsLinkedAndNothingIsLeft) {
  struct Case {
    const char* name;
    FileOp op;
    bool on_directory;  // the nameless file is made in the directory, then named
  };
  const Case cases[] = {
      {"a drive without nameless files", FileOp::Open, true},
      {"no way to name one (no /proc)", FileOp::Link, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LockedOut t;
    FaultyFileSystem files;
    // A nameless file is opened by the path of its directory, so a fault on that step has to be
    // tied to the directory's name and not to the lock file's.
    const std::string file = c.on_directory ? t.dir.filename().string() : "NOCTRA.PLX";
    files.fail(c.op, file, 1, Fault::Unsupported, kEveryCallAfter);
    t.game.file_system = &files;
    {
      FileLock lock(t.game, kPlayerFile);
      EXPECT_TRUE(lock_present(t));
      FileClaim other;
      EXPECT_EQ(other.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::HeldByOther);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(t.dir)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no set order. Any temporary name left by the fallback would show up
    // as an extra entry; the line's own file stays after the release.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DOOR.LOG", "NOCTRA.PLQ", "NOCTRA.PLR"}));
  }
}

TEST(FileLock, ALockThatCannotBeMadeWritesNothing) {
  struct Case {
    const char* name;
    Fault fault;
    bool read_only;
    const char* logged;
  };
  const Case cases[] = {
      {"disk full", Fault::NoSpace, false, "create NOCTRA.PLX: No space left on device"},
      {"I/O error", Fault::IoError, false, "create NOCTRA.PLX: Input/output error"},
      {"denied", Fault::Denied, false, "create NOCTRA.PLX: Permission denied"},
      {"a directory made read-only", Fault::Denied, true, "create NOCTRA.PLX: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LockedOut t;
    FaultyFileSystem files;
    if (c.read_only) {
      files.make_read_only();
    } else {
      // The lock file is made in the directory without a name first, then named.
      files.fail(FileOp::Open, t.dir.filename().string(), 1, c.fault, kEveryCallAfter);
    }
    t.game.file_system = &files;
    t.types(" ");
    // A lock file that cannot be made ends the wait at once as Failed, with the caller's failed
    // line instead of the busy one.
    EXPECT_EQ(t.run([&] { save_current_player(t.game); }), kit::kErrorlevelFileError);
    EXPECT_NE(t.text().find("Player Data File Not Found -- Inform SysOp\n\r"), std::string::npos);
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
    // The FileLock constructor does not return when it fails, so the save never gets as far as the
    // player file.
    EXPECT_EQ(files.calls(FileOp::Open, "NOCTRA.PLR"), 0) << "not even opened";
    EXPECT_NE(t.log().find("file error: " + std::string(c.logged)), std::string::npos) << t.log();
    EXPECT_FALSE(lock_present(t));
  }
}

TEST(FileLock, ALockFileThatCouldNotBeRemovedIsTakenOverByTheNextAtOnce) {
  LockedOut t;
  FaultyFileSystem files;
  // The fault is used up by the first save's release: the name stays, but the kernel's lock on the
  // file is still dropped.
  files.fail(FileOp::Unlink, "NOCTRA.PLX", 1, Fault::IoError);
  t.game.file_system = &files;
  save_current_player(t.game);
  EXPECT_TRUE(lock_present(t)) << "left, but no longer held";
  t.game.current.level = 8;
  // This save finds the file unheld, takes it over, and removes it at its own release.
  save_current_player(t.game);
  EXPECT_EQ(t.clock.waited_ms(), 0);
  EXPECT_EQ(t.record(0).level, 8);
  EXPECT_FALSE(lock_present(t));
}

}  // namespace
