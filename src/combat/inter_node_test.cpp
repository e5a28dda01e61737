/*
 * Checks the message files that carry a live fight between nodes: sending, waiting, taking up a
 * challenge, and disk faults. One TestGame plays one node, and the other node exists only as files
 * the test writes or reads back. Time comes from the fake clock, so a two-minute wait costs no
 * real time. Where a test checks the result of run, nullopt means the call returned normally, and
 * a number means the door ended with that exit code.
 */
#include "combat/inter_node.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/faulty_files.h"
#include "support/test_game.h"

namespace {

// Gives the exact file content for a message, used both to plant a message without sending it and
// to compare a sent one byte for byte.
std::string bytes_of(const CombatMessage& message) {
  const auto bytes = encode_message(message);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

CombatMessage message(int16_t from, int16_t kind, std::string_view text) {
  CombatMessage m;
  m.sender_node = from;
  m.kind = kind;
  set_text(m.text, text);
  return m;
}

std::vector<std::string> files_in(const TestGame& t) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir)) {
    const std::string name = entry.path().filename().string();
    // The door's own log is skipped so that comparisons see only the files a test is about.
    if (name != "DOOR.LOG") names.push_back(name);
  }
  // directory_iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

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
    // The sender is left at 0 on purpose: the file is expected to carry 7, so sending has to fill
    // in this node's own number.
    t.game.message = message(0, kKindAttack, "12");
    send_combat_message(t.game, c.to);
    // Only the whole message is left: its draft was renamed into place.
    EXPECT_EQ(files_in(t), std::vector<std::string>{c.name});
    EXPECT_EQ(t.read_file(c.name), bytes_of(message(7, kKindAttack, "12")));
  }
}

TEST(CombatMessages, AFileThatCannotBeWrittenLeavesNothing) {
  TestGame t;
  // A directory under the destination name makes the rename fail whatever rights the test runs
  // with, unlike a read-only file or folder.
  std::filesystem::create_directory(t.path("FITE0002.DAT"));
  t.game.message = message(0, kKindAttack, "3");
  send_combat_message(t.game, 2);
  EXPECT_EQ(files_in(t), std::vector<std::string>{"FITE0002.DAT"});
  EXPECT_TRUE(std::filesystem::is_directory(t.path("FITE0002.DAT")));
}

TEST(CombatMessages, AWaitingMessageIsReadAtOnceAndDeleted) {
  TestGame t;
  t.game.node_number = 1234;
  t.write_file("FITE1234.DAT", bytes_of(message(56, kKindSay, "Good evening")));
  EXPECT_TRUE(await_combat_message(t.game));
  EXPECT_EQ(t.text(), "Waiting for response...\n\r");
  EXPECT_EQ(t.game.message.sender_node, 56);
  EXPECT_EQ(t.game.message.kind, kKindSay);
  EXPECT_EQ(text_of(t.game.message.text), "Good evening");
  EXPECT_FALSE(t.exists("FITE1234.DAT"));
  // The first look comes before any pause, so a message already there costs no waiting and prints
  // no dots.
  EXPECT_EQ(t.clock.waited_ms(), 0);
}

TEST(CombatMessages, ANodeThatDoesNotAnswerIsToldAfter120Seconds) {
  TestGame t;
  t.write_players({make_player("Jonathan", "Helsing"), make_player("Lucy", "Fang", true)});
  t.game.current = make_player("Jonathan", "Helsing");
  t.game.other = make_player("Lucy", "Fang", true);
  t.game.other_slot = 1;
  std::optional<FightOutcome> outcome;
  EXPECT_EQ(t.run([&] { outcome = challenge_node(t.game, 2); }), std::nullopt);
  EXPECT_EQ(outcome, FightOutcome::NoAnswer);
  // Each of the 120 one-second pauses adds one dot, and the line ends only when the wait is over.
  EXPECT_EQ(t.text(), "Waiting for response..." + std::string(120, '.') +
                          "\n\r\n\tNode 2 did not respond.\n\r");
  // The bounds leave a little room around 120 seconds, so the test does not depend on exact
  // milliseconds.
  EXPECT_GE(t.clock.waited_ms(), 118000);
  EXPECT_LE(t.clock.waited_ms(), 121000);
  // The challenge stays where it was sent, for node 2's next menu to find.
  EXPECT_EQ(t.read_file("FITE0002.DAT"), bytes_of(message(1, kKindChallenge, "Helsing")));
}

// Node 2's caller, with the challenger at slot 0 of the player file.
struct Challenged {
  // The current player and slot repeat what slot 1 stores, as if Lucy had logged in on node 2. The
  // challenger's handle can be varied because a challenge is matched by handle.
  explicit Challenged(std::string_view challenger = "Helsing") {
    t.game.node_number = 2;
    t.write_players({make_player("Jonathan", challenger), make_player("Lucy", "Fang", true)});
    t.game.current = make_player("Lucy", "Fang", true);
    t.game.current_slot = 1;
  }
  // The message in node 2's file, last written seconds_ago by the fake clock.
  void receives(const CombatMessage& m, int seconds_ago = 0) {
    t.write_file("FITE0002.DAT", bytes_of(m));
    // A challenge's age is judged from the file's modification time. It is set after the write,
    // which would otherwise leave the machine's real time there instead of the fake clock's.
    const std::time_t when = t.clock.now() - seconds_ago;
    utimbuf times{when, when};
    ASSERT_EQ(::utime(t.path("FITE0002.DAT").c_str(), &times), 0);
  }
  TestGame t;
};

