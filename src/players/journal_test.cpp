/*
 * Drives write_together and finish_journal through the game's own two-player updates and through
 * FileLock, with file calls made to fail or to kill the copy at a chosen point. The usual path is
 * an update cut short, next_copy() to stand for another copy of the game, and then a FileLock,
 * whose taking finishes or removes the journal left behind. The outcome is judged by the records,
 * the bytes of NOCTRA.PLR, the journal's presence and the log. Both updates only move money
 * between the two players, so a total of 145 shows that neither record changed alone.
 */
#include "players/journal.h"

#include <gtest/gtest.h>

#include <string>

#include "players/file_lock.h"
#include "players/player_file.h"
#include "support/faulty_files.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

// An update of both of two players: a transfer, or a fight between them settled (here,
// as the settlement leaves them: the winner took the purse).

void transfer_40(Game& game) {
  // ASSERT_EQ returns from the function it stands in, which must therefore be void; a failure here
  // leaves transfer_40 but not the test that called it.
  ASSERT_EQ(transfer_to_other_bank(game, 40), Credit::Done);
}

void settle(Game& game) {
  game.current.on_hand += game.other.on_hand;
  game.other.on_hand = 0;
  game.current.experience = 7;
  game.other.hit_points = 0;
  save_both_players(game);
}

struct Update {
  const char* name;
  void (*run)(Game&);
  int32_t my_bank, their_bank, my_purse, their_purse;  // once written
};

// The players start with 100 and 5 in the bank and 20 each on hand. The transfer gives 100 - 40 =
// 60 and 5 + 40 = 45; the fight leaves the banks alone and gives 20 + 20 = 40 on hand. Either way
// the sum stays 145.
const Update kUpdates[] = {
    {"transfer", transfer_40, 60, 45, 20, 20},
    {"fight settled", settle, 100, 5, 40, 0},
};

void expect_written(const TwoPlayers& t, const Update& u) {
  EXPECT_EQ(t.record(0).bank, u.my_bank);
  EXPECT_EQ(t.record(1).bank, u.their_bank);
  EXPECT_EQ(t.record(0).on_hand, u.my_purse);
  EXPECT_EQ(t.record(1).on_hand, u.their_purse);
}

TEST(Journal, AnUpdateIsWrittenWholeAndLeavesNoJournal) {
  for (const Update& u : kUpdates) {
    SCOPED_TRACE(u.name);
    TwoPlayers t;
    u.run(t.game);
    expect_written(t, u);
    EXPECT_EQ(t.money(), 145);
    EXPECT_FALSE(t.exists("NOCTRA.JNL"));
    EXPECT_FALSE(t.exists("NOCTRA.JNT"));
    EXPECT_EQ(t.files.calls(FileOp::Sync, "NOCTRA.JNT"), 1) << "on disk before it is named";
    EXPECT_GE(t.files.calls(FileOp::Sync, "NOCTRA.PLR"), 1) << "on disk before it goes";
  }
}

