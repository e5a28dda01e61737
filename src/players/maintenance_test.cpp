/*
 * Runs the start-up clean-up on player files made for each case and checks what is left in them,
 * what the log, NOCTRA.BAD and the dated copy hold, and that no temporary or lock file stays
 * behind. Most tests write records whose age is set through played(), call run_maintenance and
 * read the file back. Failures are brought about by a FaultyFileSystem put into the game, and a
 * player on another node by a second TestGame on the same directory. Where a failure ends the
 * door, the call goes through run(), which hands back the errorlevel.
 */
#include "players/maintenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "players/node_claim.h"
#include "players/presence.h"
#include "support/faulty_files.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

// Googletest builds a new fixture, and so a new t, for each test. Cases that would leave traces
// for the next one, such as log lines or dated copies, make a TestGame of their own inside the
// loop.
class Maintenance : public ::testing::Test {
 protected:
  // Midday, so the age of a stamp is a whole number of days and a half.
  void SetUp() override { t.clock.set_now(t.clock.now() + 12 * 3600); }
  // The stamp is counted back from t's clock, whichever game the record is written to. A test with
  // its own TestGame therefore sets that game's clock to t's before it relies on ages.
  PlayerRecord played(std::string_view handle, int days_ago) {
    PlayerRecord r = make_player(std::string("bbs ") + std::string(handle), handle);
    set_text(r.last_played, stamp_days_ago(t, days_ago));
    return r;
  }
  // Gives the handles in the order the records come back, so one comparison checks both who is
  // left and that the order held.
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
  // A record expires when its age is greater than the limit. At midday a stamp of 30 days ago is
  // 30.5 days old, cut to 30, and 30 > 30 is false; 31 goes. With limit 0 an age of 0 stays and 1
  // goes. The runs of one day repeat a stamp and then come back to it, so ages are taken both from
  // the last stamp asked for and from the table.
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
    // Marked after the ages are set: a record played today must go all the same, since the mark is
    // looked at before the age.
    for (int i : c.deleted) set_text(records[static_cast<std::size_t>(i)].bbs_name, kDeletedMark);
    t.write_players(records);
    t.game.inactive_expire_days = c.limit;
    t.clear_output();
    run_maintenance(t.game);
    EXPECT_EQ(handles(), c.left);
    // The same line is expected for an empty file, one left alone and one rewritten; the colour
    // codes in the printed strings do not show in text().
    EXPECT_EQ(t.text(), "Performing Maintenance... done.\n\r");
    EXPECT_FALSE(t.exists("NOCTRA.TMP"));
    EXPECT_FALSE(lock_present(t));
  }
}

TEST_F(Maintenance, TornLastRecordIsNotCopied) {
  t.write_players({played("A", 0), played("B", 0)});
  // Makes a tail of 100 bytes after two whole records. No record is removed here, so it is the
  // tail alone that causes the rewrite.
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
  // A rewrite that drops nothing would give the same bytes, so only the inode can show that no new
  // file was renamed into place. NOCTRA.TMP is opened before the survey in any case, and must be
  // gone afterwards.
  EXPECT_EQ(now.st_ino, old_file.st_ino);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  EXPECT_EQ(t.text(), "Performing Maintenance... done.\n\r");
  EXPECT_FALSE(t.exists("NOCTRA.TMP"));
  EXPECT_FALSE(lock_present(t));
}

