// The night's news between two real calls: a hunter on node 2 follows and beats a vampire
// who is not playing; when she comes in later on node 1 her screen tells her who attacked
// her and how it went, before the main menu. Without News On the same night leaves no
// news file and her entry is byte for byte what it is without any news.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/news_file.h"
#include "players/news_text.h"
#include "players/player_record.h"
#include "support/make_player.h"
#include "support/text_checks.h"

namespace {

using e2e::GameDir;
using e2e::StdioDoor;
using ::testing::HasSubstr;

// The hunter's stake always lands for 11; the vampire's 9 hit points fall to one strike.
PlayerRecord fighter(const std::string& bbs_name, const std::string& handle, bool vampire) {
  PlayerRecord r = make_player(bbs_name, handle, vampire);
  set_text(r.last_played, "12-21-125");
  r.sex = vampire ? 'F' : 'M';
  r.hit_points = r.max_hit_points = 9;
  r.ingenuity = 20;
  r.experience = vampire ? 500 : 300;
  r.on_hand = vampire ? 70 : 40;
  if (!vampire) {
    r.faith = 5;
    r.weapon = 5;
    r.ammo = 3;
    r.ammo_count = 10;
  }
  return r;
}

struct Night {
  std::string lucy;  // all her call showed
  std::string news;  // NOCTRA.NWS afterwards, or "none"
};

Night play_night(bool news_on) {
  Night night;
  GameDir dir;
  dir.write_players(
      {fighter("Lucy Westenra", "Lucy", true), fighter("Quincey Morris", "Quincey", false)});
  for (const auto& [node, caller] : {std::pair{1, "Lucy Westenra"}, {2, "Quincey Morris"}}) {
    dir.seat_caller(node, caller);
    std::vector<std::string> config = {"BBSDir bbs" + std::to_string(node),
                                       "SystemName The Rainy City"};
    if (news_on) config.push_back("News On");
    dir.write_config(node, config);
  }

  StdioDoor quincey(dir, e2e::at_time("@2025-12-22 21:00:00", e2e::with_args({"-N2"})));
  EXPECT_TRUE(e2e::enter_main_menu(quincey));
  quincey.type("F");
  EXPECT_TRUE(quincey.wait_for_output("Who do you want to follow?: "));
  quincey.type("Lucy\r");
  EXPECT_TRUE(quincey.wait_for_output("(Y/N) "));
  quincey.type("Y");
  EXPECT_TRUE(quincey.wait_for_output("[Attack] "));
  quincey.type("A");
  EXPECT_TRUE(quincey.wait_for_output("You survive and gain 50 experience."));
  EXPECT_TRUE(quincey.wait_for_output("More..."));
  quincey.type(" ");
  EXPECT_TRUE(quincey.wait_for_output("]> "));
  quincey.type("QY");
  EXPECT_TRUE(e2e::return_to_bbs(quincey));
  EXPECT_EQ(quincey.wait_exit(), 0);

  StdioDoor lucy(dir, e2e::at_time("@2025-12-22 23:00:00", e2e::with_args({"-N1"})));
  EXPECT_TRUE(e2e::reach_title_menu(lucy));
  lucy.type("E");
  EXPECT_TRUE(lucy.wait_for_output("While you were away, Quincey attacked you!"));
  EXPECT_TRUE(lucy.wait_for_output("More..."));
  lucy.type(" ");
  if (news_on) {
    EXPECT_TRUE(lucy.wait_for_output("While you were away..."));
    EXPECT_TRUE(lucy.wait_for_output("More..."));
    lucy.type(" ");
  }
  EXPECT_TRUE(lucy.wait_for_output("]> "));
  lucy.type("QY");
  EXPECT_TRUE(e2e::return_to_bbs(lucy));
  EXPECT_EQ(lucy.wait_exit(), 0);
  night.lucy = lucy.raw_output();
  night.news = dir.exists("NOCTRA.NWS") ? dir.read("NOCTRA.NWS") : "none";
  return night;
}

TEST(NewsEndToEnd, TheOneAttackedWhileAwayIsToldWhoAndHowItWentBeforeTheMainMenu) {
  const Night with = play_night(true);
  ASSERT_FALSE(::testing::Test::HasFailure()) << with.lucy;

  // The news line names both, and how it went.
  const std::string told = "|fight|Quincey|hunter|Lucy|won|absent|50|70";
  const auto at = with.news.find(told + "\n");
  ASSERT_NE(at, std::string::npos) << with.news;
  ASSERT_GE(at, 19u);
  const auto fight = parse_news_line(with.news.substr(at - 19, 19 + told.size()));
  ASSERT_TRUE(fight.has_value());
  EXPECT_THAT(with.news, HasSubstr("|visit|Lucy\n"));

  // Her screen: the old notice, then the news of it in the second person, then the menu.
  const std::string shown = strip_codes(with.lucy);
  const auto notice = shown.find("While you were away, Quincey attacked you!");
  const auto news = shown.find("While you were away...\n\r\n\r");
  const auto menu = shown.find(" moves left ][ ");
  ASSERT_NE(news, std::string::npos) << shown;
  EXPECT_LT(notice, news);
  EXPECT_LT(news, menu);
  const std::vector<std::string> lines =
      wrap_words(news_text(*fight, make_player("", "").language_level, NewsReader::Target), 69);
  EXPECT_EQ(shown.substr(news + 26, 8), "Mon 21:0") << shown;  // when it happened
  EXPECT_EQ(shown.substr(news + 36, lines[0].size()), lines[0]) << shown;
  EXPECT_THAT(shown.substr(news, menu - news), HasSubstr("Quincey"));

  // The same night without News On: no news file, and her entry is the one above with
  // the news screen taken out, byte for byte.
  const Night without = play_night(false);
  EXPECT_EQ(without.news, "none");
  const std::string a = without.lucy.substr(0, without.lucy.find(" moves left ][ "));
  const std::string b = with.lucy.substr(0, with.lucy.find(" moves left ][ "));
  ASSERT_GT(b.size(), a.size());
  std::size_t same = 0;
  while (same < a.size() && a[same] == b[same]) ++same;
  const std::size_t tail = a.size() - same;
  EXPECT_EQ(b.substr(b.size() - tail), a.substr(same)) << "only one stretch of bytes added";
  const std::string added = strip_codes(b.substr(same, b.size() - same - tail));
  EXPECT_THAT(added, HasSubstr("While you were away...\n\r\n\rMon 21:0"));
  EXPECT_THAT(added, HasSubstr("[ More... ]"));
  EXPECT_EQ(added.find("attacked you!"), std::string::npos);
}

}  // namespace
