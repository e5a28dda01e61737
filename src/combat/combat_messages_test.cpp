/*
 * Tests how one message travels through a FITEnnnn.DAT file: written to a draft, renamed into
 * place, then read and deleted by the waiting node. The first tests cover naming, delivery and the
 * pauses of a wait, with time told by a fake clock. The fault tests put a FaultyFileSystem in
 * game.file_system, so that a chosen file operation fails while the test's own setup and checks
 * still use the directory directly.
 */
#include "combat/combat_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/combat_support.h"
#include "support/faulty_files.h"
#include "support/test_game.h"

namespace {

TEST(CombatMessages, EachNodeHasItsFourDigitFile) {
  struct Case {
    int16_t to;
    const char* name;
  };
  for (const Case& c : {Case{1, "FITE0001.DAT"}, Case{12, "FITE0012.DAT"},
                        Case{345, "FITE0345.DAT"}, Case{9999, "FITE9999.DAT"}}) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.game.node_number = 7;
    // The sender given here is 0, yet the bytes expected below carry 7: send_combat_message stamps
    // the message with this game's node number.
    t.game.message = combat_message(0, kKindAttack, "12");
    send_combat_message(t.game, c.to);
    // Only the whole message is left: its draft was renamed into place.
    EXPECT_EQ(files_in(t), std::vector<std::string>{c.name});
    EXPECT_EQ(t.read_file(c.name), bytes_of(combat_message(7, kKindAttack, "12")));
  }
}

TEST(CombatMessages, AFileThatCannotBeWrittenLeavesNothing) {
  TestGame t;
  // A directory under the message's name lets the draft be written but makes the rename onto it
  // fail, so the draft has to be removed again.
  std::filesystem::create_directory(t.path("FITE0002.DAT"));
  t.game.message = combat_message(0, kKindAttack, "3");
  send_combat_message(t.game, 2);
  EXPECT_EQ(files_in(t), std::vector<std::string>{"FITE0002.DAT"});
  EXPECT_TRUE(std::filesystem::is_directory(t.path("FITE0002.DAT")));
}

TEST(CombatMessages, AWaitingMessageIsReadAtOnceAndDeleted) {
  TestGame t;
  t.game.node_number = 1234;
  t.write_file("FITE1234.DAT", bytes_of(combat_message(56, kKindSay, "Good evening")));
  EXPECT_TRUE(await_combat_message(t.game));
  EXPECT_EQ(t.text(), "Waiting for response...\n\r");
  EXPECT_EQ(t.game.message.sender_node, 56);
  EXPECT_EQ(t.game.message.kind, kKindSay);
  EXPECT_EQ(text_of(t.game.message.text), "Good evening");
  EXPECT_FALSE(t.exists("FITE1234.DAT"));
  // The first look comes before any pause, so a message already there costs no time. Its sender,
  // 56, does not matter: await_combat_message takes a message from any node.
  EXPECT_EQ(t.clock.waited_ms(), 0);
}

// A wait that is stopped ends at that pause, yet reads a message its writer left just
// before it went.
TEST(CombatMessages, AStoppedWaitEndsAtThatPauseButReadsWhatCameFirst) {
  for (const bool written_first : {false, true}) {
    SCOPED_TRACE(written_first);
    TestGame t;
    int looks = 0;
    const auto stop = [&] {
      // stop is asked once after each pause that brought no message, so the third look ends the
      // wait after three pauses. The message written here is found only by the extra read that
      // follows a true answer.
      if (++looks < 3) return false;
      if (written_first)
        t.write_file("FITE0001.DAT", bytes_of(combat_message(2, kKindFallen, "\n")));
      return true;
    };
    EXPECT_EQ(await_combat_message(t.game, stop), written_first);
    EXPECT_EQ(t.text(), "Waiting for response......\n\r") << "a dot a pause";
    EXPECT_EQ(looks, 3);
    EXPECT_LE(t.clock.waited_ms(), 3000);
    // A wait that brings nothing leaves game.message as it was, here with the kind kKindChallenge.
    EXPECT_EQ(t.game.message.kind, written_first ? kKindFallen : kKindChallenge);
    EXPECT_FALSE(t.exists("FITE0001.DAT"));
  }
}

// A message is either delivered whole or not at all, and one that cannot be read yet is
// read later.
TEST(CombatMessageFaults, AMessageThatCannotBeWrittenWholeIsNotDelivered) {
  // Faults before the rename name the draft, FITE0002.0001, for node 2 from node 1; the rename
  // fault names the target. Except where the draft was never created, each must end in the draft's
  // removal.
  const FirstCallFault cases[] = {
      {"draft not created", FileOp::Open, "FITE0002.0001", Fault::Denied, 1},
      {"disk full", FileOp::Write, "FITE0002.0001", Fault::NoSpace, 1},
      {"I/O error", FileOp::Write, "FITE0002.0001", Fault::IoError, 1},
      {"half written, then full", FileOp::Write, "FITE0002.0001", Fault::ShortWrite,
       kEveryCallAfter},
      {"close fails", FileOp::Close, "FITE0002.0001", Fault::IoError, 1},
      {"rename fails", FileOp::Rename, "FITE0002.DAT", Fault::Denied, 1},
  };
  for (const FirstCallFault& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    FaultyFileSystem files;
    t.game.file_system = &files;
    // An older challenge still waits there; a failed send must not spoil it.
    t.write_file("FITE0002.DAT", "older message");
    // Set only after the older message is in place, so the fault meets the send and not the setup.
    files.fail(c);
    t.game.message.kind = kKindAttack;
    set_text(t.game.message.text, "9");
    send_combat_message(t.game, 2);
    EXPECT_EQ(files_in(t), std::vector<std::string>{"FITE0002.DAT"}) << "no draft is left";
    EXPECT_EQ(t.read_file("FITE0002.DAT"), "older message");
    EXPECT_EQ(t.text(), "") << "not reported: the peer's wait runs out";
  }
}

TEST(CombatMessageFaults, AMessageThatCannotBeReadNowIsReadAtTheNextLook) {
  TestGame t;
  FaultyFileSystem files;
  t.game.file_system = &files;
  t.game.node_number = 1;
  t.game.message.sender_node = 2;
  t.game.message.kind = kKindAttack;
  set_text(t.game.message.text, "14");
  send_combat_message(t.game, 1);
  // Cleared so that the kind and text checked below can only have come from the file.
  t.game.message = CombatMessage{};
  files.fail(FileOp::Read, "FITE0001.DAT", 1, Fault::IoError);
  EXPECT_TRUE(await_combat_message(t.game));
  // Four dots are the line's own three and one pause: the first look failed to read and kept the
  // file, and the second read it. Deleting it after the failed read would have lost the report.
  EXPECT_EQ(t.text(), "Waiting for response....\n\r");
  EXPECT_EQ(t.game.message.kind, kKindAttack);
  EXPECT_EQ(text_of(t.game.message.text), "14");
  EXPECT_FALSE(t.exists("FITE0001.DAT"));
}

}  // namespace