TEST_F(Maintenance, BusyBoardMarksExpiredRecordsWhereTheyAre) {
  PlayerRecord playing = played("Playing", 90);  // in the game on node 2 at slot 1
  PlayerRecord spoiled = played("Spoiled", 0);   // waits for a start with nobody playing
  set_text(spoiled.last_played, "no date");
  // Slots 0, 1 and 3 are past the 30 days, but slot 1 is being played, so two records are to be
  // marked. Slot 4 has no readable date and must be neither marked nor moved yet.
  t.write_players({played("Gone", 90), playing, played("Kept", 0), played("Old", 31), spoiled});
  // A second game on the same directory stands for node 2. It needs both the claim on its node and
  // the presence naming slot 1: a slot is spared only when it is listed as played and its node is
  // running.
  TestGame other;
  other.game.dir = t.dir;
  other.game.node_number = 2;
  claim_node(other.game);
  write_presence(other.game, 1);

  run_maintenance(t.game);
  EXPECT_EQ(t.text(), "Performing Maintenance... done.\n\r");
  EXPECT_EQ(handles(), (std::vector<std::string>{"Gone", "Playing", "Kept", "Old", "Spoiled"}))
      << "no record moves";
  const std::vector<std::string> names = {kDeletedMark.data(), "bbs Playing", "bbs Kept",
                                          kDeletedMark.data(), "bbs Spoiled"};
  for (std::size_t slot = 0; slot < names.size(); ++slot) {
    EXPECT_EQ(text_of(t.players()[slot].bbs_name), names[slot]) << slot;
  }
  // Node 2 holds this record in memory, so the maintenance must not have written to it.
  EXPECT_EQ(t.record(1).experience, playing.experience);
  EXPECT_NE(t.read_file("DOOR.LOG")
                .find("the player file is not compacted now; 2 expired "
                      "record(s) marked deleted"),
            std::string::npos);
  EXPECT_FALSE(lock_present(t));

  // The unreadable record is still in the player file, so there is nothing to keep elsewhere yet.
  EXPECT_FALSE(t.exists("NOCTRA.BAD"));

  before_exit(other.game);  // that caller leaves: the next start closes the gaps
  run_maintenance(t.game);
  // Slots 0 and 3 now go as deleted, and Playing goes as expired, being 90 days away with nobody
  // in the game. Spoiled goes into NOCTRA.BAD under the slot it had before the gaps were closed,
  // which is 4.
  EXPECT_EQ(handles(), (std::vector<std::string>{"Kept"}));
  EXPECT_NE(t.read_file("NOCTRA.BAD").find("slot 4, 172 bytes: its last_played is no date"),
            std::string::npos);
}

TEST_F(Maintenance, StalePresenceFileDoesNotBlock) {
  t.write_players({played("Gone", 90), played("Kept", 0)});
  t.write_file("NODE0002.DAT", "1");  // nobody holds it
  run_maintenance(t.game);
  // Had the file alone counted as a player, Gone would only have been marked where it lies and
  // both handles would still be listed.
  EXPECT_EQ(handles(), (std::vector<std::string>{"Kept"}));
}

// A group this process may give a file other than its own, where it has one.
gid_t another_group() {
  // Root may give a file to any group, so any number other than its own will do. Other users may
  // choose only among the groups they belong to.
  if (::geteuid() == 0) return ::getegid() == 100 ? 50 : 100;
  // The first call, with size 0, only counts the groups; the second fills the list, which is then
  // cut to what it returned.
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
  for (gid_t g : groups) {
    if (g != ::getegid()) return g;
  }
  // With no second group the caller's own is used, and the group check in the test then cannot
  // tell a kept group from a default one.
  return ::getegid();
}

TEST_F(Maintenance, NewFileKeepsTheModeAndGroupOfTheOld) {
  t.write_players({played("Gone", 90), played("Kept", 0)});
  const auto file = t.path("NOCTRA.PLR");
  const gid_t group = another_group();
  // An owner of -1 leaves the owner as it is, so this works without being root where the group is
  // one of the caller's own.
  ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);  // shared by the users of every node
  run_maintenance(t.game);
  // Without a removal the old file would stay in place and the checks below would pass without
  // testing anything. Gone is there to force the rewrite.
  ASSERT_EQ(handles(), (std::vector<std::string>{"Kept"})) << "the file was rewritten";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(Maintenance, MissingFileIsReportedAndNothingCreated) {
  run_maintenance(t.game);
  // The run returns before the temporary file is opened, and without the closing "done."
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
  // The temporary file is opened before the player file is surveyed, so a door that ends here has
  // changed no record.
  EXPECT_EQ(t.run([&] { run_maintenance(t.game); }), kit::kErrorlevelFileError);
  EXPECT_NE(t.text().find("Error while creating a temporary data file\n\r"), std::string::npos);
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  // The lock is handed to give_up_on_file, because this path does not reach the release at the end
  // of run_maintenance.
  EXPECT_FALSE(lock_present(t));
}

