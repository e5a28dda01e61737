/*
 * Checks the character sheet by its exact text. Each test builds a player, changes the fields it
 * is about, and passes it to sheet_of, which runs the real screen and cuts out the part between
 * the name line and the More prompt.
 */
#include "progression/character_sheet.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace {

// The sheet as the caller reads it: from the name line up to the More prompt.
std::string sheet_of(TestGame& t, const PlayerRecord& player) {
  t.game.current = player;
  // The space answers the More prompt and has to be queued before the sheet runs, since the call
  // doesn't return until its pause is over.
  t.types(" ");
  show_character_sheet(t.game);
  std::string text = t.text();
  const auto from = text.find("       Name:");
  const auto to = text.find("[ More... ]");
  // EXPECT is used because ASSERT can't stand in a function that returns a value.
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  return text.substr(from, to - from);
}

// Compares the whole sheet, so the order of lines, the padding and the blank lines are all pinned
// here; a layout change starts with this text.
TEST(CharacterSheet, NewHunterShowsEmptyEquipmentAndFaith) {
  TestGame t;
  PlayerRecord p = make_player("Ann Caller", "Nightshade");
  EXPECT_EQ(sheet_of(t, p),
            "       Name: Nightshade\n\r"
            "        Sex: M\n\r"
            "      Level: 1\n\r"
            "Exp. Points: 0\n\r"
            " Hit Points: 45 / 45\n\r"
            "      Moves: 25 / 25\n\r\n\r"
            "    On Hand: $20\n\r"
            "    In Bank: $120\n\r"
            "     Weapon: None +0\n\r"
            "       Ammo: None +0\n\r"
            "       Ward: Nothing +0\n\r\n\r"
            "        Str:  10   Int:  10   Wis:  10\n\r"
            "        Dex:  10   Con:  10   Cha:  10\n\r\n\r"
            "  Willpower: 10    Humanity: 10    Inginuity: 5     Faith: 5\n\r\n\r");
}

TEST(CharacterSheet, NewVampireHasNoEquipmentAndEndsInThirst) {
  TestGame t;
  PlayerRecord p = make_player("Ann Caller", "Nightshade", true);
  const std::string sheet = sheet_of(t, p);
  EXPECT_EQ(sheet.find("Weapon:"), std::string::npos);
  EXPECT_EQ(sheet.find("Ammo:"), std::string::npos);
  EXPECT_EQ(sheet.find("Ward:"), std::string::npos);
  // With the equipment left out, its closing blank line goes too, and Str follows the bank line
  // directly.
  EXPECT_NE(sheet.find("    In Bank: $120\n\r        Str:"), std::string::npos);
  EXPECT_NE(sheet.find("Humanity: 9    Inginuity: 5    Thirst: 5\n\r\n\r"), std::string::npos);
  EXPECT_EQ(sheet.find("Faith"), std::string::npos);
}

TEST(CharacterSheet, LoadedWeaponShowsCountBeforeTheName) {
  TestGame t;
  PlayerRecord p = make_player("Ann Caller", "Nightshade");
  p.weapon = 4;
  p.weapon_bonus = 1;
  p.ammo = 1;
  p.ammo_count = 12;
  p.ammo_bonus = 3;
  p.ward = 3;
  p.ward_bonus = 2;
  const std::string sheet = sheet_of(t, p);
  EXPECT_NE(sheet.find("     Weapon: Shotgun +1\n\r"
                       "       Ammo: 12 Buckshot +3\n\r"
                       "       Ward: Rune of Protection +2\n\r\n\r"),
            std::string::npos);
}

// The name of kind 0 depends on the weapon: "Not filled" for weapon 3 here, "None" for the unarmed
// new hunter above.
TEST(CharacterSheet, UnloadedWeaponShowsKindZeroWithoutCount) {
  TestGame t;
  PlayerRecord p = make_player("Ann Caller", "Nightshade");
  p.weapon = 3;
  p.ammo_count = 7;  // left over; kind 0 holds nothing
  EXPECT_NE(sheet_of(t, p).find("       Ammo: Not filled +0\n\r"), std::string::npos);
}

TEST(CharacterSheet, MoneyPrintsInFullAndNegative) {
  TestGame t;
  PlayerRecord p = make_player("Ann Caller", "Nightshade");
  p.on_hand = 1234567;
  p.bank = -40000;
  const std::string sheet = sheet_of(t, p);
  EXPECT_NE(sheet.find("    On Hand: $1234567\n\r    In Bank: $-40000\n\r"), std::string::npos);
}

TEST(CharacterSheet, KindsOutsideTheTablesShowAMarkInsteadOfCrashing) {
  TestGame t;
  PlayerRecord p = make_player("Ann Caller", "Nightshade");
  p.weapon = 9;
  // Ammo kind 1 is Buckshot with weapon 4, but an unknown weapon has no ammo names, so it shows
  // the mark as well. The kind isn't 0, so the count of 0 is still printed.
  p.ammo = 1;
  p.ward = -1;
  const std::string sheet = sheet_of(t, p);
  EXPECT_NE(sheet.find("     Weapon: ? +0\n\r       Ammo: 0 ? +0\n\r       Ward: ? +0\n\r"),
            std::string::npos);
}

TEST(CharacterSheet, ChangesAndSavesNothing) {
  TestGame t;
  PlayerRecord p = make_player("Ann Caller", "Nightshade");
  t.write_players({p});
  sheet_of(t, p);
  // Comparing the encoded records covers the stored fields at once, first in memory and then in
  // the player file.
  EXPECT_TRUE(encode_player(t.game.current) == encode_player(p));
  EXPECT_TRUE(encode_player(t.record(0)) == encode_player(p));
}

TEST(CharacterSheet, HandleShowsItsMarkupAsTyped) {
  TestGame t;
  // The first 40 characters are the 13 of the label, the 25 of the handle and the line break, so a
  // swallowed or converted code would shift the text and fail.
  EXPECT_EQ(sheet_of(t, make_player("Ann Caller", "Night`bright redshade@X4F")).substr(0, 40),
            "       Name: Night`bright redshade@X4F\n\r");
}

}  // namespace
