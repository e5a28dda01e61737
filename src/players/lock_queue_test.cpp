/*
 * Checks the ticket line by putting several LockQueue objects of one process on one queue file.
 * The fixture's join opens the file and takes a ticket, turn asks with a short limit whether the
 * front is reached, and leave or the destructor gives the place up. An answer of Waiting keeps the
 * place, so the tests ask the same copy again after others have gone.
 */
#include "players/lock_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/clock.h"
#include "support/faulty_files.h"
#include "support/temp_dir.h"

namespace {

using Step = LockQueue::Step;

// Copies in one line: each its own open file description, as separate processes have.
class QueueLine : public ::testing::Test {
 protected:
  // Opening makes the queue file when it is missing, so the first copy of a test gets ticket 0.
  bool join(LockQueue& queue) {
    return queue.open(files, dir.path() / "NOCTRA.PLQ", dir.path() / "NOCTRA.PLR") &&
           queue.join(clock, 55) == Step::Done;
  }
  Step turn(LockQueue& queue) { return queue.wait_turn(clock, 55); }

  TempDir dir;
  kit::FakeClock clock;
  RealFileSystem files;
};

TEST_F(QueueLine, CopiesAreServedInTheOrderTheyJoinedAndOneThatLeftIsPassedOver) {
  std::array<LockQueue, 5> copies;
  for (LockQueue& copy : copies) ASSERT_TRUE(join(copy));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copies[i].ticket(), i);
  EXPECT_EQ(turn(copies[0]), Step::Done);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(turn(copies[i]), Step::Waiting) << i;

  copies[2].leave();  // gave up, or died, while it waited
  copies[0].leave();
  // Tickets 1, 3 and 4 are left: 4 has two ahead of it and 3 has one, so only 1 may go on.
  EXPECT_EQ(turn(copies[4]), Step::Waiting) << "the second and the fourth are still ahead";
  EXPECT_EQ(turn(copies[3]), Step::Waiting);
  EXPECT_EQ(turn(copies[1]), Step::Done);
  copies[1].leave();
  EXPECT_EQ(turn(copies[4]), Step::Waiting);
  EXPECT_EQ(turn(copies[3]), Step::Done) << "the one that left is not waited for";
  copies[3].leave();
  EXPECT_EQ(turn(copies[4]), Step::Done);
}

TEST_F(QueueLine, ACopyWhoseOneAheadLeftEarlyWaitsForEveryCopyStillAhead) {
  std::array<LockQueue, 6> copies;
  for (LockQueue& copy : copies) ASSERT_TRUE(join(copy));
  // Copy 4 is the one just ahead of copy 5. Its going must not be taken for the turn, as tickets 0
  // to 3 are still held.
  copies[4].leave();
  EXPECT_EQ(turn(copies[5]), Step::Waiting);
  // Whichever copy ahead the last one waits for now, it goes first or last of the four.
  for (const int gone : {0, 3}) {
    copies[gone].leave();
    EXPECT_EQ(turn(copies[5]), Step::Waiting) << "copies 1 and 2 are still ahead";
  }
  EXPECT_EQ(turn(copies[1]), Step::Done);
  copies[1].leave();
  EXPECT_EQ(turn(copies[5]), Step::Waiting);
  copies[2].leave();
  EXPECT_EQ(turn(copies[5]), Step::Done);
}

TEST_F(QueueLine, ALaterCopyQueuesBehindTheOnesWaitingAndTheCountOutlivesThem) {
  {
    LockQueue first, second;
    ASSERT_TRUE(join(first));
    ASSERT_TRUE(join(second));
    first.leave();
    LockQueue late;
    ASSERT_TRUE(join(late));
    EXPECT_EQ(late.ticket(), 2);
    EXPECT_EQ(turn(late), Step::Waiting) << "behind the second, which has not had its turn";
    EXPECT_EQ(turn(second), Step::Done);
  }
  // The destructors at the block's end emptied the line, so the 3 can come only from the count in
  // the file.
  LockQueue next;
  ASSERT_TRUE(join(next));
  EXPECT_EQ(next.ticket(), 3) << "the file keeps its count when nobody is in line";
  EXPECT_EQ(turn(next), Step::Done);
}

TEST_F(QueueLine, ADamagedCountStartsAgain) {
  {
    LockQueue writer;
    ASSERT_TRUE(writer.open(files, dir.path() / "NOCTRA.PLQ", dir.path() / "NOCTRA.PLR"));
  }
  // Eight 0xff bytes are -1 as a signed 64-bit number, and three bytes are too few for a count.
  for (const std::string& bytes : {std::string(8, '\xff'), std::string("\x01\x02\x03", 3)}) {
    FILE* f = std::fopen((dir.path() / "NOCTRA.PLQ").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closed before the join, so that the buffered bytes are in the file when the count is read.
    std::fclose(f);
    LockQueue queue;
    ASSERT_TRUE(join(queue));
    // The second round gets 0 again because the first round's queue left the line when it was
    // destroyed.
    EXPECT_EQ(queue.ticket(), 0);
    EXPECT_EQ(turn(queue), Step::Done);
  }
}

TEST_F(QueueLine, AQueueFileThatCannotBeUsedFailsInsteadOfWaiting) {
  struct Case {
    const char* name;
    FileOp op;
  };
  for (const Case c : {Case{"cannot be opened", FileOp::Open}, Case{"no locks", FileOp::Lock},
                       Case{"count unreadable", FileOp::Read}}) {
    SCOPED_TRACE(c.name);
    FaultyFileSystem faulty;
    faulty.fail(c.op, "NOCTRA.PLQ", 1, Fault::IoError, 4);
    LockQueue queue;
    // A queue that did not open has nothing to join, and wait_turn must fail for it just the same.
    if (queue.open(faulty, dir.path() / "NOCTRA.PLQ", dir.path() / "NOCTRA.PLR")) {
      EXPECT_EQ(queue.join(clock, 55), Step::Failed);
    }
    EXPECT_EQ(queue.wait_turn(clock, 55), Step::Failed);
  }
  // The cases share one clock, so 0 shows that none of them spent any of its 55 ms.
  EXPECT_EQ(clock.waited_ms(), 0);
}

}  // namespace
