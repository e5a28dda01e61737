#include "players/player_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "players/file_lock.h"
#include "players/player_io.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

TEST(PlayerFile, SaveWritesOnlyItsSlotAtSlotTimes172) {
  TestGame t;
  std::vector<PlayerRecord> records;
  for (int i = 0; i < 400; ++i) records.push_back(make_player("u" + std::to_string(i), "h"));
  t.write_players(records);
  t.game.current = make_player("u382", "Changed");
  t.game.current.experience = 777;
  t.game.current_slot = 382;
  t.game.current_bank_on_disk = t.game.current.bank;
  save_current_player(t.game);

  const std::string bytes = t.read_file("NOCTRA.PLR");
  ASSERT_EQ(bytes.size(), 400u * 172);
  EXPECT_EQ(bytes.substr(65704 + 36, 7), "Changed");
  EXPECT_EQ(t.record(382).experience, 777);
  EXPECT_EQ(t.record(381).experience, 0);
  EXPECT_EQ(text_of(t.record(383).handle), "h");
  EXPECT_FALSE(lock_present(t));
}

TEST(PlayerFile, MissingFileEndsTheDoorWithItsLineAndNoLockLeft) {
  struct Case {
    const char* name;
    void (*operation)(Game&);
    const char* line;
  };
  const Case cases[] = {
      {"save current", save_current_player, "Player Data File Not Found -- Inform SysOp\n\r"},
      {"save other", save_other_player, "Player Data File Not Found -- Inform SysOp\n\r"},
      {"delete", delete_current_player, "Player Data File Not Found -- Inform SysOp\n\r"},
      {"reload", reload_current_player, "Player Data File Not Found!\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.types(" ");
    EXPECT_EQ(t.run([&] { c.operation(t.game); }), kit::kErrorlevelFileError);
    EXPECT_NE(t.text().find(c.line), std::string::npos) << t.text();
    EXPECT_NE(t.text().find("Press Any Key to Return to Test BBS"), std::string::npos);
    EXPECT_FALSE(lock_present(t));
    EXPECT_FALSE(t.exists("NOCTRA.PLR")) << "nothing is created";
  }
}

TEST(PlayerFile, SaveOtherAndReload) {
  TestGame t;
  t.write_players({make_player("a", "A"), make_player("b", "B")});
  t.game.other = make_player("b", "B");
  t.game.other.on_hand = -7;
  t.game.other_slot = 1;
  save_other_player(t.game);
  EXPECT_EQ(t.record(1).on_hand, -7);

  t.game.current_slot = 1;
  reload_current_player(t.game);
  EXPECT_EQ(t.game.current.on_hand, -7);
  EXPECT_EQ(text_of(t.game.current.handle), "B");
}

TEST(PlayerFile, DeletedRecordKeepsEverythingButTheNameStart) {
  TestGame t;
  PlayerRecord me = make_player("A Rather Long BBS User Name Here", "Me");
  t.write_players({make_player("x", "X"), me});
  t.game.current = me;
  t.game.current_slot = 1;
  delete_current_player(t.game);
  const PlayerRecord stored = t.record(1);
  EXPECT_EQ(text_of(stored.bbs_name), "~~~~~~~DELETED~~~~~~~");
  EXPECT_STREQ(stored.bbs_name + 23, "Name Here");
  EXPECT_EQ(text_of(stored.handle), "Me");
  EXPECT_EQ(stored.hit_points, me.hit_points);
}

TEST(PlayerFile, TransferFromAnotherNodeSurvivesOwnSave) {
  TestGame t;
  PlayerRecord me = make_player("me", "Me");
  me.bank = 100;
  t.write_players({make_player("x", "X"), me});
  t.game.current = me;
  t.game.current_slot = 1;
  t.game.current_bank_on_disk = 100;

  // Another node's ATM moves 50 into this player's bank while they play here...
  PlayerRecord stored = t.record(1);
  stored.bank += 50;
  t.write_players({make_player("x", "X"), stored});
  // ...and here the player deposits 30 and gains experience.
  t.game.current.bank += 30;
  t.game.current.experience = 40;
  save_current_player(t.game);

  EXPECT_EQ(t.record(1).bank, 180);
  EXPECT_EQ(t.game.current.bank, 180);
  EXPECT_EQ(t.record(1).experience, 40);
  // Nothing changed elsewhere since: the next save adds nothing.
  save_current_player(t.game);
  EXPECT_EQ(t.record(1).bank, 180);
}

// A caller hangs up on a live fight and comes straight back on this node, while the
// foe's node fights on against the record left and settles it: this node's next save
// keeps the fall (the winner has the spoils already) and only its own changes beside it.
// A record that stood fallen when this node read it is this node's own to mend.
TEST(PlayerFile, AFallAnotherNodeSettledMeanwhileSurvivesOwnSave) {
  for (const bool fallen_when_read : {false, true}) {
    SCOPED_TRACE(fallen_when_read ? "fallen when read" : "standing when read");
    TestGame t;
    PlayerRecord me = make_player("me", "Me", true);
    me.hit_points = fallen_when_read ? 0 : 30;
    me.experience = 500;
    me.on_hand = 70;
    me.bank = 200;
    t.write_players({make_player("x", "X"), me});
    t.game.current = me;
    t.game.current_slot = 1;
    t.game.current_bank_on_disk = me.bank;
    t.game.current_fallen_on_disk = fallen_when_read;
    if (fallen_when_read) t.game.current.hit_points = 30;  // a new day's refill, not saved yet

    PlayerRecord settled = me;  // the other node's settlement, or the old fall left as it was
    settled.hit_points = 0;
    if (!fallen_when_read) {
      settled.experience = 450;
      settled.on_hand = 0;
      settled.thirst = me.thirst + 1;
      set_text(settled.last_attacker, "Alpha");
    }
    t.write_players({make_player("x", "X"), settled});
    t.game.current.bank += 10;  // this node's own deposit
    t.game.current.on_hand -= 10;
    t.game.current.moves = 3;
    save_current_player(t.game);

    const PlayerRecord stored = t.record(1);
    EXPECT_EQ(stored.moves, 3);
    EXPECT_EQ(stored.bank, 210);
    if (fallen_when_read) {
      EXPECT_EQ(stored.hit_points, 30);
      EXPECT_EQ(stored.on_hand, 60);
      EXPECT_EQ(stored.experience, 500);
    } else {
      EXPECT_EQ(stored.hit_points, 0);
      EXPECT_EQ(stored.on_hand, 0) << "the winner took what was in the pockets";
      EXPECT_EQ(stored.experience, 450);
      EXPECT_EQ(stored.thirst, me.thirst + 1);
      EXPECT_EQ(text_of(stored.last_attacker), "Alpha");
      EXPECT_EQ(t.game.current.on_hand, 0);
      EXPECT_NE(
          t.read_file("DOOR.LOG").find("fell to Alpha in a fight another node settled meanwhile"),
          std::string::npos);
    }
  }
}

TEST(PlayerFile, BothPlayersSavedTogetherKeepTheBanksAsStoredNow) {
  TestGame t;
  PlayerRecord me = make_player("me", "Me");
  me.bank = 100;
  PlayerRecord other = make_player("other", "Other");
  other.bank = 5;
  t.write_players({me, other});
  t.game.current = me;
  t.game.current_bank_on_disk = 100;
  t.game.other = other;
  t.game.other_slot = 1;
  // Transfers reach both banks while the two fight...
  me.bank = 150;
  other.bank = 75;
  t.write_players({me, other});
  // ...which ends with a purse taken.
  t.game.current.on_hand = 40;
  t.game.other.on_hand = 0;
  save_both_players(t.game);
  EXPECT_EQ(t.record(0).bank, 150);
  EXPECT_EQ(t.record(1).bank, 75);
  EXPECT_EQ(t.record(0).on_hand, 40);
  EXPECT_EQ(t.record(1).on_hand, 0);

  // The other deleted their character meanwhile: their record is not brought back.
  other.on_hand = 20;
  mark_deleted(other);
  t.write_players({t.record(0), other});
  t.game.current.experience = 9;
  save_both_players(t.game);
  EXPECT_EQ(t.record(0).experience, 9);
  EXPECT_EQ(text_of(t.record(1).bbs_name), kDeletedMark);
  EXPECT_EQ(t.record(1).on_hand, 20);
  EXPECT_NE(
      t.read_file("DOOR.LOG")
          .find("slot 1 no longer holds Other: the fight is saved for the current player alone"),
      std::string::npos);
}

TEST(PlayerFile, AppendTakesTheSlotAfterTheLastWholeRecord) {
  TestGame t;
  t.write_players({make_player("a", "A"), make_player("b", "B")});
  // Another node appended meanwhile: the slot this node counted earlier is taken.
  t.game.current_slot = 1;
  t.game.current = make_player("new", "New");
  EXPECT_EQ(append_current_player(t.game), Appended::Done);
  EXPECT_EQ(t.game.current_slot, 2);
  ASSERT_EQ(t.players().size(), 3u);
  EXPECT_EQ(text_of(t.record(1).handle), "B");
  EXPECT_EQ(text_of(t.record(2).handle), "New");

  // The same caller made a character on another node since this node looked.
  t.game.current = make_player("B", "Another B");
  EXPECT_EQ(append_current_player(t.game), Appended::AlreadyThere);
  EXPECT_EQ(t.players().size(), 3u);
}

TEST(PlayerFile, DoorExitWhileLockedReleasesLockAndFile) {
  TestGame t;
  t.write_players({make_player("a", "A")});
  int fd = -1;
  EXPECT_EQ(t.run([&] {
    FileLock lock(t.game, kPlayerFile);
    FileHandle file = FileHandle::open(t.game.files(), t.path("NOCTRA.PLR"), O_RDONLY);
    fd = file.fd();
    t.game.door.exit(0, false);
  }),
            0);
  EXPECT_FALSE(lock_present(t));
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "descriptor closed";
}

TEST(PlayerFile, RecordBlocksComeInSlotOrderAndStopAtTheRecordsAskedFor) {
  constexpr int64_t kAll = std::numeric_limits<int64_t>::max();
  struct Case {
    int records;
    int64_t most;
    int64_t seen;
  };
  // Blocks hold 1024 records: the bound falls inside, at and after a block's end.
  const Case cases[] = {{0, kAll, 0},        {3, kAll, 3},       {3, 0, 0},
                        {3, 2, 2},           {3, 9, 3},          {2050, 1023, 1023},
                        {2050, 1024, 1024},  {2050, 1025, 1025}, {2050, 2049, 2049},
                        {2050, 32768, 2050}, {2050, kAll, 2050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, at most " + std::to_string(c.most));
    TestGame t;
    std::vector<PlayerRecord> records;
    for (int i = 0; i < c.records; ++i) {
      records.push_back(make_player("u", "h"));
      records.back().experience = static_cast<int16_t>(i);
    }
    t.write_players(records);
    // A partly written record at the end is never handed out.
    {
      FileHandle file = FileHandle::open(t.path("NOCTRA.PLR"), O_WRONLY | O_APPEND);
      ASSERT_TRUE(file.write_all(encode_player(make_player("x", "x")).data(), 100));
    }
    FileHandle file = FileHandle::open(t.path("NOCTRA.PLR"), O_RDONLY);
    int64_t next = 0;
    const bool read = for_each_record_block(
        file,
        [&](const unsigned char* block, std::size_t count, int64_t first) {
          EXPECT_EQ(first, next);
          for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(decode_player(block + i * kPlayerRecordSize).experience, first + int64_t(i));
          }
          next = first + static_cast<int64_t>(count);
        },
        c.most);
    EXPECT_TRUE(read);
    EXPECT_EQ(next, c.seen);
  }
}

}  // namespace
