/*
 * Moves money, ammunition, weapons and wards in and out of the player record on behalf of the
 * shops. The check comes before the payment: can_pay or most_ammo_to_buy decides, and pay then
 * subtracts without asking again. Most of the small functions change the record in memory only.
 * buy_ammo, drops_weapon and drops_ward also save it, while after sells_for the shop itself has to
 * clear the goods and save.
 */
#include "town/shop.h"

#include <algorithm>
#include <array>
#include <limits>

#include "game/game.h"
#include "game/record_math.h"
#include "output/random.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "town/typed_amount.h"

namespace {

// Base offers by weapon kind (row) and grade (column). Only the kinds a shop buys
// have offers; no water pistol of grade 3 is sold.
constexpr std::array<std::array<int32_t, 4>, 6> kWeaponResale = {{
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},      // balloons are not bought back
    {3, 5, 13, 0},     // water pistol
    {25, 38, 50, 75},  // shotgun
    {25, 38, 63, 88},  // crossbow
}};

// One fixed slot of 20 characters per content level.
constexpr std::array<const char*, 3> kSwearWords = {"bloody", "freakin'", "fuckin'"};

}  // namespace

void show_money_line(Game& game) {
  game.door.printf(
      "`bright cyan`You have `bright white`$%ld`bright cyan`.  What do you want to buy? ",
      static_cast<long>(game.current.on_hand));
}

// Worked out in 64 bits so that the subtraction cannot overflow. Having exactly the price is
// enough; a negative purse fails for any price of 0 or more.
bool can_pay(const PlayerRecord& player, int64_t price) {
  return int64_t{player.on_hand} - price >= 0;
}

void pay(PlayerRecord& player, int64_t price) {
  player.on_hand = add_saturated(player.on_hand, -price);
}

void take_payment(PlayerRecord& player, int64_t offer) {
  player.on_hand = add_saturated(player.on_hand, offer);
}

void refuse_unaffordable(Game& game) {
  game.door.printf("\n\r\n\r`yellow`Sorry, but you can't afford that.\n\r");
  pause_more(game);
}

int64_t ammo_room(const PlayerRecord& player) {
  return int64_t{std::numeric_limits<int16_t>::max()} - player.ammo_count;
}

// The cast loses nothing as long as the quantity was held to ammo_room first.
void add_rounds(PlayerRecord& player, int64_t quantity) {
  player.ammo_count = add_saturated(player.ammo_count, static_cast<int32_t>(quantity));
}

// `each` must not be 0, as it divides. With $14 at $5 a round the answer is 2; with $100 at $1 and
// 32760 rounds held it is 7, because the room is the tighter limit.
int64_t most_ammo_to_buy(const PlayerRecord& player, int64_t each) {
  return std::min(int64_t{player.on_hand} / each, ammo_room(player));
}

// Changes nothing in the record. The name is printed again after the answer, so the thing may be
// cleared only once this has returned.
bool agrees_to_drop(Game& game, const DropWords& words, const char* name) {
  game.door.printf("\n\r\n\r`yellow`Sorry, but you %s `bright yellow`%s`yellow`.\n\r", words.held,
                   name);
  game.door.printf("%s", words.question);
  if (game.door.get_answer("YN") == 'N') {
    game.door.printf("\n\rThen live with it or find a buyer.\n\r");
    pause_more(game);
    return false;
  }
  game.door.printf("\n\r%s dropped...%s", name, words.after_drop);
  return true;
}

void buy_ammo(Game& game, const char* noun, const AmmoOffer& offer) {
  PlayerRecord& p = game.current;
  const int64_t most = most_ammo_to_buy(p, offer.each);
  game.door.printf("\n\r\n\r`grey`   And how many %s do you want? `bright white`[ %ld max] ", noun,
                   static_cast<long>(most));
  const int64_t quantity = input_amount(game);
  // Too large a quantity is refused outright, not cut down to the most. When the most is 0 or
  // less, every quantity ends up here.
  if (quantity < 1 || quantity > most) {
    game.door.printf("\n\r`gray`The man looks disappointed as you decide against it all.\n\r\n\r");
  } else {
    // The product cannot exceed the money carried, since the quantity is at most on_hand / each.
    // The save comes last, so payment and rounds reach the file together.
    pay(p, quantity * offer.each);
    p.ammo = offer.ammo;
    p.ammo_bonus = offer.ammo_bonus;
    add_rounds(p, quantity);
    save_current_player(game);
  }
  pause_more(game);
}

bool sells_for(Game& game, int32_t offer, const char* what) {
  game.door.printf("\n\r`bright white`\"I'll pay you $%ld for %s, is that a deal? (Y/N) ",
                   static_cast<long>(offer), what);
  if (game.door.get_answer("YN") == 'N') {
    game.door.printf("\n\r\"Oh well, maybe some other time.\"\n\r");
    pause_more(game);
    return false;
  }
  // Only the money is booked here, in memory; the goods are still held when this returns true.
  take_payment(game.current, offer);
  return true;
}

int32_t charisma_bonus(Game& game) {
  return random_below(game, wrap16(game.current.charisma / 3));
}

// Draws a random number on each call, so a shop should call it once and both quote and pay that
// result. A crossbow of grade 2 with a bonus of 1 gives 63 + 1 = 64.
int32_t weapon_offer(Game& game) {
  const PlayerRecord& p = game.current;
  int32_t base = 0;
  // Both indexes are checked before the table is read; a kind or grade outside it leaves the base
  // at 0, and only the charisma part is offered.
  if (p.weapon >= 0 && p.weapon < static_cast<int16_t>(kWeaponResale.size()) &&
      p.weapon_bonus >= 0 && p.weapon_bonus < 4) {
    base =
        kWeaponResale[static_cast<std::size_t>(p.weapon)][static_cast<std::size_t>(p.weapon_bonus)];
  }
  return base + charisma_bonus(game);
}

bool drops_weapon(Game& game) {
  static constexpr DropWords kWeaponWords = {
      "are already armed with your", "You need to sell it, or drop it first.  Drop it now? (Y/N) ",
      "\n\r\n\r"};
  if (!agrees_to_drop(game, kWeaponWords, weapon_name_of(game.current))) return false;
  clear_weapon(game.current);
  save_current_player(game);
  return true;
}

bool drops_ward(Game& game, const char* question) {
  const DropWords words = {"are already protected by your", question, "\n\r\n\r"};
  if (!agrees_to_drop(game, words, ward_name_of(game.current))) return false;
  clear_ward(game.current);
  save_current_player(game);
  return true;
}

void clear_ammo(PlayerRecord& player) {
  player.ammo = 0;
  player.ammo_bonus = 0;
  player.ammo_count = 0;
}

void clear_weapon(PlayerRecord& player) {
  player.weapon = 0;
  player.weapon_bonus = 0;
  clear_ammo(player);
}

void clear_ward(PlayerRecord& player) {
  player.ward = 0;
  player.ward_bonus = 0;
}

const char* swear_word(const PlayerRecord& player) {
  const int16_t level = player.language_level;
  // Levels outside 0 to 2 get the first word. The test for negatives must precede the cast, which
  // would turn them into huge indexes.
  if (level < 0 || level >= static_cast<int16_t>(kSwearWords.size())) return kSwearWords[0];
  return kSwearWords[static_cast<std::size_t>(level)];
}
