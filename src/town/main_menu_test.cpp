/*
 * Drives main_menu with typed keys and checks its prompt, its move accounting and when it shows
 * the menu file. Menu sets up a caller, play runs the menu to a confirmed quit, and passes cuts
 * the output at the prompts so a test can look at what one key caused. The places behind the keys
 * are the real ones, so a key string must also hold the answers and pauses each place asks for.
 */
#include "town/main_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_game.h"
#include "town/menu_keys.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The two markers differ, so a count shows both how often a menu file was sent and which path's
// file it was.
constexpr const char* kHunterMenu = "<<HUNTER MENU>>";
constexpr const char* kVampireMenu = "<<VAMPIRE MENU>>";
// The pause is part of the text, so a match means the refusal was followed by its More prompt. The
// colour marks around Yawn in the menu's format string do not appear in text().
constexpr const char* kYawn = "Yawn, you are exhausted for today.\n\r[ More... ]";

// A caller at the main menu, with small menu files to count.
struct Menu {
  Menu() {
    t.write_file("MENU1.ASC", std::string(kHunterMenu) + "\r\n");
    t.write_file("MENU2.ASC", std::string(kVampireMenu) + "\r\n");
  }
  void enter(bool vampire, int16_t moves) {
    PlayerRecord p = make_player("Ann Caller", "Nightshade", vampire);
    p.moves = moves;
    // The same record goes into the player file at slot 0 and into game.current, so the stored and
    // the held character agree when the menu starts.
    t.write_players({p});
    t.game.current = p;
    t.game.current_slot = 0;
  }
  // Presses keys until the menu returns; the keys end with a confirmed quit.
  char play(const std::string& keys) {
    // main_menu loops until confirms_quit returns true, so keys without a final Q and Y would
    // leave it waiting for more input.
    t.types(keys);
    return main_menu(t.game);
  }
  // What the caller saw before the first prompt, then after each key up to the next.
  std::vector<std::string> passes() const {
    std::vector<std::string> parts;
    const std::string text = t.text();
    size_t from = 0;
    // "]> " ends each prompt, and the key's echo comes after it. Every part but the first
    // therefore starts with the echoed key, and a run with n prompts gives n + 1 parts.
    for (auto at = text.find("]> "); at != std::string::npos; at = text.find("]> ", from)) {
      parts.push_back(text.substr(from, at - from));
      from = at + 3;
    }
    parts.push_back(text.substr(from));
    return parts;
  }
  TestGame t;
};

TEST(MainMenu, KeySetsComeFromTheTable) {
  EXPECT_EQ(menu_key_set(false), "$HECNWFGLSTYPQXOK?");
  EXPECT_EQ(menu_key_set(true), "$HEWFYPQXOK?");
  // The paid keys are collected in table order, which is why W and F stand between N and G.
  std::string paid;
  for (const MenuKey& k : menu_keys()) {
    if (k.costs_move) paid.push_back(k.key);
  }
  EXPECT_EQ(paid, "CNWFGLST");
}

TEST(MainMenu, PromptShowsMovesMinutesAndThePathsKeys) {
  Menu m;
  m.enter(false, 17);
  m.t.door.session.minutes_left = 42;
  EXPECT_EQ(m.play("QY"), 'Y');
  EXPECT_THAT(m.t.text(), HasSubstr("<<HUNTER MENU>>\r\n[ 17 moves left ][ 42 mins left ]\n\r"
                                    "[$HECNWFGLSTYPQXOK?]> Q\n\r"
                                    "Are you sure you want to QUIT? (Y/N) Y\n\r\n\r"));

  Menu vampire_side;
  vampire_side.enter(true, 5);
  // Lower-case keys are accepted and echoed as capitals, as the Q in the expected text shows.
  vampire_side.play("qy");
  EXPECT_THAT(vampire_side.t.text(),
              HasSubstr("<<VAMPIRE MENU>>\r\n[ 5 moves left ][ 60 mins left ]\n\r"
                        "[$HEWFYPQXOK?]> Q\n\r"));
}

TEST(MainMenu, PaidKeysYawnWithoutMoves) {
  struct Case {
    bool vampire;
    int16_t moves;
    std::string keys;
  };
  // A count of -3 is refused just like 0, because run_place tests for moves <= 0, and a refused
  // key takes nothing off, so -3 stays -3.
  const Case cases[] = {{false, 0, "CNWFGLST"}, {false, -3, "CW"}, {true, 0, "WF"}};
  for (const Case& c : cases) {
    Menu m;
    m.enter(c.vampire, c.moves);
    std::string keys;
    for (char k : c.keys) keys += std::string(1, k) + " ";  // a key, then one for More
    m.play(keys + "QY");
    EXPECT_EQ(count_of(m.t.text(), kYawn), static_cast<int>(c.keys.size())) << c.keys;
    EXPECT_EQ(m.t.game.current.moves, c.moves) << c.keys;
  }
}

TEST(MainMenu, FreeKeysStillWorkWithoutMoves) {
  Menu m;
  m.enter(false, 0);
  // The space after Y and the one after E answer the pauses of those two screens.
  m.play("Y E QY");
  const std::string text = m.t.text();
  EXPECT_THAT(text, HasSubstr("       Name: Nightshade\n\r"));
  EXPECT_THAT(text, HasSubstr("Sorry, you need 2500 more experience to reach level 2.\n\r"));
  EXPECT_THAT(text, Not(HasSubstr("Yawn")));
}

