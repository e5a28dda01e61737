/*
 * Checks how find_other_player goes through the player file: which handles match a piece of text,
 * in what order they are offered, who is refused, and what is left in game.other and
 * game.other_slot. The keys are typed ahead of the call and counted to its prompts, y or n for an
 * offer and a space for the More pause after a search that took nobody. The fixture writes six
 * records with the caller among them; tests that need other handles or more records write the file
 * anew before searching.
 */
#include "players/find_other.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "players/player_file.h"
#include "support/players_support.h"
#include "support/test_game.h"

namespace {

class FindOther : public ::testing::Test {
 protected:
  // Slots follow the order of the list from 0, so the caller is slot 1, Lorraine slot 2 and
  // Wounded slot 5. The tests count on these numbers and on which handles share letters, so a
  // record added or moved here changes the keys they need.
  void SetUp() override {
    PlayerRecord fallen = make_player("c", "Lorna", true);
    // Exactly zero hit points is what gets a player refused as unfit; the -3 below is the other
    // side of that test, a player who can still be taken.
    fallen.hit_points = 0;
    PlayerRecord hurt = make_player("e", "Wounded", true);
    hurt.hit_points = -3;
    t.write_players({make_player("a", "Dracula", true), make_player("me", "Hunter Me"),
                     make_player("b", "Lorraine", true), fallen, make_player("d", "Another Hunter"),
                     hurt});
    // The caller is a stored record like the others, so a search can come upon it and has to
    // refuse it.
    t.game.current = t.record(1);
    t.game.current_slot = 1;
  }
  bool find(std::string_view text) { return find_other_player(t.game, text); }
  std::string asked(std::string_view handle) const {
    return "Did you mean " + std::string(handle) + "? (Y/N) ";
  }
  TestGame t;
};

TEST_F(FindOther, OffersMatchesInFileOrderAndNamesTheTextWhenNoneIsTaken) {
  // "ra" is in Dracula and Lorraine but not in Lorna, so there are two offers to turn down and
  // then the pause after the Sorry line.
  t.types("nn ");
  EXPECT_FALSE(find("ra"));
  const std::string text = t.text();
  const auto dracula = text.find(asked("Dracula"));
  const auto lorraine = text.find(asked("Lorraine"));
  ASSERT_NE(dracula, std::string::npos) << text;
  ASSERT_NE(lorraine, std::string::npos) << text;
  EXPECT_LT(dracula, lorraine);
  EXPECT_EQ(text.find("Hunter"), std::string::npos) << "no match, not offered";
  EXPECT_NE(text.find("\n\rSorry, can't find ra...\n\r[ More... ]"), std::string::npos) << text;
}

TEST_F(FindOther, TakesTheConfirmedPlayerWithItsSlot) {
  // No space follows the y: a search that ends in a choice shows no Sorry line and no pause.
  t.types("ny");
  EXPECT_TRUE(find("RA"));
  EXPECT_EQ(text_of(t.game.other.handle), "Lorraine");
  EXPECT_EQ(t.game.other_slot, 2);
  EXPECT_EQ(t.text().find("Sorry"), std::string::npos);
}

TEST_F(FindOther, RefusalsSayWhyAndTheSearchGoesOn) {
  struct Case {
    const char* text;
    const char* keys;
    const char* refusal;
    const char* taken;  // nullptr: nobody is taken
  };
  // "hunter" is in both Hunter Me (slot 1) and Another Hunter (slot 4). Its first y is refused and
  // the second key answers the next offer, which shows that a refusal does not end the search.
  const Case cases[] = {
      {"hunter me", "y ", "Having difficulty accepting who you are, mate?", nullptr},
      {"lorna", "y ", "They aren't in any shape right now to accept your challenge.", nullptr},
      {"hunter", "yy ", "Having difficulty accepting who you are, mate?", nullptr},
      {"another", "y ", "I wouldn't recommend going after one of your own kind.", nullptr},
      {"wounded", "y", nullptr, "Wounded"},  // negative hit points are not "fallen"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share one game, so without this a refusal printed for an earlier case could
    // satisfy a later one.
    t.clear_output();
    t.types(c.keys);
    EXPECT_EQ(find(c.text), c.taken != nullptr);
    if (c.refusal) {
      EXPECT_NE(t.text().find(c.refusal), std::string::npos) << t.text();
    }
    if (c.taken) {
      EXPECT_EQ(text_of(t.game.other.handle), c.taken);
    }
  }
}

TEST_F(FindOther, OnlyTheFirstRefusalPrints) {
  // Own handle, own kind and... all at once: only the first check speaks.
  t.types("y ");
  EXPECT_FALSE(find("Hunter Me"));
  EXPECT_EQ(t.text().find("own kind"), std::string::npos);
}

TEST_F(FindOther, EmptyTextOffersEveryPlayerIncludingDeleted) {
  PlayerRecord gone = make_player("~~~~~~~DELETED~~~~~~~", "Gone", true);
  auto all = t.players();
  all.push_back(gone);
  t.write_players(all);
  // Seven offers, six from the fixture and the one added, then the pause. The caller's own record
  // is offered as well, since refusals come only after a y.
  t.types("nnnnnnn ");
  EXPECT_FALSE(find(""));
  for (const char* handle :
       {"Dracula", "Hunter Me", "Lorraine", "Lorna", "Another Hunter", "Wounded", "Gone"}) {
    EXPECT_NE(t.text().find(asked(handle)), std::string::npos) << handle;
  }
}

TEST_F(FindOther, HandlesAndTheTypedTextShowTheirMarkupAsTyped) {
  t.write_players({make_player("me", "Hunter Me"), make_player("a", "Ra`bright redzor@X4F", true)});
  // The rewritten file has the caller in slot 0, so the slot and the record set by the fixture
  // must be replaced together.
  t.game.current_slot = 0;
  t.game.current = t.record(0);
  t.types("n ");
  EXPECT_FALSE(find("`b"));
  EXPECT_NE(t.text().find(asked("Ra`bright redzor@X4F")), std::string::npos) << t.text();
  EXPECT_NE(t.text().find("Sorry, can't find `b..."), std::string::npos) << t.text();
}

TEST_F(FindOther, MatchingFoldsOnlyAsciiLettersAndSeesTheWholeStoredHandle) {
  struct Case {
    const char* handle;
    const char* text;
    bool offered;
  };
  // "orn " fails on Lorna because the trailing space counts as part of the text. "\xfc" stands
  // apart from "ber" because b and e are hex digits and would be read into the escape.
  const Case cases[] = {
      {"dRaCuLa", "RACU", true},
      {"DRACULA", "drac", true},
      {"Dracula", "a", true},  // the last letter
      {"Dracula", "Draculaa", false},
      {"Lorna", "orn ", false},
      {"\xfc"
       "ber",
       "\xdc", false},  // letters past ASCII keep their case
      {"\xe9t\xe9", "\xe9T", true},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "xyz", true},  // the full width, no end mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.handle) + " / " + c.text);
    PlayerRecord other = make_player("o", "", true);
    // Copied without a terminating zero, so that the 26 letters can fill the field to its end.
    std::memcpy(other.handle, c.handle, std::strlen(c.handle));
    t.write_players({make_player("me", "Hunter Me"), other});
    t.game.current = t.record(0);
    t.game.current_slot = 0;
    t.clear_output();
    t.types(c.offered ? "y" : " ");
    EXPECT_EQ(find(c.text), c.offered);
    EXPECT_EQ(t.text().find("Did you mean") != std::string::npos, c.offered) << t.text();
    if (c.offered) {
      EXPECT_EQ(text_of(t.game.other.handle), text_of(other.handle));
      EXPECT_EQ(t.game.other_slot, 1);
    }
  }
}

