/*
 * Enters the game against real files in a test directory and checks what the caller was sent, what
 * the player file holds and which slot the node's presence file names. The usual path is to write
 * the records, queue the caller's keys, enter and read the files back; keys are queued first
 * because the entry reads them while it runs. A run that yields std::nullopt let the caller into
 * the game, and a number is the exit code of a visit that ended. Where two nodes matter, a special
 * line runs the other node's work in the middle of the entry.
 */
#include "town/enter_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "players/file_claim.h"
#include "players/maintenance.h"
#include "players/news_file.h"
#include "players/node_claim.h"
#include "players/player_file.h"
#include "players/presence.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

// The More prompt is part of the text searched for, so a notice without its pause fails as well.
constexpr const char* kNotice = "While you were away, Fang attacked you!\n\r\n\r[ More... ]";

// A last_played stamp other than today's, earlier or later, starts a new day: plays_today restarts
// at 1, moves return to 25 and hit points to 45. On the same day plays_today goes from 3 to 4 and
// the 7 moves stay. Hit points then stay at 10 for the caller nobody attacked, while 0 and -4
// after an attack both come back as 45.
TEST(EnterGame, KnownCallerRules) {
  struct Case {
    const char* name;
    // Negative means a stamp in the future: -1 is tomorrow's date, as left behind by a clock that
    // was set back.
    int days_ago;        // of last_played
    int16_t hit_points;  // stored
    // A "~" means nobody attacked.
    const char* attacker;
    bool notice;
    int16_t plays_after;
    int16_t hit_points_after;
    int16_t moves_after;
  };
  // Stored: max_hit_points 45, moves 7 of 25, plays_today 3.
  const Case cases[] = {
      {"new day, nobody attacked", 1, 10, "~", false, 1, 45, 25},
      {"new day, attacked", 1, 10, "Fang", true, 1, 45, 25},
      {"clock set back counts as new day", -1, 10, "~", false, 1, 45, 25},
      {"same day, healthy", 0, 10, "~", false, 4, 10, 7},
      {"same day, attacked", 0, 0, "Fang", true, 4, 45, 7},
      {"same day, attacked below zero", 0, -4, "Fang", true, 4, 45, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    PlayerRecord me = make_player("Test Caller", "Me");
    set_text(me.last_played, stamp_days_ago(t, c.days_ago));
    me.hit_points = c.hit_points;
    me.moves = 7;
    me.plays_today = 3;
    set_text(me.last_attacker, c.attacker);
    // The caller stands second, so the expected slot 1 cannot come from a slot left at 0.
    t.write_players({make_player("someone", "Else"), me});
    // Answers the More prompt in the rows that show the notice.
    t.types(" ");

    EXPECT_EQ(t.run([&] { enter_game(t.game, "Test Caller"); }), std::nullopt);
    EXPECT_EQ(t.text().find(kNotice) != std::string::npos, c.notice) << t.text();
    EXPECT_EQ(t.game.current_slot, 1);
    const PlayerRecord stored = t.record(1);
    EXPECT_EQ(stored.plays_today, c.plays_after);
    EXPECT_EQ(stored.hit_points, c.hit_points_after);
    EXPECT_EQ(stored.moves, c.moves_after);
    // The attacker is cleared in the file in every row, so the next entry does not repeat the
    // notice.
    EXPECT_EQ(text_of(stored.last_attacker), "~");
    EXPECT_EQ(text_of(stored.last_played), stamp_days_ago(t, 0));
    // The file is named after the node and holds the slot as decimal text; the 1 here is the
    // caller's slot.
    EXPECT_EQ(t.read_file("NODE0001.DAT"), "1");
    EXPECT_FALSE(lock_present(t));
  }
}

// The record in slot 0 matches nobody but still takes up its place, so the caller is found at slot
// 1. The later record spelled exactly like the caller does not win over the earlier one in other
// letter case, and three records at the end show that no new one was added.
TEST(EnterGame, NameMatchesWithoutRegardToLetterCaseOnly) {
  TestGame t;
  t.write_players({make_player("~~~~~~~DELETED~~~~~~~", "Old"), make_player("test calleR", "Me"),
                   make_player("Test Caller", "Later")});
  enter_game(t.game, "Test Caller");
  EXPECT_EQ(t.game.current_slot, 1) << "first match, case ignored";
  EXPECT_EQ(text_of(t.game.current.handle), "Me");
  EXPECT_EQ(t.players().size(), 3u);
}

// No attacker is set here, unlike the same-day rows above in which 0 hit points are refilled. The
// visit ends with exit code 0.
TEST(EnterGame, TooWeakOnTheSameDayEndsTheVisitAndChangesNothing) {
  TestGame t;
  PlayerRecord me = make_player("Test Caller", "Me");
  set_text(me.last_played, stamp_days_ago(t, 0));
  me.hit_points = 0;
  me.plays_today = 2;
  t.write_players({me});
  // The whole file is compared byte by byte, so even counting this visit in plays_today, from 2 to
  // 3, would fail.
  const std::string before = t.read_file("NOCTRA.PLR");
  t.types(" ");
  EXPECT_EQ(t.run([&] { enter_game(t.game, "Test Caller"); }), 0);
  EXPECT_NE(t.text().find("\n\rSorry, but you are too weak to continue today.\n\r\n\r"
                          "Press Any Key to Return to Test BBS..."),
            std::string::npos)
      << t.text();
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  EXPECT_FALSE(lock_present(t));
  EXPECT_EQ(t.read_file("NODE0001.DAT"), "") << "not in the game";
}

// A new caller goes through the setup: handle, gender, the first roll, the
// prologue's pages and the choice to drive off (the level is fixed so no date is asked).
void types_new_character(TestGame& t, const std::string& handle) {
  t.game.language_override = 0;
  // The keys follow the order of the questions: the handle with Enter and a y, M for the gender, y
  // for the roll, six keys for the prologue's pages, d to drive off and two more to finish. A
  // prompt added anywhere in the setup shifts every key after it.
  t.types(handle + "\ryMy" + std::string(6, ' ') + "d  ");
}

// The new slot is the number of whole 172-byte records. With two records and a torn tail of 50
// bytes the file is 394 bytes long, which holds two whole records, so the new one starts at byte
// 344 and the file ends at 516.
TEST(EnterGame, NewCallerIsAppendedAfterTheWholeRecords) {
  struct Case {
    const char* name;
    int records;
    std::string tail;  // a partly written last record
    int16_t slot;
  };
  const Case cases[] = {
      {"empty file", 0, "", 0},
      {"three others", 3, "", 3},
      {"torn last record", 2, std::string(50, 'x'), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    std::vector<PlayerRecord> others;
    for (int i = 0; i < c.records; ++i) others.push_back(make_player("o" + std::to_string(i), "O"));
    t.write_players(others);
    t.write_file("NOCTRA.PLR", t.read_file("NOCTRA.PLR") + c.tail);
    // Only the whole records are kept for comparison, because the new record is written over the
    // torn tail.
    const std::string before = t.read_file("NOCTRA.PLR").substr(0, c.records * 172u);
    types_new_character(t, "Fresh");

    enter_game(t.game, "Test Caller");
    EXPECT_EQ(t.game.current_slot, c.slot);
    // An exact size shows that nothing of the tail survives: in the torn row the file has 516
    // bytes, not 566.
    EXPECT_EQ(t.read_file("NOCTRA.PLR").size(), (c.records + 1) * 172u);
    EXPECT_EQ(t.read_file("NOCTRA.PLR").substr(0, c.records * 172u), before);
    EXPECT_EQ(text_of(t.record(c.slot).handle), "Fresh");
    EXPECT_EQ(t.read_file("NODE0001.DAT"), std::to_string(c.slot));
  }
}

// Fang beat the caller on another node while they were away.
std::string fang_won(TestGame& t, int minutes_ago) {
  NewsEvent e;
  // The clock counts in seconds, so 10 minutes ago is 600 less than now.
  e.when = t.clock.now() - minutes_ago * 60;
  e.kind = NewsKind::Fight;
  e.who = "Fang";
  e.vampire = true;
  e.whom = "Fresh";
  e.won = true;
  e.money = 20;
  return news_line(e);
}

// Two entries by one caller. The first makes the character and must not tell of a fight older than
// that character; the second must show the attack notice first and the news after it.
TEST(EnterGame, WithNewsOnTheNewsComesAfterTheNoticeAndANewCharacterIsNews) {
  TestGame t;
  t.game.news_on = true;
  // Leaves an empty player file rather than none, so the entry makes a new character without the
  // reset and its extra prompt.
  t.write_players({});
  t.write_file("NOCTRA.NWS", fang_won(t, 60));  // before the character was made
  types_new_character(t, "Fresh");
  EXPECT_EQ(t.run([&] { enter_game(t.game, "Test Caller"); }), std::nullopt) << t.text();
  EXPECT_EQ(t.text().find("While you were away..."), std::string::npos);
  const NewsRead made = read_news(real_file_system(), t.path("NOCTRA.NWS"));
  ASSERT_EQ(made.events.size(), 2u);
  EXPECT_EQ(made.events[1].kind, NewsKind::NewCharacter);
  EXPECT_EQ(made.events[1].who, "Fresh");

  // An hour later Fang has beaten Fresh on another node: the next entry tells of it,
  // after the old notice and its More prompt.
  t.clock.set_now(t.clock.now() + 3600);
  // Ten minutes before the new time is 50 minutes after the character was made, so this fight
  // counts as news, while the one already in the file lies an hour before that moment.
  t.write_file("NOCTRA.NWS", t.read_file("NOCTRA.NWS") + fang_won(t, 10));
  PlayerRecord beaten = t.record(0);
  // The notice comes from the record and the news from the news file, so the test has to set up
  // both.
  set_text(beaten.last_attacker, "Fang");
  t.write_players({beaten});
  // Without this the searches below could find text from the first entry.
  t.clear_output();
  // One key for the notice's prompt and one for the news screen's; the last check of the test
  // makes sure both were used.
  t.types("  ");
  EXPECT_EQ(t.run([&] { enter_game(t.game, "Test Caller"); }), std::nullopt) << t.text();
  const std::string text = t.text();
  const auto notice = text.find("While you were away, Fang attacked you!\n\r\n\r[ More... ]");
  const auto news = text.find("While you were away...\n\r\n\r");
  ASSERT_NE(notice, std::string::npos) << text;
  ASSERT_NE(news, std::string::npos) << text;
  EXPECT_LT(notice, news);
  // The heading is 22 characters long, so the search starts behind it and the name in the earlier
  // notice cannot satisfy it.
  EXPECT_NE(text.find("Fang", news + 22), std::string::npos);
  EXPECT_TRUE(text.ends_with("[ More... ]\n\r")) << "the screen's own More, last";
  EXPECT_FALSE(t.line->keys_left());
}

// The same entry runs twice, first without a news file and then with one. The raw output is
// compared, colour codes included, so even an added colour change would show.
TEST(EnterGame, WithoutNewsOnTheEntryIsByteForByteAsWithoutAnyNews) {
  std::string shown[2];
  for (int with_news_file = 0; with_news_file < 2; ++with_news_file) {
    TestGame t;
    PlayerRecord me = make_player("Test Caller", "Fresh");
    set_text(me.last_played, stamp_days_ago(t, 1));
    set_text(me.last_attacker, "Fang");
    t.write_players({me});
    // The file holds a fight that would concern this caller, so staying silent about it is a real
    // result and not a lack of news.
    const std::string news = fang_won(t, 10) + "2025-12-21 00:00:00|visit|Fresh\n";
    if (with_news_file == 1) t.write_file("NOCTRA.NWS", news);
    t.types(" ");
    enter_game(t.game, "Test Caller");
    shown[with_news_file] = t.output();
    if (with_news_file == 1) {
      // With news off the entry must not add a line of its own either.
      EXPECT_EQ(t.read_file("NOCTRA.NWS"), news);
    }
  }
  EXPECT_EQ(shown[1], shown[0]);
}

TEST(EnterGame, MissingFileResetsTheGameWithTheCallerFirst) {
  TestGame t;
  // The reset's More prompt comes before the questions of the setup, so its key has to be queued
  // ahead of them.
  t.types(" ");
  types_new_character(t, "First");
  enter_game(t.game, "Test Caller");
  EXPECT_NE(t.text().find("Player Data File Not Found -- Resetting game.\n\r[ More... ]"),
            std::string::npos);
  EXPECT_EQ(t.game.current_slot, 0);
  ASSERT_EQ(t.players().size(), 1u);
  EXPECT_EQ(text_of(t.record(0).handle), "First");
  EXPECT_EQ(t.read_file("NODE0001.DAT"), "0");
}

// A player file that is there but cannot be opened is no missing one: the caller's
// existing record is neither replaced by a new character nor emptied away.
TEST(EnterGame, AFileThatCannotBeOpenedIsAFileErrorNotAReset) {
  // Both kinds of failure must lead to the same ending: an exit code for a file error, a line in
  // the log and an untouched player file.
  for (const Fault fault : {Fault::Denied, Fault::IoError}) {
    TestGame t;
    t.write_players({make_player("Test Caller", "Me")});
    const std::string before = t.read_file("NOCTRA.PLR");
    FaultyFileSystem files;
    // Opening fails from the first call onwards, so trying again does not help the entry.
    files.fail(FileOp::Open, "NOCTRA.PLR", 1, fault, kEveryCallAfter);
    t.game.file_system = &files;
    t.types(" ");
    EXPECT_EQ(t.run([&] { enter_game(t.game, "Test Caller"); }), kit::kErrorlevelFileError);
    // Both messages begin with the words Player Data File Not Found, so it is the part about
    // resetting that tells the two endings apart.
    EXPECT_EQ(t.text().find("Resetting game"), std::string::npos) << t.text();
    EXPECT_NE(t.text().find("Player Data File Not Found -- Inform SysOp\n\r"), std::string::npos);
    EXPECT_NE(t.read_file("DOOR.LOG").find("file error: open NOCTRA.PLR: "), std::string::npos);
    EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
  }
}

// Twelve records stand ahead of the caller, which makes the slot 12, a number of two digits that
// also differs from the node number 7. The node is claimed before the entry, and before_exit
// removes the file again.
TEST(EnterGame, PresenceGoesThroughTheHeldDescriptor) {
  TestGame t;
  std::vector<PlayerRecord> many;
  for (int i = 0; i < 12; ++i) many.push_back(make_player("o" + std::to_string(i), "O"));
  many.push_back(make_player("Test Caller", "Me"));
  t.write_players(many);
  t.game.node_number = 7;
  claim_node(t.game);
  // Without a held claim the rest would not test what its name says, so the test stops here.
  ASSERT_TRUE(t.game.presence.held());
  enter_game(t.game, "Test Caller");
  EXPECT_EQ(t.read_file("NODE0007.DAT"), "12");
  before_exit(t.game);
  EXPECT_FALSE(t.exists("NODE0007.DAT"));
}

// A lock kept during the prompt would make the other nodes wait for this caller's key. The line
// notes whether the lock file is there at the moment it is read from.
TEST(EnterGame, NoticeMorePromptComesWithTheFileUnlocked) {
  TestGame t;
  PlayerRecord me = make_player("Test Caller", "Me");
  set_text(me.last_attacker, "Fang");
  t.write_players({me});
  auto line = std::make_unique<LockWatchingLine>(t.path("NOCTRA.PLX"));
  // The pointer is taken before the move, since the unique_ptr is null afterwards.
  LockWatchingLine* watch = line.get();
  t.door.use_connection(std::move(line));
  watch->type(" ");
  enter_game(t.game, "Test Caller");
  EXPECT_FALSE(watch->locked_while_reading);
  EXPECT_NE(watch->sent().find("While you were away"), std::string::npos);
}

// Another node starting while this caller reads the notice runs its maintenance. The
// slot found here must already count as in the game, or the records would move under it
// and the save would land on somebody else.
TEST(EnterGame, MaintenanceElsewhereDuringTheNoticeMovesNoRecords) {
  // The first record was last played in 1990, so it is the one maintenance would remove. Me would
  // then move from slot 1 to slot 0, and a save to slot 1 would overwrite After.
  TestGame t;
  PlayerRecord gone = make_player("gone", "Gone");
  set_text(gone.last_played, "01-01-90");
  PlayerRecord me = make_player("Test Caller", "Me");
  set_text(me.last_played, "12-21-125");
  set_text(me.last_attacker, "Fang");
  t.write_players({gone, me, make_player("after", "After")});
  t.game.node_number = 1;
  claim_node(t.game);
  TestGame elsewhere;
  // Both games work in one directory and so on the same player file, as two nodes do.
  elsewhere.game.dir = t.dir;
  elsewhere.game.node_number = 3;
  // The callback runs inside enter_game, while it waits for the key that answers the notice.
  auto line = std::make_unique<MeanwhileLine>([&] { run_maintenance(elsewhere.game); });
  MeanwhileLine* caller = line.get();
  t.door.use_connection(std::move(line));
  caller->type(" ");

  enter_game(t.game, "Test Caller");
  EXPECT_NE(caller->sent().find("While you were away"), std::string::npos);
  ASSERT_EQ(t.players().size(), 3u);
  EXPECT_EQ(text_of(t.record(t.game.current_slot).handle), "Me");
  EXPECT_EQ(text_of(t.record(2).handle), "After");
  before_exit(t.game);
}

// Node 2 runs a copy in the game at slot (its presence file held), or it ran one and
// died (the file left behind, held by nobody).
struct OtherNode {
  OtherNode(TestGame& t, int slot, bool running) {
    // The file is written in both cases; only the claim taken below separates a running node from
    // a dead one.
    t.write_file("NODE0002.DAT", std::to_string(slot));
    if (running) {
      // The file already exists and nobody holds it, hence TakenOver as the outcome.
      EXPECT_EQ(claim.claim(t.path("NODE0002.DAT")), FileClaim::Outcome::TakenOver);
      EXPECT_TRUE(claim.write(std::to_string(slot)));
    }
  }
  // A member, so that the claim outlasts the constructor and is still held during the entry.
  FileClaim claim;
};

// Node 2 names slot 1, which is the caller's own record. That turns the caller away only while its
// file is held; a file left by a dead node must not lock anyone out of their character.
TEST(EnterGame, TheSameCallerInTheGameOnAnotherNodeIsTurnedAway) {
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "node 2 running" : "node 2 died");
    TestGame t;
    t.write_players({make_player("someone", "Else"), make_player("Test Caller", "Me")});
    const std::string before = t.read_file("NOCTRA.PLR");
    t.game.node_number = 1;
    claim_node(t.game);
    OtherNode node_2(t, 1, running);
    t.types(" ");
    // The name is typed in lower case to show that this check ignores letter case too; the log
    // line gives the name as stored.
    const auto ended = t.run([&] { enter_game(t.game, "test caller"); });
    const bool refused = t.text().find(
                             "\n\rYou are already walking these streets on node 2."
                             "\n\r\n\rPress Any Key to Return to Test BBS...") != std::string::npos;
    EXPECT_EQ(refused, running) << t.text();
    if (running) {
      EXPECT_EQ(ended, 0) << "back to the BBS, as the game's own ways out";
      EXPECT_EQ(t.read_file("NOCTRA.PLR"), before) << "nothing changed";
      EXPECT_EQ(t.read_file("NODE0001.DAT"), "") << "not in the game here";
      EXPECT_NE(t.read_file("DOOR.LOG")
                    .find("entry refused: Test Caller (slot 1) is in the game on node 2"),
                std::string::npos);
    } else {
      EXPECT_EQ(ended, std::nullopt);
      EXPECT_EQ(t.read_file("NODE0001.DAT"), "1");
    }
    EXPECT_FALSE(lock_present(t));
    before_exit(t.game);
  }
}

