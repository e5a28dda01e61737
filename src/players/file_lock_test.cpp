#include "players/file_lock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "players/file_claim.h"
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
    lock.release();  // nothing held: no harm
  }
  EXPECT_EQ(t.clock.waited_ms(), 0);
}

TEST(FileLock, ALockFileNoRunningCopyHoldsIsTakenOverAtOnceAndLogged) {
  LockedOut t;
  t.write_file("NOCTRA.PLX", "");  // left by a copy that died, or by another program
  save_current_player(t.game);
  EXPECT_EQ(t.clock.waited_ms(), 0);
  EXPECT_TRUE(t.saved());
  EXPECT_FALSE(lock_present(t)) << "removed at the release, as the lock of its taker";
  EXPECT_NE(t.log().find("NOCTRA.PLX was left by a copy that is no longer running: taken over"),
            std::string::npos)
      << t.log();
}

TEST(FileLock, ARunningHolderKeepsItsLockAndTheWaiterGivesUpAfterTenSeconds) {
  LockedOut t;
  FileClaim holder = hold_lock(t);
  t.types(" ");
  EXPECT_EQ(t.run([&] { save_current_player(t.game); }), kit::kErrorlevelFileError);
  // Ten "seconds" of 18 ticks each, about 9.9 real seconds on the fake clock.
  EXPECT_GE(t.clock.waited_ms(), 9800);
  EXPECT_LT(t.clock.waited_ms(), 10500);
  EXPECT_NE(t.text().find("Player Data File Busy -- Inform SysOp\n\r"), std::string::npos);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before) << "nothing written";
  EXPECT_NE(t.log().find("file error: lock NOCTRA.PLX: Device or resource busy"), std::string::npos)
      << t.log();
  EXPECT_TRUE(lock_present(t)) << "still the holder's";
  FileClaim third;
  EXPECT_EQ(third.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::HeldByOther);
}

// Lets the holder go at the waiter's fifth look at the lock.
class ReleasingFiles : public FaultyFileSystem {
 public:
  std::function<void()> at_fifth_look;
  int link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (++looks_ == 5 && at_fifth_look) at_fifth_look();
    return FaultyFileSystem::link(from, to);
  }

 private:
  int looks_ = 0;
};

TEST(FileLock, AWaiterTakesTheLockOnceItsHolderLetsGo) {
  LockedOut t;
  FileClaim holder = hold_lock(t);
  ReleasingFiles files;
  files.at_fifth_look = [&] { holder.release(); };
  t.game.file_system = &files;
  save_current_player(t.game);
  EXPECT_TRUE(t.saved());
  EXPECT_GT(t.clock.waited_ms(), 0);
  EXPECT_LT(t.clock.waited_ms(), 1000) << "a tick a look, not a second";
  EXPECT_EQ(t.log().find("taken over"), std::string::npos) << "let go, not left behind";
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
      files.fail(FileOp::Open, "", 1, c.fault);  // the first file opened: the lock's
    }
    t.game.file_system = &files;
    t.types(" ");
    EXPECT_EQ(t.run([&] { save_current_player(t.game); }), kit::kErrorlevelFileError);
    EXPECT_NE(t.text().find("Player Data File Not Found -- Inform SysOp\n\r"), std::string::npos);
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
    EXPECT_EQ(files.calls(FileOp::Open, "NOCTRA.PLR"), 0) << "not even opened";
    EXPECT_NE(t.log().find("file error: " + std::string(c.logged)), std::string::npos) << t.log();
    EXPECT_FALSE(lock_present(t));
  }
}

TEST(FileLock, ALockFileThatCouldNotBeRemovedIsTakenOverByTheNextAtOnce) {
  LockedOut t;
  FaultyFileSystem files;
  files.fail(FileOp::Unlink, "NOCTRA.PLX", 1, Fault::IoError);
  t.game.file_system = &files;
  save_current_player(t.game);
  EXPECT_TRUE(lock_present(t)) << "left, but no longer held";
  t.game.current.level = 8;
  save_current_player(t.game);
  EXPECT_EQ(t.clock.waited_ms(), 0);
  EXPECT_EQ(t.record(0).level, 8);
  EXPECT_FALSE(lock_present(t));
}

}  // namespace
