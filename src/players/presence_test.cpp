/*
 * Checks which nodes the NODEnnnn.DAT files report as running and which slot each one plays. The
 * tests put these files in a game directory in two ways: held through a FileClaim, as a running
 * door has them, or plainly written, as a dead door leaves them; only held files count. The tests
 * of a node's life share one directory between two games and go through claim_node, write_presence
 * and before_exit in that order. The fault tests put a FaultyFileSystem into the game before the
 * claim and then look at what is left in the directory.
 */
#include "players/presence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "players/file_claim.h"
#include "players/node_claim.h"
#include "support/faulty_files.h"
#include "support/test_game.h"

namespace {

// Matches the prefix alone, so a temporary file whose name begins with NODE would show up too.
// Sorted because a directory is listed in no set order.
std::vector<std::string> files_named_node(const TestGame& t) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("NODE", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Presence files as running doors hold them: each claimed, then given its text.
struct HeldFiles {
  // A claim lasts as long as its object, so the files stay held until HeldFiles goes out of scope.
  // Behind unique_ptr each FileClaim keeps its address when the vector grows.
  std::vector<std::unique_ptr<FileClaim>> claims;
  void hold(const TestGame& t, const char* name, const char* text) {
    claims.push_back(std::make_unique<FileClaim>());
    // A failed ASSERT leaves only hold(); the calling test goes on.
    ASSERT_NE(claims.back()->claim(t.path(name)), FileClaim::Outcome::NotCreated);
    ASSERT_TRUE(claims.back()->write(text));
  }
};

TEST(NodeOfSlot, ReadsThePresenceFilesOfRunningDoors) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> held;
    std::vector<std::pair<const char*, const char*>> left;  // by doors no longer running
    int16_t slot;
    int16_t node;
  };
  // The node comes from the file's name and the slot from its text: NODE0003.DAT holding 0 answers
  // slot 0 with node 3. Digits followed by a line end still count, while text that starts with a
  // letter or is empty gives -1.
  const Case cases[] = {
      {"no files", {}, {}, 0, -1},
      {"slot 0 on node 3", {{"NODE0003.DAT", "0"}}, {}, 0, 3},
      {"slot 12 on node 12", {{"NODE0003.DAT", "4"}, {"NODE0012.DAT", "12"}}, {}, 12, 12},
      {"nobody plays the slot", {{"NODE0003.DAT", "4"}}, {}, 5, -1},
      {"title menu: empty file", {{"NODE0005.DAT", ""}}, {}, 0, -1},
      {"not a number", {{"NODE0005.DAT", "x1"}}, {}, 1, -1},
      {"number then junk", {{"NODE0006.DAT", "7\r\n"}}, {}, 7, 6},
      {"foreign names skipped",
       {},
       {{"NODEABCD.DAT", "2"}, {"NODE0009.TXT", "2"}, {"XNODE0001.DAT", "2"}},
       2,
       -1},
      {"a dead door's file", {}, {{"NODE0004.DAT", "3"}}, 3, -1},
      {"a dead door's and a live one's", {{"NODE0007.DAT", "3"}}, {{"NODE0004.DAT", "3"}}, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    // Declared after t and so destroyed before it: the claims are let go while the game
    // directory's owner still exists.
    HeldFiles files;
    for (const auto& [name, text] : c.held) files.hold(t, name, text);
    for (const auto& [name, text] : c.left) t.write_file(name, text);
    EXPECT_EQ(node_of_slot(t.game, c.slot), c.node);
  }
}

TEST(NodeOfSlot, SameSlotOnTwoNodesGivesOneOfThem) {
  TestGame t;
  HeldFiles files;
  files.hold(t, "NODE0002.DAT", "4");
  files.hold(t, "NODE0008.DAT", "4");
  const int16_t node = node_of_slot(t.game, 4);
  // Both files are held and name slot 4, so either node is a right answer; the test does not fix
  // which is found first.
  EXPECT_TRUE(node == 2 || node == 8) << node;
}

TEST(WritePresence, SlotAsPlainDecimal) {
  TestGame t;
  t.game.node_number = 12;
  write_presence(t.game, 382);
  EXPECT_EQ(t.read_file("NODE0012.DAT"), "382");
  // A shorter text after a longer one: the old text has to go first, since 5 written over 382 in
  // place would read 582.
  write_presence(t.game, 5);
  EXPECT_EQ(t.read_file("NODE0012.DAT"), "5");
}

TEST(OtherNodeInGame, CountsOnlyLiveNodesWithASlot) {
  TestGame t;
  TestGame other;
  // The shared directory makes the two games nodes of one board; t keeps its own node number.
  other.game.dir = t.dir;
  other.game.node_number = 2;
  claim_node(other.game);
  EXPECT_FALSE(other_node_in_game(t.game)) << "at the title menu: no slot yet";
  write_presence(other.game, 3);
  EXPECT_TRUE(other_node_in_game(t.game));
  EXPECT_FALSE(other_node_in_game(other.game)) << "its own file does not count";
  // Ends the live claim, so the last check rests on the left-behind file alone.
  before_exit(other.game);
  t.write_file("NODE0004.DAT", "3");  // left behind by a node that died
  EXPECT_FALSE(other_node_in_game(t.game));
}

TEST(NodeIsRunning, OnlyWhileADoorHoldsTheFile) {
  TestGame t;
  TestGame other;
  other.game.dir = t.dir;
  other.game.node_number = 2;
  EXPECT_FALSE(node_is_running(t.game, 2)) << "no file";
  claim_node(other.game);
  EXPECT_TRUE(node_is_running(t.game, 2)) << "at the title menu still counts as running";
  write_presence(other.game, 3);
  EXPECT_TRUE(node_is_running(t.game, 2));
  before_exit(other.game);
  EXPECT_FALSE(node_is_running(t.game, 2)) << "file gone";
  t.write_file("NODE0002.DAT", "3");  // left behind by a node that died
  EXPECT_FALSE(node_is_running(t.game, 2));
}

// A presence file on a failing disk: never a message, never a file left behind.
TEST(PresenceFaults, AClaimThatCannotBeMadeLeavesNothingAndSaysNothing) {
  for (const Fault fault : {Fault::NoSpace, Fault::IoError, Fault::Denied}) {
    SCOPED_TRACE(static_cast<int>(fault));
    TestGame t;
    FaultyFileSystem files;
    t.game.file_system = &files;
    // kEveryCallAfter keeps the fault up past the first open, so a second attempt at the claim
    // cannot succeed either.
    files.fail(FileOp::Open, "", 1, fault, kEveryCallAfter);
    claim_node(t.game);
    EXPECT_FALSE(t.game.presence.held());
    EXPECT_FALSE(t.game.node_conflict);
    EXPECT_EQ(t.text(), "");
    write_presence(t.game, 3);  // nothing to write to: the node counts as free
    before_exit(t.game);
    EXPECT_EQ(files_named_node(t), std::vector<std::string>{});
  }
}

TEST(PresenceFaults, WithoutHardLinksTheFileIsCreatedDirectly) {
  TestGame t;
  FaultyFileSystem files;
  t.game.file_system = &files;
  // Only the first link fails, so the claim has to fall back on making NODE0001.DAT itself and
  // still end up holding it.
  files.fail(FileOp::Link, "NODE0001.DAT", 1, Fault::IoError);
  claim_node(t.game);
  EXPECT_TRUE(t.game.presence.held());
  EXPECT_EQ(files_named_node(t), std::vector<std::string>{"NODE0001.DAT"}) << "no temporary";
  EXPECT_TRUE(node_is_running(t.game, 1));
  before_exit(t.game);
  EXPECT_EQ(files_named_node(t), std::vector<std::string>{});
}

TEST(PresenceFaults, ASlotThatCannotBeWrittenStillFreesTheNodeAtTheEnd) {
  TestGame t;
  FaultyFileSystem files;
  t.game.file_system = &files;
  claim_node(t.game);
  // Set after the claim, so the file exists and is held, and only the slot is lost. The node then
  // looks as it does at the title menu, with an empty file and no slot, and before_exit still
  // removes it.
  files.fail(FileOp::Write, "", 1, Fault::NoSpace, kEveryCallAfter);
  write_presence(t.game, 3);
  EXPECT_EQ(t.read_file("NODE0001.DAT"), "");
  EXPECT_EQ(node_of_slot(t.game, 3), -1);
  before_exit(t.game);
  EXPECT_FALSE(t.exists("NODE0001.DAT"));
}

}  // namespace