// The copy is killed at one call of the update; the next copy to take the lock finds
// what it left. Killed before the journal has its name, nothing was written; after,
// the journal brings both records to what they were to be.
TEST(Journal, ACopyKilledAnywhereInAnUpdateLeavesBothRecordsOrNeither) {
  struct Kill {
    const char* name;
    FileOp op;
    const char* file;
    int nth;
    // True once the journal has its own name: it is then still there after the kill, and the next
    // lock must bring both records to their new values.
    bool written;
  };
  // The rename is matched by the name it gives, NOCTRA.JNL, not by the temporary one. In the last
  // two rows both records are already written and get written again, which changes nothing because
  // the journal holds whole records: a bank of 60 is set to 60, not lowered by 40 once more.
  const Kill kills[] = {
      {"writing the journal", FileOp::Write, "NOCTRA.JNT", 1, false},
      {"naming the journal", FileOp::Rename, "NOCTRA.JNL", 1, false},
      {"before the first record", FileOp::Write, "NOCTRA.PLR", 1, true},
      {"between the two records", FileOp::Write, "NOCTRA.PLR", 2, true},
      {"putting the records on disk", FileOp::Sync, "NOCTRA.PLR", 1, true},
      {"removing the journal", FileOp::Unlink, "NOCTRA.JNL", 1, true},
  };
  for (const Update& u : kUpdates) {
    for (const Kill& k : kills) {
      SCOPED_TRACE(std::string(u.name) + ", killed " + k.name);
      TwoPlayers t;
      t.files.fail(k.op, k.file, k.nth, Fault::Killed);
      EXPECT_THROW(u.run(t.game), ProcessKilled);
      EXPECT_EQ(t.exists("NOCTRA.JNL"), k.written);

      // Taking the lock is what runs finish_journal. The lock is held in a block of its own so
      // that it is released before the checks.
      t.next_copy();
      { FileLock lock(t.game, kPlayerFile); }
      if (k.written) {
        expect_written(t, u);
        EXPECT_NE(t.log().find("NOCTRA.JNL: finished the update of slots "), std::string::npos);
      } else {
        // Killed before the rename, the player file has not been touched, so it is compared byte
        // for byte and not only by the amounts.
        EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
      }
      EXPECT_EQ(t.money(), 145) << "no money made or lost";
      EXPECT_FALSE(t.exists("NOCTRA.JNL"));
    }
  }
}

TEST(Journal, AJournalThatCannotBeMadeEndsTheCallWithNothingWritten) {
  // One fault for each step of put_journal that comes before the journal has its name. The failure
  // text speaks of NOCTRA.JNT even for the rename, though the fault is set on the name the rename
  // would give.
  const FirstCallFault faults[] = {
      {"create NOCTRA.JNT: No space left on device", FileOp::Open, "NOCTRA.JNT", Fault::NoSpace},
      {"write NOCTRA.JNT: No space left on device", FileOp::Write, "NOCTRA.JNT", Fault::NoSpace},
      {"sync NOCTRA.JNT: Input/output error", FileOp::Sync, "NOCTRA.JNT", Fault::IoError},
      {"rename NOCTRA.JNT: Permission denied", FileOp::Rename, "NOCTRA.JNL", Fault::Denied},
  };
  for (const Update& u : kUpdates) {
    for (const FirstCallFault& f : faults) {
      SCOPED_TRACE(std::string(u.name) + ", " + f.name);
      TwoPlayers t;
      t.files.fail(f);
      t.types(" ");
      EXPECT_EQ(t.run([&] { u.run(t.game); }), kit::kErrorlevelFileError);
      EXPECT_NE(t.text().find("Player Data File Not Found -- Inform SysOp"), std::string::npos);
      EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
      EXPECT_FALSE(t.exists("NOCTRA.JNL"));
      // Here the copy lives on after the failure, so it also has to clear away its temporary file.
      EXPECT_FALSE(t.exists("NOCTRA.JNT"));
      EXPECT_NE(t.log().find(std::string("file error: ") + f.name), std::string::npos) << t.log();
    }
  }
}

TEST(Journal, AFailedWriteIsTakenBackAndTheJournalGoes) {
  for (const Update& u : kUpdates) {
    SCOPED_TRACE(u.name);
    TwoPlayers t;
    // The first record is written and the second fails, so take_back gets a count of 2 and puts
    // back both, the last first, since the failed one may be half written. Only this one write
    // fails; those that restore the old records go through.
    t.files.fail(FileOp::Write, "NOCTRA.PLR", 2, Fault::IoError);
    t.types(" ");
    EXPECT_EQ(t.run([&] { u.run(t.game); }), kit::kErrorlevelFileError);
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
    EXPECT_FALSE(t.exists("NOCTRA.JNL")) << "nothing for the next copy to finish";
  }
}

