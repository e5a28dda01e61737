/*
 * Checks how a street opponent is made, how the meeting is told, how the rounds run and how a walk
 * is settled, with typed keys driving a TestGame. Chance is held in several ways: some tests sweep
 * seeds and check ranges, some replay the same draws through ExpectedRolls, and some try seeds
 * until the wanted turn of events appears. The fighters from overpowering and doomed settle who
 * wins without a chosen seed. Results are read from the game in memory, the text shown and stored
 * record 0, which seat fills beforehand.
 */
#include "combat/street.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/street_text.h"
#include "game/words.h"
#include "output/screen_helpers.h"
#include "players/news_file.h"
#include "players/player_record.h"
#include "support/combat_support.h"
#include "support/test_game.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The current player, also stored at slot 0 so that saves can be checked.
void seat(TestGame& t, const PlayerRecord& me) {
  // The list has one player, so its record is number 0; current_slot must name the same place for
  // memory and storage to be comparable.
  t.write_players({me});
  t.game.current = me;
  t.game.current_slot = 0;
}

// Never missed, never felled: wins every street fight.
PlayerRecord overpowering(bool vampire) {
  PlayerRecord r = plain_fighter(vampire, 200);
  r.ingenuity = 40;
  // High enough to outlast any street fight, yet still inside the 16-bit field, whose top is
  // 32767.
  r.hit_points = r.max_hit_points = 30000;
  if (!vampire) {
    r.weapon = 5;
    r.ammo = 3;
    r.ammo_count = 99;
    r.faith = 10;
  }
  return r;
}

// Never hits, one hit point: loses every street fight.
PlayerRecord doomed(bool vampire) {
  PlayerRecord r = plain_fighter(vampire, 5);
  r.ingenuity = -100;
  r.hit_points = 1;
  return r;
}

// More attacks than a fight needs; the keys left over also answer the pause that follows it.
const std::string kManyAttacks(300, 'A');

// Comparing the encoded records covers the whole stored player at once, so a field that was
// changed but not saved shows up too.
bool saved_as_in_memory(TestGame& t) {
  return encode_player(t.record(0)) == encode_player(t.game.current);
}

// A draw from 1 has one possible result, so a level 1 player meets a level 1 opponent whatever the
// seed. The bounds below are therefore those of a single round of draws, with no further levels
// added.
TEST(StreetOpponent, LevelOneMeetsLevelOne) {
  for (bool vampire : {false, true}) {
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE(i);
      TestGame t;
      t.game.current = make_player("Me", "Me", vampire);
      // Spreads the seeds over the 16-bit range, negative ones included. The last two products
      // pass 32767 and wrap in the cast: 298 * 211 - 30000 is 32878, which becomes -32658.
      t.game.random.set_seed(static_cast<int16_t>(i * 211 - 30000));
      make_street_opponent(t.game);
      const PlayerRecord& npc = t.game.other;
      EXPECT_EQ(npc.level, 1);
      EXPECT_GE(npc.max_hit_points, 42);
      EXPECT_LE(npc.max_hit_points, 50);
      EXPECT_EQ(npc.hit_points, npc.max_hit_points);
      for (int16_t a : {npc.strength, npc.intelligence, npc.wisdom, npc.dexterity, npc.constitution,
                        npc.charisma}) {
        EXPECT_GE(a, 5);
        EXPECT_LE(a, 18);
      }
      EXPECT_GE(npc.experience, 100);
      EXPECT_LE(npc.experience, 199);
      EXPECT_EQ(npc.is_vampire, vampire ? 0 : 1);
      // Each bound is the draw's 1 to n moved by its offset: a draw from 4 plus 1 gives weapons 2
      // to 5, a draw from 4 less 1 gives bonuses 0 to 3, and a draw from 10 plus 2 gives 3 to 12
      // rounds.
      if (vampire) {
        EXPECT_GE(npc.weapon, 2);
        EXPECT_LE(npc.weapon, 5);
        EXPECT_GE(npc.weapon_bonus, 0);
        EXPECT_LE(npc.weapon_bonus, 3);
        EXPECT_GE(npc.ammo, 1);
        EXPECT_LE(npc.ammo, 3);
        EXPECT_GE(npc.ammo_count, 3);
        EXPECT_LE(npc.ammo_count, 12);
        EXPECT_GE(npc.ward, 0);
        EXPECT_LE(npc.ward, 5);
      } else {
        // A vampire opponent draws no weapon, so the field keeps the value a new record starts
        // with.
        EXPECT_EQ(npc.weapon, 0);
        EXPECT_EQ(npc.thirst, 7);
      }
    }
  }
}

