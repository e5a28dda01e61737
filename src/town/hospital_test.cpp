/*
 * Plays whole hospital visits from queued keys and checks the screen, the record in memory and the
 * record on file. Each test describes a Patient, builds a Hospital around it and visits once. The
 * table of treatments carries the rules on money and amounts, and the other tests cover the exact
 * wording, the healthy caller, the vampire and the line width.
 */
#include "town/hospital.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/town_support.h"

namespace {

struct Patient {
  int16_t level, hit_points, max_hit_points;
  int32_t on_hand;
  // Last and with a default, so that rows about ordinary callers can leave it out.
  bool vampire = false;
};

PlayerRecord patient_record(const Patient& p) {
  PlayerRecord me = make_player("Caller", "Van Helsing", p.vampire);
  me.level = p.level;
  me.hit_points = p.hit_points;
  me.max_hit_points = p.max_hit_points;
  me.on_hand = p.on_hand;
  return me;
}

struct Hospital : TownCaller {
  explicit Hospital(const Patient& p) : TownCaller(patient_record(p)) {}
  // This visit hides the base's, so the base's has to be named in full; a plain call with two
  // arguments would not compile.
  void visit(const std::string& keys) { TownCaller::visit(visit_hospital, keys); }
};

TEST(Hospital, PriceScreenAsWritten) {
  Hospital h({3, 20, 41, 100});
  // L answers the menu and the space answers the More prompt.
  h.visit("L ");
  // Raw output, colour codes included. 41 - 20 leaves 21 hit points to heal, and at level 3 they
  // cost 21 * 3 = $63.
  EXPECT_EQ(
      h.t.output(),
      sent_after_clear(
          {"`grey`   You make your way to the closest hospital.  Upon entering, a\n\r",
           "nurse in a rain-spotted white uniform hurries across the lobby to you.\n\r",
           "She stops short at the sight of your wounds and the blood soaking your coat.\n\r",
           "\"Still conscious?  You're luckier than most who come in off those streets,\"\n\r",
           "she says, reaching for a clipboard.  \"How much care do you want tonight?\"\n\r\n\r",
           "`cyan`The cost is `bright cyan`$3`cyan` per HP to heal\n\r",
           "You need to heal `bright cyan`21`cyan` HP.\n\r",
           "A full recovery will cost `bright cyan`$63`cyan`.\n\r",
           "You have `bright cyan`$100`cyan` on hand.\n\r\n\r", "E)nter amount to heal\n\r",
           "H)eal all possible\n\r", "L)eave the hospital\n\r\n\r", "What you you want to do? ",
           "`grey`The nurse looks disappointed as you leave.\n\r",
           "`blue`[`bright blue` More... `blue`]", "\n\r`white`"}));
  EXPECT_FALSE(h.saved());
}

TEST(Hospital, Treatments) {
  struct Case {
    const char* what;
    Patient patient;
    // The menu key, then for E the amount and Enter, and a space for the closing More prompt.
    const char* keys;
    int16_t hit_points_after;
    int32_t on_hand_after;
    const char* line;  // a line the caller sees
  };
  const char* kThanks = "You feel better and thank the Nurse, then you are on your way again.";
  const char* kDisappointed = "The nurse looks disappointed as you leave.";
  // Rows with 35 of 45 hit points have a need of 10. Ten nines at $13 come to 129999999987, far
  // beyond 32 bits, so that row is refused only if the cost is worked out in 64 bits.
  const Case cases[] = {
      {"level 0 pays $1", {0, 40, 45, 100}, "H ", 45, 95, "The cost is $1 per HP to heal"},
      {"an amount within the need", {2, 35, 45, 100}, "E4\r ", 39, 92, kThanks},
      {"50 costs more than on hand, though the need would not",
       {5, 35, 45, 100},
       "E50\r ",
       35,
       100,
       "Sorry, but you only have $100 on hand."},
      {"15 is cut to the need of 10",
       {5, 35, 45, 100},
       "E15\r ",
       45,
       50,
       "A little over zealous?  You only need to heal 10 HP.\n\r"
       "Luckily for you, she is an honest person and only charges you for that much."},
      {"ten digits at the top price",
       {13, 35, 45, 2000000000},
       "E9999999999\r ",
       35,
       2000000000,
       "Sorry, but you only have $2000000000 on hand."},
      {"0", {3, 35, 45, 100}, "E0\r ", 35, 100, kDisappointed},
      {"an empty answer", {3, 35, 45, 100}, "E\r ", 35, 100, kDisappointed},
      {"leaving", {3, 35, 45, 100}, "L ", 35, 100, kDisappointed},
      {"all possible with $7 at $3", {3, 35, 45, 7}, "H ", 37, 1, kThanks},
      {"all possible with less than one costs", {3, 35, 45, 2}, "H ", 35, 2, kThanks},
      {"all possible in debt", {3, 35, 45, -7}, "H ", 35, -7, kThanks},
      {"all possible, affordable", {3, -5, 45, 1000}, "H ", 45, 850, kThanks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hospital h(c.patient);
    h.visit(c.keys);
    EXPECT_EQ(h.t.game.current.hit_points, c.hit_points_after);
    EXPECT_EQ(h.t.game.current.on_hand, c.on_hand_after);
    EXPECT_TRUE(h.shown(c.line)) << h.t.text();
    // The thanks stand for a treatment, even one of no hit points: with $2 at $3 nothing is healed
    // or paid, yet the record is saved.
    EXPECT_EQ(h.saved(), h.shown(kThanks)) << "saved with every treatment, and only then";
    EXPECT_EQ(h.t.record(0).hit_points, c.hit_points_after);
    EXPECT_EQ(h.t.record(0).on_hand, c.on_hand_after);
    // Whichever way the visit goes, it pauses exactly once.
    EXPECT_EQ(count_of(h.t.text(), "More..."), 1);
  }
}

TEST(Hospital, HealthyCallerIsTurnedAwayBeforeAnyPrice) {
  // 45 is a need of 0 and 50 a need of -5; both count as healthy.
  for (int16_t hit_points : {45, 50}) {
    Hospital h({3, hit_points, 45, 100});
    h.visit(" ");
    EXPECT_EQ(h.t.text(),
              "\fYou are healthy and see no need in visiting the hospital.\n\r\n\r[ More... ]\n\r");
    EXPECT_EQ(h.t.game.current.on_hand, 100);
    EXPECT_FALSE(h.saved());
  }
}

TEST(Hospital, VampireIsTakenToTheBloodbankOnTheSameTerms) {
  // The same figures as the $7 row of the table: 2 hit points for $6, so 37 and $1 are left.
  Hospital h({3, 35, 45, 7, true});
  h.visit("H ");
  EXPECT_TRUE(h.shown("bloodbank"));
  EXPECT_TRUE(h.shown("re-stocking fee"));
  EXPECT_FALSE(h.shown("blood soaking your coat"));
  EXPECT_EQ(h.t.game.current.hit_points, 37);
  EXPECT_EQ(h.t.game.current.on_hand, 1);
}

TEST(Hospital, NarrationFitsTheScreen) {
  for (bool vampire : {false, true}) {
    Hospital h({5, 35, 45, 100, vampire});
    // 15 at $5 costs $75 of the $100 and exceeds the need of 10, so the visit also prints the
    // lines about being over zealous as well as the thanks.
    h.visit("E15\r ");
    EXPECT_LE(widest_line(h.t.output()), 78u) << h.t.text();
  }
}

}  // namespace
