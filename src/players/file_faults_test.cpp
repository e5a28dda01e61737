// Every write to the player file, failing the way a full or broken disk fails: the
// caller is told, the records on disk are as they were, and the lock is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "players/find_other.h"
#include "players/maintenance.h"
#include "players/player_file.h"
#include "players/player_list.h"
#include "players/presence.h"
#include "players/score_bulletin.h"
#include "support/faulty_files.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

// Shown for failed opens and reads too, not only writes. The dashes matter: the line for a missing
// file, Player Data File Not Found with a full stop, does not contain this text, so a search tells
// the two apart.
constexpr const char* kWriteFailed = "Player Data File Not Found -- Inform SysOp\n\r";

// A save or a reader under one signature, so that a table can run them all alike; calls with
// further arguments or a result are wrapped in a lambda that drops the result.
struct Operation {
  const char* name;
  void (*run)(Game&);
};

// A caller with no record yet.
void append(Game& game) {
  set_text(game.current.bbs_name, "newcomer");
  (void)append_current_player(game);
}

const Operation kSaves[] = {
    {"save current", save_current_player},
    {"save other", save_other_player},
    {"delete", delete_current_player},
    {"append", append},
    {"transfer", [](Game& g) { (void)transfer_to_other_bank(g, 40); }},
};

// nth counts the calls of op on the file from 1, and times says how many calls fail from there on:
// Write, 2, NoSpace, 1 lets the first write through and fails only the second.
struct Failure {
  const char* name;
  FileOp op;
  int nth;
  Fault fault;
  int times;
};

// The half-written case keeps failing after the short write, so writing the rest cannot succeed on
// a second try.
const Failure kFailures[] = {
    {"open, disk full", FileOp::Open, 1, Fault::NoSpace, 1},
    {"open, I/O error", FileOp::Open, 1, Fault::IoError, 1},
    {"open, denied", FileOp::Open, 1, Fault::Denied, 1},
    {"write, disk full", FileOp::Write, 1, Fault::NoSpace, 1},
    {"write, I/O error", FileOp::Write, 1, Fault::IoError, 1},
    {"write, denied", FileOp::Write, 1, Fault::Denied, 1},
    {"half written, then full", FileOp::Write, 1, Fault::ShortWrite, kEveryCallAfter},
    {"second write, disk full", FileOp::Write, 2, Fault::NoSpace, 1},
    {"read, I/O error", FileOp::Read, 1, Fault::IoError, 1},
};

// Runs 5 operations against 9 failures, 45 pairs, and allows two outcomes: the operation worked
// and changed the file, or the door ended with the file error and the file is byte for byte as
// before.
TEST(SaveFaults, EveryFailedSaveTellsTheCallerAndLeavesTheFileAsItWas) {
  for (const Operation& operation : kSaves) {
    for (const Failure& failure : kFailures) {
      SCOPED_TRACE(std::string(operation.name) + ", " + failure.name);
      // Fresh files for each pair, so neither a changed record nor a call already counted carries
      // over.
      TwoPlayers t;
      t.files.fail(failure.op, "NOCTRA.PLR", failure.nth, failure.fault, failure.times);
      t.types(" ");
      // run gives the errorlevel when the door ended, or nothing when the operation returned.
      const auto ended = t.run([&] { operation.run(t.game); });
      const bool failed = t.text().find(kWriteFailed) != std::string::npos;
      // Some operations never make the call that fails (one write, no read): they work.
      if (!ended) {
        EXPECT_FALSE(failed) << t.text();
        // A fault swallowed without a word would leave the old bytes here, so the file has to
        // differ.
        EXPECT_NE(t.read_file("NOCTRA.PLR"), t.before);
      } else {
        EXPECT_EQ(*ended, kit::kErrorlevelFileError);
        EXPECT_TRUE(failed) << t.text();
        EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before) << "the old records are intact";
      }
      EXPECT_FALSE(lock_present(t));
    }
  }
}

