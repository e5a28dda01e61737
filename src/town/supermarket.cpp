/*
 * Runs one garlic purchase from menu to saved record. The key picked on the menu becomes an index
 * into one table, which gives both the price and the bonus kept in the player's record. A ward
 * already held has to go before the money is checked, and only a paid sale reaches the parting
 * text and the save at the end.
 */
#include "town/supermarket.h"

#include <array>
#include <cstdint>

#include "game/game.h"
#include "game/record_math.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "town/shop.h"

namespace {

constexpr int16_t kGarlic = 4;

// The form of the garlic is stored as the ward's bonus, 0 for bulbs to 5 for a wreath.
struct Garlic {
  const char* line;
  int32_t price;
};

// The position in this table is the menu digit less one and also the number saved in the record,
// so reordering the rows would change what garlic already sold means. Each price stands in the
// text and as a number, and both must change together.
constexpr std::array<Garlic, 6> kForms = {{
    {"   1) Fresh garlic bulbs     $1\n\r", 1},
    {"   2) Garlic powder          $2\n\r", 2},
    {"   3) Crushed garlic         $4\n\r", 4},
    {"   4) Pure garlic extract    $5\n\r", 5},
    {"   5) Garlic blossoms        $10\n\r", 10},
    {"   6) Wreath of garlic       $25\n\r", 25},
}};

void arrive(Game& game) {
  auto& door = game.door;
  door.printf("`grey`   The lights of the all-night supermarket swim through the rain like a\n\r");
  door.printf("ship at sea.  The doors hiss open and warm air washes over you, and from\n\r");
  door.printf("somewhere overhead drifts a syrupy instrumental version of your favourite\n\r");
  door.printf("song.  You wince.  \"Garlic, I need garlic,\" you mutter, wandering the aisles\n\r");
  door.printf("past cereal, cat food and a stock boy asleep on a pallet of paper towels.\n\r");
  door.printf("You find garlic, but realise you can buy it in many forms:\n\r\n\r`cyan`");
  for (const Garlic& form : kForms) door.printf("%s", form.line);
  door.printf("   0) None of the above\n\r\n\r");
  show_money_line(game);
}

void leave_with_garlic(Game& game) {
  auto& door = game.door;
  door.printf(
      "\n\r\n\r`grey`   You carry your garlic to the checkout, where a yawning clerk rings it\n\r");
  door.printf("up without a glance, and you step back out into the night.  The hiss of rain\n\r");
  door.printf("falling is a welcome sound compared to that %s Muzak!\n\r",
              swear_word(game.current));
  door.printf("   With the garlic tucked inside your coat you feel a little safer: at least\n\r");
  door.printf("now you have something to ward off the vampires.\n\r\n\r");
}

}  // namespace

void visit_supermarket(Game& game) {
  clear_screen(game);
  arrive(game);
  const char key = game.door.get_answer("0123456");
  if (key == '0') return;
  // Asked before the price check, so a ward given up here stays gone even when the garlic then
  // proves too dear.
  if (game.current.ward != 0 &&
      !drops_ward(game, "You need to sell it, or drop it first.  Drop it now? (Y/N) ")) {
    return;
  }
  // Key '6' gives 5, the wreath at $25. '0' has already returned, so the index is never negative.
  const auto form = wrap16(key - '1');
  const int32_t price = kForms[static_cast<std::size_t>(form)].price;
  if (!can_pay(game.current, price)) {
    refuse_unaffordable(game);
    return;
  }
  pay(game.current, price);
  game.current.ward = kGarlic;
  game.current.ward_bonus = form;
  leave_with_garlic(game);
  save_current_player(game);
  pause_more(game);
}