// A disk that fails while the new file is made: the old one stays as it was, the
// caller goes on to the game, and the log tells the sysop why nothing was compacted.
TEST_F(Maintenance, AFailedReplaceLeavesTheOldFileAndSaysWhy) {
  struct Case {
    FirstCallFault fault;
    const char* why;
  };
  // The cases follow the order of the work from the first write to the rename, then go back to a
  // read that fails in the survey. The rename fault is set on NOCTRA.PLR, the target, while the
  // failure names NOCTRA.TMP, the file being moved.
  const Case cases[] = {
      {{"disk full", FileOp::Write, "NOCTRA.TMP", Fault::NoSpace, 1},
       "write NOCTRA.TMP: No space left on device"},
      {{"I/O error", FileOp::Write, "NOCTRA.TMP", Fault::IoError, 1},
       "write NOCTRA.TMP: Input/output error"},
      {{"half written, then full", FileOp::Write, "NOCTRA.TMP", Fault::ShortWrite, kEveryCallAfter},
       "write NOCTRA.TMP: No space left on device"},
      {{"not on disk", FileOp::Sync, "NOCTRA.TMP", Fault::IoError, 1},
       "sync NOCTRA.TMP: Input/output error"},
      {{"close fails", FileOp::Close, "NOCTRA.TMP", Fault::IoError, 1},
       "close NOCTRA.TMP: Input/output error"},
      {{"rename refused", FileOp::Rename, "NOCTRA.PLR", Fault::Denied, 1},
       "rename NOCTRA.TMP: Permission denied"},
      {{"old file unreadable", FileOp::Read, "NOCTRA.PLR", Fault::IoError, 1},
       "read NOCTRA.PLR: Input/output error (the file could not be read whole)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.name);
    TestGame g;
    g.clock.set_now(t.clock.now());
    FaultyFileSystem files;
    g.game.file_system = &files;
    std::vector<PlayerRecord> records;
    // The odd ones expire, 15 of 30. As 2 x 15 > 30 is false, no dated copy is made, and the run
    // goes on to the temporary file.
    for (int i = 0; i < 30; ++i) records.push_back(played("P" + std::to_string(i), i % 2 ? 90 : 0));
    g.write_players(records);
    const std::string before = g.read_file("NOCTRA.PLR");
    // Set only after the file is written and read back, so that the fault is met by the
    // maintenance and not by the preparation.
    files.fail(c.fault);
    const MaintenanceReport report = run_maintenance(g.game);
    EXPECT_EQ(g.text(), "Performing Maintenance... done.\n\r");
    EXPECT_EQ(report.outcome, MaintenanceReport::Outcome::Failed);
    EXPECT_EQ(report.failure, c.why);
    // The rename is the only step that touches the old file, so a failure at it or before it must
    // leave every byte.
    EXPECT_EQ(g.read_file("NOCTRA.PLR"), before);
    // A failed run still unlinks the temporary file, even when it was written in full and only the
    // rename was refused.
    EXPECT_FALSE(g.exists("NOCTRA.TMP"));
    EXPECT_FALSE(lock_present(g));
    EXPECT_NE(g.read_file("DOOR.LOG")
                  .find("maintenance: " + std::string(c.why) + "; NOCTRA.PLR is left as it was"),
              std::string::npos)
        << g.read_file("DOOR.LOG");
  }
}

std::tm local_now(TestGame& g) {
  const std::time_t now = g.clock.now();
  std::tm date{};
  localtime_r(&now, &date);
  return date;
}

// The clock's now as NOCTRA.BAD's entries begin.
std::string entry_time(TestGame& g) {
  const std::tm date = local_now(g);
  char text[32];
  // The space at the end lets an entry's text be joined on directly.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &date);
  return text;
}

// The name of the day's first dated copy of the player file.
std::string copy_name(TestGame& g) {
  const std::tm date = local_now(g);
  char text[32];
  std::strftime(text, sizeof text, "NOCTRA-%Y-%m-%d.PLR", &date);
  return text;
}

// Random bytes around a player's record: 20 + 3 x 172 + 172 + 40 + 60 bytes.
std::string damaged_file(const PlayerRecord& player) {
  std::string bytes;
  // The seed is fixed and the standard lays down mt19937's sequence, so each run gets the same
  // bytes.
  std::mt19937 rng(7);
  auto noise = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(rng() & 0xff);
  };
  // Slots 0 to 2 are noise, slot 3 is the player and the 100 bytes after it are a partial record
  // at slot 4: 516 + 172 + 100 = 788 bytes.
  noise(3 * kPlayerRecordSize);
  const PlayerBytes good = encode_player(player);
  bytes.append(reinterpret_cast<const char*>(good.data()), good.size());
  noise(100);
  return bytes;
}