TEST_F(FindOther, ReachesTheLastSlotASixteenBitNumberNamesAndNoFurther) {
  // 32769 records take slots 0 to 32767, the highest an int16_t holds, and one more at 32768 that
  // no slot can name.
  std::vector<PlayerRecord> all(32769, make_player("u", "Caller"));
  all[32767] = make_player("a", "Far", true);
  all[32768] = make_player("b", "Farther", true);
  t.write_players(all);
  t.types("y");
  EXPECT_TRUE(find("far"));
  EXPECT_EQ(t.game.other_slot, 32767);
  EXPECT_EQ(t.text().find("Farther"), std::string::npos);
  t.clear_output();
  t.types(" ");
  // The first search stopped at Far, so it could not show whether the record past the limit is
  // seen; this text matches that record alone.
  EXPECT_FALSE(find("farther"));
  EXPECT_NE(t.text().find("Sorry, can't find farther..."), std::string::npos) << t.text();
}

TEST_F(FindOther, CallerIsAskedWithThePlayerFileUnlocked) {
  auto line = std::make_unique<LockWatchingLine>(t.path("NOCTRA.PLX"));
  // The door takes ownership of the line below, so the pointer for typing and for reading the
  // result is kept before the move.
  LockWatchingLine* watch = line.get();
  t.door.use_connection(std::move(line));
  watch->type("ny");
  EXPECT_TRUE(find("ra"));
  EXPECT_FALSE(watch->locked_while_reading);
  EXPECT_FALSE(lock_present(t));
}

TEST_F(FindOther, MissingFileEndsTheDoor) {
  std::filesystem::remove(t.path("NOCTRA.PLR"));
  t.types(" ");
  EXPECT_EQ(t.run([&] { find("ra"); }), kit::kErrorlevelFileError);
  EXPECT_NE(t.text().find("Player Data File Not Found!\n\r"), std::string::npos);
  EXPECT_FALSE(lock_present(t));
}

}  // namespace
