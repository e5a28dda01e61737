// The combat message files on a failing disk: a message is either delivered whole or
// not at all, and one that cannot be read yet is read later.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/inter_node.h"
#include "support/faulty_files.h"
#include "support/test_game.h"

namespace {

// The names are sorted because directory_iterator promises no order, and the caller compares them
// with a fixed list. DOOR.LOG is left out, so a log written along the way does not count as a
// leftover.
std::vector<std::string> files_in(const TestGame& t) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "DOOR.LOG") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CombatMessageFaults, AMessageThatCannotBeWrittenWholeIsNotDelivered) {
  struct Case {
    const char* name;
    FileOp op;
    const char* file;
    Fault fault;
    // One short write could be made good by writing the rest, so the half-written case uses
    // kEveryCallAfter to keep the draft from ever being finished.
    int times;
  };
  const Case cases[] = {
      {"draft not created", FileOp::Open, "FITE0002.0001", Fault::Denied, 1},
      {"disk full", FileOp::Write, "FITE0002.0001", Fault::NoSpace, 1},
      {"I/O error", FileOp::Write, "FITE0002.0001", Fault::IoError, 1},
      {"half written, then full", FileOp::Write, "FITE0002.0001", Fault::ShortWrite,
       kEveryCallAfter},
      {"close fails", FileOp::Close, "FITE0002.0001", Fault::IoError, 1},
      {"rename fails", FileOp::Rename, "FITE0002.DAT", Fault::Denied, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case keeps a draft left by one fault from showing up in the next.
    TestGame t;
    FaultyFileSystem files;
    t.game.file_system = &files;
    // An older challenge still waits there; a failed send must not spoil it.
    t.write_file("FITE0002.DAT", "older message");
    files.fail(c.op, c.file, 1, c.fault, c.times);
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
  // The game is node 1 and sends to node 1, so the same game can read back what it wrote.
  t.game.node_number = 1;
  t.game.message.sender_node = 2;
  t.game.message.kind = kKindAttack;
  set_text(t.game.message.text, "14");
  send_combat_message(t.game, 1);
  // Emptied so that the kind and text checked below can come from nowhere but the file.
  t.game.message = CombatMessage{};
  files.fail(FileOp::Read, "FITE0001.DAT", 1, Fault::IoError);
  EXPECT_TRUE(await_combat_message(t.game));
  // Compared whole: the wait is announced once, and the failed read adds no text.
  EXPECT_EQ(t.text(), "Waiting for response....\n\r");
  EXPECT_EQ(t.game.message.kind, kKindAttack);
  EXPECT_EQ(text_of(t.game.message.text), "14");
  EXPECT_FALSE(t.exists("FITE0001.DAT"));
}

}  // namespace
