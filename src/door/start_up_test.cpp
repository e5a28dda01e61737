// The intro screen and the node claim that start-up runs.
#include "door/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/kit_hooks.h"
#include "players/file_claim.h"
#include "players/node_claim.h"
#include "players/presence.h"
#include "support/test_game.h"

namespace {

// The intro is longer than the caller's 24 lines but shorter than its own limit of 50, so only the
// prompt after the picture appears and one key is enough.
TEST(ShowIntro, IntroWithoutCallerPausesThenVersionAndNodeLines) {
  TestGame t;
  std::string intro;
  for (int i = 1; i <= 30; ++i) intro += "rain line " + std::to_string(i) + "\r\n";
  t.write_file("INTRO.ASC", intro);
  t.door.session.screen_lines = 24;
  t.door.session.page_pausing = true;
  t.game.node_number = 4;
  t.types(" ");
  show_intro(t.game);

  // The limit of 50 is for the intro alone; the caller's own screen length must be in force
  // afterwards.
  EXPECT_EQ(t.door.session.screen_lines, 24);
  const std::string text = t.text();
  // 30 lines stay under the intro's screen length of 50: no page prompt.
  EXPECT_EQ(text.find("Continue?"), std::string::npos);
  EXPECT_NE(text.find("rain line 30\r\n[ More... ]\n\r"), std::string::npos);
  EXPECT_NE(text.find("\n\r NOCTRA: Sanguelle 1.6\n\r Running on Node 4\n\r\n\r"),
            std::string::npos);
  // show_intro ends by setting 15, so later text does not inherit the yellow of the node line.
  EXPECT_EQ(t.door.current_attribute(), 15);

  const kit::ScreenModel& screen = t.screen();
  EXPECT_EQ(screen.row_text(1), " NOCTRA: Sanguelle 1.6");
  EXPECT_EQ(screen.row_text(2), " Running on Node 4");
  // Rows and columns count from 0. The text starts with a blank, so the N stands in column 1,
  // Sanguelle runs from 9 to 17 and the version begins at 19.
  EXPECT_EQ(screen.at(1, 1).attr, 8);    // NOCTRA: in bright black
  EXPECT_EQ(screen.at(1, 10).attr, 4);   // Sanguelle in red
  EXPECT_EQ(screen.at(1, 19).attr, 15);  // the version in bright white
  EXPECT_EQ(screen.at(2, 1).attr, 14);
}

TEST(ShowIntro, LongIntroPausesAtFiftyLinesNotTheCallersScreen) {
  TestGame t;
  std::string intro;
  for (int i = 1; i <= 60; ++i) intro += "line " + std::to_string(i) + "\r\n";
  t.write_file("INTRO.ASC", intro);
  t.door.session.screen_lines = 24;
  // Y answers the pause in the picture, the space the prompt at its end.
  t.types("Y ");
  show_intro(t.game);
  // At 24 lines a page, 60 lines would have paused twice.
  EXPECT_EQ(count_of(t.text(), "Continue? [Y/n/="), 1);
  EXPECT_EQ(t.door.session.screen_lines, 24);
}

TEST(ShowIntro, NoIntroFileStillShowsTheVersion) {
  TestGame t;
  // The prompt comes even without a picture, so a key is still needed.
  t.types(" ");
  show_intro(t.game);
  EXPECT_NE(t.text().find(" NOCTRA: Sanguelle 1.6\n\r Running on Node 1\n\r"), std::string::npos);
}

class NodeClaim : public ::testing::Test {
 protected:
  // The claim is given up through the before_exit hook, so the hooks must be in place before a
  // test lets the door exit.
  NodeClaim() { install_kit_hooks(t.game); }
  TestGame t;
};

TEST_F(NodeClaim, FreeNodeGetsAnEmptyFileRemovedAtExit) {
  t.game.node_number = 3;
  claim_node(t.game);
  ASSERT_TRUE(t.exists("NODE0003.DAT"));
  EXPECT_EQ(t.read_file("NODE0003.DAT"), "");
  EXPECT_FALSE(t.game.node_conflict);
  EXPECT_EQ(t.output(), "");
  t.types(" ");
  // The door's exit reaches before_exit through the hook, and that removes the file.
  EXPECT_EQ(t.run([&] { t.door.exit(0, false); }), 0);
  EXPECT_FALSE(t.exists("NODE0003.DAT"));
}

TEST_F(NodeClaim, NodeHeldByARunningCopyShowsConflictAndLeavesTheFile) {
  t.game.node_number = 3;
  FileClaim running;  // another copy on node 3, in the game at slot 7
  ASSERT_EQ(running.claim(t.path("NODE0003.DAT")), FileClaim::Outcome::Claimed);
  ASSERT_TRUE(running.write("7"));
  t.types("x");
  // A conflict ends the door from inside claim_node, with errorlevel 0.
  EXPECT_EQ(t.run([&] { claim_node(t.game); }), 0);
  EXPECT_TRUE(t.game.node_conflict);
  EXPECT_EQ(t.read_file("NODE0003.DAT"), "7");
  EXPECT_TRUE(node_is_running(t.game, 3));
  EXPECT_FALSE(t.line->keys_left());  // it waited for the key
  const std::string text = t.text();
  EXPECT_NE(text.find("ERROR: There is a node numbering conflict!\n\r\n\r"
                      "Please alert the SysOp!\n\r\n\r"
                      "Press Any Key to Return to Test BBS...\n\r"),
            std::string::npos);
  EXPECT_NE(t.screen().text().find("ERROR: There is a node numbering conflict!"),
            std::string::npos);
  // 140 is 128 for flashing plus 12 for bright red.
  EXPECT_EQ(t.screen().at(0, 0).attr, 140);  // flashing bright red
  EXPECT_NE(t.read_file("DOOR.LOG")
                .find("node numbering conflict: NODE0003.DAT is held by a "
                      "running copy"),
            std::string::npos);
}

TEST_F(NodeClaim, FileNoRunningCopyHoldsIsTakenOverAndLogged) {
  t.game.node_number = 3;
  t.write_file("NODE0003.DAT", "7");  // left by a copy that was killed in the game
  // The file alone proves nothing: a node counts as running only while a copy holds its file.
  EXPECT_FALSE(node_is_running(t.game, 3));
  claim_node(t.game);
  EXPECT_FALSE(t.game.node_conflict);
  EXPECT_EQ(t.output(), "");
  EXPECT_EQ(t.read_file("NODE0003.DAT"), "") << "its slot belonged to the dead copy";
  EXPECT_TRUE(node_is_running(t.game, 3));
  EXPECT_NE(t.read_file("DOOR.LOG")
                .find("NODE0003.DAT was left by a copy that is no longer "
                      "running: taken over"),
            std::string::npos);
  before_exit(t.game);
  EXPECT_FALSE(t.exists("NODE0003.DAT"));
}

TEST_F(NodeClaim, ConflictLeavesTheFileEvenWhenTheLineDrops) {
  FileClaim running;
  ASSERT_EQ(running.claim(t.path("NODE0001.DAT")), FileClaim::Outcome::Claimed);
  // With the carrier gone no key can come, yet the door must still end and leave the other copy's
  // file.
  t.line->drop_carrier();
  EXPECT_TRUE(t.run([&] { claim_node(t.game); }).has_value());
  EXPECT_TRUE(t.exists("NODE0001.DAT"));
}

TEST_F(NodeClaim, BeforeExitRemovesOnlyWhatThisCopyHolds) {
  // Another copy's file appears while this one never claimed the node.
  t.write_file("NODE0001.DAT", "2");
  // Nothing was claimed, so a file of the right name is not enough for it to be removed.
  before_exit(t.game);
  EXPECT_TRUE(t.exists("NODE0001.DAT"));

  // Claimed here: removed, and a second exit path finds nothing to do.
  std::filesystem::remove(t.path("NODE0001.DAT"));
  claim_node(t.game);
  before_exit(t.game);
  EXPECT_FALSE(t.exists("NODE0001.DAT"));
  t.write_file("NODE0001.DAT", "5");  // a later copy's claim
  // The first before_exit let go of the claim, so this one must not touch a new file of the same
  // name.
  before_exit(t.game);
  EXPECT_EQ(t.read_file("NODE0001.DAT"), "5");

  // The sysop deleted the file under a running copy and another copy claimed the node.
  std::filesystem::remove(t.path("NODE0001.DAT"));
  claim_node(t.game);
  std::filesystem::remove(t.path("NODE0001.DAT"));
  t.write_file("NODE0001.DAT", "6");
  // This copy claimed the node, but the name now leads to a different file, which must survive.
  before_exit(t.game);
  EXPECT_EQ(t.read_file("NODE0001.DAT"), "6");
}

TEST(FileClaim, HeldUntilReleasedOrGone) {
  TempDir dir;
  const auto path = dir.path() / "NODE0002.DAT";
  {
    FileClaim first;
    ASSERT_EQ(first.claim(path), FileClaim::Outcome::Claimed);
    FileClaim second;
    EXPECT_EQ(second.claim(path), FileClaim::Outcome::HeldByOther);
    EXPECT_FALSE(second.held());
    // The claim passes to the new object, and the one moved from must not release the file.
    FileClaim moved = std::move(first);
    EXPECT_EQ(second.claim(path), FileClaim::Outcome::HeldByOther) << "the move keeps it";
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << "the destructor gives it up";
  // Listing the whole directory would also reveal a leftover under another name.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(names.empty()) << "no file of the claim is left behind";
}

}  // namespace