// Guards the table above against faults that never strike. Failing write number c.writes must end
// the door, so an operation that makes fewer writes shows up here: a transfer with only one would
// return normally.
TEST(SaveFaults, EachOperationMeetsTheFailuresThatMatterToIt) {
  // The writes and reads each operation must make, so the table above covers them.
  struct Case {
    const char* name;
    void (*run)(Game&);
    int writes;
    bool reads_first;
  };
  const Case cases[] = {
      {"save current", save_current_player, 1, true},
      {"save other", save_other_player, 1, false},
      {"append", append, 1, false},
      {"transfer", [](Game& g) { (void)transfer_to_other_bank(g, 40); }, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPlayers t;
    t.files.fail(FileOp::Write, "NOCTRA.PLR", c.writes, Fault::NoSpace);
    t.types(" ");
    EXPECT_EQ(t.run([&] { c.run(t.game); }), kit::kErrorlevelFileError) << "the last write fails";
    // A second, separate run for the read: it must end the door exactly for the operations that
    // read, which save other and append do not.
    TwoPlayers read;
    read.files.fail(FileOp::Read, "NOCTRA.PLR", 1, Fault::IoError);
    read.types(" ");
    EXPECT_EQ(read.run([&] { c.run(read.game); }).has_value(), c.reads_first);
  }
}

// A transfer writes the credit to slot 1 first and the debit to slot 0 second, so failing from the
// second write on hits a transfer half done. With 40 moved, a credit left standing would show 45
// in slot 1 while slot 0 still had its 100.
TEST(SaveFaults, AFailedDebitTakesBackTheCredit) {
  TwoPlayers t;
  t.files.fail(FileOp::Write, "NOCTRA.PLR", 2, Fault::ShortWrite, kEveryCallAfter);
  t.types(" ");
  EXPECT_EQ(t.run([&] { (void)transfer_to_other_bank(t.game, 40); }), kit::kErrorlevelFileError);
  EXPECT_EQ(t.record(1).bank, 5) << "no money made";
  EXPECT_EQ(t.record(0).bank, 100);
}

TEST(SaveFaults, AFailedAppendLeavesNoPartOfTheRecord) {
  TwoPlayers t;
  t.files.fail(FileOp::Write, "NOCTRA.PLR", 1, Fault::ShortWrite, kEveryCallAfter);
  t.types(" ");
  t.game.current = make_player("new", "New");
  EXPECT_EQ(t.run([&] { append(t.game); }), kit::kErrorlevelFileError);
  // Two records of 172 bytes are 344; a longer file would hold the start of a third, cut short.
  EXPECT_EQ(t.read_file("NOCTRA.PLR").size(), 2u * 172);
}

// What the caller's line cannot say goes into the log for the sysop: the file, what was
// being done to it, the slot and the system's reason, before the door's own exit line.
TEST(SaveFaults, AFailedSaveIsLoggedWithItsFileSlotAndReason) {
  struct Case {
    const char* name;
    void (*run)(Game&);
    FileOp op;
    int nth;
    Fault fault;
    const char* logged;
  };
  // Slots follow from the two stored players: current is 0, the other is 1, and an append goes to
  // 2. Failed opens and closes carry no slot, because they concern the file as a whole.
  const Case cases[] = {
      {"save current, disk full", save_current_player, FileOp::Write, 1, Fault::NoSpace,
       "file error: write NOCTRA.PLR at slot 0: No space left on device"},
      {"save other, I/O error", save_other_player, FileOp::Write, 1, Fault::IoError,
       "file error: write NOCTRA.PLR at slot 1: Input/output error"},
      {"append, half written", append, FileOp::Write, 1, Fault::ShortWrite,
       "file error: write NOCTRA.PLR at slot 2: No space left on device"},
      {"transfer, the debit", [](Game& g) { (void)transfer_to_other_bank(g, 40); }, FileOp::Write,
       2, Fault::IoError, "file error: write NOCTRA.PLR at slot 0: Input/output error"},
      {"save current, the stored bank unreadable", save_current_player, FileOp::Read, 1,
       Fault::IoError, "file error: read NOCTRA.PLR at slot 0: Input/output error"},
      {"save current, not opened", save_current_player, FileOp::Open, 1, Fault::Denied,
       "file error: open NOCTRA.PLR: Permission denied"},
      {"save current, not closed", save_current_player, FileOp::Close, 1, Fault::IoError,
       "file error: close NOCTRA.PLR: Input/output error"},
      {"reload, not opened", reload_current_player, FileOp::Open, 1, Fault::IoError,
       "file error: open NOCTRA.PLR: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPlayers t;
    t.files.fail(c.op, "NOCTRA.PLR", c.nth, c.fault, kEveryCallAfter);
    t.types(" ");
    EXPECT_EQ(t.run([&] { c.run(t.game); }), kit::kErrorlevelFileError);
    const std::string log = t.read_file("DOOR.LOG");
    const std::size_t logged = log.find(c.logged);
    ASSERT_NE(logged, std::string::npos) << log;
    EXPECT_LT(logged, log.find("exit (file error), errorlevel 10")) << log;
  }
}

// No fault is injected here: the file already has slots 0 to 32767, so the next record would be
// slot 32768, which append refuses with a line of its own for the caller.
TEST(SaveFaults, AFullFileIsLoggedAsSuch) {
  TwoPlayers t;
  std::string full(32768 * kPlayerRecordSize, '\0');
  t.write_file("NOCTRA.PLR", full);
  t.types(" ");
  EXPECT_EQ(t.run([&] { append(t.game); }), kit::kErrorlevelFileError);
  EXPECT_NE(t.text().find("Player Data File Full -- Inform SysOp\n\r"), std::string::npos);
  EXPECT_NE(
      t.read_file("DOOR.LOG").find("file error: append NOCTRA.PLR at slot 32768: File too large"),
      std::string::npos);
}

// A read or write the game goes on after still leaves its line in the log.
TEST(SaveFaults, FailuresTheCallGoesOnAfterAreLogged) {
  struct Case {
    const char* name;
    const char* file;
    FileOp op;
    void (*run)(Game&);
    const char* logged;
  };
  const Case cases[] = {
      {"a search", "NOCTRA.PLR", FileOp::Read,
       [](Game& g) { (void)players_whose_handle(g, [](std::string_view) { return true; }); },
       "file error: read NOCTRA.PLR: Input/output error; the search saw only the records "
       "before it"},
      {"the presence file", "NODE0001.DAT", FileOp::Write, [](Game& g) { write_presence(g, 1); },
       "file error: write NODE0001.DAT: Input/output error; other nodes do not see slot 1 in "
       "the game here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPlayers t;
    // Node 1 makes the presence file NODE0001.DAT, the name the second case's fault waits for.
    t.game.node_number = 1;
    t.files.fail(c.op, c.file, 1, Fault::IoError, kEveryCallAfter);
    EXPECT_EQ(t.run([&] { c.run(t.game); }), std::nullopt);
    EXPECT_NE(t.read_file("DOOR.LOG").find(c.logged), std::string::npos) << t.read_file("DOOR.LOG");
  }
}

// Only a file that is not there is a missing one. A player file that is there but cannot
// be opened is a file error: nothing is reset, nothing emptied, and the log says why.
TEST(OpenFaults, APlayerFileThatCannotBeOpenedIsNeverTakenForAMissingOne) {
  const Operation readers[] = {
      {"maintenance", [](Game& g) { (void)run_maintenance(g); }},
      {"player list", list_players},
      {"the bulletins' table", [](Game& g) { (void)stored_players(g); }},
  };
  struct OpenFault {
    Fault fault;
    const char* logged;
  };
  const OpenFault faults[] = {{Fault::Denied, "file error: open NOCTRA.PLR: Permission denied"},
                              {Fault::IoError, "file error: open NOCTRA.PLR: Input/output error"}};
  for (const Operation& reader : readers) {
    for (const OpenFault& f : faults) {
      SCOPED_TRACE(std::string(reader.name) + ", " + f.logged);
      TwoPlayers t;
      t.files.fail(FileOp::Open, "NOCTRA.PLR", 1, f.fault, kEveryCallAfter);
      t.types("  ");
      EXPECT_EQ(t.run([&] { reader.run(t.game); }), kit::kErrorlevelFileError);
      EXPECT_NE(t.text().find(kWriteFailed), std::string::npos) << t.text();
      // This text and the next belong to the answers for a missing file; either one would mean the
      // failed open was mistaken for that.
      EXPECT_EQ(t.text().find("Resetting game"), std::string::npos) << t.text();
      EXPECT_EQ(t.text().find("Player Data File Not Found.\n\r"), std::string::npos) << t.text();
      EXPECT_NE(t.read_file("DOOR.LOG").find(f.logged), std::string::npos)
          << t.read_file("DOOR.LOG");
      // Unchanged bytes prove that no reset or empty file replaced the stored players.
      EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
      EXPECT_FALSE(lock_present(t));
    }
  }
}

}  // namespace