TEST(StreetOpponent, CashFollowsTheCallersHitPoints) {
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    TestGame t;
    t.game.current = make_player("Me", "Me");
    t.game.current.level = 2;
    t.game.current.hit_points = 40;
    int16_t seed = static_cast<int16_t>(i * 317 + 5);
    t.game.random.set_seed(seed);
    ExpectedRolls rolls(seed);
    // These two draws, for the sex and the level, are thrown away to bring the replay to the cash
    // draw. Adding or moving a draw ahead of the cash in make_street_opponent breaks this test.
    rolls.below(2);
    rolls.below(2);
    // Half of 40 hit points is 20, so the sum runs from 21 to 40 and level 2 doubles it to 42 to
    // 80.
    int32_t cash = (rolls.below(20) + 20) * 2;
    make_street_opponent(t.game);
    EXPECT_EQ(t.game.other.on_hand, cash);
    EXPECT_GE(cash, 42);
    EXPECT_LE(cash, 80);
  }
}

// Builds the opponent the way the draws say, field by field.
PlayerRecord expected_opponent(TestGame& t, int16_t seed, const PlayerRecord& me) {
  // Started from the seed the game was given, this second generator yields the same numbers as
  // long as both sides ask in the same order with the same limits. Any change to the order in
  // make_street_opponent has to be repeated here.
  ExpectedRolls r(seed);
  PlayerRecord npc;
  set_text(npc.bbs_name, "NPC");
  set_text(npc.handle, "NPC");
  set_text(npc.last_attacker, "~");
  set_text(npc.birth_date, today_stamp(t.game));
  set_text(npc.last_played, today_stamp(t.game));
  npc.plays_today = 1;
  npc.sex = r.below(2) == 1 ? 'M' : 'F';
  npc.level = r.below(me.level);
  // With the caller's 77 hit points the half is cut to 38, so at level 4 the cash lies between 156
  // and 304.
  npc.on_hand = (r.below(me.hit_points / 2) + me.hit_points / 2) * me.level;
  npc.experience = r.below(100) + 99;
  int16_t* attributes[] = {&npc.strength,  &npc.intelligence, &npc.wisdom,
                           &npc.dexterity, &npc.constitution, &npc.charisma};
  for (int16_t* a : attributes) *a = r.below(14) + 4;
  npc.max_hit_points = r.below(9) + 41;
  // Starts at 2 because the first level's round is already drawn; an opponent of level 3 gets two
  // more rounds, each taking six attribute draws before the one for hit points.
  for (int level = 2; level <= npc.level; ++level) {
    for (int16_t* a : attributes) *a += r.below(20);
    npc.max_hit_points += r.below(9) + 41;
  }
  npc.hit_points = npc.max_hit_points;
  npc.moves = npc.max_moves = 50;
  npc.willpower = 10;
  // The gear is drawn after everything else, and just for a hunter opponent; a vampire opponent
  // takes fixed values and leaves the generator where it was.
  if (me.is_vampire == 1) {
    npc.weapon = r.below(4) + 1;
    npc.weapon_bonus = r.below(4) - 1;
    npc.ammo = r.below(3);
    npc.ammo_count = r.below(10) + 2;
    npc.ammo_bonus = r.below(2) - 1;
    npc.ward = r.below(6) - 1;
    npc.humanity = 10;
    npc.faith = 6;
  } else {
    npc.is_vampire = 1;
    npc.humanity = 6;
    npc.thirst = 7;
  }
  // Whole-number division, as in the game: intelligence 10, wisdom 10 and humanity 6 give 36 / 7,
  // which is 5.
  npc.ingenuity = (2 * npc.intelligence + npc.wisdom + npc.humanity) / 7;
  return npc;
}

