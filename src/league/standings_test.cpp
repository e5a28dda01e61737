/*
 * Checks how league_table merges a board's own player records with the stored standings of the
 * other boards, and how that table reads as ANSI, plain text and HTML. The helpers build the two
 * inputs: a LeagueState holding one remote board, and records standing in for the local player
 * file. Rows are checked for order and cut, board counts for completeness, and the bulletins for
 * exact columns and for the handling of odd names. The expected text depends on column widths, so
 * a change of layout shows up here first.
 */
#include "league/standings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "league/exchange.h"
#include "players/score_bulletin.h"
#include "support/league_support.h"
#include "support/make_player.h"

namespace league {
namespace {

// One fixed moment for live and stored boards alike, so that two tables built in the same test
// carry the same date and can be compared byte for byte.
constexpr std::time_t kNow = 1766361600;

// The default name mixes HTML specials, a backtick colour and an @X code, and its 30 characters
// are wider than the board column of the rows. Each output has to show it as text.
LeagueState with_board_b(std::vector<LeagueEntry> entries,
                         std::string name = "Board <B> & `bright red`Co@X41") {
  LeagueState s;
  s.boards.push_back({kLeagueBoardB, std::move(name), 3, kNow, std::move(entries)});
  return s;
}

PlayerRecord player(const char* handle, int16_t experience, bool vampire = false,
                    int16_t level = 1) {
  PlayerRecord r = make_player("Caller", handle, vampire);
  r.experience = experience;
  r.level = level;
  return r;
}

// One hunter, one vampire and one deleted record: enough to tell the counts apart and to catch a
// deleted character that slips in.
std::vector<PlayerRecord> own_players() {
  PlayerRecord gone = make_player("C", "Ghost");
  // Only the start of bbs_name is overwritten, and the handle stays readable. The mark alone must
  // keep Ghost out of the rows and the counts.
  std::memcpy(gone.bbs_name, kDeletedMark.data(), kDeletedMark.size());
  return {player("Van Helsing", 300), player("Dracula", 2000, true), gone};
}

// Five live characters compete for four rows, so Renfield with 5 experience drops out. He still
// counts as one of Board B's two vampires: the counts are taken over all characters, not over the
// rows shown.
TEST(LeagueStandings, RanksEveryBoardsCharactersByExperienceAndCountsEachBoard) {
  const auto table = league_table(league_board('a', "/x"), own_players(),
                                  with_board_b({{"Mina", false, false, 4, 1000},
                                                {"Lucy", true, true, 2, 300},
                                                {"Renfield", true, false, 1, 5}}),
                                  kNow, 4);
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.rows[0].entry.handle, "Dracula");
  EXPECT_EQ(table.rows[1].entry.handle, "Mina");
  EXPECT_EQ(table.rows[2].entry.handle, "Lucy");  // 300 as Van Helsing, but level 2
  EXPECT_EQ(table.rows[3].entry.handle, "Van Helsing");
  EXPECT_EQ(table.rows[3].rank, 4);
  ASSERT_EQ(table.boards.size(), 2u);
  EXPECT_EQ(table.boards[0].board, "Board A");
  EXPECT_EQ(table.boards[0].hunters, 1);  // the deleted Ghost is not counted
  EXPECT_EQ(table.boards[0].vampires, 1);
  EXPECT_EQ(table.boards[1].hunters, 1);
  EXPECT_EQ(table.boards[1].vampires, 2);
  EXPECT_EQ(table.boards[1].address, kLeagueBoardB);

