#include "league/standings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/league_support.h"
#include "support/make_player.h"

namespace league {
namespace {

constexpr std::time_t kNow = 1766361600;

LeagueState with_board_b(std::vector<LeagueEntry> entries) {
  LeagueState s;
  s.boards.push_back(
      {kLeagueBoardB, "Board <B> & `bright red`Co@X41", 3, kNow, std::move(entries)});
  return s;
}

std::vector<PlayerRecord> own_players() {
  PlayerRecord helsing = make_player("A", "Van Helsing");
  helsing.experience = 300;
  PlayerRecord drac = make_player("B", "Dracula", true);
  drac.experience = 2000;
  PlayerRecord gone = make_player("C", "Ghost");
  std::memcpy(gone.bbs_name, kDeletedMark.data(), kDeletedMark.size());
  return {helsing, drac, gone};
}

TEST(LeagueStandings, RanksEveryBoardsCharactersByExperienceAndCountsEachBoard) {
  const auto table = league_table(league_board('a', "/x"), own_players(),
                                  with_board_b({{"Mina", false, false, 4, 1000},
                                                {"Lucy", true, true, 2, 300},
                                                {"Renfield", true, false, 1, 5}}),
                                  kNow, 4);
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.rows[0].entry.handle, "Dracula");
  EXPECT_EQ(table.rows[1].entry.handle, "Mina");
  EXPECT_EQ(table.rows[2].entry.handle, "Van Helsing");  // before Lucy: this board first
  EXPECT_EQ(table.rows[3].entry.handle, "Lucy");
  EXPECT_EQ(table.rows[3].rank, 4);
  ASSERT_EQ(table.boards.size(), 2u);
  EXPECT_EQ(table.boards[0].board, "Board A");
  EXPECT_EQ(table.boards[0].hunters, 1);  // the deleted Ghost is not counted
  EXPECT_EQ(table.boards[0].vampires, 1);
  EXPECT_EQ(table.boards[1].hunters, 1);
  EXPECT_EQ(table.boards[1].vampires, 2);
  EXPECT_EQ(table.boards[1].address, "2:250/2");

  const std::string asc = league_asc(table);
  EXPECT_NE(asc.find("     1 Dracula                   Board A            Vampire     1   2000"),
            std::string::npos)
      << asc;
  EXPECT_NE(asc.find("Lucy                      Board <B> & 'brigh Vampire"), std::string::npos)
      << asc;
  EXPECT_EQ(asc.find('\x1b'), std::string::npos);
  EXPECT_NE(league_ans(table).find("\x1b["), std::string::npos);
}

TEST(LeagueStandings, HandlesAndBoardNamesAreTextNeverMarkup) {
  const auto table =
      league_table(league_board('a', "/x"), {},
                   with_board_b({{"`red`<script>@X1F|07", false, false, 1, 9}}), kNow, 10);
  for (const std::string& bulletin : {league_ans(table), league_asc(table)}) {
    EXPECT_NE(bulletin.find("'red'<script>*X1F!07"), std::string::npos) << bulletin;
    EXPECT_NE(bulletin.find("Board <B> & 'bright red'Co*X41"), std::string::npos) << bulletin;
    EXPECT_EQ(bulletin.find('`'), std::string::npos);
    EXPECT_EQ(bulletin.find('@'), std::string::npos);
  }
  const std::string html = league_html_section(table).body;
  EXPECT_NE(html.find("<td>`red`&lt;script&gt;@X1F|07<span class=\"board\">Board &lt;B&gt; "
                      "&amp; `bright red`Co@X41</span></td>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<td>Board &lt;B&gt; &amp; `bright red`Co@X41</td>"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(bulletin_text("a\x1b[2Jb\x07\xff"), "a?[2Jb??");
}

}  // namespace
}  // namespace league
