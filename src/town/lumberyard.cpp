/*
 * Sells stakes for the crossbow and buys them back. The scene is printed once, and then one pass
 * after another checks the weapon, shows the list and handles a single key, until a pass answers
 * Leave. The passes share nothing but the caller's record in game.current, which is saved here as
 * soon as stakes are sold or dropped.
 */
#include "town/lumberyard.h"

#include <array>
#include <cstdint>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "town/shop.h"

namespace {

constexpr int16_t kCrossbow = 5;
constexpr int16_t kStakes = 3;

// The wood is the key pressed, stored as the stakes' ammo_bonus.
constexpr std::array<AmmoOffer, 4> kWoods = {{
    {'1', "   1) Sharpened pine dowel rods   $1 each\n\r", 1, kStakes, 1},
    {'2', "   2) Sharpened pine stakes       $2 each\n\r", 2, kStakes, 2},
    {'3', "   3) Sharpened oak stakes        $3 each\n\r", 3, kStakes, 3},
    {'4', "   4) Sharpened rowan ash stakes  $5 each\n\r", 5, kStakes, 4},
}};
// What the yard pays back for one stake, by wood 1 to 4.
constexpr std::array<int32_t, 4> kResaleEach = {1, 1, 2, 3};

constexpr DropWords kDropAmmo = {
    "already have some", "You need to sell them or drop them first.  Drop them now? (Y/N) ", ""};

void arrive(Game& game) {
  auto& door = game.door;
  door.printf(
      "`grey`   The lumberyard never closes.  Its timber waits in long rows under a great\n\r");
  door.printf("sheet-metal screen, and little of the rain gets through, but a cold wind\n\r");
  door.printf("moans between the stacks and sets the hanging bulbs swinging.  Among the huge\n\r");
  door.printf("piles of lumber you find an aisle given over entirely to stakes.\n\r\n\r");
}

void show_list(Game& game) {
  auto& door = game.door;
  door.printf("   Pine and oak, and even a few of rare rowanwood, every one turned smooth,\n\r");
  door.printf("sharpened to a point and balanced well enough to fly true from a crossbow.\n\r");
  door.printf("\n\r`cyan`");
  for (const AmmoOffer& wood : kWoods) door.printf("%s", wood.line);
  door.printf("   S) Sell your stakes\n\r");
  door.printf("   Q) Quit shopping\n\r\n\r");
  show_money_line(game);
}

bool holds_stakes(const PlayerRecord& p) {
  // The range matters to sell_stakes, which uses ammo_bonus - 1 as an index into the four resale
  // prices.
  return p.ammo == kStakes && p.ammo_bonus >= 1 && p.ammo_bonus <= 4;
}

Next sell_stakes(Game& game) {
  PlayerRecord& p = game.current;
  if (!holds_stakes(p)) {
    game.door.printf("\n\r`bright white`You don't have any stakes to sell.`gray`\n\r\n\r");
    pause_more(game);
    // Having nothing to sell ends the visit, whereas turning down the offer below only returns to
    // the list.
    return Next::Leave;
  }
  // Ten rowan ash stakes bring 3 * 10 = $30, against the $50 they cost here. The offer must be
  // worked out before clear_ammo.
  const int32_t offer = kResaleEach[static_cast<std::size_t>(p.ammo_bonus - 1)] * p.ammo_count;
  if (sells_for(game, offer, "your stakes")) {
    clear_ammo(p);
    save_current_player(game);
    pause_more(game);
  }
  return Next::Stay;
}

// Stakes of the same wood are added to; anything else in the crossbow goes first.
Next buy_stakes(Game& game, const AmmoOffer& wood) {
  PlayerRecord& p = game.current;
  // An empty crossbow and one holding the same wood go straight to the purchase. Oak stakes in the
  // bow while buying pine ones lead to the question.
  if (p.ammo != 0 && !(p.ammo == kStakes && p.ammo_bonus == wood.ammo_bonus)) {
    // Refusing to drop the old ammo ends the visit with nothing changed.
    if (!agrees_to_drop(game, kDropAmmo, ammo_name_of(p))) return Next::Leave;
    clear_ammo(p);
    // The drop is saved on its own, before the purchase, so it stands even if no stakes are bought
    // after it.
    save_current_player(game);
  }
  buy_ammo(game, "stakes", wood);
  return Next::Stay;
}

Next shop_pass(Game& game) {
  // Tested on each pass, before the list is shown, so without a crossbow no price is ever seen.
  if (game.current.weapon != kCrossbow) {
    game.door.printf("   You find a wide-selection of stakes, but realize that you don't\n\r");
    game.door.printf("want to have to get close enough to a vampire to use one.  A crossbow\n\r");
    game.door.printf("might make these more appealing.\n\r\n\r");
    pause_more(game);
    return Next::Leave;
  }
  show_list(game);
  const char key = game.door.get_answer("1234SQ");
  if (key == 'Q') return Next::Leave;
  if (key == 'S') return sell_stakes(game);
  // Only the keys 1 to 4 get this far, and each has its entry in kWoods, so there is an offer to
  // dereference. A key added to the answers above needs an entry there or a branch of its own.
  return buy_stakes(game, *offer_of(kWoods, key));
}

}  // namespace

void visit_lumberyard(Game& game) {
  clear_screen(game);
  arrive(game);
  // The body is empty because shop_pass does the work and its result decides whether to go on.
  while (shop_pass(game) == Next::Stay) {
  }
}
