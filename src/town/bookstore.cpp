/*
 * Runs one visit to a shop that sells four wards and buys back the one the caller holds.
 * visit_bookstore prints the arrival text once and then repeats shop_pass, which shows the list,
 * reads one key and hands it to sell_ward or buy_ward. Next::Stay brings the list back, and
 * Next::Leave ends the visit. Everything works on game.current, and a finished sale or purchase is
 * saved before its More prompt.
 */
#include "town/bookstore.h"

#include <array>
#include <cstdint>
#include <string>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "town/shop.h"

namespace {

constexpr int16_t kSprayLevel = 2;  // she trusts a hunter with her spray from here on

struct Ward {
  char key;
  const char* line;
  int32_t price;
  int16_t ward;
};

// shop_pass finds a row by key - '1', so the rows must stay in key order without gaps: '4' gives
// index 3. Each price stands twice, in the text and as a number, and the two must change together.
constexpr std::array<Ward, 4> kWards = {{
    {'1', "   1) Silver cross and chain  $20\n\r", 20, 1},
    {'2', "   2) Silver ankh and chain   $25\n\r", 25, 2},
    {'3', "   3) Silver algiz and chain  $30\n\r", 30, 3},
    {'4', "   4) A.S. Spray              $50\n\r", 50, 5},
}};

// What she pays for each ward kind, before charisma; garlic goes by its form.
constexpr std::array<int32_t, 6> kResaleBase = {0, 10, 13, 15, 0, 25};
constexpr int16_t kGarlic = 4;

bool offers_spray(const PlayerRecord& p) {
  return p.level >= kSprayLevel;
}

void arrive(Game& game) {
  auto& door = game.door;
  door.printf("`grey`   The smell of incense wraps around you as you step in out of the rain,\n\r");
  door.printf("and a string of little brass bells chimes on the door behind you.  Old books\n\r");
  door.printf("lean together on the shelves in the candlelight.  A raven-haired woman looks\n\r");
  door.printf("up from the counter and smiles.  \"Can I help you find something?\"\n\r");
  door.printf("   In a glass case beside her, silver jewelry lies on black velvet: crosses,\n\r");
  door.printf("ankhs, and a Norse rune of protection that she tells you is called an\n\r");
  door.printf("\"algiz\".  Each one hangs on a fine silver chain.\n\r");
}

void offer_spray(Game& game) {
  auto& door = game.door;
  door.printf("   Her eyes fall on the small tattoo at your wrist, and her smile changes.\n\r");
  door.printf("\"You're one of them, aren't you?\"  She slips into the back room and returns\n\r");
  door.printf("with a plain cardboard box full of little black spray cans.\n\r");
  door.printf(
      "   \"My own recipe,\" she says quietly.  \"Garlic, holy water, and a few things\n\r");
  door.printf("I'd rather not name.  I call it A.S. Spray.  It's perfectly harmless to\n\r");
  door.printf("humans, but a %s pain in the ass to vampires.\n\r", swear_word(game.current));
}

void show_list(Game& game) {
  auto& door = game.door;
  door.printf("`cyan`\n\r");
  for (const Ward& w : kWards) {
    if (w.key != '4' || offers_spray(game.current)) door.printf("%s", w.line);
  }
  if (offers_spray(game.current)) {
    door.printf("   S) Sell your jewelry, spray, or garlic\n\r");
  } else {
    door.printf("   S) Sell your jewelry\n\r");
  }
  door.printf("   Q) Quit shopping\n\r\n\r");
  show_money_line(game);
}

// Garlic with a bonus of 5 has a base of 6, so a charisma bonus of 1 makes the offer $7. A cross
// fetches 10 + 1 = $11 whether blessed or not, because only garlic's bonus counts. A kind outside
// the table has a base of 0.
int32_t ward_offer(Game& game) {
  const PlayerRecord& p = game.current;
  int32_t base = 0;
  if (p.ward == kGarlic) {
    base = int32_t{p.ward_bonus} + 1;
  } else if (p.ward >= 0 && p.ward < static_cast<int16_t>(kResaleBase.size())) {
    base = kResaleBase[static_cast<std::size_t>(p.ward)];
  }
  return base + charisma_bonus(game);
}

// Any ward is bought back, garlic and spray too, whatever the list says.
Next sell_ward(Game& game) {
  if (game.current.ward == 0) {
    game.door.printf("\n\r`bright white`You don't have anything to sell.`gray`\n\r\n\r");
    pause_more(game);
    return Next::Leave;
  }
  // The name is taken while the ward is still held, since clear_ward comes after the deal.
  const std::string what = std::string("your ") + ward_name_of(game.current);
  if (!sells_for(game, ward_offer(game), what.c_str())) return Next::Stay;
  clear_ward(game.current);
  save_current_player(game);
  pause_more(game);
  return Next::Leave;
}

// The old ward must go before the price is looked at, so a caller who drops one and then cannot
// pay is left with none.
Next buy_ward(Game& game, const Ward& w) {
  if (game.current.ward != 0 &&
      !drops_ward(game, "You need to sell it or drop it first.  Drop it now? (Y/N) ")) {
    return Next::Leave;
  }
  if (!can_pay(game.current, w.price)) {
    refuse_unaffordable(game);
    return Next::Stay;
  }
  pay(game.current, w.price);
  game.current.ward = w.ward;
  // A cross with a bonus of 0 is one the church will still bless.
  game.current.ward_bonus = 0;
  save_current_player(game);
  pause_more(game);
  return Next::Leave;
}

Next shop_pass(Game& game) {
  show_list(game);
  // The keys follow the same level test as the list. Once Q and S are dealt with, only a digit is
  // left, which keeps the index below within 0 to 3.
  const char key = game.door.get_answer(offers_spray(game.current) ? "1234SQ" : "123SQ");
  if (key == 'Q') return Next::Leave;
  if (key == 'S') return sell_ward(game);
  return buy_ward(game, kWards[static_cast<std::size_t>(key - '1')]);
}

}  // namespace

void visit_bookstore(Game& game) {
  clear_screen(game);
  arrive(game);
  if (offers_spray(game.current)) offer_spray(game);
  while (shop_pass(game) == Next::Stay) {
  }
}
