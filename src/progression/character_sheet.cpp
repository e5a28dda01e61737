/*
 * Prints the current player's record as one screen, then waits at the More prompt. The record is
 * read through a const reference, so showing the sheet can't alter it. Hunters get an equipment
 * block and Faith; vampires skip the block and get Thirst in Faith's place.
 */
#include "progression/character_sheet.h"

#include "game/game.h"
#include "kit/markup.h"
#include "output/screen_helpers.h"

namespace {

void show_equipment(Game& game, const PlayerRecord& p) {
  auto& door = game.door;
  door.printf("     Weapon: %s +%d\n\r", weapon_name_of(p), p.weapon_bonus);
  // No space follows the colon, because the count and the name each bring their own: "Ammo: 12
  // Buckshot +3" when loaded, "Ammo: None +0" for kind 0.
  door.printf("       Ammo:");
  // Kind 0 ("Not Loaded", "Not filled") holds nothing, so it shows no count.
  if (p.ammo != 0) door.printf(" %d", p.ammo_count);
  door.printf(" %s +%d\n\r", ammo_name_of(p), p.ammo_bonus);
  door.printf("       Ward: %s +%d\n\r\n\r", ward_name_of(p), p.ward_bonus);
}

}  // namespace

void show_character_sheet(Game& game) {
  auto& door = game.door;
  const PlayerRecord& p = game.current;
  clear_screen(game);
  door.printf("       Name: %s\n\r", kit::as_typed(text_of(p.handle)).c_str());
  door.printf("        Sex: %c\n\r", p.sex);
  door.printf("      Level: %d\n\r", p.level);
  door.printf("Exp. Points: %d\n\r", p.experience);
  door.printf(" Hit Points: %d / %d\n\r", p.hit_points, p.max_hit_points);
  door.printf("      Moves: %d / %d\n\r\n\r", p.moves, p.max_moves);
  // The cast makes the argument match %ld whatever integer type the field has.
  door.printf("    On Hand: $%ld\n\r", static_cast<long>(p.on_hand));
  door.printf("    In Bank: $%ld\n\r", static_cast<long>(p.bank));
  if (p.is_vampire == 0) show_equipment(game, p);
  door.printf("        Str: %3d   ", p.strength);
  door.printf("Int: %3d   ", p.intelligence);
  door.printf("Wis: %3d\n\r", p.wisdom);
  door.printf("        Dex: %3d   ", p.dexterity);
  door.printf("Con: %3d   ", p.constitution);
  door.printf("Cha: %3d\n\r\n\r", p.charisma);
  door.printf("  Willpower: %d    ", p.willpower);
  door.printf("Humanity: %d    ", p.humanity);
  door.printf("Inginuity: %d", p.ingenuity);
  if (p.is_vampire == 0) {
    door.printf("     Faith: %d\n\r\n\r", p.faith);
  } else {
    door.printf("    Thirst: %d\n\r\n\r", p.thirst);
  }
  pause_more(game);
}