// Put in place by a kill right after the journal was named.
void leave_a_journal(TwoPlayers& t) {
  // The first write to the player file comes after the rename, so the journal is whole and
  // NOCTRA.PLR still holds both old records.
  t.files.fail(FileOp::Write, "NOCTRA.PLR", 1, Fault::Killed);
  EXPECT_THROW(transfer_40(t.game), ProcessKilled);
  ASSERT_TRUE(t.exists("NOCTRA.JNL"));
}

TEST(Journal, AJournalThatIsNotWholeOrNoLongerFitsIsRemovedUnwritten) {
  struct Case {
    const char* name;
    void (*spoil)(TwoPlayers&);
    const char* logged;
  };
  // The notes are 24 bytes, longer than the shortest length decode lets through, and fail on the
  // opening bytes. A two-record journal is 10 + 2 * 174 + 4 = 362 bytes; byte 40 lies inside its
  // first record, so only the checksum can tell. After the reset the file has one record: slot 0
  // would still fit, but slot 1 does not, and so neither is written.
  const Case cases[] = {
      {"not a journal",
       [](TwoPlayers& t) { t.write_file("NOCTRA.JNL", "scratch notes of a sysop"); },
       "NOCTRA.JNL is no whole journal (24 bytes): removed, nothing of it written"},
      {"one byte changed",
       [](TwoPlayers& t) {
         leave_a_journal(t);
         std::string bytes = t.read_file("NOCTRA.JNL");
         bytes[40] ^= 1;
         t.write_file("NOCTRA.JNL", bytes);
       },
       "NOCTRA.JNL is no whole journal (362 bytes)"},
      {"the file reset since",
       [](TwoPlayers& t) {
         leave_a_journal(t);
         t.write_players({make_player("first", "First")});
       },
       "NOCTRA.JNL: the update of slots 1 and 0 was left unfinished, but NOCTRA.PLR no longer "
       "holds those slots; removed unwritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPlayers t;
    c.spoil(t);
    // Read after the spoiling, since the reset case replaces the player file itself.
    const std::string players = t.read_file("NOCTRA.PLR");
    t.next_copy();
    { FileLock lock(t.game, kPlayerFile); }
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), players);
    EXPECT_FALSE(t.exists("NOCTRA.JNL"));
    EXPECT_NE(t.log().find(c.logged), std::string::npos) << t.log();
  }
}

TEST(Journal, AJournalThatCannotBeFinishedKeepsEveryoneOutOfTheFile) {
  // Slot 1 is named because the transfer puts the other player's record first in the journal. In
  // the second row both records are written, yet a journal that cannot be removed still counts as
  // a failure.
  const FirstCallFault faults[] = {
      {"write NOCTRA.PLR at slot 1: Input/output error", FileOp::Write, "NOCTRA.PLR",
       Fault::IoError},
      {"remove NOCTRA.JNL: Permission denied", FileOp::Unlink, "NOCTRA.JNL", Fault::Denied},
  };
  for (const FirstCallFault& f : faults) {
    SCOPED_TRACE(f.name);
    TwoPlayers t;
    leave_a_journal(t);
    t.next_copy();
    // Set on the files of the copy that comes after, since the faults in t.files served the copy
    // that was killed.
    t.later.fail(f);
    t.types(" ");
    EXPECT_EQ(t.run([&] { FileLock lock(t.game, kPlayerFile); }), kit::kErrorlevelFileError);
    EXPECT_TRUE(t.exists("NOCTRA.JNL")) << "for the next copy to try again";
    EXPECT_FALSE(lock_present(t));
    EXPECT_NE(t.log().find(std::string("file error: ") + f.name), std::string::npos) << t.log();
    { FileLock lock(t.game, kPlayerFile); }  // the disk mended
    // The fault struck only the first call, so the second lock finishes the journal and the
    // transfer stands complete.
    EXPECT_EQ(t.money(), 145);
    EXPECT_EQ(t.record(0).bank, 60);
    EXPECT_FALSE(t.exists("NOCTRA.JNL"));
  }
}

}  // namespace
