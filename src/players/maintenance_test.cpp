#include "players/maintenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "players/node_claim.h"
#include "players/presence.h"
#include "support/faulty_files.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

class Maintenance : public ::testing::Test {
 protected:
  // Midday, so the age of a stamp is a whole number of days and a half.
  void SetUp() override { t.clock.set_now(t.clock.now() + 12 * 3600); }
  PlayerRecord played(std::string_view handle, int days_ago) {
    PlayerRecord r = make_player(std::string("bbs ") + std::string(handle), handle);
    set_text(r.last_played, stamp_days_ago(t, days_ago));
    return r;
  }
  std::vector<std::string> handles() const {
    std::vector<std::string> out;
    for (const auto& r : t.players()) out.emplace_back(text_of(r.handle));
    return out;
  }
  TestGame t;
};

TEST_F(Maintenance, DropsDeletedAndExpiredKeepingOrder) {
  struct Case {
    const char* name;
    int16_t limit;
    std::vector<int> days_ago;  // one player each, handles P0, P1, ...
    std::vector<int> deleted;   // indexes marked deleted
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {"30 days stays, 31 goes", 30, {30, 31, 0}, {}, {"P0", "P2"}},
      {"limit 0 keeps only today", 0, {0, 1, 0, 2}, {}, {"P0", "P2"}},
      {"deleted go whatever their age", 30, {0, 0, 5, 0}, {1, 3}, {"P0", "P2"}},
      {"all deleted", 30, {0, 0}, {0, 1}, {}},
      {"empty file", 30, {}, {}, {}},
      {"order kept as records move forward", 10, {11, 1, 20, 2, 3}, {}, {"P1", "P3", "P4"}},
      {"runs of one day", 10, {11, 11, 1, 1, 11, 1}, {}, {"P2", "P3", "P5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PlayerRecord> records;
    for (std::size_t i = 0; i < c.days_ago.size(); ++i) {
      records.push_back(played("P" + std::to_string(i), c.days_ago[i]));
    }
    for (int i : c.deleted) set_text(records[static_cast<std::size_t>(i)].bbs_name, kDeletedMark);
    t.write_players(records);
    t.game.inactive_expire_days = c.limit;
    t.clear_output();
    run_maintenance(t.game);
    EXPECT_EQ(handles(), c.left);
    EXPECT_EQ(t.text(), "Performing Maintenance... done.\n\r");
    EXPECT_FALSE(t.exists("NOCTRA.TMP"));
    EXPECT_FALSE(lock_present(t));
  }
}

TEST_F(Maintenance, TornLastRecordIsNotCopied) {
  t.write_players({played("A", 0), played("B", 0)});
  t.write_file("NOCTRA.PLR", t.read_file("NOCTRA.PLR") + std::string(100, 'x'));
  run_maintenance(t.game);
  EXPECT_EQ(t.read_file("NOCTRA.PLR").size(), 2u * 172);
}

// Nothing to drop: the file is not rewritten (the same file, not a copy renamed over it).
TEST_F(Maintenance, FileWithNothingToDropIsLeftAsItIs) {
  t.write_players({played("A", 0), played("B", 3)});
  const std::string before = t.read_file("NOCTRA.PLR");
  struct stat old_file {};
  ASSERT_EQ(::stat(t.path("NOCTRA.PLR").c_str(), &old_file), 0);
  run_maintenance(t.game);
  struct stat now {};
  ASSERT_EQ(::stat(t.path("NOCTRA.PLR").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old_file.st_ino);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  EXPECT_EQ(t.text(), "Performing Maintenance... done.\n\r");
  EXPECT_FALSE(t.exists("NOCTRA.TMP"));
  EXPECT_FALSE(lock_present(t));
}

TEST_F(Maintenance, BusyBoardMarksExpiredRecordsWhereTheyAre) {
  PlayerRecord playing = played("Playing", 90);  // in the game on node 2 at slot 1
  t.write_players({played("Gone", 90), playing, played("Kept", 0), played("Old", 31)});
  TestGame other;
  other.game.dir = t.dir;
  other.game.node_number = 2;
  claim_node(other.game);
  write_presence(other.game, 1);

  run_maintenance(t.game);
  EXPECT_EQ(t.text(), "Performing Maintenance... done.\n\r");
  EXPECT_EQ(handles(), (std::vector<std::string>{"Gone", "Playing", "Kept", "Old"}))
      << "no record moves";
  const std::vector<std::string> names = {kDeletedMark.data(), "bbs Playing", "bbs Kept",
                                          kDeletedMark.data()};
  for (std::size_t slot = 0; slot < names.size(); ++slot) {
    EXPECT_EQ(text_of(t.players()[slot].bbs_name), names[slot]) << slot;
  }
  EXPECT_EQ(t.record(1).experience, playing.experience);
  EXPECT_NE(t.read_file("DOOR.LOG")
                .find("the player file is not compacted now; 2 expired "
                      "record(s) marked deleted"),
            std::string::npos);
  EXPECT_FALSE(lock_present(t));

  before_exit(other.game);  // that caller leaves: the next start closes the gaps
  run_maintenance(t.game);
  EXPECT_EQ(handles(), (std::vector<std::string>{"Kept"}));
}

TEST_F(Maintenance, StalePresenceFileDoesNotBlock) {
  t.write_players({played("Gone", 90), played("Kept", 0)});
  t.write_file("NODE0002.DAT", "1");  // nobody holds it
  run_maintenance(t.game);
  EXPECT_EQ(handles(), (std::vector<std::string>{"Kept"}));
}

// A group this process may give a file other than its own, where it has one.
gid_t another_group() {
  if (::geteuid() == 0) return ::getegid() == 100 ? 50 : 100;
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
  for (gid_t g : groups) {
    if (g != ::getegid()) return g;
  }
  return ::getegid();
}

TEST_F(Maintenance, NewFileKeepsTheModeAndGroupOfTheOld) {
  t.write_players({played("Gone", 90), played("Kept", 0)});
  const auto file = t.path("NOCTRA.PLR");
  const gid_t group = another_group();
  ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);  // shared by the users of every node
  run_maintenance(t.game);
  ASSERT_EQ(handles(), (std::vector<std::string>{"Kept"})) << "the file was rewritten";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(Maintenance, MissingFileIsReportedAndNothingCreated) {
  run_maintenance(t.game);
  EXPECT_EQ(t.text(),
            "Performing Maintenance... Player Data File Not Found -- Resetting game.\n\r");
  EXPECT_FALSE(t.exists("NOCTRA.PLR"));
  EXPECT_FALSE(lock_present(t));
}

TEST_F(Maintenance, NoTemporaryFileEndsTheDoorWithThePlayersUntouched) {
  t.write_players({played("Gone", 90)});
  const std::string before = t.read_file("NOCTRA.PLR");
  std::filesystem::create_directory(t.path("NOCTRA.TMP"));  // cannot be opened for writing
  t.types(" ");
  EXPECT_EQ(t.run([&] { run_maintenance(t.game); }), kit::kErrorlevelFileError);
  EXPECT_NE(t.text().find("Error while creating a temporary data file\n\r"), std::string::npos);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  EXPECT_FALSE(lock_present(t));
}

// A disk that fails while the new file is made: the old one stays as it was, the
// caller goes on to the game, and the log tells the sysop why nothing was compacted.
TEST_F(Maintenance, AFailedReplaceLeavesTheOldFile) {
  const FirstCallFault cases[] = {
      {"disk full", FileOp::Write, "NOCTRA.TMP", Fault::NoSpace, 1},
      {"I/O error", FileOp::Write, "NOCTRA.TMP", Fault::IoError, 1},
      {"half written, then full", FileOp::Write, "NOCTRA.TMP", Fault::ShortWrite, kEveryCallAfter},
      {"not on disk", FileOp::Sync, "NOCTRA.TMP", Fault::IoError, 1},
      {"close fails", FileOp::Close, "NOCTRA.TMP", Fault::IoError, 1},
      {"rename refused", FileOp::Rename, "NOCTRA.PLR", Fault::Denied, 1},
      {"old file unreadable", FileOp::Read, "NOCTRA.PLR", Fault::IoError, 1},
  };
  for (const FirstCallFault& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.clock.set_now(t.clock.now());
    FaultyFileSystem files;
    g.game.file_system = &files;
    std::vector<PlayerRecord> records;
    for (int i = 0; i < 30; ++i) records.push_back(played("P" + std::to_string(i), i % 2 ? 90 : 0));
    g.write_players(records);
    const std::string before = g.read_file("NOCTRA.PLR");
    files.fail(c);
    run_maintenance(g.game);
    EXPECT_EQ(g.text(), "Performing Maintenance... done.\n\r");
    EXPECT_EQ(g.read_file("NOCTRA.PLR"), before);
    EXPECT_FALSE(g.exists("NOCTRA.TMP"));
    EXPECT_FALSE(lock_present(g));
    EXPECT_NE(g.read_file("DOOR.LOG").find("is left as it was"), std::string::npos);
  }
}

TEST_F(Maintenance, ATemporaryFileThatCannotBeMadeEndsTheDoor) {
  for (const Fault fault : {Fault::NoSpace, Fault::IoError, Fault::Denied}) {
    TestGame g;
    FaultyFileSystem files;
    g.game.file_system = &files;
    g.write_players({played("Gone", 90)});
    const std::string before = g.read_file("NOCTRA.PLR");
    files.fail(FileOp::Open, "NOCTRA.TMP", 1, fault);
    g.types(" ");
    EXPECT_EQ(g.run([&] { run_maintenance(g.game); }), kit::kErrorlevelFileError);
    EXPECT_NE(g.text().find("Error while creating a temporary data file\n\r"), std::string::npos);
    EXPECT_EQ(g.read_file("NOCTRA.PLR"), before);
    EXPECT_FALSE(lock_present(g));
  }
}

TEST_F(Maintenance, BusyBoardMarkThatFailsTearsNoRecord) {
  FaultyFileSystem files;
  t.game.file_system = &files;
  t.write_players({played("Gone", 90), played("Playing", 0)});
  TestGame other;
  other.game.dir = t.dir;
  other.game.node_number = 2;
  claim_node(other.game);
  write_presence(other.game, 1);
  const std::string before = t.read_file("NOCTRA.PLR");
  files.fail(FileOp::Write, "NOCTRA.PLR", 1, Fault::ShortWrite, kEveryCallAfter);
  run_maintenance(t.game);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  EXPECT_FALSE(lock_present(t));
}

TEST_F(Maintenance, DaysSinceStamp) {
  struct Case {
    std::string stamp;
    int16_t days;
  };
  const Case cases[] = {
      {stamp_days_ago(t, 0), 0},
      {stamp_days_ago(t, 31), 31},
      {stamp_days_ago(t, -2), -1},  // tomorrow and a half: truncated toward zero
      {"12-21-125", 1},             // the fake clock starts on 22 December 2025
      {"garbage", 32767},           // reads as very long ago, not as young
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(days_since_stamp(t.game, c.stamp), c.days);
  }
}

}  // namespace
