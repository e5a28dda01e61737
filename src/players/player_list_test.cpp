/*
 * Runs list_players on player files that the tests write, and checks what reaches the caller: its
 * text, its separate writes or the cells of its screen. Keys are queued with types before the
 * call, since each page prompt waits for one. Records from ranked are already in list order, so a
 * test can work out which handle falls on which screen; other tests swap or scatter the experience
 * to exercise the sorting. Expected rows repeat the spacing of the list's printf formats, so a
 * changed column width shows up here.
 */
#include "players/player_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "players/presence.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

constexpr const char* kMore = "[ More... ]";
constexpr const char* kHeader = "Name                      Sex  Lvl  Exp. Points\n\r";

// Three digits give all the handles used here the same length, so a search for one cannot match
// the start of another. The buffer holds P, the longest int and the NUL.
std::string handle_of(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "P%03d", i);
  return name;
}

// n players, the best first in the file too, so the list order is P000, P001, ...
std::vector<PlayerRecord> ranked(int n) {
  // Experience falls by one per player, so no two tie, and it keeps five digits at the sizes used
  // here, which the spacing of the expected rows relies on.
  std::vector<PlayerRecord> records;
  for (int i = 0; i < n; ++i) {
    PlayerRecord r = make_player("bbs" + std::to_string(i), handle_of(i));
    r.experience = static_cast<int16_t>(30000 - i);
    records.push_back(r);
  }
  return records;
}

// Twenty keys are more than the longest list here needs: 42 players stop at three prompts.
std::string listed(TestGame& t, int players) {
  t.write_players(ranked(players));
  t.types(std::string(20, ' '));
  list_players(t.game);
  return t.text();
}

