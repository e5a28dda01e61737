// Several nodes in one game directory at once, each a real copy of the program with its
// own drop file: they see each other in the player list, a start elsewhere leaves the
// records of a player in the game where they are, and each node frees its presence file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/player_record.h"
#include "support/make_player.h"

namespace {

using e2e::enter_main_menu;
using e2e::GameDir;
using e2e::reach_title_menu;
using e2e::return_to_bbs;
using e2e::StdioDoor;
using ::testing::HasSubstr;

// The doors run on a fixed clock, on the day these players entered the game already.
constexpr const char* kNow = "@2025-12-22 21:00:00";
constexpr const char* kToday = "12-22-125";

PlayerRecord character(const std::string& bbs_name, const std::string& handle, bool vampire) {
  PlayerRecord r = make_player(bbs_name, handle, vampire);
  set_text(r.last_played, kToday);
  r.sex = vampire ? 'F' : 'M';
  r.experience = vampire ? 700 : 300;
  return r;
}

e2e::RunOptions node(int n) {
  return e2e::at_time(kNow, e2e::with_args({"-N" + std::to_string(n)}));
}

// Answers the street fight's question with F until the escape works; a blocked try is
// answered only once its More prompt and the next question have come.
::testing::AssertionResult flee(StdioDoor& door) {
  for (int tries = 0; tries < 20; ++tries) {
    if (auto r = door.wait_for_output("[Attack] "); !r) return r;
    door.type("F");
    if (auto r = door.wait_for_output("More..."); !r) return r;
    const std::string& out = door.raw_output();
    const auto escape = out.rfind("You are able to escape.");
    const auto block = out.rfind("Your foe blocks your path");
    const bool escaped =
        escape != std::string::npos && (block == std::string::npos || escape > block);
    door.type(" ");
    if (escaped) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no escape in 20 tries";
}

TEST(SeveralNodes, PlayersSeeEachOtherAndAStartElsewhereMovesNoRecordOfAPlayerInTheGame) {
  GameDir dir;
  dir.write_players(
      {character("Lucy Westenra", "Lucy", true), character("Mina Harker", "Mina", false)});
  dir.seat_caller(1, "Mina Harker");
  dir.seat_caller(2, "Lucy Westenra");
  dir.seat_caller(3, "Quincey Morris");

  StdioDoor mina(dir, node(1));
  ASSERT_TRUE(enter_main_menu(mina));
  EXPECT_EQ(dir.read("NODE0001.DAT"), "1");
  StdioDoor lucy(dir, node(2));
  ASSERT_TRUE(enter_main_menu(lucy));
  EXPECT_EQ(dir.read("NODE0002.DAT"), "0");

  // The list on node 1 shows both players where they play, best first.
  mina.type("P");
  ASSERT_TRUE(mina.wait_for_output("Lucy "));
  ASSERT_TRUE(mina.wait_for_output("On Node 2"));
  ASSERT_TRUE(mina.wait_for_output("Mina "));
  ASSERT_TRUE(mina.wait_for_output("On Node 1"));
  ASSERT_TRUE(mina.wait_for_output("More..."));
  mina.type(" ");

  // Lucy ends it all: her record is marked, her node ends and frees its file.
  lucy.type("K");
  ASSERT_TRUE(lucy.wait_for_output(" What do you do?"));
  lucy.type("E");
  ASSERT_TRUE(lucy.wait_for_output("THE END..."));
  ASSERT_TRUE(lucy.wait_for_output("More..."));
  lucy.type(" ");
  ASSERT_TRUE(return_to_bbs(lucy));
  EXPECT_EQ(lucy.wait_exit(), 0);
  EXPECT_FALSE(dir.exists("NODE0002.DAT"));
  ASSERT_EQ(dir.players().size(), 2u);
  EXPECT_EQ(text_of(dir.players()[0].bbs_name), kDeletedMark);

  // A third node starts while Mina plays at slot 1: the deleted record stays, so her
  // slot still holds her.
  StdioDoor quincey(dir, node(3));
  ASSERT_TRUE(reach_title_menu(quincey));
  EXPECT_THAT(quincey.raw_output(), HasSubstr("Performing Maintenance... done."));
  quincey.type("QY");
  ASSERT_TRUE(return_to_bbs(quincey));
  EXPECT_EQ(quincey.wait_exit(), 0);
  ASSERT_EQ(dir.players().size(), 2u);

  // Mina spends a move and quits: her own record takes the save.
  mina.type("W");
  ASSERT_TRUE(flee(mina));
  ASSERT_TRUE(mina.wait_for_output("24 moves left"));
  mina.type("QY");
  ASSERT_TRUE(return_to_bbs(mina));
  EXPECT_EQ(mina.wait_exit(), 0);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
  EXPECT_EQ(text_of(dir.players()[1].handle), "Mina");
  EXPECT_EQ(dir.players()[1].moves, 24);

  // With nobody in the game the next start closes the gap.
  StdioDoor later(dir, node(3));
  ASSERT_TRUE(reach_title_menu(later));
  later.type("QY");
  ASSERT_TRUE(return_to_bbs(later));
  EXPECT_EQ(later.wait_exit(), 0);
  ASSERT_EQ(dir.players().size(), 1u);
  EXPECT_EQ(text_of(dir.players()[0].handle), "Mina");
  EXPECT_EQ(dir.players()[0].moves, 24);
}

// Lucy plays on node 1 while Mina, on node 2, sends her money from the ATM. Lucy's node
// holds her record in memory with the old bank; her next save (a deposit) and her last
// one (the quit) keep the transfer.
TEST(SeveralNodes, ATransferToAPlayerOnlineElsewhereSurvivesTheirSaves) {
  GameDir dir;
  dir.write_players(
      {character("Lucy Westenra", "Lucy", true), character("Mina Harker", "Mina", false)});
  // Plain callers: the sums stand in the output without colour codes between them.
  dir.seat_caller(1, "Lucy Westenra", "NG");
  dir.seat_caller(2, "Mina Harker", "NG");
  auto plain_terminal = [](int n) {
    e2e::RunOptions options = node(n);
    options.answers_cursor_query = false;  // so the probes leave them plain text
    return options;
  };
  StdioDoor lucy(dir, plain_terminal(1));
  ASSERT_TRUE(enter_main_menu(lucy));
  StdioDoor mina(dir, plain_terminal(2));
  ASSERT_TRUE(enter_main_menu(mina));

  ASSERT_TRUE(e2e::transfer_money(mina, "lucy", "50"));
  ASSERT_TRUE(mina.wait_for_output("You have $20 on hand and $70 in the bank."));
  ASSERT_EQ(dir.players()[0].bank, 170);
  ASSERT_EQ(dir.players()[1].bank, 70);

  // Lucy's node still shows the bank it read; the deposit saves, and takes the transfer in.
  lucy.type("$");
  ASSERT_TRUE(lucy.wait_for_output("You have $20 on hand and $120 in the bank."));
  ASSERT_TRUE(lucy.wait_for_output("Which do you choose? "));
  lucy.type("D");
  ASSERT_TRUE(lucy.wait_for_output("(1 for all) "));
  lucy.type("1\r");
  ASSERT_TRUE(lucy.wait_for_output("You have $0 on hand and $190 in the bank."));
  EXPECT_EQ(dir.players()[0].bank, 190);
  EXPECT_EQ(dir.players()[0].on_hand, 0);
  lucy.type("QQY");
  ASSERT_TRUE(return_to_bbs(lucy));
  EXPECT_EQ(lucy.wait_exit(), 0);
  mina.type("QQY");
  ASSERT_TRUE(return_to_bbs(mina));
  EXPECT_EQ(mina.wait_exit(), 0);

  EXPECT_EQ(dir.players()[0].bank, 190);
  EXPECT_EQ(dir.players()[0].on_hand, 0);
  EXPECT_EQ(dir.players()[1].bank, 70);
}

}  // namespace
