// edit, delete and reset on a fixture game directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "players/player_record.h"
#include "support/sysop_support.h"
#include "sysop/sysop.h"

namespace {

// Three records whose slots follow the order of writing: Mina 0, Lucy 1, Jonathan (handle Jon) 2.
// The tests use these numbers directly, and most compare the file with the bytes saved in before,
// so a change to the order or the names here alters their expected results.
class SysopRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerRecord lucy = make_player("Lucy Westenra", "Lucy", true);
    // A value unlike a fresh record's, so the delete test can show that the mark leaves the rest
    // of the record alone.
    lucy.experience = 700;
    t.write_players({make_player("Mina Harker", "Mina"), lucy, make_player("Jonathan", "Jon")});
    before = t.read_file("NOCTRA.PLR");
  }
  TestGame t;
  std::string before;
};

// One edit carries several kinds of field at once, some at the top of their range: 32767 and
// 2147483647 are the largest values allowed. The date is a real leap day, since year 124 counts
// from 1900 and gives 2024.
TEST_F(SysopRecords, EditSetsEveryNamedFieldAndNothingElse) {
  const SysopRun r = sysop_run(
      t, {"edit", "lucy", "level=7", "experience=32767", "sex=M", "handle=Lucy <the> `red`",
          "last_played=02-29-124", "last_attacker=~", "bank=2147483647", "hit_points=-3"});
  // Stops the test here on failure, since the checks below would only repeat that the record was
  // not changed.
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  const PlayerRecord lucy = t.record(1);
  EXPECT_EQ(lucy.level, 7);
  EXPECT_EQ(lucy.experience, 32767);
  EXPECT_EQ(lucy.sex, 'M');
  EXPECT_EQ(text_of(lucy.handle), "Lucy <the> `red`");
  EXPECT_EQ(text_of(lucy.last_played), "02-29-124");
  EXPECT_EQ(lucy.bank, 2147483647);
  EXPECT_EQ(lucy.hit_points, -3);
  EXPECT_NE(r.out.find("level: 1 -> 7"), std::string::npos) << r.out;
  // Its own BBS name or handle in other letters is no clash.
  EXPECT_EQ(sysop_run(t, {"edit", "1", "bbs_name=LUCY WESTENRA", "handle=LUCY <THE> `RED`"}).status,
            sysop::kDone);
  // The other records are the same bytes as before.
  const std::string after = t.read_file("NOCTRA.PLR");
  // A record takes 172 bytes, so slot 1 covers bytes 172 to 343. The size is settled first,
  // because substr(344) throws on a file shorter than that and a changed length would make the
  // comparisons below meaningless.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 172), before.substr(0, 172));
  EXPECT_EQ(after.substr(344), before.substr(344));
  EXPECT_EQ(text_of(t.record(1).bbs_name), "LUCY WESTENRA");
}