// Two nodes make a character for one caller at once: while this one is asked its
// questions, the other appends its own.
TEST(EnterGame, ACharacterMadeMeanwhileOnAnotherNodeIsNotMadeTwice) {
  // In both rounds the other node's record wins and the answers given here are dropped. If that
  // node still plays, the caller is turned away; if it is gone, the entry goes on with the record
  // it left in slot 1.
  for (const bool still_playing : {true, false}) {
    SCOPED_TRACE(still_playing ? "the other still playing" : "the other gone");
    TestGame t;
    t.write_players({make_player("someone", "Else")});
    t.game.node_number = 1;
    std::unique_ptr<OtherNode> node_2;
    auto line = std::make_unique<MeanwhileLine>(
        [&] {
          // Writes the whole file again with the caller's record added, which is how it looks once
          // the other node has appended one. It happens at the gender question, after this node
          // has already looked for the caller and found nobody.
          t.write_players({make_player("someone", "Else"), make_player("Test Caller", "First")});
          node_2 = std::make_unique<OtherNode>(t, 1, still_playing);
        },
        "What gender is your character?");
    MeanwhileLine* caller = line.get();
    t.door.use_connection(std::move(line));
    // The helpers for typing and reading must use the new line, or the keys would go to the
    // replaced one.
    t.line = caller;
    types_new_character(t, "Second");
    // One key more than the setup needs, for the prompt that closes a refused visit.
    t.types(" ");
    const auto ended = t.run([&] { enter_game(t.game, "Test Caller"); });
    ASSERT_EQ(t.players().size(), 2u) << "one record of the caller";
    EXPECT_EQ(text_of(t.record(1).handle), "First");
    EXPECT_NE(t.read_file("DOOR.LOG")
                  .find("a character for Test Caller was made on another node "
                        "meanwhile: this one is not kept"),
              std::string::npos);
    if (still_playing) {
      EXPECT_EQ(ended, 0);
      EXPECT_NE(t.text().find("You are already walking these streets on node 2."),
                std::string::npos);
    } else {
      EXPECT_EQ(ended, std::nullopt);
      EXPECT_EQ(t.game.current_slot, 1);
      EXPECT_EQ(text_of(t.game.current.handle), "First");
    }
  }
}

