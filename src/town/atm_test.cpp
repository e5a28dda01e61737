/*
 * Plays visits to the ATM from strings of keys and checks the texts sent, the balances in memory
 * and the balances stored. Each Atm sets up a fresh game with the caller at slot 0, and each key
 * string ends in Q because visit_atm loops until the menu gets it. Tables of cases cover deposits,
 * withdrawals and transfers. The last two tests put another connection on the door, one that
 * rewrites the player file while the amount is being asked, so the transfer meets records that
 * changed after the search.
 */
#include "town/atm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "players/player_file.h"
#include "support/players_support.h"
#include "support/town_support.h"

namespace {

// The highest balance fits_money accepts; a sum one dollar above it is refused.
constexpr int32_t kMaxMoney = std::numeric_limits<int32_t>::max();

// The third argument of make_player stays out here, which makes the caller a hunter: Carmilla can
// then receive money, while Harker is refused as one of the caller's own kind.
PlayerRecord hunter_with(int32_t on_hand, int32_t bank) {
  PlayerRecord me = make_player("Caller", "Van Helsing");
  me.on_hand = on_hand;
  me.bank = bank;
  return me;
}

// Carmilla (a vampire), Harker (a hunter) and Lucy (a fallen vampire).
std::vector<PlayerRecord> the_others(int32_t carmilla_bank) {
  PlayerRecord carmilla = make_player("Carmilla Karnstein", "Carmilla", true);
  carmilla.bank = carmilla_bank;
  PlayerRecord lucy = make_player("Lucy Westenra", "Lucy", true);
  // Without hit points Lucy is refused by the search although she is on the other path.
  lucy.hit_points = 0;
  // The order fixes the slots the tests read: Carmilla 1, Harker 2, Lucy 3.
  return {carmilla, make_player("Jonathan Harker", "Harker"), lucy};
}

// A hunter at slot 0 before the others.
struct Atm : TownCaller {
  Atm(int32_t on_hand, int32_t bank, int32_t carmilla_bank = 100)
      : TownCaller(hunter_with(on_hand, bank), the_others(carmilla_bank)) {}
  void visit(const std::string& keys) { TownCaller::visit(visit_atm, keys); }
};

// One entry for each printf in choose, in the same order and with the colour codes kept, so a
// changed code or a split text fails the comparison.
std::vector<std::string> menu(const std::string& on_hand, const std::string& bank) {
  const std::string purses = "`bright cyan`You have `bright white`$" + on_hand +
                             "`bright cyan` on hand and `bright white`$" + bank +
                             "`bright cyan` in the bank.\n\r";
  return {
      "\n\r\n\r`cyan`On the small monochrome amber screen, you see the following menu"
      "\n\r\n\r`yellow`",
      "   D) Deposit Money\n\r",
      "   W) Withdraw Money\n\r",
      "   T) Transfer Money to another Player\n\r",
      "   Q) None of the above\n\r\n\r",
      purses,
      "Which do you choose? "};
}

void then(std::vector<std::string>& texts, const std::vector<std::string>& more) {
  texts.insert(texts.end(), more.begin(), more.end());
}

TEST(Atm, ScreensAreSentAsWritten) {
  Atm atm(1, 40);
  // 2 is above the $1 on hand and 41 above the $40 in the bank, so both are refused and all three
  // menus show the same balances.
  atm.visit("D2\rW41\rQ");
  std::vector<std::string> expected = {
      "   `grey`You normally feel uncomfortable using ATM machines, but since they are\n\r",
      "now putting them inside convenience stores like this one, you feel safer.\n\r",
      "Just the same, you peer around you before you enter your PIN code."};
  then(expected, menu("1", "40"));
  // The typed amount is echoed between the question and the refusal, so it has its own entry.
  then(expected, {"\n\r\n\r`gray`How much do you want to deposit? `bright white`(1 for all) "
                  "`yellow`",
                  "2\r\n", "\n\r\n\r`bright red`Sorry, but you only have $1 on hand.`grey`"});
  then(expected, menu("1", "40"));
  then(expected, {"\n\r\n\r`gray`How much do you want to withdraw? `bright white`(1 for all) "
                  "`yellow`",
                  "41\r\n", "\n\r\n\r`bright red`Sorry, but you only have $40 in the bank.`grey`"});
  then(expected, menu("1", "40"));
  EXPECT_EQ(atm.t.output(), sent_after_clear(expected));
}

TEST(Atm, DepositsAndWithdrawals) {
  struct Case {
    const char* what;
    int32_t on_hand, bank;
    const char* keys;
    int32_t on_hand_after, bank_after;
    const char* refusal;  // nullptr: none
  };
  const char* kOnlyHave0 = "Sorry, but you only have $0 on hand.";
  const char* kBankHas40 = "Sorry, but you only have $40 in the bank.";
  const char* kCannotCount = "The machine beeps: that sum is more than it can count.";
  // Typing 1 with an empty purse is refused because 1 > 0 is tested before 1 is read as "all"; the
  // amount moved is then 0. 4294967297 stays a 64-bit value above 250 and moves nothing, where 32
  // bits would make it 1 and move the whole purse. With $10 on hand and a bank 5 below the limit,
  // the sum is 5 too high and both purses stay as they were.
  const Case cases[] = {
      {"1 deposits all", 250, 40, "D1\r", 0, 290, nullptr},
      {"1 with nothing on hand", 0, 40, "D1\r", 0, 40, kOnlyHave0},
      {"2 with $1", 1, 40, "D2\r", 1, 40, "Sorry, but you only have $1 on hand."},
      {"1 with $1", 1, 40, "D1\r", 0, 41, nullptr},
      {"0", 250, 40, "D0\r", 250, 40, nullptr},
      {"an empty answer", 250, 40, "D\r", 250, 40, nullptr},
      {"part of the purse", 250, 40, "D100\r", 150, 140, nullptr},
      {"the whole purse typed", 250, 40, "D250\r", 0, 290, nullptr},
      {"ten digits", 250, 40, "D9999999999\r", 250, 40, "Sorry, but you only have $250 on hand."},
      {"2^32 + 1, which 32 bits read as 1", 250, 40, "D4294967297\r", 250, 40,
       "Sorry, but you only have $250 on hand."},
      {"a bank that cannot hold it", 10, kMaxMoney - 5, "D1\r", 10, kMaxMoney - 5, kCannotCount},
      {"withdraw the whole bank", 20, 40, "W40\r", 60, 0, nullptr},
      {"withdraw 1", 20, 40, "W1\r", 60, 0, nullptr},
      {"withdraw more than the bank", 20, 40, "W41\r", 20, 40, kBankHas40},
      {"withdraw into a full purse", kMaxMoney, 40, "W1\r", kMaxMoney, 40, kCannotCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Atm atm(c.on_hand, c.bank);
    atm.visit(std::string(c.keys) + "Q");
    EXPECT_EQ(atm.t.game.current.on_hand, c.on_hand_after);
    EXPECT_EQ(atm.t.game.current.bank, c.bank_after);
    EXPECT_TRUE(atm.saved()) << "saved after every choice, also when nothing moved";
    // The stored record is compared as well as the one in memory, since the visit must leave both
    // alike.
    EXPECT_EQ(atm.t.record(0).on_hand, c.on_hand_after);
    EXPECT_EQ(atm.t.record(0).bank, c.bank_after);
    if (c.refusal) {
      // Exactly one, so a refusal that is printed twice fails too.
      EXPECT_EQ(count_of(atm.t.text(), c.refusal), 1) << atm.t.text();
    } else {
      EXPECT_FALSE(atm.shown("Sorry") || atm.shown("beeps")) << atm.t.text();
    }
    // Once before the choice and once after it: neither a refusal nor a move ends the visit.
    EXPECT_EQ(count_of(atm.t.text(), "Which do you choose? "), 2) << "the menu again";
  }
}

TEST(Atm, Transfers) {
  struct Case {
    const char* what;
    const char* keys;
    int32_t my_bank, carmilla_bank;
    const char* line;  // a line the caller sees
    bool asked_amount;
  };
  // The keys are T, part of a name, Y or N to the player found, then the amount. Here 1 means one
  // dollar, not all: 40 and 100 become 39 and 101. The whole bank passes because 40 > 40 is false.
  // Where the search refuses the player, a space stands in place of an amount.
  const Case cases[] = {
      {"exactly $1", "TCarm\rY1\r", 39, 101, nullptr, true},
      {"the whole bank", "Tcarmilla\rY40\r", 0, 140, nullptr, true},
      {"more than the bank", "TCarm\rY41\r", 40, 100, "Sorry, but you only have $40 in the bank.",
       true},
      {"ten digits", "TCarm\rY9999999999\r", 40, 100, "Sorry, but you only have $40 in the bank.",
       true},
      {"nothing", "TCarm\rY0\r", 40, 100, nullptr, true},
      {"an empty answer", "TCarm\rY\r", 40, 100, nullptr, true},
      {"own handle", "Tvan\rY ", 40, 100, "Having difficulty accepting who you are, mate?", false},
      {"own path", "THark\rY ", 40, 100, "I wouldn't recommend going after one of your own kind.",
       false},
      {"no hit points", "TLucy\rY ", 40, 100,
       "They aren't in any shape right now to accept your challenge.", false},
      {"declined", "TCarm\rN ", 40, 100, "Sorry, can't find Carm...", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Atm atm(20, 40);
    atm.visit(std::string(c.keys) + "Q");
    EXPECT_EQ(atm.t.game.current.bank, c.my_bank);
    EXPECT_EQ(atm.t.record(0).bank, c.my_bank);
    EXPECT_EQ(atm.t.record(1).bank, c.carmilla_bank);
    // The $120 is what make_player gives, as the_others sets no bank for her.
    EXPECT_EQ(atm.t.record(3).bank, 120) << "Lucy";
    EXPECT_EQ(atm.saved(), c.my_bank != 40) << "saved only when money moved";
    EXPECT_TRUE(atm.shown("Who do you want to transfer money to?: "));
    // The amount is asked only after find_other_player has accepted a player, so a refused search
    // must not reach this question.
    EXPECT_EQ(atm.shown("How much do you want to transfer from your bank? "), c.asked_amount);
    if (c.line) {
      EXPECT_TRUE(atm.shown(c.line)) << atm.t.text();
    }
    EXPECT_EQ(count_of(atm.t.text(), "Which do you choose? "), 2);
  }
}

// Another node (or the sysop's tool) writes the records while this caller types the
// amount: the caller's at slot 0, Carmilla's at slot 1.
struct Meanwhile {
  // The change runs when the amount question appears: after the search has read the receiver,
  // before the transfer is stored. The lambda holds atm by reference, so atm must outlive the
  // visit, and change by copy.
  Meanwhile(Atm& atm, std::function<void(std::vector<PlayerRecord>&)> change) {
    auto line = std::make_unique<MeanwhileLine>(
        [&atm, change] {
          // All records are read and written back, so those that change leaves alone keep their
          // stored values.
          std::vector<PlayerRecord> players = atm.t.players();
          change(players);
          atm.t.write_players(players);
        },
        "How much do you want to transfer from your bank? ");
    // The pointer is taken before the move, because afterwards the door owns the line and the
    // local one is empty.
    caller = line.get();
    atm.t.door.use_connection(std::move(line));
  }
  // Not owned: the tests type keys and read the sent text through it while the door holds the
  // connection.
  MeanwhileLine* caller;
};

TEST(Atm, TransferAddsToTheReceiverAsStoredAtThatMoment) {
  Atm atm(20, 40);
  Meanwhile elsewhere(atm, [](std::vector<PlayerRecord>& players) {
    players[1].bank = 300;
    // A field the transfer has no business with; it would fall back to its old value if the record
    // read by the search were stored again.
    players[1].experience = 999;
  });
  elsewhere.caller->type("TCarm\rY5\rQ");
  visit_atm(atm.t.game);
  // 300 + 5, not the 100 seen by the search + 5.
  EXPECT_EQ(atm.t.record(1).bank, 305);
  EXPECT_EQ(atm.t.record(1).experience, 999) << "the search's copy is not written back";
  EXPECT_EQ(atm.t.record(0).bank, 35);
}

TEST(Atm, TransferThatCannotArriveTakesNothing) {
  struct Case {
    const char* what;
    std::function<void(std::vector<PlayerRecord>&)> meanwhile;
    const char* line;
    int32_t carmilla_bank;  // as the other node left it
    int32_t my_bank = 40;   // as stored, and as this node knows it afterwards
  };
  // The $5 passes the first check in transfer against the $40 in memory, so each refusal comes
  // from transfer_to_other_bank. In the last case the stored bank is 3: the caller reads $3, and
  // memory holds 3 from then on.
  const Case cases[] = {
      {"deleted meanwhile",
       [](std::vector<PlayerRecord>& p) { set_text(p[1].bbs_name, kDeletedMark); },
       "The machine beeps: that account has just been closed.", 100},
      {"a bank that cannot hold it", [](std::vector<PlayerRecord>& p) { p[1].bank = kMaxMoney; },
       "The machine beeps: that sum is more than it can count.", kMaxMoney},
      {"the caller's own bank lowered by the sysop",
       [](std::vector<PlayerRecord>& p) { p[0].bank = 3; },
       "Sorry, but you only have $3 in the bank.", 100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Atm atm(20, 40);
    Meanwhile elsewhere(atm, c.meanwhile);
    elsewhere.caller->type("TCarm\rY5\rQ");
    visit_atm(atm.t.game);
    // The refusals start with a colour code, so the codes are stripped before the search for the
    // plain line.
    EXPECT_NE(strip_codes(elsewhere.caller->sent()).find(c.line), std::string::npos);
    EXPECT_EQ(atm.t.game.current.bank, c.my_bank);
    EXPECT_EQ(atm.t.record(0).bank, c.my_bank);
    // Carmilla's bank must be just as the other node left it, at the limit in the second case,
    // with no part of the $5 added.
    EXPECT_EQ(atm.t.record(1).bank, c.carmilla_bank);
    EXPECT_FALSE(atm.saved());
  }
}

}  // namespace
