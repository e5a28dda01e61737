/*
 * Plays visits to the church from strings of keys and checks the text, the caller's money and
 * gear, and the stored record. A Hunter describes the caller, hunter_record turns it into a player
 * record, and Church runs visit_church on it. A key string holds Y or N for a tithe question and a
 * space for each More prompt. Tests that involve the cross also follow the random generator, to
 * show that a blessing draws once and an unpaid one not at all.
 */
#include "town/church.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "output/random.h"
#include "support/town_support.h"

namespace {

constexpr int32_t kMaxMoney = std::numeric_limits<int32_t>::max();
constexpr const char* kMore = "[ More... ]";

// The defaults describe a caller who needs nothing: full faith, no ward and no water weapon. A
// test sets only the fields that open a service. Designated initialisers must name them in the
// order declared here. Paying the default tithe leaves 20 - 14 = $6.
struct Hunter {
  int32_t on_hand = 20, bank = 120;  // a tithe of $14
  int16_t faith = 10;
  int16_t ward = 0, ward_bonus = 0;
  int16_t weapon = 0, weapon_bonus = 0, ammo_count = 0;
};

PlayerRecord hunter_record(const Hunter& h) {
  PlayerRecord me = make_player("Caller", "Van Helsing");
  me.on_hand = h.on_hand;
  me.bank = h.bank;
  me.faith = h.faith;
  me.ward = h.ward;
  me.ward_bonus = h.ward_bonus;
  me.weapon = h.weapon;
  me.weapon_bonus = h.weapon_bonus;
  me.ammo_count = h.ammo_count;
  return me;
}

struct Church : TownCaller {
  explicit Church(const Hunter& h) : TownCaller(hunter_record(h)) {}
  // This visit hides the one in the base, so the base call has to be qualified.
  void visit(const std::string& keys) { TownCaller::visit(visit_church, keys); }
};

// The first draw of 1..5 from the test's seed, and the seed it leaves.
struct Draw {
  int16_t value;
  int16_t seed_after;
};
// Matches the game only while its generator starts from the same seed and draws nothing before the
// blessing. The seed afterwards shows whether any further draw was made.
Draw first_draw_of_5() {
  Generator g;
  g.set_seed(1234);
  const int16_t value = g.below(5);
  return {value, g.seed()};
}

// One entry for each printf in arrive, in the order sent.
const std::vector<std::string> kArrival = {
    "`grey`   The doors of the old stone church stand open, as they have through\n\r",
    "every hour of this endless night.  You step in out of the rain, and feel\n\r",
    "how little is left of the faith you once had.  Among the guttering candles\n\r",
    "an old priest looks up and beckons you in from the storm.`gray`\n\r\n\r"};

std::vector<std::string> after_arrival(std::vector<std::string> texts) {
  texts.insert(texts.begin(), kArrival.begin(), kArrival.end());
  return texts;
}

TEST(Church, OneTitheCoversEveryService) {
  Church c({.faith = 5, .ward = 1, .weapon = 3, .weapon_bonus = 1, .ammo_count = 3});
  // The keys are Y for the tithe, a space for the prompt after paying and a space for the closing
  // prompt. The cross and the water ask nothing more.
  c.visit("Y  ");
  const Draw blessing = first_draw_of_5();
  EXPECT_EQ(
      c.t.output(),
      sent_after_clear(after_arrival(
          {"   Out there, with the undead, you have begun to doubt that faith is any\n\r",
           "weapon at all.  You kneel before the old priest and ask for his blessing.\n\r",
           "   \"Gladly, my child,\" he says, \"though the church must ask a small tithe\n\r",
           "in return, to keep its candles burning against the dark.\"\n\r\n\r",
           "`grey`Will you tithe 10% of your income ($14) `bright white`[Y/N] ",
           "Y\n\r\n\r`gray`",
           "`blue`[`bright blue` More... `blue`]",
           "\n\r`white`",
           "The old priest smiles and chants an old Latin blessing over you.  You can\n\r",
           "almost feel your faith return strong, like an inner warmth spreading within.\n\r\n\r",
           "   You notice the priest admiring your cross... the symbol of your faith.\n\r",
           "You ask the priest if he would say a blessing over your cross.\n\r",
           "The old priest smiles and chants an old Latin blessing over your cross.\n\r\n\r",
           "   You need some holy water to fill your Water Pistol with.\n\r",
           "You ask the priest if you can borrow some of the holy water from the font.\n\r",
           "The old priest smiles and leaves you to take your fill of holy water.\n\r\n\r",
           "\n\r   You thank the priest for his help and head back into the\n\r",
           "cold, wet darkness ready for your next battle.\n\r\n\r",
           "`blue`[`bright blue` More... `blue`]",
           "\n\r`white`"})));
  const PlayerRecord& me = c.t.game.current;
  // The $14 is taken once, though three services were given.
  EXPECT_EQ(me.on_hand, 6);
  EXPECT_EQ(me.faith, 10);
  EXPECT_EQ(me.ward_bonus, blessing.value);
  EXPECT_GE(me.ward_bonus, 1);
  EXPECT_LE(me.ward_bonus, 5);
  EXPECT_EQ(c.t.game.random.seed(), blessing.seed_after) << "one draw, for the cross";
  EXPECT_EQ(me.ammo, 1);
  // A gun of grade 1 holds 25, which replaces the 3 squirts it came with.
  EXPECT_EQ(me.ammo_count, 25);
  EXPECT_TRUE(c.saved());
  // Compares the whole stored record with the one in memory, so a last change left unsaved would
  // show here.
  EXPECT_EQ(encode_player(c.t.record(0)), encode_player(me));
}

TEST(Church, NothingToDoHearsOnlyTheClosingLines) {
  // After the defaults, each row just misses a service: the cross already has a bonus, the ward is
  // not a cross, the balloons are gone, or the weapon takes no water. Faith of 12 also shows that
  // more than full asks for no blessing.
  const Hunter nothing_to_do[] = {
      {},
      {.faith = 12, .ward = 1, .ward_bonus = 3},  // a blessed cross
      {.ward = 2},                                // an ankh
      {.weapon = 2, .ammo_count = 0},             // balloons with none left
      {.weapon = 4, .ammo_count = 5},             // a shotgun
  };
  for (const Hunter& h : nothing_to_do) {
    Church c(h);
    // A single space is enough, since no tithe is asked and only the closing prompt appears.
    c.visit(" ");
    EXPECT_EQ(c.t.output(),
              sent_after_clear(after_arrival(
                  {"   Your faith is strong now, however, and the weapons at your\n\r",
                   "side are awaiting their purpose.  The priest smiles and prays\n\r",
                   "for your safety and deliverance from the evil surrounding you.\n\r\n\r",
                   "`blue`[`bright blue` More... `blue`]", "\n\r`white`"})));
    EXPECT_FALSE(c.saved());
    EXPECT_EQ(c.t.game.current.on_hand, h.on_hand);
  }
}

TEST(Church, Tithes) {
  struct Case {
    const char* what;
    Hunter hunter;
    const char* keys;
    int32_t on_hand_after;
    int16_t faith_after;
    const char* line;
  };
  // The tithe rounds down, so $1005 asks $100, exactly what is on hand, while $1015 asks one
  // dollar too many. $9 in all asks nothing. Two full purses make 4294967294, a tenth of which is
  // 429496729. A debt of $1000 would give -100 and is raised to 0.
  const Case cases[] = {
      {"$100 of $1005",
       {.on_hand = 100, .bank = 905, .faith = 5},
       "Y  ",
       0,
       10,
       "Will you tithe 10% of your income ($100) [Y/N] Y\n\r\n\r"},
      {"$101 of $1015, with $100 on hand",
       {.on_hand = 100, .bank = 915, .faith = 5},
       " ",
       100,
       5,
       "To tithe, you need to have at least $101 on hand... Sorry.\n\r"
       "The priest is understanding at your lack of foresight.\n\r\n\r"},
      {"less than $10 in all",
       {.on_hand = 5, .bank = 4, .faith = 5},
       "Y  ",
       5,
       10,
       "Will you tithe 10% of your income ($0) [Y/N] Y"},
      {"refused",
       {.faith = 5},
       "N ",
       20,
       5,
       "N\n\r\n\rThe priest is unsympathetic to your lack of charity.\n\r\n\r"},
      {"two purses whose sum 32 bits cannot hold",
       {.on_hand = kMaxMoney, .bank = kMaxMoney, .faith = 5},
       "Y  ",
       kMaxMoney - 429496729,
       10,
       "($429496729)"},
      {"a bank in debt asks nothing",
       {.on_hand = 0, .bank = -1000, .faith = 5},
       "Y  ",
       0,
       10,
       "($0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Church church(c.hunter);
    church.visit(c.keys);
    EXPECT_EQ(church.t.game.current.on_hand, c.on_hand_after);
    EXPECT_EQ(church.t.game.current.faith, c.faith_after);
    EXPECT_EQ(church.t.record(0).on_hand, c.on_hand_after);
    EXPECT_EQ(church.t.record(0).faith, c.faith_after);
    EXPECT_TRUE(church.shown(c.line)) << church.t.text();
    // Each of these hunters starts with faith 5, so a 10 afterwards shows that the tithe went
    // through.
    const bool paid = c.faith_after == 10;
    EXPECT_EQ(church.shown("You thank the priest"), paid) << "an unpaid tithe ends the visit";
    // A paid visit stops once after the payment and once at the farewell; an unpaid one stops only
    // at the refusal.
    EXPECT_EQ(count_of(church.t.text(), kMore), paid ? 2 : 1);
  }
}

TEST(Church, AnUnpaidTitheEndsTheVisitBeforeTheServicesThatFollow) {
  struct Case {
    const char* what;
    Hunter hunter;
    const char* keys;
    const char* never_shown;
  };
  // The text that must not appear belongs to a later service or, in the last row, to the thanks
  // after payment. Full faith in the second and third rows skips the blessing, so the question
  // first comes up at the cross or the water.
  const Case cases[] = {
      {"refused at the blessing", {.faith = 5, .ward = 1, .weapon = 3}, "N ", "cross"},
      {"unaffordable at the cross",
       {.on_hand = 100, .bank = 915, .ward = 1, .weapon = 3},
       " ",
       "holy water"},
      {"refused at the water", {.weapon = 2, .ammo_count = 4}, "N ", "The old priest smiles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Church church(c.hunter);
    church.visit(c.keys);
    EXPECT_FALSE(church.shown(c.never_shown)) << church.t.text();
    EXPECT_FALSE(church.shown("Your faith is strong now"));
    EXPECT_EQ(count_of(church.t.text(), kMore), 1);
    EXPECT_FALSE(church.saved());
    EXPECT_EQ(encode_player(church.t.record(0)), encode_player(church.before));
    EXPECT_EQ(church.t.game.current.ward_bonus, 0);
    EXPECT_EQ(church.t.game.current.ammo, 0);
    // The cross draws its bonus only after the tithe is paid, so the generator must still stand at
    // its starting seed.
    EXPECT_EQ(church.t.game.random.seed(), 1234) << "no draw";
  }
}

TEST(Church, HolyWaterFillsGunsToCapacityAndKeepsBalloonCounts) {
  struct Case {
    const char* what;
    int16_t weapon, weapon_bonus, ammo_count, count_after;
    const char* name;
  };
  // For a gun, weapon_bonus is the grade that picks the capacity: 7 squirts become 25 and 40
  // become 50, replaced rather than added to. The name comes from the weapon kind alone, so all
  // three grades are called a Water Pistol.
  const Case cases[] = {
      {"balloons", 2, 0, 5, 5, "Water Balloons"},
      {"a pistol", 3, 0, 0, 10, "Water Pistol"},
      {"an UZI with squirts left", 3, 1, 7, 25, "Water Pistol"},
      {"a Super Soaker", 3, 2, 40, 50, "Water Pistol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Church church({.weapon = c.weapon, .weapon_bonus = c.weapon_bonus, .ammo_count = c.ammo_count});
    church.visit("Y  ");
    EXPECT_TRUE(church.shown(std::string("   You need some holy water to fill your ") + c.name +
                             " with.\n\r"));
    EXPECT_TRUE(
        church.shown("He says you may have as much as you need, if you can find it in "
                     "your heart to\n\rtithe a small donation to the church in return."));
    EXPECT_EQ(church.t.game.current.ammo, 1);
    EXPECT_EQ(church.t.game.current.ammo_count, c.count_after);
    EXPECT_EQ(church.t.record(0).ammo_count, c.count_after);
    EXPECT_EQ(church.t.game.current.on_hand, 6);
  }
}

TEST(Church, ACrossIsBlessedOnce) {
  Church c({.ward = 1});
  c.visit("Y  ");
  const int16_t blessing = first_draw_of_5().value;
  EXPECT_EQ(c.t.game.current.ward_bonus, blessing);
  EXPECT_EQ(c.t.record(0).ward_bonus, blessing);
  EXPECT_EQ(c.t.game.current.on_hand, 6);
  EXPECT_LE(widest_line(c.t.output()), 78u) << c.t.text();

  // The first visit's text mentions the cross, so it has to be cleared before the second is
  // searched for that word.
  c.t.clear_output();
  // With the cross blessed and faith full, no tithe is asked, and the one space answers the
  // closing prompt.
  c.visit(" ");
  EXPECT_FALSE(c.shown("cross"));
  EXPECT_TRUE(c.shown("Your faith is strong now"));
  EXPECT_EQ(c.t.game.current.ward_bonus, blessing);
  EXPECT_EQ(c.t.game.current.on_hand, 6);
}

TEST(Church, NarrationFitsTheScreen) {
  // Low faith, an unblessed cross and one balloon make all three services speak, so their lines
  // are all measured.
  Church c({.faith = 5, .ward = 1, .weapon = 2, .ammo_count = 1});
  c.visit("Y  ");
  EXPECT_LE(widest_line(c.t.output()), 78u) << c.t.text();
}

}  // namespace