// The stored name is cut to the field, so the search must allow for that. Comparing all 50 letters
// with the shorter stored name would never match and would make a new character at each visit.
TEST(EnterGame, ACallerWhoseNameOutgrowsTheFieldFindsTheirRecordAgain) {
  const std::string name(50, 'n');
  TestGame t;
  t.write_players({make_player("someone", "Else")});
  types_new_character(t, "Long");
  enter_game(t.game, name);
  // A fresh game on the same directory, so the record can be found only through the file.
  TestGame again;
  again.game.dir = t.dir;
  enter_game(again.game, name);
  EXPECT_EQ(again.game.current_slot, 1);
  EXPECT_EQ(t.players().size(), 2u) << "no second character";
}

// A handle is typed by another player, so its backquote and its @X4F must reach the screen as
// plain characters and not act as colour codes.
TEST(EnterGame, AttackersHandleShowsItsMarkupAsTyped) {
  TestGame t;
  PlayerRecord me = make_player("Test Caller", "Me");
  set_text(me.last_played, stamp_days_ago(t, 1));
  set_text(me.last_attacker, "Fa`bright redng@X4F");
  t.write_players({me});
  t.types(" ");
  EXPECT_EQ(t.run([&] { enter_game(t.game, "Test Caller"); }), std::nullopt);
  EXPECT_NE(t.text().find("While you were away, Fa`bright redng@X4F attacked you!"),
            std::string::npos)
      << t.text();
}

}  // namespace
