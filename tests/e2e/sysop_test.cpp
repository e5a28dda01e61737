// noctra-sysop beside a real node: edits made while the door enters, saves and runs its
// start-up maintenance, call after call, lose nothing and tear nothing.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/run_program.h"
#include "output/screen_helpers.h"
#include "players/player_record.h"

namespace {

using e2e::GameDir;
using e2e::StdioDoor;

constexpr int kCalls = 8;

// A character who has played today already, so each call is a further visit.
PlayerRecord today(const char* bbs_name, const char* handle, int16_t vampire) {
  PlayerRecord r;
  set_text(r.bbs_name, bbs_name);
  set_text(r.handle, handle);
  set_text(r.last_played, stamp_of(std::time(nullptr)));
  set_text(r.birth_date, "02-07-72");
  set_text(r.last_attacker, "~");
  r.sex = 'F';
  r.is_vampire = vampire;
  r.level = 2;
  r.plays_today = 1;
  r.hit_points = r.max_hit_points = 48;
  r.moves = r.max_moves = 20;
  for (int16_t* trait : {&r.strength, &r.intelligence, &r.wisdom, &r.dexterity, &r.constitution,
                         &r.charisma, &r.willpower, &r.humanity}) {
    *trait = 11;
  }
  r.bank = 500;
  return r;
}

e2e::ProgramRun sysop(const GameDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {NOCTRA_SYSOP_BINARY, "--dir", dir.path().string()});
  return e2e::run_program(args);
}

// From the main menu back to the BBS; meanwhile runs while the door saves on the way out.
template <typename F>
::testing::AssertionResult quit(StdioDoor& node, F&& meanwhile) {
  node.type("Q");
  if (auto r = node.wait_for_output("QUIT?"); !r) return r;
  node.type("Y");
  if (auto r = meanwhile(); !r) return r;
  if (auto r = node.wait_for_output("Press Any Key to Return to "); !r) return r;
  node.type(" ");
  if (node.wait_exit() != 0) return ::testing::AssertionFailure() << "the door did not end with 0";
  return ::testing::AssertionSuccess();
}

TEST(SysopBesideANode, EditsWhileTheNodeSavesAreNeitherLostNorTorn) {
  GameDir dir;
  dir.write_players({today("Mina Harker", "Mina", 0), today("Lucy Westenra", "Lucy", 1)});
  dir.write_door_sys(e2e::DoorSys{});  // Mina Harker on node 1
  const PlayerRecord lucy_before = dir.players().at(1);
  int edits = 0;
  // Each edit of Lucy, who is not online, must be in the file the moment it returns,
  // whatever the node was doing, and the file must hold exactly two whole records.
  auto edit_lucy = [&]() -> ::testing::AssertionResult {
    ++edits;
    const auto r = sysop(dir, {"edit", "Lucy", "experience=" + std::to_string(edits)});
    if (r.status != 0) return ::testing::AssertionFailure() << r.output;
    const std::string bytes = dir.read("NOCTRA.PLR");
    if (bytes.size() != 2 * kPlayerRecordSize) {
      return ::testing::AssertionFailure() << "file of " << bytes.size() << " bytes";
    }
    const PlayerRecord lucy = dir.players().at(1);
    if (lucy.experience != edits) {
      return ::testing::AssertionFailure() << "edit " << edits << " lost: " << lucy.experience;
    }
    return ::testing::AssertionSuccess();
  };

  for (int call = 0; call < kCalls; ++call) {
    SCOPED_TRACE(call);
    StdioDoor node(dir, e2e::with_args({"-N1"}));
    ASSERT_TRUE(edit_lucy());  // while the door starts and runs its maintenance
    ASSERT_TRUE(node.wait_for_output("More..."));
    node.type(" ");
    ASSERT_TRUE(node.wait_for_output("What do you want to do"));
    node.type("E");
    ASSERT_TRUE(edit_lucy());  // while the door finds Mina and saves her
    ASSERT_TRUE(node.wait_for_output("moves left ]["));
    // Mina is in the game now: her own node would write its copy over an edit.
    const auto refused = sysop(dir, {"edit", "Mina", "level=9"});
    EXPECT_EQ(refused.status, 4) << refused.output;
    ASSERT_TRUE(quit(node, edit_lucy));  // the edit while the door saves her on the way out
  }

  const std::vector<PlayerRecord> players = dir.players();
  ASSERT_EQ(players.size(), 2u);
  // Every one of the node's saves landed on Mina's record, none on Lucy's.
  EXPECT_EQ(text_of(players[0].handle), "Mina");
  EXPECT_EQ(players[0].plays_today, 1 + kCalls);
  EXPECT_EQ(players[0].level, 2);
  PlayerRecord lucy = players[1];
  EXPECT_EQ(lucy.experience, edits);
  lucy.experience = lucy_before.experience;
  EXPECT_EQ(encode_player(lucy), encode_player(lucy_before)) << "only the edited field changed";
  EXPECT_FALSE(dir.exists("NOCTRA.PLX"));
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

TEST(DoorBulletins, TheDaysFirstStartWritesThemWhereTheConfigurationSays) {
  GameDir dir;
  dir.write_players({today("Mina Harker", "Mina", 0), today("Lucy Westenra", "Lucy", 1)});
  dir.write_door_sys(e2e::DoorSys{});
  dir.write_config(1, {"ScoreBulletins www"});
  std::filesystem::create_directories(dir.path("www"));
  StdioDoor node(dir, e2e::with_args({"-N1"}));
  ASSERT_TRUE(node.wait_for_output("More..."));
  node.type(" ");
  ASSERT_TRUE(node.wait_for_output("What do you want to do"));  // past the maintenance
  EXPECT_NE(dir.read("www/SCORES.HTML").find("<td>Lucy</td>"), std::string::npos);
  EXPECT_NE(dir.read("www/SCORES.ASC").find("Vampire-hunters 1"), std::string::npos);
  EXPECT_TRUE(dir.exists("www/SCORES.ANS"));
  EXPECT_TRUE(quit(node, [] { return ::testing::AssertionSuccess(); }));
}

}  // namespace