// Each case is an edit of slot 1 that must fail with its own message. The pair "level=5",
// "faith=12" starts with a valid assignment, to show that an earlier success is not written when a
// later one is refused. The clash cases vary letter case and outer spaces, which the search for
// other holders ignores.
TEST_F(SysopRecords, EveryRefusedEditWritesNothing) {
  struct Case {
    std::vector<std::string> assignments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"strenght=5"}, sysop::kRefused, "no field \"strenght\""},
      {{"level"}, sysop::kRefused, "\"level\" is not FIELD=VALUE"},
      {{"=5"}, sysop::kRefused, "is not FIELD=VALUE"},
      {{"level=14"}, sysop::kRefused, "level must be a whole number from 1 to 13, not \"14\""},
      {{"level=0"}, sysop::kRefused, "from 1 to 13"},
      {{"level=five"}, sysop::kRefused, "not \"five\""},
      {{"level= 5"}, sysop::kRefused, "not \" 5\""},
      {{"level=5x"}, sysop::kRefused, "not \"5x\""},
      {{"level="}, sysop::kRefused, "from 1 to 13"},
      {{"experience=-1"}, sysop::kRefused, "experience must be a whole number from 0 to 32767"},
      {{"experience=32768"}, sysop::kRefused, "from 0 to 32767"},
      {{"is_vampire=2"}, sysop::kRefused, "from 0 to 1"},
      {{"thirst=11"}, sysop::kRefused, "thirst must be a whole number from 0 to 10"},
      {{"weapon=6"}, sysop::kRefused, "from 0 to 5"},
      {{"bank=-1"}, sysop::kRefused, "bank must be a whole number from 0 to 2147483647"},
      {{"on_hand=2147483648"}, sysop::kRefused, "from 0 to 2147483647"},
      {{"on_hand=99999999999"}, sysop::kRefused, "not \"99999999999\""},
      {{"handle=" + std::string(26, 'a')},
       sysop::kRefused,
       "handle must be 1 to 25 characters long, not 26"},
      {{"handle="}, sysop::kRefused, "handle must be 1 to 25 characters long, not 0"},
      {{"handle=Lucy~"}, sysop::kRefused, "from space to z"},
      {{"handle=Lucy\x1b[2J"}, sysop::kRefused, "from space to z"},
      {{"bbs_name=" + std::string(36, 'b')}, sysop::kRefused, "1 to 35 characters long, not 36"},
      {{"bbs_name=~~~~~~~DELETED~~~~~~~"}, sysop::kRefused, "use delete"},
      {{"last_attacker=Van~Helsing"}, sysop::kRefused, "from space to z"},
      {{"sex=X"}, sysop::kRefused, "sex must be M or F"},
      {{"sex=m"}, sysop::kRefused, "sex must be M or F"},
      {{"last_played=13-01-126"}, sysop::kRefused, "last_played must be a date MM-DD-YY"},
      {{"last_played=02-30-126"}, sysop::kRefused, "must be a date"},
      {{"last_played=02-29-125"}, sysop::kRefused, "must be a date"},  // 2025: no leap day
      {{"last_played=12-24-026"}, sysop::kRefused, "must be a date"},
      {{"birth_date=2-7-72"}, sysop::kRefused, "birth_date must be a date"},
      {{"level=5", "faith=12"}, sysop::kRefused, "faith must be"},  // all or nothing
      {{"bbs_name=mina HARKER"}, sysop::kRefused, "slot 0 already has the BBS name"},
      {{"handle=JON"}, sysop::kRefused, "slot 2 already has the handle \"JON\""},
      {{"handle= Jon "}, sysop::kRefused, "slot 2 already has the handle \" Jon \""},
      {{"bbs_name=Mina Harker "}, sysop::kRefused, "slot 0 already has the BBS name"},
      {{"level=4", "handle=mina"}, sysop::kRefused, "slot 0 already has the handle"},
  };
  for (const Case& c : cases) {
    // Names the case by its last assignment, which is the refused one in the cases with two.
    SCOPED_TRACE(c.assignments.back());
    std::vector<std::string> args = {"edit", "1"};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    const SysopRun r = sysop_run(t, args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    // Compares the whole file after each case. As nothing may be written, the cases can share one
    // file without restoring it.
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  }
}