TEST(PlayerList, ScreensOfTwentyOneThenTwenty) {
  struct Case {
    int players;
    int more_prompts;
    std::vector<int> first_on_new_screen;  // entries that open a screen after a More
  };
  // The sizes lie on both sides of a screen's end. With 21 the full screen is also the last, so
  // only the closing prompt comes; 22 puts one entry on a second screen. With 42 the prompts
  // follow entries 21, 41 and 42.
  const Case cases[] = {
      {0, 1, {}}, {21, 1, {}}, {22, 2, {21}}, {41, 2, {21}}, {42, 3, {21, 41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.players);
    TestGame t;
    const std::string text = listed(t, c.players);
    EXPECT_EQ(count_of(text, kMore), c.more_prompts) << text;
    // One header is printed at the start and one after each prompt but the last, so the two counts
    // agree.
    EXPECT_EQ(count_of(text, kHeader), c.more_prompts);
    for (int entry : c.first_on_new_screen) {
      // The whole row before the break, directly followed by the prompt. For entry 21 that is P020
      // with 29980 points.
      const std::string line = handle_of(entry - 1) + "  M     1       " +
                               std::to_string(30000 - (entry - 1)) + "  \n\r";
      EXPECT_NE(text.find(line + kMore), std::string::npos) << "More after " << entry;
      // The new screen's first row follows the dashes at once: a four-letter handle in a 25-wide
      // column has 21 spaces before it.
      EXPECT_NE(text.find(std::string("-\n\r") + "                     " + handle_of(entry)),
                std::string::npos);
    }
    // With no entries the loop does not run, and the closing prompt follows the header directly.
    if (c.players == 0) {
      EXPECT_NE(
          text.find("-----------------------------------------------\n\r" + std::string(kMore)),
          std::string::npos);
    }
  }
}

TEST(PlayerList, EveryPlayerBestFirstBeyondAHundred) {
  TestGame t;
  std::vector<PlayerRecord> records = ranked(150);
  // P000 now lies in slot 149 and P149 in slot 0, so the first screen is right only if its partial
  // sort looks through the whole file.
  std::swap(records[0], records[149]);  // the best player is the last record
  t.write_players(records);
  t.types(std::string(10, ' '));
  list_players(t.game);
  const std::string text = t.text();
  EXPECT_LT(text.find(handle_of(0)), text.find(handle_of(1)));
  EXPECT_LT(text.find(handle_of(148)), text.find(handle_of(149)));
  // A missing handle gives npos, the largest size_t, which would satisfy the comparison above.
  EXPECT_NE(text.find(handle_of(149)), std::string::npos);
}

TEST(PlayerList, EveryScreenRanksBestFirstAndEqualsInFileOrder) {
  TestGame t;
  std::vector<PlayerRecord> records;
  std::vector<int> expected;  // slots, as the list must show them
  for (int slot = 0; slot < 130; ++slot) {
    PlayerRecord r = make_player("bbs", handle_of(slot));
    // Slots 0, 1, 2, 3 get 0, 4, 8, 1. The 130 players share eleven values, so ties run across
    // screen ends; the top value, 10, belongs to slots 8, 19, 30 and so on.
    r.experience = static_cast<int16_t>((slot * 37) % 11);  // many alike, scattered
    records.push_back(r);
    expected.push_back(slot);
  }
  // The stable sort leaves equals in slot order, the tie rule that ranks_before applies by
  // comparing slots.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](int a, int b) { return records[a].experience > records[b].experience; });
  t.write_players(records);
  t.types(std::string(10, ' '));
  list_players(t.game);
  const std::string text = t.text();
  std::size_t at = 0;
  for (int slot : expected) {
    // Each search starts at the previous match, so a handle listed too early is not found.
    const std::size_t next = text.find(" " + handle_of(slot) + "  M", at);
    ASSERT_NE(next, std::string::npos) << handle_of(slot) << " missing or out of order";
    at = next;
  }
}

TEST(PlayerList, EachScreenGoesToTheCallerInOneWrite) {
  auto line = std::make_unique<WriteWatchingLine>();
  // The object stays where it is when the pointer is moved, so watch still refers to it after line
  // is given away.
  WriteWatchingLine& watch = *line;
  TestGame t(std::move(line));
  t.write_players(ranked(45));
  t.types(std::string(3, ' '));
  // Drops whatever was written during setup, so that the count covers list_players alone.
  watch.writes.clear();
  list_players(t.game);
  // Three screens, each ending at its prompt; then the line after the last prompt.
  ASSERT_EQ(watch.writes.size(), 4u);
  for (int screen = 0; screen < 3; ++screen) {
    const std::string text = strip_codes(watch.writes[screen]);
    EXPECT_EQ(count_of(text, kHeader), 1) << screen;
    EXPECT_TRUE(text.ends_with(kMore)) << text;
  }
}

TEST(PlayerList, ColoursByPathAndFallenDark) {
  struct Case {
    bool vampire;
    int16_t hit_points;
    uint8_t attribute;
  };
  // Only exactly zero hit points darken a row, whichever the path; at -5 the vampire's bright red
  // stays.
  const Case cases[] = {
      {true, 10, 12}, {false, 10, 7 | 8}, {true, 0, 8}, {false, 0, 8}, {true, -5, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.vampire << " " << c.hit_points);
    TestGame t;
    PlayerRecord r = make_player("x", "Shown", c.vampire);
    r.hit_points = c.hit_points;
    t.write_players({r});
    t.types(" ");
    list_players(t.game);
    const std::string row = t.screen().row_text(3);
    ASSERT_NE(row.find("Shown"), std::string::npos) << row;
    // Five letters right-aligned in 25 columns start at column 20, counted from 0, so this is the
    // S of the handle.
    EXPECT_EQ(t.screen().at(3, 20).attr, c.attribute);
  }
}

TEST(PlayerList, ShowsTheNodeOfPlayersInTheGame) {
  TestGame t;
  t.write_players(ranked(3));
  FileClaim in_game;
  ASSERT_EQ(in_game.claim(t.path("NODE0004.DAT")), FileClaim::Outcome::Claimed);
  ASSERT_TRUE(in_game.write("1"));
  FileClaim at_title;  // at the title menu: no slot yet
  ASSERT_EQ(at_title.claim(t.path("NODE0002.DAT")), FileClaim::Outcome::Claimed);
  t.write_file("NODE0006.DAT", "2");  // left by a door that died: nobody plays there
  t.types(" ");
  list_players(t.game);
  const std::string text = t.text();
  EXPECT_NE(text.find(handle_of(1) + "  M     1       29999  On Node 4\n\r"), std::string::npos)
      << text;
  // Node 2 holds its file but names no slot, and node 6 names slot 2 but its file is not held, so
  // neither may appear.
  EXPECT_EQ(count_of(text, "On Node"), 1);
}

TEST(PlayerList, MissingFile) {
  TestGame t;
  // No key is queued: this path returns before any page prompt.
  list_players(t.game);
  EXPECT_NE(t.text().find("Player Data File Not Found.\n\r(E)nter the game and you will be the "
                          "first player.\n\r"),
            std::string::npos);
  EXPECT_EQ(count_of(t.text(), kMore), 0);
  EXPECT_FALSE(lock_present(t));
}

TEST(PlayerList, TheSexByteTakesOnlyItsOwnPlace) {
  // A NUL ends the text it is printed in: the level and points still follow.
  struct Case {
    char sex;
    const char* line;
  };
  // For the NUL only the first space of the sex column is printed, leaving four spaces between the
  // handle and the level.
  const Case cases[] = {
      {'F', " P000  F     1       30000  \n\r"},
      {'\0', " P000    1       30000  \n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sex));
    TestGame t;
    std::vector<PlayerRecord> records = ranked(1);
    records[0].sex = c.sex;
    t.write_players(records);
    t.types(" ");
    list_players(t.game);
    EXPECT_NE(t.text().find(c.line), std::string::npos) << t.text();
  }
}

TEST(PlayerList, HandlesShowTheirMarkupAsTyped) {
  TestGame t;
  t.write_players({make_player("bbs", "Ra`bright redzor@X4F")});
  t.types(" ");
  list_players(t.game);
  // The handle's twenty characters leave five spaces of padding, so the markup counts as plain
  // text in the column width too.
  EXPECT_NE(t.text().find("     Ra`bright redzor@X4F  "), std::string::npos) << t.text();
}

}  // namespace
