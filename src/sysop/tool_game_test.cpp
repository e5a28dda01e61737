// The game's routines as the tool runs them: what they log goes into the game's log and
// onto the tool's error output, and where they give up the sysop is told the file and
// the reason, never the caller's lines.
#include "sysop/tool_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "players/file_claim.h"
#include "players/player_file.h"
#include "support/players_support.h"
#include "support/sysop_support.h"
#include "sysop/sysop.h"

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The tool's lines in the game's log, and nothing of a caller's.
void expect_told_as_sysop(TestGame& t, const SysopRun& r, const std::string& line) {
  EXPECT_EQ(r.status, sysop::kFileError);
  EXPECT_TRUE(has(r.err, "noctra-sysop: " + line + "\n")) << r.err;
  EXPECT_FALSE(has(r.err, "Press Any Key")) << r.err;
  EXPECT_FALSE(has(r.err, "Inform SysOp")) << r.err;
  EXPECT_FALSE(has(r.err, "no game yet")) << r.err;
  EXPECT_TRUE(has(t.read_file("DOOR.LOG"), "NOCTRA-SYSOP  " + line)) << t.read_file("DOOR.LOG");
  EXPECT_FALSE(has(t.read_file("DOOR.LOG"), "errorlevel")) << "the tool's status is its own";
}

// A player file that is there but cannot be opened is no missing game: every command
// names the file and the reason, and nothing is emptied.
TEST(SysopFileErrors, APlayerFileThatCannotBeOpenedIsNamedWithItsReason) {
  const std::vector<std::vector<std::string>> commands = {
      {"list"},        {"show", "Me"}, {"edit", "Me", "level=2"}, {"delete", "Me"}, {"reset"},
      {"maintenance"}, {"bulletin"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    TwoPlayers t;
    FaultyFileSystem files;
    files.fail(FileOp::Open, "NOCTRA.PLR", 1, Fault::Denied);
    const SysopRun r = sysop_run(t, command, files);
    expect_told_as_sysop(t, r, "file error: open NOCTRA.PLR: Permission denied");
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
  }
  TestGame none;
  EXPECT_TRUE(has(sysop_run(none, {"list"}).err, "(no game yet)"));
}

TEST(SysopFileErrors, ALockThatCannotBeHadIsNamedWithItsReason) {
  {
    TwoPlayers t;
    FileClaim holder;
    ASSERT_EQ(holder.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::Claimed);
    expect_told_as_sysop(t, sysop_run(t, {"list"}),
                         "file error: lock NOCTRA.PLX: Device or resource busy");
  }
  TwoPlayers t;
  FaultyFileSystem files;
  files.fail(FileOp::Link, "NOCTRA.PLX", 1, Fault::Denied, kEveryCallAfter);
  files.fail(FileOp::Open, "NOCTRA.PLX", 1, Fault::Denied, kEveryCallAfter);
  const SysopRun r = sysop_run(t, {"edit", "Me", "level=2"}, files);
  expect_told_as_sysop(t, r, "file error: create NOCTRA.PLX: Permission denied");
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), t.before);
}

// What a dead copy left is finished by the tool as by a door, and said as a door says it.
TEST(SysopFileErrors, ALockAndAJournalLeftByADeadCopyAreTakenOverAsTheDoorLogsThem) {
  TwoPlayers t;
  t.files.fail(FileOp::Write, "NOCTRA.PLR", 1, Fault::Killed);
  EXPECT_THROW((void)transfer_to_other_bank(t.game, 40), ProcessKilled);
  ASSERT_TRUE(t.exists("NOCTRA.JNL"));
  t.write_file("NOCTRA.PLX", "");
  const SysopRun r = sysop_run(t, {"list"});
  EXPECT_EQ(r.status, sysop::kDone) << r.err;
  const std::string log = t.read_file("DOOR.LOG");
  for (const std::string line :
       {"NOCTRA.PLX was left by a copy that is no longer running: taken over",
        "NOCTRA.JNL: finished the update of slots "}) {
    EXPECT_TRUE(has(r.err, "noctra-sysop: " + line)) << r.err;
    EXPECT_TRUE(has(log, "NOCTRA-SYSOP  " + line)) << log;
  }
  EXPECT_EQ(t.record(0).bank, 60);
  EXPECT_EQ(t.record(1).bank, 45);
  EXPECT_FALSE(t.exists("NOCTRA.JNL"));
}

// The log the node configuration names is the one the tool writes in.
TEST(SysopFileErrors, TheToolLogsWhereTheNodeConfigurationSays) {
  TwoPlayers t;
  t.write_file("NOCTRA01.CFG", "LogFileName NOCTRA.LOG\r\n");
  t.write_file("NOCTRA.PLX", "");
  ASSERT_EQ(sysop_run(t, {"list"}).status, sysop::kDone);
  EXPECT_TRUE(has(t.read_file("NOCTRA.LOG"), "NOCTRA-SYSOP  NOCTRA.PLX was left by a copy"));
}

}  // namespace