TEST(MainMenu, EachPaidVisitCostsOneMoveWhenItReturns) {
  struct Case {
    char key;
    const char* inside;  // the keys that leave the place without buying anything
  };
  // The lumberyard sends a hunter without a crossbow away after a pause.
  const Case cases[] = {{'C', "N "}, {'N', "Q"}, {'G', "0"}, {'L', " "}, {'S', "Q"}, {'T', "Q"}};
  for (const Case& c : cases) {
    Menu m;
    // One move is enough to enter. run_place takes it off when the place returns, so the next
    // prompt shows 0.
    m.enter(false, 1);
    m.play(std::string(1, c.key) + c.inside + "QY");
    EXPECT_EQ(m.t.game.current.moves, 0) << c.key;
    EXPECT_FALSE(m.t.line->keys_left()) << c.key << ": the place took its keys";
    EXPECT_THAT(m.t.text(), Not(HasSubstr("Yawn"))) << c.key;
    EXPECT_THAT(m.t.text(), HasSubstr("[ 0 moves left ]")) << c.key;
  }
  Menu twice;
  twice.enter(false, 1);
  // C spends the single move, with N and a space to get out of the church. T then meets 0 moves
  // and yawns, the next space answers that pause, and the count does not go below 0.
  twice.play("CN T QY");
  EXPECT_EQ(count_of(twice.t.text(), kYawn), 1);
  EXPECT_EQ(twice.t.game.current.moves, 0);
}

TEST(MainMenu, FreeKeysCostNothing) {
  Menu m;
  m.enter(false, 3);
  m.play("$QH OX?\r\nXY E Ks QY");  // the ATM left at once; the hospital finds no wound
  EXPECT_EQ(m.t.game.current.moves, 3);
}

TEST(MainMenu, VampireCannotReachTheShopsOrTheChurch) {
  Menu m;
  m.enter(true, 5);
  // get_answer takes only keys of the vampire's set, so the shop and church letters, in either
  // case, are passed over without an echo or a new prompt.
  m.play("CNGLSTcnglstQY");
  const auto seen = m.passes();
  ASSERT_EQ(seen.size(), 2u) << "the ignored keys start no pass";
  EXPECT_EQ(seen[1].substr(0, 3), "Q\n\r");
  EXPECT_EQ(m.t.game.current.moves, 5);
}

TEST(MainMenu, ExpertModeShowsTheMenuOnlyOnRequest) {
  Menu m;
  m.enter(false, 5);
  // X on, CR, ?, LF (apart: CR LF is one Enter), the sheet, X off, ? (off: nothing),
  // quit refused, quit.
  m.play("X\r?\nY X?QNQY");
  const auto seen = m.passes();
  // The first count is the text before any key. X turns expert mode on (0), then CR, ? and LF each
  // send the file (1, 1, 1) and the sheet does not (0). After X turns it off, the next pass sends
  // the file itself (1). A ? then adds no second copy (1), the refused quit leads to a new pass
  // (1) and the confirmed one to none (0).
  const int expected[] = {1, 0, 1, 1, 1, 0, 1, 1, 1, 0};
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(count_of(seen[i], kHunterMenu), expected[i]) << "after key " << i << ": " << seen[i];
  }
  EXPECT_EQ(seen[1].substr(0, 3), "X\n\r");
  // The pressed key is echoed as it came, so Enter shows as its own CR or LF ahead of the usual
  // "\n\r".
  EXPECT_EQ(seen[2].substr(0, 3), "\r\n\r");
  EXPECT_EQ(seen[4].substr(0, 3), "\n\n\r");
  EXPECT_FALSE(m.t.game.expert_mode);
}

TEST(MainMenu, ExpertModeOutlivesTheMenu) {
  Menu m;
  m.enter(true, 5);
  m.play("XQY");
  m.t.clear_output();
  // expert_mode lives in Game, so this second run starts with it still on. Had it been reset, the
  // menu would show twice: once in the first pass and once in the pass after the ?.
  m.play("?QY");
  EXPECT_EQ(count_of(m.t.text(), kVampireMenu), 1) << "only the ? shows it";
}

TEST(MainMenu, RefusingToQuitStartsAFreshPass) {
  Menu m;
  m.enter(false, 5);
  // The lower-case n refuses the first quit, and the second Q is confirmed.
  EXPECT_EQ(m.play("QnQY"), 'Y');
  const auto seen = m.passes();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_THAT(seen[1], HasSubstr("Q\n\rAre you sure you want to QUIT? (Y/N) N\n\r\n\r"));
  EXPECT_EQ(count_of(seen[1], kHunterMenu), 1);
}

TEST(MainMenu, CharacterSheetIsNotAQuit) {
  Menu m;
  m.enter(false, 5);
  // Y opens the sheet at the menu prompt and means yes only inside the quit question, so a fresh
  // prompt must follow the sheet.
  EXPECT_EQ(m.play("Y QY"), 'Y');
  const auto seen = m.passes();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_THAT(seen[1], HasSubstr("       Name: Nightshade"));
  EXPECT_EQ(count_of(seen[1], kHunterMenu), 1);
  EXPECT_THAT(seen[1], Not(HasSubstr("QUIT")));
}

TEST(MainMenu, EndingInsideAPlaceLeavesWithoutCharging) {
  Menu m;
  m.enter(false, 4);
  // No confirmed quit is typed here: the scene ends the door, so main_menu does not return and run
  // reports exit code 0.
  m.t.types("Ke  ");
  EXPECT_EQ(m.t.run([&] { main_menu(m.t.game); }), std::optional<int>(0));
  EXPECT_EQ(m.t.game.current.moves, 4);
}

}  // namespace