// Covers the order in which a name is tried. "onat" occurs only in the BBS name Jonathan, and
// parts are looked for in handles alone, so it finds nobody; "jo" is part of the handle Jon and of
// no other. "3" is one past the last slot and is not tried as a name.
TEST_F(SysopRecords, APlayerIsNamedBySlotHandleBbsNameOrPartOfTheHandle) {
  struct Case {
    const char* name;
    int status;
    int slot;  // whose level becomes 9
  };
  const Case cases[] = {
      {"0", sysop::kDone, 0},
      {"MINA", sysop::kDone, 0},
      {"lucy westenra", sysop::kDone, 1},
      {"onat", sysop::kNoSuchPlayer, -1},  // a BBS name part
      {"jo", sysop::kDone, 2},
      {"n", sysop::kNoSuchPlayer, -1},  // Mina and Jon
      {"3", sysop::kNoSuchPlayer, -1},
      {"Dracula", sysop::kNoSuchPlayer, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Successful cases write level 9, so each case starts again from the saved bytes.
    t.write_file("NOCTRA.PLR", before);
    const SysopRun r = sysop_run(t, {"edit", c.name, "level=9"});
    EXPECT_EQ(r.status, c.status) << r.err;
    // A slot of -1 equals no loop index, so a failed case requires all three levels to be still 1.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(t.record(slot).level, slot == c.slot ? 9 : 1);
  }
  // The refusal lists every matching slot in file order, which gives the sysop the numbers to
  // choose from.
  EXPECT_NE(sysop_run(t, {"show", "n"}).err.find("in slots 0 2"), std::string::npos);
}

TEST_F(SysopRecords, APlayerInTheGameIsChangedOnlyWithForce) {
  // Node 4 plays slot 1, Lucy, for as long as this object lives, that is, to the end of the test.
  RunningNode node(t, 4, 1);
  for (const char* command : {"edit", "delete"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, "Lucy"};
    // Edit needs at least one assignment after the name, while delete takes the name alone and
    // would reject a second operand as bad usage.
    if (std::string(command) == "edit") args.push_back("level=3");
    const SysopRun refused = sysop_run(t, args);
    EXPECT_EQ(refused.status, sysop::kPlayerOnline);
    EXPECT_NE(refused.err.find("is in the game on node 4"), std::string::npos) << refused.err;
    // The message uses the third person of each command, "edits" or "deletes", which here is the
    // command with an "s" added.
    EXPECT_NE(refused.err.find("(--force " + std::string(command) + "s anyway)\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  }
  // Only the named player's own presence blocks a change, so Mina in slot 0 can be edited while
  // Lucy plays.
  EXPECT_EQ(sysop_run(t, {"edit", "Mina", "level=2"}).status, sysop::kDone) << "not online";
  const SysopRun forced = sysop_run(t, {"edit", "Lucy", "level=3", "--force"});
  EXPECT_EQ(forced.status, sysop::kDone) << forced.err;
  EXPECT_NE(forced.out.find("warning: the player is in the game on node 4"), std::string::npos);
  EXPECT_EQ(t.record(1).level, 3);
}

// The file names slot 1, but no running node holds it. Such a leftover must not block an edit, or
// a crashed door would lock its player out of every change made without --force.
TEST_F(SysopRecords, APresenceFileLeftBehindDoesNotMakeAPlayerOnline) {
  t.write_file("NODE0004.DAT", "1");
  EXPECT_EQ(sysop_run(t, {"edit", "Lucy", "level=3"}).status, sysop::kDone);
}

TEST_F(SysopRecords, DeleteMarksTheRecordAsTheGameDoes) {
  const SysopRun r = sysop_run(t, {"delete", "Lucy"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_EQ(r.out, "deleted slot 1 (Lucy)\n");
  const PlayerRecord lucy = t.record(1);
  EXPECT_EQ(text_of(lucy.bbs_name), kDeletedMark);
  EXPECT_EQ(text_of(lucy.handle), "Lucy");
  EXPECT_EQ(lucy.experience, 700);
  // Only the start of bbs_name is overwritten.
  const std::string after = t.read_file("NOCTRA.PLR");
  // The mark is 21 characters and its closing zero makes 22, so the last 150 of the record's 172
  // bytes must be as before.
  EXPECT_EQ(after.substr(172 + 22, 150), before.substr(172 + 22, 150));
  // The deleted record can still be found by its handle until maintenance removes it, so the
  // answer is a refusal and not "no such player".
  EXPECT_EQ(sysop_run(t, {"delete", "Lucy"}).status, sysop::kRefused);
  // A deleted player's handle is free for another to take.
  EXPECT_EQ(sysop_run(t, {"edit", "0", "handle=Lucy"}).status, sysop::kDone);
}

TEST_F(SysopRecords, ResetKeepsEveryOldFileAsADatedBackup) {
  // The backup's name carries the local date, which depends on the zone the test runs in; it is
  // therefore found by its prefix below and not spelled out.
  t.clock.set_now(1798070400);  // 2026-12-24 00:00 UTC; local date of the test's zone
  const SysopRun first = sysop_run(t, {"reset"});
  ASSERT_EQ(first.status, sysop::kDone) << first.err;
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), "");
  std::vector<std::string> backups;
  for (const auto& e : std::filesystem::directory_iterator(t.dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("NOCTRA-", 0) == 0) backups.push_back(name);
  }
  // Must stop the test on failure, because the lines below read backups[0].
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(t.read_file(backups[0]), before);
  EXPECT_NE(first.out.find(backups[0]), std::string::npos);
  // A second reset the same day keeps the first backup and adds another.
  t.write_players({make_player("Arthur", "Art")});
  const SysopRun second = sysop_run(t, {"reset"});
  ASSERT_EQ(second.status, sysop::kDone);
  EXPECT_EQ(t.read_file(backups[0]), before);
  // Dropping the four characters of ".PLR" and adding "-2.PLR" turns NOCTRA-<date>.PLR into
  // NOCTRA-<date>-2.PLR.
  const std::string again = backups[0].substr(0, backups[0].size() - 4) + "-2.PLR";
  // One record was written before the second reset, so its backup is 172 bytes long.
  EXPECT_EQ(t.read_file(again).size(), 172u);
}

// Anyone in the game blocks a reset, whichever slot they hold, and the command takes no --force to
// get past that.
TEST_F(SysopRecords, ResetIsRefusedWhileAPlayerIsInTheGame) {
  RunningNode node(t, 2, 0);
  const SysopRun r = sysop_run(t, {"reset"});
  EXPECT_EQ(r.status, sysop::kPlayerOnline);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
}

}  // namespace