  const std::string asc = league_asc(table);
  EXPECT_NE(asc.find("     1 Dracula                   Board A            Vampire     1   2000"),
            std::string::npos)
      << asc;
  // The board column of a row is 18 wide, so the long name keeps its first 17 characters and the
  // marker 0xAF. The list of boards shows the same name whole.
  EXPECT_NE(asc.find("Lucy                      Board <B> & `brig\xaf Vampire"), std::string::npos)
      << asc;
  EXPECT_NE(asc.find("Board <B> & `bright red`Co@X41           2:250/2"), std::string::npos) << asc;
  EXPECT_EQ(asc.find('\x1b'), std::string::npos);
  EXPECT_NE(league_ans(table).find("\x1b["), std::string::npos);
}

// Every board must rank alike, whichever board's own characters are read live.
TEST(LeagueStandings, EqualExperienceIsRankedByLevelThenBoardAddressThenHandleOnEveryBoard) {
  const std::vector<LeagueEntry> of_b = {{"Zed", false, false, 7, 5400},
                                         {"Abe", false, false, 7, 5400},
                                         {"Low", false, false, 6, 5400}};
  const std::vector<PlayerRecord> of_a = {player("Yul", 5400, false, 7),
                                          player("Max", 5400, true, 8)};
  // Max leads by level 8. Yul comes before Abe because Board A's address sorts before Board B's,
  // and the handle decides only between Abe and Zed on the same board. Low is last with level 6.
  const std::vector<std::string> expected = {"Max", "Yul", "Abe", "Zed", "Low"};

  const auto on_a =
      league_table(league_board('a', "/x"), of_a, with_board_b(of_b, "Board B"), kNow, 10);
  // The same five characters seen from the other side: A's records become stored entries through
  // live_entries, and B's entries become live records.
  LeagueState seen_by_b;
  seen_by_b.boards.push_back({kLeagueBoardA, "Board A", 3, kNow, live_entries(of_a)});
  std::vector<PlayerRecord> b_records;
  for (const LeagueEntry& e : of_b)
    b_records.push_back(player(e.handle.c_str(), 5400, false, e.level));
  const auto on_b = league_table(league_board('b', "/x"), b_records, seen_by_b, kNow, 10);
  for (const auto* table : {&on_a, &on_b}) {
    std::vector<std::string> order;
    for (const LeagueRow& row : table->rows) order.push_back(row.entry.handle);
    EXPECT_EQ(order, expected);
  }
  // Not just the order: the whole text must match, including the board list, whichever board
  // writes it.
  EXPECT_EQ(league_asc(on_a), league_asc(on_b));
}

TEST(LeagueStandings, AHandleLooksAsItDoesInTheScoreBulletins) {
  // A backtick, an at sign, a byte above 0x7F and an escape sequence that clears the screen. Only
  // the escape byte is replaced, by a question mark; the rest must survive as typed.
  const char* odd = "`@Ren\x82 \x1b[2J";
  PlayerRecord own = player(odd, 50);
  const auto table = league_table(league_board('a', "/x"), {own},
                                  with_board_b({{"Lucy", true, false, 1, 9}}), kNow, 10);
  const ScoreTable scores = score_table({own}, kNow, 10);
  ASSERT_EQ(scores.rows.size(), 1u);
  EXPECT_EQ(scores.rows[0].handle, "`@Ren\x82 ?[2J");
  const std::string shown = scores.rows[0].handle;
  EXPECT_NE(bulletin_ans(scores).find(shown), std::string::npos);
  for (const std::string& bulletin : {league_ans(table), league_asc(table)}) {
    EXPECT_NE(bulletin.find(shown), std::string::npos) << bulletin;
    EXPECT_EQ(bulletin.find("\x1b[2J"), std::string::npos);
  }
  const std::string html = league_html_section(table).body;
  const std::string score_html = bulletin_html(scores);
  const std::string as_html = "`@Ren\xc3\xa9 ?[2J";  // é as UTF-8, as the score table has it
  EXPECT_NE(score_html.find("<td>" + as_html + "</td>"), std::string::npos) << score_html;
  EXPECT_NE(html.find("<td>" + as_html + "<span class=\"board\">Board A</span></td>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<td>Board &lt;B&gt; &amp; `bright red`Co@X41</td>"), std::string::npos);
}

// Board C is in the state but not in the settings, so Lucy is not ranked. Board A has no
// characters and is still listed, which makes two boards.
TEST(LeagueStandings, OnlyTheBoardsOfTheSettingsAndOfTheirSeasonAreShown) {
  LeagueState s = with_board_b({{"Mina", false, false, 4, 1000}});
  s.boards.push_back({kLeagueBoardC, "Board C", 3, kNow, {{"Lucy", true, false, 1, 9}}});
  const auto table = league_table(league_board('a', "/x"), {}, s, kNow, 10);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].entry.handle, "Mina");
  EXPECT_EQ(table.boards.size(), 2u);
  // Only the settings move to another season while the state stays as it was, so Mina's standing
  // no longer counts.
  LeagueConfig next_season = league_board('a', "/x");
  next_season.season = 2;
  EXPECT_TRUE(league_table(next_season, {}, s, kNow, 10).rows.empty());
  EXPECT_EQ(fitted("Board", 5), "Board");
  // The marker takes the last column of the width, so a cut name keeps width - 1 characters; a
  // name of exactly the width is left whole.
  EXPECT_EQ(fitted("Boards", 5), "Boar\xaf");
}

}  // namespace
}  // namespace league