TEST_F(Maintenance, WhatCannotBeReadIsKeptInTheBadFileWithItsSlotAndLogged) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> left;
    std::vector<std::string> kept;  // the entries' first lines after the date, in order
  };
  PlayerRecord spoiled = played("Spoiled", 0);
  // Shaped like a stamp, but there is no month 13 and no day 45.
  set_text(spoiled.last_played, "13-45-125");
  PlayerRecord runaway = played("Runaway", 0);
  // Fills the whole field, leaving no room for the zero byte that ends a name.
  std::memset(runaway.bbs_name, 'x', sizeof runaway.bbs_name);
  const auto bytes_of = [](const std::vector<PlayerRecord>& records) {
    std::string bytes;
    for (const PlayerRecord& r : records) {
      const PlayerBytes b = encode_player(r);
      bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return bytes;
  };
  // The entries for the three noise records stop before the reason, which depends on the bytes
  // drawn. The file cut short has 300 of its 344 bytes, so slot 1 keeps 300 - 172 = 128.
  const Case cases[] = {
      {"random bytes around a player",
       damaged_file(played("Me", 0)),
       {"Me"},
       {"NOCTRA.PLR slot 0, 172 bytes: ", "NOCTRA.PLR slot 1, 172 bytes: ",
        "NOCTRA.PLR slot 2, 172 bytes: ",
        "NOCTRA.PLR slot 4, 100 bytes: a partial record at the end of the file"}},
      {"one spoiled record among four",
       bytes_of({played("A", 0), played("B", 0), spoiled, played("D", 0)}),
       {"A", "B", "D"},
       {"NOCTRA.PLR slot 2, 172 bytes: its last_played is no date"}},
      {"a name that runs past its field",
       bytes_of({runaway, played("B", 0)}),
       {"B"},
       {"NOCTRA.PLR slot 0, 172 bytes: its bbs_name runs past its field"}},
      {"a file cut short",
       bytes_of({played("A", 0), played("B", 0)}).substr(0, 300),
       {"A"},
       {"NOCTRA.PLR slot 1, 128 bytes: a partial record at the end of the file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.clock.set_now(t.clock.now());
    // An earlier entry, to show that new ones are added after it and do not replace it.
    g.write_file("NOCTRA.BAD", "kept from before\r\n");
    g.write_file("NOCTRA.PLR", c.file);
    const MaintenanceReport report = run_maintenance(g.game);
    EXPECT_EQ(report.outcome, MaintenanceReport::Outcome::Done);
    std::vector<std::string> left;
    for (const auto& r : g.players()) left.emplace_back(text_of(r.handle));
    EXPECT_EQ(left, c.left);
    const std::string bad = g.read_file("NOCTRA.BAD");
    EXPECT_TRUE(bad.starts_with("kept from before\r\n")) << "appended";
    // Each search starts where the entry before it ended. This demands the order of the slots and
    // keeps the search out of bytes already compared.
    std::size_t at = 0;
    const std::string log = g.read_file("DOOR.LOG");
    for (const std::string& entry : c.kept) {
      const std::size_t found = bad.find(entry_time(g) + entry, at);
      ASSERT_NE(found, std::string::npos) << entry << "\n" << bad;
      // The bytes as they lay in the old file follow the entry's line.
      const std::size_t slot = std::stoul(entry.substr(entry.find("slot ") + 5));
      // Slot and size are read from the expected line itself: "slot 1, 128 bytes" gives 1 and 128,
      // so the bytes looked for begin at 1 x 172 in the old file. The size is needed because noise
      // may hold a line end of its own.
      const std::size_t size = std::stoul(entry.substr(entry.find(", ") + 2));
      const std::size_t bytes_at = bad.find("\r\n", found) + 2;
      EXPECT_EQ(bad.substr(bytes_at, size), c.file.substr(slot * kPlayerRecordSize, size));
      EXPECT_EQ(bad.substr(bytes_at + size, 2), "\r\n");
      at = bytes_at + size;
      EXPECT_NE(log.find("maintenance: slot " + std::to_string(slot) +
                         " of NOCTRA.PLR is no player's record ("),
                std::string::npos)
          << log;
    }
    EXPECT_NE(log.find(" are kept in NOCTRA.BAD"), std::string::npos);
  }
}

TEST_F(Maintenance, RemovingMoreThanHalfKeepsADatedCopyFirst) {
  struct Case {
    const char* name;
    int days_ahead;  // of the clock, past the day all four last played
    bool copied;
    std::string logged;
  };
  // With the clock 120 days on, D counts as deleted and not as expired, since the mark is looked
  // at first; 4 of 4 go, and 8 > 4 asks for a copy. With the clock unmoved only D goes, and 2 > 4
  // is false.
  const Case cases[] = {
      {"a clock set months ahead", 120, true,
       "maintenance: 4 of 4 records removed (1 deleted, 3 away more than 30 days, 0 "
       "unreadable); the file as it was is kept as NOCTRA-"},
      {"half of them", 0, false,
       "maintenance: 1 of 4 records removed (1 deleted, 0 away more than 30 days, 0 unreadable)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.clock.set_now(t.clock.now());
    std::vector<PlayerRecord> records = {played("A", 0), played("B", 0), played("C", 0),
                                         played("D", 0)};
    set_text(records[3].bbs_name, kDeletedMark);
    g.write_players(records);
    const std::string before = g.read_file("NOCTRA.PLR");
    // Moved after the records are stamped, so that they age; the copy's name is then made from the
    // moved day too.
    g.clock.set_now(g.clock.now() + c.days_ahead * 86400);
    const MaintenanceReport report = run_maintenance(g.game);
    EXPECT_EQ(report.kept_as, c.copied ? copy_name(g) : "");
    if (c.copied) {
      EXPECT_EQ(g.read_file(report.kept_as), before);
    }
    EXPECT_NE(g.read_file("DOOR.LOG").find(c.logged), std::string::npos) << g.read_file("DOOR.LOG");
  }
}

TEST_F(Maintenance, WhatCannotBeKeptIsNotRemoved) {
  struct Case {
    const char* name;
    FirstCallFault fault;
    int days_ahead;
    std::string why;
  };
  // On the same day only the spoiled record goes, 1 of 3, so no copy is asked for and the write to
  // NOCTRA.BAD is the first to fail. After 120 days all three go and the dated copy comes first.
  // Its expected text stops at "NOCTRA-" because the date follows.
  const Case cases[] = {
      {"NOCTRA.BAD on a full disk",
       {"", FileOp::Write, "NOCTRA.BAD", Fault::NoSpace},
       0,
       "write NOCTRA.BAD: No space left on device (what could not be read is kept nowhere "
       "else)"},
      {"no dated copy",
       {"", FileOp::Sync, "", Fault::IoError},
       120,
       "no dated copy could be kept before removing 3 of 3 records (sync NOCTRA-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.clock.set_now(t.clock.now());
    PlayerRecord spoiled = played("Spoiled", 0);
    set_text(spoiled.last_played, "no date");
    g.write_players({played("A", 0), spoiled, played("C", 0)});
    const std::string before = g.read_file("NOCTRA.PLR");
    g.clock.set_now(g.clock.now() + c.days_ahead * 86400);
    FaultyFileSystem files;
    files.fail(c.fault);
    g.game.file_system = &files;
    const MaintenanceReport report = run_maintenance(g.game);
    EXPECT_EQ(report.outcome, MaintenanceReport::Outcome::Failed);
    EXPECT_TRUE(report.failure.starts_with(c.why)) << report.failure;
    EXPECT_EQ(g.read_file("NOCTRA.PLR"), before);
    EXPECT_FALSE(g.exists(copy_name(g))) << "no copy cut short is left";
    // A missing file and an empty one both pass. In the second case the run stops at the copy,
    // before NOCTRA.BAD is begun.
    EXPECT_EQ(g.exists("NOCTRA.BAD") ? g.read_file("NOCTRA.BAD") : "", "") << "no half entry";
  }
}

TEST_F(Maintenance, ATemporaryFileThatCannotBeMadeEndsTheDoor) {
  // Each error at the open ends the door alike, while a fault met once the file is open only makes
  // the outcome Failed and lets the caller go on.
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
  // The player in slot 1 keeps the run to marking in place, so the only write to the file is the
  // one that marks Gone. It gets through only in part, and the record must still end up whole and
  // as it was.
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
  // A stamp is month, day and years since 1900, so 12-21-125 is 21 December 2025, 1.5 days before
  // the midday of the 22nd and cut to 1. The letters of "garbage" read as zeros, which mktime
  // turns into a day late in 1899; some 46,000 days is more than int16_t holds, so the result
  // stops at 32767.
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