TEST(StreetOpponent, EveryFieldInDrawOrder) {
  for (bool vampire : {true, false}) {
    SCOPED_TRACE(vampire);
    TestGame t;
    t.game.current = make_player("Me", "Me", vampire);
    t.game.current.level = 4;
    t.game.current.hit_points = 77;
    // Each pair is a draw's limit and the result wanted. Draws start at 1, so the 0 asks for no
    // particular sex, while the second pair makes the level draw from 4 come out as 3. Level 3
    // matters because it sends the builder through its loop for higher levels.
    auto seed = seed_giving({{2, 0}, {4, 3}});  // an opponent of level 3
    ASSERT_TRUE(seed.has_value());
    t.game.random.set_seed(*seed);
    make_street_opponent(t.game);
    PlayerRecord want = expected_opponent(t, *seed, t.game.current);
    EXPECT_EQ(t.game.other.level, 3);
    // Encoding both sides compares every stored field, including those that were set without a
    // draw.
    EXPECT_EQ(encode_player(t.game.other), encode_player(want));
  }
}

// Noon on 22 December 2025 (UTC), the 356th day of the year in every zone near it.
constexpr std::time_t kDecember22 = 1766404800;

TEST(StreetFight, TellsTheEncounterWithTheOpponentsWords) {
  // The opener follows what is known of the opponent: its sex, ward, level, highest
  // attribute, hit points and weapon.
  struct Case {
    bool vampire;
    char sex;
    int16_t ward;
    int16_t level;
    // A pointer to a member lets each row choose which attribute to raise, so one loop body serves
    // them all.
    int16_t PlayerRecord::*top;  // the attribute that stands out
    // This alone can change the telling: the third and fourth rows are the same hunter but for 47
    // and 46 hit points, and they open the second line differently.
    int16_t hit_points;
    const char* shown;
  };
  const auto str = &PlayerRecord::strength;
  const auto wis = &PlayerRecord::wisdom;
  const auto dex = &PlayerRecord::dexterity;
  const auto cha = &PlayerRecord::charisma;
  const Case cases[] = {
      {true, 'F', 1, 1, str, 45,
       "A cross glints at her throat; she walks on, then she stiffens, and she runs.\n\r"},
      {true, 'M', 4, 1, str, 45, "Garlic reeks from his coat; he walks on"},
      {true, 'F', 0, 1, str, 47, "You follow her into a dark alley, close enough to hear"},
      {true, 'F', 0, 1, str, 46, "You follow her into a dark alley.  Green, you think:"},
      {true, 'M', 0, 3, str, 46, "You follow him down the dark alley, keeping to the shadows"},
      {true, 'F', 0, 3, str, 45,
       "At the corner you hear the clack of a pump, and she turns to face you:\n\r"
       "Shotgun +2 in your general direction.\n\r\n\r"},
      {false, 'F', 0, 3, str, 46,
       "You notice that she has seen you; you run down an alley and she follows.\n\r"},
      {false, 'F', 0, 3, str, 47,
       "You notice that she has seen you; you run down an alley and she ambles after."},
      {false, 'M', 0, 1, wis, 45, "A thin, pale figure shivers in a doorway ahead"},
      {false, 'M', 0, 1, str, 45, "A big, pale figure hunches in a doorway ahead"},
      {false, 'M', 0, 1, dex, 45, "Something pale darts from doorway to doorway, new"},
      {false, 'M', 0, 1, cha, 45, "A lovely, pale face looks out of a doorway, new to the night"},
      {false, 'M', 0, 8, wis, 45, "Something old stands in a doorway ahead"},
      {false, 'M', 0, 3, str, 45, "Cornered at a dead end, you turn to face him.\n\r\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    TestGame t;
    // The clock is pinned so that a telling that depends on the date reads the same on whatever
    // day the test runs.
    t.clock.set_now(kDecember22);
    t.game.current = overpowering(c.vampire);
    t.game.other = plain_fighter(!c.vampire);
    t.game.other.sex = c.sex;
    // Set on vampire opponents as well, so the check for the missing weapon line below means the
    // telling leaves it out, not that there was no weapon to name.
    t.game.other.weapon = 4;
    t.game.other.weapon_bonus = 2;
    t.game.other.ammo = 1;
    t.game.other.ward = c.ward;
    t.game.other.level = c.level;
    t.game.other.*c.top = 15;
    t.game.other.hit_points = t.game.other.max_hit_points = c.hit_points;
    t.types(kManyAttacks);
    EXPECT_EQ(street_fight(t.game), FightOutcome::Fell);
    EXPECT_THAT(t.text(), HasSubstr(c.shown));
    // The aimed weapon closes the meeting with a hunter whichever opener was chosen, so it is
    // expected in each row where the caller is a vampire and in none of the others.
    const auto aimed = HasSubstr("Shotgun +2 in your general direction.\n\r\n\r");
    if (c.vampire) {
      EXPECT_THAT(t.text(), aimed);
    } else {
      EXPECT_THAT(t.text(), Not(aimed));
    }
  }
}

// The encounter's first four lines, each without its line end.
std::vector<std::string> encounter_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Stops after four lines or when no line end is left. A telling that is too short yields a
  // shorter list, which callers catch by checking the size before they index it.
  while (lines.size() < 4) {
    const auto end = text.find("\n\r", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    // The line end is the two characters "\n\r", so the search goes on two places further.
    at = end + 2;
  }
  return lines;
}

// How often each word (in lower case) stands in a line.
std::map<std::string, int> words_of(const std::string& line) {
  std::map<std::string, int> words;
  std::string word;
  // The added space ends the last word, which would otherwise be lost when a line stops on a
  // letter. Any other character than a letter splits words, so "he's" counts as "he" and "s".
  for (char ch : line + " ") {
    if (std::isalpha(static_cast<unsigned char>(ch))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!word.empty()) {
      ++words[word];
      word.clear();
    }
  }
  return words;
}

// Every telling of every kind of opponent: the pronouns where they belong, each line
// within the 78 columns of every story, and each ending on a stop, never broken off where a phrase
// goes on (as "levelling her" / "Water Pistol +1" was).
TEST(StreetFight, EveryTellingOfTheEncounterReadsWhole) {
  // Index i stands for line i of the telling. The hunter's first line has "he" three times and
  // "his" once, as in the cross at his throat, where he walks on, stiffens and runs.
  struct Case {
    bool vampire;
    // he, him, his on each line
    int he[4], him[4], his[4];
  };
  const Case cases[] = {
      {true, {3, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}},
      {false, {0, 0, 2, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}},
  };
  int16_t PlayerRecord::*const attributes[] = {
      &PlayerRecord::strength,  &PlayerRecord::intelligence, &PlayerRecord::wisdom,
      &PlayerRecord::dexterity, &PlayerRecord::constitution, &PlayerRecord::charisma};
  // One game serves all the tellings, so the output is cleared before each; otherwise
  // encounter_lines would go on returning the first one.
  TestGame t;
  t.clock.set_now(kDecember22);
  std::size_t longest = 0;
  int tellings = 0;
  for (const Case& c : cases) {
    for (char sex : {'M', 'F'}) {
      const GenderWords& words = person_gender_words(sex);
      for (int16_t weapon = 2; weapon <= 5; ++weapon) {
        for (int16_t ward = 0; ward <= 5; ++ward) {
          for (int16_t level : {1, 3, 9}) {
            for (auto top : attributes) {
              for (int16_t hit_points : {45, 46, 47}) {
                SCOPED_TRACE(testing::Message()
                             << c.vampire << sex << " weapon " << weapon << " ward " << ward
                             << " level " << level << " hit points " << hit_points);
                // Built anew each time, so the attribute raised to 12 in the last round does not
                // stay raised and compete with the next.
                t.game.other = plain_fighter(!c.vampire);
                t.game.other.sex = sex;
                t.game.other.weapon = weapon;
                t.game.other.ward = ward;
                t.game.other.level = level;
                t.game.other.*top = 12;
                t.game.other.max_hit_points = hit_points;
                t.clear_output();
                if (c.vampire) {
                  tell_stalking_hunter(t.game, words, weapon_names[weapon], 3);
                } else {
                  tell_hunted_by_vampire(t.game, words);
                }
                ++tellings;
                const std::vector<std::string> lines = encounter_lines(t.text());
                ASSERT_EQ(lines.size(), 4u) << t.text();
                for (int i = 0; i < 4; ++i) {
                  SCOPED_TRACE(lines[i]);
                  longest = std::max(longest, lines[i].size());
                  EXPECT_LE(lines[i].size(), 78u);  // the stories' margin
                  EXPECT_TRUE(std::ispunct(static_cast<unsigned char>(lines[i].back())));
                  // For a woman "her" stands for both "him" and "his", so the counts could not be
                  // told apart; her lines are still held to the width and the closing stop.
                  if (sex == 'F') continue;
                  // A copy that can be changed, since looking up a missing word in the map adds it
                  // with a count of 0, which is the number the table expects there.
                  auto count = words_of(lines[i]);
                  EXPECT_EQ(count["he"], c.he[i]);
                  EXPECT_EQ(count["him"], c.him[i]);
                  EXPECT_EQ(count["his"], c.his[i]);
                }
              }
            }
          }
        }
      }
    }
  }
  // Paths, sexes, weapons, wards, levels, attributes and hit points multiply to 5184 tellings. A
  // loop that is cut short or skipped fails here instead of passing with less checked.
  EXPECT_EQ(tellings, 2 * 2 * 4 * 6 * 3 * 6 * 3);
  // Keeps the width check from passing on next to nothing: at least one line has to come close to
  // the margin.
  EXPECT_GT(longest, 70u) << "the lines were measured";
}

// A line with its pronouns blotted out, so that only the telling itself is compared.
std::string without_pronouns(const std::string& line) {
  // "You follow her into" and "You follow him into" both become "You follow ~ into", so the same
  // telling for a man and a woman counts once. The match is on lower case, and the added space
  // flushes the last word and stays at the end of each result.
  std::string out;
  std::string word;
  for (char ch : line + " ") {
    if (std::isalpha(static_cast<unsigned char>(ch))) {
      word += ch;
      continue;
    }
    for (const char* pronoun : {"he", "she", "him", "her", "his"}) {
      if (word == pronoun) word = "~";
    }
    out += word;
    out += ch;
    word.clear();
  }
  return out;
}

// Level-1 opponents of both paths: the opener differs from one opponent to the next,
// and telling it draws nothing, so the fight that follows is the same either way.
TEST(StreetFight, OpenersOfOneLevelDifferAcrossOpponentsWithoutADraw) {
  for (bool vampire : {false, true}) {
    SCOPED_TRACE(vampire ? "a vampire walks" : "a hunter walks");
    TestGame t;
    t.clock.set_now(kDecember22);
    t.game.current = plain_fighter(vampire);
    // Sets drop repeats, so their sizes below are the number of different second and third lines
    // among the 24 opponents.
    std::set<std::string> seconds;
    std::set<std::string> thirds;
    for (int i = 0; i < 24; ++i) {
      t.game.random.set_seed(static_cast<int16_t>(i * 2741 + 17));
      make_street_opponent(t.game);
      ASSERT_EQ(t.game.other.level, 1);
      // Read after the opponent is made, because making one draws from the generator; from here to
      // the check after the telling it must not move.
      const int16_t seed = t.game.random.seed();
      t.clear_output();
      const GenderWords& words = person_gender_words(t.game.other.sex);
      if (vampire) {
        tell_stalking_hunter(t.game, words, weapon_names[t.game.other.weapon],
                             t.game.other.weapon_bonus);
      } else {
        tell_hunted_by_vampire(t.game, words);
      }
      EXPECT_EQ(t.game.random.seed(), seed) << "the telling drew from the generator";
      const std::vector<std::string> lines = encounter_lines(t.text());
      ASSERT_EQ(lines.size(), 4u);
      seconds.insert(without_pronouns(lines[1]));
      thirds.insert(without_pronouns(lines[2]));
    }
    EXPECT_GE(seconds.size(), 3u);
    EXPECT_GE(thirds.size(), 3u);
  }
}

TEST(StreetFight, AsksEachPathItsOwnQuestion) {
  for (bool vampire : {false, true}) {
    TestGame t;
    t.game.current = overpowering(vampire);
    t.game.other = plain_fighter(!vampire);
    // The blow that Enter stands for does not miss and is enough for the opponent's 45 hit points,
    // so one key finishes the fight.
    t.types("\r");  // Enter is an attack
    EXPECT_EQ(street_fight(t.game), FightOutcome::Fell);
    EXPECT_LT(t.game.other.hit_points, 1);
    const char* question = vampire ? " Your Hit Points: 30000 / 30000\n\rTheir Hit Points: 45 / "
                                     "45\n\r\n\rDo you: A)ttack or F)lee? [Attack] \r\n\r"
                                   : "Do you: A)ttack, W)ard, or F)lee? [Attack] \r\n\r";
    EXPECT_THAT(t.text(), HasSubstr(question));
  }
}

TEST(StreetFight, WardWithNothingKeepsTheVampireBack) {
  TestGame t;
  t.game.current = doomed(false);
  t.game.current.faith = 5;
  t.game.other = plain_fighter(true);
  // With a bite that does not miss and a player on 1 hit point, a single ward that failed to hold
  // would end the fight as Fell instead of Escaped.
  t.game.other.ingenuity = 40;  // its bite would never miss
  t.types("WWWWWF ");
  // The five wards take one draw from 5 each, with no result asked for, and the flight takes the
  // draw from 10, which has to come out as 2 for the escape.
  t.game.random.set_seed(*seed_giving({{5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {10, 2}}));
  EXPECT_EQ(street_fight(t.game), FightOutcome::Escaped);
  EXPECT_EQ(t.game.current.hit_points, 1);
  EXPECT_THAT(t.text(), Not(HasSubstr("They inflict")));
}

TEST(WalkStreets, BothFallingInOneRoundIsAVictory) {
  bool seen = false;
  for (int16_t seed = 1; seed < 200 && !seen; ++seed) {
    TestGame t;
    PlayerRecord me = overpowering(false);
    // Any blow that lands fells a player on 1 hit point, so "They inflict" in the text is enough
    // to show that both went down.
    me.hit_points = 1;
    me.experience = 10;
    seat(t, me);
    t.game.random.set_seed(seed);
    t.types("A ");
    EXPECT_EQ(t.run([&] { walk_streets(t.game); }), std::nullopt);
    // In this seed the opponent's answer missed, so there was no double fall to check; the next
    // one is tried.
    if (t.text().find("They inflict") == std::string::npos) continue;
    seen = true;
    EXPECT_LT(t.game.other.hit_points, 1);
    // The win lifts the fallen player back to 1, and that is also what gets saved.
    EXPECT_EQ(t.game.current.hit_points, 1);
    EXPECT_EQ(t.game.current.experience, 10 + t.game.other.experience);
    EXPECT_THAT(t.text(), HasSubstr("You survive the battle and gain " +
                                    std::to_string(t.game.other.experience) + " experience.\n\r"));
    EXPECT_THAT(t.text(), HasSubstr("Going through their pockets, you find $" +
                                    std::to_string(t.game.other.on_hand) + ".\n\r\n\r"));
    EXPECT_TRUE(saved_as_in_memory(t));
  }
  // Without this, a change that stopped the double fall from turning up in any seed would let the
  // test pass with nothing checked.
  EXPECT_TRUE(seen);
}

// 95 loses a whole-number tenth, 9, and becomes 86; the cash goes entirely. Exit code 0 shows that
// the visit ended instead of returning to the caller.
TEST(WalkStreets, DefeatCostsATenthAndTheCashAndEndsTheVisit) {
  TestGame t;
  PlayerRecord me = doomed(false);
  me.experience = 95;
  me.on_hand = 77;
  me.faith = 5;
  seat(t, me);
  t.types(kManyAttacks);
  EXPECT_EQ(t.run([&] { walk_streets(t.game); }), 0);
  EXPECT_EQ(t.game.current.experience, 86);
  EXPECT_EQ(t.game.current.on_hand, 0);
  EXPECT_EQ(t.game.current.hit_points, 0);
  EXPECT_EQ(t.game.current.faith, 4);
  EXPECT_THAT(t.text(),
              HasSubstr("You have been left for dead.\n\rThe victor took the money from your "
                        "pockets,\n\rand you lost ten percent of your experience.\n\r\n\r"
                        "Press Any Key"));
  EXPECT_EQ(t.record(0).experience, 86);
  EXPECT_EQ(t.record(0).hit_points, 0);
  EXPECT_TRUE(saved_as_in_memory(t));
}

// Left for dead is news; a victory in the streets changes nothing but numbers.
TEST(WalkStreets, OnlyADefeatIsTheTownsNews) {
  for (bool wins : {false, true}) {
    SCOPED_TRACE(wins);
    TestGame t;
    PlayerRecord me = wins ? overpowering(true) : doomed(true);
    set_text(me.handle, "Lestat");
    me.experience = 95;
    me.on_hand = 77;
    seat(t, me);
    // Has to be on for both outcomes, or the victory's empty list would prove nothing.
    t.game.news_on = true;
    t.types(kManyAttacks);
    t.run([&] { walk_streets(t.game); });
    const NewsRead news = read_news(real_file_system(), t.path("NOCTRA.NWS"));
    if (wins) {
      EXPECT_TRUE(news.events.empty());
      continue;
    }
    ASSERT_EQ(news.events.size(), 1u);
    // The comparison starts after the first 19 characters. The last two fields are the losses, 9
    // of 95 experience and 77 in cash, which have to be worked out from the record before the
    // defeat.
    EXPECT_EQ(news_line(news.events[0]).substr(19), "|dead|Lestat|vampire|9|77\n");
  }
}

TEST(WalkStreets, FaithAndThirstStayWithinTheirBounds) {
  struct Case {
    bool vampire;
    bool wins;
    // A win raises a hunter's faith or lowers a vampire's thirst by one, and a defeat does the
    // reverse. The rows starting at 10 and 0 push against the bounds and must stay where they are.
    int16_t before, after;
  };
  const Case cases[] = {
      {false, true, 10, 10}, {false, true, 5, 6},  {true, true, 0, 0},    {true, true, 5, 4},
      {false, false, 0, 0},  {false, false, 5, 4}, {true, false, 10, 10}, {true, false, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vampire) + std::to_string(c.wins) + std::to_string(c.before));
    TestGame t;
    PlayerRecord me = c.wins ? overpowering(c.vampire) : doomed(c.vampire);
    (c.vampire ? me.thirst : me.faith) = c.before;
    seat(t, me);
    t.types(kManyAttacks);
    auto exited = t.run([&] { walk_streets(t.game); });
    EXPECT_EQ(exited.has_value(), !c.wins);
    EXPECT_EQ(c.vampire ? t.game.current.thirst : t.game.current.faith, c.after);
    // The devotion of the other path started at 0 and must not be touched by the settlement.
    EXPECT_EQ(c.vampire ? t.game.current.faith : t.game.current.thirst, 0);
  }
}

TEST(WalkStreets, GainsStopAtTheTopOfTheirFields) {
  TestGame t;
  PlayerRecord me = overpowering(true);
  // An opponent brings at least 100 experience, so 32700 would reach 32800 or more and has to stop
  // at 32767. The cash starts 5 short of its limit for the same reason.
  me.experience = 32700;
  me.on_hand = std::numeric_limits<int32_t>::max() - 5;
  seat(t, me);
  t.types(kManyAttacks);
  EXPECT_EQ(t.run([&] { walk_streets(t.game); }), std::nullopt);
  EXPECT_EQ(t.game.current.experience, 32767);
  EXPECT_EQ(t.game.current.on_hand, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(t.record(0).experience, 32767);
}

TEST(WalkStreets, EscapeSavesNothing) {
  bool seen = false;
  // Looks for a seed where the first try to flee is blocked at a cost and a later one succeeds; a
  // clean escape leaves the 45 hit points whole and would show nothing about saving.
  for (int16_t seed = 1; seed < 2000 && !seen; ++seed) {
    TestGame t;
    PlayerRecord me = plain_fighter(false);
    me.ammo_count = 3;
    seat(t, me);
    t.game.random.set_seed(seed);
    t.types("F F ");
    EXPECT_EQ(t.run([&] { walk_streets(t.game); }), std::nullopt);
    // Hurt while the path was blocked, then away: the loss stays in memory only.
    if (t.game.current.hit_points == 45) continue;
    seen = true;
    EXPECT_THAT(t.text(), HasSubstr("You are able to escape."));
    EXPECT_EQ(t.game.other.hit_points, t.game.other.max_hit_points);
    EXPECT_THAT(t.text(), Not(HasSubstr("You survive")));
    // The stored record still equals the one seated at the start, although the copy in memory has
    // lost hit points.
    EXPECT_EQ(encode_player(t.record(0)), encode_player(me));
  }
  EXPECT_TRUE(seen);
}

}  // namespace
