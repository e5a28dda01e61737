/*
 * Runs a shop in passes, each choosing its counter by the weapon the caller holds at that moment.
 * Unarmed callers see the weapons, holders of a shotgun or crossbow see its ammunition and may
 * sell it, and anyone else must drop what they hold or leave. Counters pass nothing to each other:
 * they change the player record, and the next pass reads it. So buying a gun leads straight to its
 * shells, and selling it leads back to the weapons. A pass that returns false ends the visit.
 */
#include "town/sporting_goods.h"

#include <array>
#include <cstdint>
#include <span>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "town/shop.h"

namespace {

// The same numbers pick the rows of the resale table in shop.cpp, so the two have to agree.
constexpr int16_t kShotgun = 4;
constexpr int16_t kCrossbow = 5;

struct WeaponOffer {
  char key;
  int32_t price;
  int16_t weapon;
  int16_t weapon_bonus;
};

// Indexed by key - '1', so the entries must stay in key order without gaps. The menu text in
// choose_weapon repeats the prices and must be changed along with them.
constexpr std::array<WeaponOffer, 8> kWeapons = {{
    {'1', 50, kShotgun, 0},
    {'2', 75, kShotgun, 1},
    {'3', 100, kShotgun, 2},
    {'4', 150, kShotgun, 3},
    {'5', 50, kCrossbow, 0},
    {'6', 75, kCrossbow, 1},
    {'7', 125, kCrossbow, 2},
    {'8', 175, kCrossbow, 3},
}};

// Each price stands twice, in the line shown and in the number charged; the two must match.
constexpr std::array<AmmoOffer, 3> kShells = {{
    {'1', "   1) Regular buckshot     $1 each\n\r", 1, 1, 0},
    {'2', "   2) Wooden Pellets       $2 each\n\r", 2, 2, 1},
    {'3', "   3) 'Dragonsbreath'      $5 each\n\r", 5, 3, 2},
}};

constexpr std::array<AmmoOffer, 1> kArrows = {{
    {'1', "   1) Wooden shaft arrows     $1 each\n\r", 1, 1, 0},
}};

void greet(Game& game) {
  auto& door = game.door;
  door.printf(
      "`grey`   Rain drums on the awning of a sporting goods shop that keeps its lights\n\r");
  door.printf("burning long after the rest of the block has gone dark.  Behind the counter a\n\r");
  door.printf("heavy man in a hunting vest looks up from his paper.  \"Evenin'.\"\n\r\n\r");
}

// True while the caller stays in the shop.
bool choose_weapon(Game& game) {
  auto& door = game.door;
  door.printf("   Two glass displays run along the back wall.  One is racked with shotguns,\n\r");
  door.printf("the other with crossbows, each tagged with a price in neat black marker.\n\r");
  door.printf("   The man folds his paper.  \"What are you lookin' for?\"\n\r\n\r");
  door.printf("   1) Single-barrel Split  $50     5) Pistol Crossbow   $50\n\r");
  door.printf("   2) Double-barrel Split  $75     6) Small Crossbow    $75\n\r");
  door.printf("   3) Single-barrel Pump   $100    7) Medium Crossbow   $125\n\r");
  door.printf("   4) Single-barrel Auto   $150    8) Large Crossbow    $175\n\r");
  door.printf("   Q) Quit shopping\n\r\n\r");
  show_money_line(game);
  const char key = door.get_answer("12345678Q");
  if (key == 'Q') return false;
  // Q has already returned, so keys '1' to '8' give indexes 0 to 7.
  const WeaponOffer& offer = kWeapons[static_cast<std::size_t>(key - '1')];
  if (!can_pay(game.current, offer.price)) {
    refuse_unaffordable(game);
    return true;
  }
  pay(game.current, offer.price);
  // The weapon must be in the record before the message below, which takes its name from there.
  game.current.weapon = offer.weapon;
  game.current.weapon_bonus = offer.weapon_bonus;
  door.printf(
      "\n\r\n\r`grey`   You pick the %s you want, pay for it, and then consider ammo.\n\r\n\r",
      weapon_name_of(game.current));
  save_current_player(game);
  pause_more(game);
  return true;
}

// What the counter offers for the gun or bow held, and in what words.
struct AmmoCounter {
  const char* sell_line;
  const char* keys;
  std::span<const AmmoOffer> stock;
  const char* sold_goods;  // "your shotgun and ammo"
  const char* rounds;      // "shells"
};

// Apart from S and Q, each key listed must have an entry in the stock, because serve_ammo uses the
// entry it looks up without testing for nullptr.
constexpr AmmoCounter kShellCounter = {"   S) Sell your shotgun instead\n\r", "123SQ", kShells,
                                       "your shotgun and ammo", "shells"};
constexpr AmmoCounter kArrowCounter = {"   S) Sell your crossbow instead\n\r", "1SQ", kArrows,
                                       "your crossbow and arrows", "arrows"};

void show_shells(Game& game) {
  game.door.printf("   You ask to see his selection of shotgun shells.\n\r\n\r");
  for (const AmmoOffer& offer : kShells) game.door.printf("%s", offer.line);
  game.door.printf("\n\r");
}

void show_arrows(Game& game) {
  auto& door = game.door;
  door.printf("   You ask about arrows.  Most of what he stocks is aluminium or graphite,\n\r");
  door.printf("made for deer and no use at all against the dead.  Only one dusty box holds\n\r");
  door.printf("arrows with honest wooden shafts.\n\r");
  // The hint needs an ingenuity of at least 6.
  if (game.current.ingenuity > 5) {
    door.printf(
        "   You figure a lumberyard would carry small wooden stakes which might fit.\n\r\n\r");
  } else {
    door.printf("\n\r");
  }
  door.printf("%s", kArrows[0].line);
}

// The counter for the weapon held; true while the caller stays in the shop.
bool serve_ammo(Game& game, const AmmoCounter& counter) {
  game.door.printf("%s", counter.sell_line);
  game.door.printf("   Q) Quit shopping\n\r\n\r");
  show_money_line(game);
  const char key = game.door.get_answer(counter.keys);
  if (key == 'Q') return false;
  if (key == 'S') {
    // The offer is worked out once, as an argument, so the sum quoted is the sum paid.
    if (sells_for(game, weapon_offer(game), counter.sold_goods)) {
      // Clearing before the save puts the money and the loss of the goods into the file in one
      // step.
      clear_weapon(game.current);
      save_current_player(game);
      pause_more(game);
    }
    // Staying covers both answers: after a sale the next pass finds no weapon and shows the
    // displays, after a refusal it shows this counter again.
    return true;
  }
  buy_ammo(game, counter.rounds, *offer_of(counter.stock, key));
  return true;
}

// True while the caller stays in the shop.
bool shop_pass(Game& game) {
  // Read afresh on each pass, as the pass before may have bought, sold or dropped the weapon.
  switch (game.current.weapon) {
    case 0:
      return choose_weapon(game);
    case kShotgun:
      show_shells(game);
      return serve_ammo(game, kShellCounter);
    case kCrossbow:
      show_arrows(game);
      return serve_ammo(game, kArrowCounter);
    default:
      // A water pistol (3) lands here. Dropping it sets the weapon to 0, so the next pass offers
      // the displays; keeping it ends the visit.
      return drops_weapon(game);
  }
}

}  // namespace

void visit_sporting_goods(Game& game) {
  clear_screen(game);
  greet(game);
  // The body is empty because the pass does all the work; the greeting stays outside, so it is
  // shown once a visit.
  while (shop_pass(game)) {
  }
}
