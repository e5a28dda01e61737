/*
 * Sells hit points back to a hurt caller at a fixed price each. Price and need are worked out once
 * per visit and handed unchanged to the price screen and the purchase, so the caller pays what was
 * quoted. The menu offers two ways to settle the amount, typed or as much as the purse allows, and
 * both end in heal, the one place here that changes the record and saves it.
 */
#include "town/hospital.h"

#include <algorithm>
#include <cstdint>

#include "game/game.h"
#include "game/record_math.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "town/typed_amount.h"

namespace {

struct Treatment {
  int64_t price;  // dollars per hit point
  int64_t need;   // hit points short of the maximum
};

Treatment assess(const PlayerRecord& me) {
  // Level 0 still pays $1, which also keeps the price fit to divide by. The need goes negative
  // when hit points exceed the maximum: 45 - 50 gives -5.
  return {std::max<int64_t>(me.level, 1), int64_t{me.max_hit_points} - me.hit_points};
}

void arrive(Game& game, bool vampire) {
  auto& door = game.door;
  door.printf("`grey`   You make your way to the closest hospital.  Upon entering, a\n\r");
  door.printf("nurse in a rain-spotted white uniform hurries across the lobby to you.\n\r");
  if (vampire) {
    door.printf("She looks into your eyes and smiles thinly: she knows what you are, for\n\r");
    door.printf("she is one of your kind too.  Without a word she leads you downstairs to\n\r");
    door.printf("the bloodbank.  \"I risk my neck every time I do this,\" she whispers, \"so\n\r");
    door.printf("there is a small re-stocking fee.  How much will you be needing?\"\n\r\n\r");
  } else {
    door.printf("She stops short at the sight of your wounds and the blood soaking your coat.\n\r");
    door.printf(
        "\"Still conscious?  You're luckier than most who come in off those streets,\"\n\r");
    door.printf(
        "she says, reaching for a clipboard.  \"How much care do you want tonight?\"\n\r\n\r");
  }
}

char offer(Game& game, const Treatment& t) {
  auto& door = game.door;
  door.printf("`cyan`The cost is `bright cyan`$%ld`cyan` per HP to heal\n\r",
              static_cast<long>(t.price));
  door.printf("You need to heal `bright cyan`%d`cyan` HP.\n\r", static_cast<int>(t.need));
  // Multiplied in 64 bits, as both factors are int64_t.
  door.printf("A full recovery will cost `bright cyan`$%ld`cyan`.\n\r",
              static_cast<long>(t.need * t.price));
  door.printf("You have `bright cyan`$%ld`cyan` on hand.\n\r\n\r",
              static_cast<long>(game.current.on_hand));
  door.printf("E)nter amount to heal\n\r");
  door.printf("H)eal all possible\n\r");
  door.printf("L)eave the hospital\n\r\n\r");
  door.printf("What you you want to do? ");
  return door.get_answer("EHL");
}

void leave_disappointed(Game& game) {
  game.door.printf("`grey`The nurse looks disappointed as you leave.\n\r");
  pause_more(game);
}

// amount is at most the need, and its cost at most on_hand: both fields stay in range.
void heal(Game& game, const Treatment& t, int64_t amount) {
  PlayerRecord& me = game.current;
  // Negative hit points need no special case: -5 with a need of 50 comes to 45.
  me.hit_points = wrap16(me.hit_points + static_cast<int32_t>(amount));
  me.on_hand = static_cast<int32_t>(me.on_hand - amount * t.price);
  game.door.printf(
      "`gray`\n\rYou feel better and thank the Nurse, then you are on your way again.\n\r");
  // Saved before the pause, so the file already holds the treatment while the caller sits at the
  // prompt.
  save_current_player(game);
  pause_more(game);
}

// Ten typed digits times a 16-bit price stay far inside 64 bits.
void heal_typed_amount(Game& game, const Treatment& t) {
  game.door.printf("\n\r\n\r`gray`How much do you want to heal? `bright white`");
  int64_t amount = input_amount(game);
  if (amount == 0) return leave_disappointed(game);
  // The purse is checked against the amount as typed, before it is cut to the need. At $5 with
  // $100 on hand, 50 costs $250 and is refused, although a need of 10 would cost only $50.
  if (amount * t.price > game.current.on_hand) {
    game.door.printf("\n\r\n\r`bright red`Sorry, but you only have $%ld on hand.`grey`\n\r",
                     static_cast<long>(game.current.on_hand));
    pause_more(game);
    return;
  }
  // Typing 15 at $5 passes the check above with $75, is cut to a need of 10 and costs $50.
  if (amount > t.need) {
    amount = t.need;
    game.door.printf(
        "\n\r\n\r`gray`A little over zealous?  You only need to heal `bright white`%d`gray` "
        "HP.\n\r",
        static_cast<int>(t.need));
    game.door.printf(
        "Luckily for you, she is an honest person and only charges you for that much.\n\r");
  }
  heal(game, t, amount);
}

// What the purse affords; never below nothing, so a purse in debt sells no hit points.
void heal_all_possible(Game& game, const Treatment& t) {
  int64_t amount = t.need;
  if (amount * t.price > game.current.on_hand) {
    // Division rounds down to whole hit points: $7 at $3 buys 2 and leaves $1. With -$7 it gives
    // -2, which becomes 0; heal still runs then, with its thanks and its save.
    amount = std::max<int64_t>(game.current.on_hand / t.price, 0);
  }
  heal(game, t, amount);
}

}  // namespace

void visit_hospital(Game& game) {
  const Treatment t = assess(game.current);
  clear_screen(game);
  // Everything below can count on a need of at least 1.
  if (t.need <= 0) {
    game.door.printf("`gray`You are healthy and see no need in visiting the hospital.\n\r\n\r");
    pause_more(game);
    return;
  }
  arrive(game, game.current.is_vampire != 0);
  switch (offer(game, t)) {
    case 'E':
      heal_typed_amount(game, t);
      break;
    case 'H':
      heal_all_possible(game, t);
      break;
    default:  // L
      leave_disappointed(game);
      break;
  }
}