TEST(CheckChallenge, NothingWaitingShowsNothing) {
  Challenged c;
  c.t.run([&] { check_challenge(c.t.game); });
  EXPECT_EQ(c.t.output(), "");
}

TEST(CheckChallenge, MessagesNoFightWaitsForAreDropped) {
  struct Case {
    const char* name;
    CombatMessage m;
    int seconds_ago;
  };
  // The last case is one second past kAnswerSeconds, 121 against 120; the next test takes the
  // accepted side of that limit. The case-changed handle shows that matching here is exact, unlike
  // the name typed to follow a player.
  const Case cases[] = {
      {"a report of a fight that is over", message(1, kKindAttack, "5"), 0},
      {"a fallen message", message(1, kKindFallen, "\n"), 0},
      {"a handle no record has", message(1, kKindChallenge, "Nobody"), 0},
      {"a handle in another case", message(1, kKindChallenge, "helsing"), 0},
      {"a challenge its challenger gave up on", message(1, kKindChallenge, "Helsing"), 121},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Challenged c;
    // Kept to show that dropping a message leaves the player file unchanged to the byte.
    const std::string players = c.t.read_file("NOCTRA.PLR");
    c.receives(k.m, k.seconds_ago);
    EXPECT_EQ(c.t.run([&] { check_challenge(c.t.game); }), std::nullopt);
    EXPECT_EQ(c.t.text(), "Waiting for response...\n\r");
    // With only the player file left, the message was deleted and no reply was written for node 1.
    EXPECT_EQ(files_in(c.t), std::vector<std::string>{"NOCTRA.PLR"}) << "dropped, nothing sent";
    EXPECT_EQ(c.t.read_file("NOCTRA.PLR"), players);
  }
}

TEST(CheckChallenge, AChallengeInTimeFindsItsChallengerByHandle) {
  // Both ends of the accepted range: a challenge just written, and one exactly 120 seconds old.
  for (int seconds_ago : {0, 120}) {
    SCOPED_TRACE(seconds_ago);
    // Backticks and @ can be read as markup on output, so this handle has to be matched as stored
    // and shown literally, not turned into colour.
    Challenged c("Sly `Fox`@");
    c.receives(message(1, kKindChallenge, "Sly `Fox`@"), seconds_ago);
    bool taken = false;
    EXPECT_EQ(c.t.run([&] { taken = take_challenge(c.t.game); }), std::nullopt);
    EXPECT_TRUE(taken);
    EXPECT_EQ(c.t.text(),
              "Waiting for response...\n\r\n\rSly `Fox`@ on node 1 challenges you to mortal "
              "combat!\n\r");
    EXPECT_EQ(c.t.game.other_slot, 0);
    // The handle came from the message, but this name is stored only in the player file, so it
    // proves the record itself was loaded.
    EXPECT_EQ(text_of(c.t.game.other.bbs_name), "Jonathan");
    EXPECT_FALSE(c.t.exists("FITE0002.DAT"));
  }
}

TEST(CheckChallenge, AMissingPlayerFileEndsTheDoor) {
  Challenged c;
  std::filesystem::remove(c.t.path("NOCTRA.PLR"));
  c.receives(message(1, kKindChallenge, "Helsing"));
  c.t.types(" ");
  // The door ends with exit code 0 here, so control never returns to the caller of
  // check_challenge.
  EXPECT_EQ(c.t.run([&] { check_challenge(c.t.game); }), 0);
  EXPECT_NE(c.t.text().find("Player Data File Not Found!\n\r"), std::string::npos);
  EXPECT_FALSE(c.t.exists("NOCTRA.PLX"));
}

// A message is either delivered whole or not at all, and one that cannot be read yet is
// read later.
TEST(CombatMessageFaults, AMessageThatCannotBeWrittenWholeIsNotDelivered) {
  // Each case breaks one step of create, write, close and rename. The draft's name carries the
  // receiver's number and then the sender's, here 0002 and 0001. The short write needs the later
  // calls to fail as well, since a single short write could be completed by writing the rest.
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
    files.fail(c);
    t.game.message.kind = kKindAttack;
    set_text(t.game.message.text, "9");
    send_combat_message(t.game, 2);
    EXPECT_EQ(files_in(t), std::vector<std::string>{"FITE0002.DAT"}) << "no draft is left";
    // The old content survives because the new message is built in the draft and replaces the file
    // only by the final rename.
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
  // The node sends to itself, which puts a properly encoded message in the file it will wait on.
  send_combat_message(t.game, 1);
  // Cleared so that the values checked below can only have come from reading the file.
  t.game.message = CombatMessage{};
  // Only the first read fails, so the second look can succeed.
  files.fail(FileOp::Read, "FITE0001.DAT", 1, Fault::IoError);
  EXPECT_TRUE(await_combat_message(t.game));
  // The single dot marks the one pause between the failed look and the one that worked; a failed
  // read must therefore leave the file in place.
  EXPECT_EQ(t.text(), "Waiting for response....\n\r");
  EXPECT_EQ(t.game.message.kind, kKindAttack);
  EXPECT_EQ(text_of(t.game.message.text), "14");
  EXPECT_FALSE(t.exists("FITE0001.DAT"));
}

}  // namespace
