/*
 * Serves a customer in passes, where the weapon in the player's record decides what a pass does:
 * empty hands get the toy list, balloons the question of how many, a water gun an offer, and other
 * weapons have to be dropped first. A pass may change that record and then returns Stay, to be run
 * again on the new state, or Leave, to end the visit. The record is thus the only thing that
 * carries over from one pass to the next.
 */
#include "town/toy_store.h"

#include <array>
#include <cstdint>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "town/shop.h"
#include "town/typed_amount.h"

namespace {

constexpr int16_t kBalloons = 2;
constexpr int16_t kWaterGun = 3;
// The table, the maximum offered and the charge share this price, but the menu text spells out its
// $1 separately.
constexpr int32_t kBalloonPrice = 1;

struct Toy {
  char key;
  const char* line;
  int32_t price;
  int16_t weapon;
  // Tells the three water guns apart, since they share one weapon number: 0 for the pistol, 1 for
  // the UZI, 2 for the Super Soaker.
  int16_t weapon_bonus;
};

// Balloons are chosen first and paid for one by one on the next pass. A water gun is
// sold empty: the squirts are what the church fills in.
constexpr std::array<Toy, 4> kToys = {{
    {'1', "   1) Water balloon  $1 each\n\r", kBalloonPrice, kBalloons, 0},
    {'2', "   2) Water pistol   $5  (10 squirts)\n\r", 5, kWaterGun, 0},
    {'3', "   3) Water UZI      $10 (25 squirts)\n\r", 10, kWaterGun, 1},
    {'4', "   4) Super Soaker   $25 (50 squirts)\n\r", 25, kWaterGun, 2},
}};

void arrive(Game& game) {
  auto& door = game.door;
  door.printf(
      "`grey`   The toy store glows like a lantern in the downpour, its windows crowded\n\r");
  door.printf("with tin robots and dolls whose painted eyes seem to follow you in.  The\n\r");
  door.printf("smell of new rubber brings back birthdays from before the night came for good.\n\r");
  door.printf("   You shake off the rain and think.  That's it, where's the water toys?\n\r\n\r");
}

Next choose_toy(Game& game) {
  auto& door = game.door;
  door.printf("   Halfway down the water toys aisle you find bins of balloons and a wall of\n\r");
  door.printf("bright plastic pistols, each one a little bigger than the last.\n\r\n\r");
  for (const Toy& toy : kToys) door.printf("%s", toy.line);
  door.printf("   Q) Quit shopping\n\r\n\r");
  show_money_line(game);
  const char key = door.get_answer("1234Q");
  if (key == 'Q') return Next::Leave;
  // Key '3' gives index 2, the UZI, so the rows must stay in the order of their digits.
  const Toy& toy = kToys[static_cast<std::size_t>(key - '1')];
  // Money is not checked here, so even a player with none gets to the quantity question and can
  // answer 0. The weapon stays set to balloons after that.
  if (toy.weapon == kBalloons) {
    game.current.weapon = toy.weapon;
    game.current.weapon_bonus = toy.weapon_bonus;
    save_current_player(game);
    pause_more(game);
    return Next::Stay;
  }
  if (!can_pay(game.current, toy.price)) {
    refuse_unaffordable(game);
    return Next::Stay;
  }
  pay(game.current, toy.price);
  game.current.weapon = toy.weapon;
  game.current.weapon_bonus = toy.weapon_bonus;
  save_current_player(game);
  pause_more(game);
  return Next::Leave;
}

Next buy_balloons(Game& game) {
  PlayerRecord& p = game.current;
  game.door.printf("\n\r\n\r`grey`   And how many balloons do you want? `bright white`[ %ld max] ",
                   static_cast<long>(most_ammo_to_buy(p, kBalloonPrice)));
  const int64_t quantity = input_amount(game);
  // Nothing wanted comes first: with no money at all, 0 is still a way out.
  if (quantity == 0) {
    game.door.printf("\n\r`gray`Come back soon if you change your mind.\n\r\n\r");
    pause_more(game);
    return Next::Leave;
  }
  // The product is 64 bits wide, so 4294967297 is not cut down to 1. Money comes before room, so a
  // player short of both is told about the money.
  if (!can_pay(p, quantity * kBalloonPrice)) {
    game.door.printf("\n\r`gray`You can't afford that many.\n\r\n\r");
    pause_more(game);
    return Next::Stay;
  }
  if (quantity > ammo_room(p)) {
    game.door.printf("\n\r`gray`You can't carry that many.\n\r\n\r");
    pause_more(game);
    return Next::Stay;
  }
  pay(p, quantity * kBalloonPrice);
  add_rounds(p, quantity);
  save_current_player(game);
  pause_more(game);
  return Next::Leave;
}

Next buy_back_water_gun(Game& game) {
  game.door.printf(
      "\n\r   A customer-service representative sees your used water gun and asks,\n\r");
  if (!sells_for(game, weapon_offer(game), "that water gun")) return Next::Leave;
  // Without this the next pass would offer to buy the same gun again; with it the customer sees
  // the toy list.
  clear_weapon(game.current);
  save_current_player(game);
  pause_more(game);
  return Next::Stay;
}

Next shop_pass(Game& game) {
  switch (game.current.weapon) {
    case 0:
      return choose_toy(game);
    case kBalloons:
      return buy_balloons(game);
    case kWaterGun:
      return buy_back_water_gun(game);
    default:
      return drops_weapon(game) ? Next::Stay : Next::Leave;
  }
}

}  // namespace

void visit_toy_store(Game& game) {
  clear_screen(game);
  arrive(game);
  // Only the pass repeats; the greeting is shown once a visit.
  while (shop_pass(game) == Next::Stay) {
  }
}
