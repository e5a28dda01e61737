// What the town's shops have in common: the money line, paying and being paid, the
// ammunition bought by the round, the offer to drop what is held, the resale offers and
// the swear word of the caller's content level.
#pragma once

#include <cstdint>

struct Game;
struct PlayerRecord;

// What a pass through a shop's menu decides: look again, or walk out.
enum class Next { Stay, Leave };

// "You have $n.  What do you want to buy? " with the money carried.
void show_money_line(Game& game);

// Prices are paid from the money carried, never from the bank.
bool can_pay(const PlayerRecord& player, int64_t price);
void pay(PlayerRecord& player, int64_t price);
void take_payment(PlayerRecord& player, int64_t offer);
// The can't-afford line and its pause.
void refuse_unaffordable(Game& game);

// How many more rounds the 16-bit ammunition count can take before it would wrap.
int64_t ammo_room(const PlayerRecord& player);
// Adds rounds bought, no more than ammo_room allows.
void add_rounds(PlayerRecord& player, int64_t quantity);
// The most of something at `each` dollars that the caller can pay for and still carry.
int64_t most_ammo_to_buy(const PlayerRecord& player, int64_t each);

// How each shop words the question about the thing held that stands in the way.
struct DropWords {
  const char* held;        // "are already armed with your", ...
  const char* question;    // "You need to sell it, or drop it first.  Drop it now? (Y/N) "
  const char* after_drop;  // what follows "<name> dropped..."
};
// Asks to drop what is named. True when the caller drops it: the shop then clears
// and saves it. False when they keep it: they have been told so, and leave the shop.
bool agrees_to_drop(Game& game, const DropWords& words, const char* name);

// A price list entry of ammunition: what the key buys, at so much a round.
struct AmmoOffer {
  char key;
  const char* line;  // as the list shows it
  int32_t each;
  int16_t ammo;
  int16_t ammo_bonus;
};
// Looks up the entry of a key in a list; nullptr for a key it does not hold.
template <typename List>
const AmmoOffer* offer_of(const List& list, char key) {
  for (const AmmoOffer& offer : list) {
    if (offer.key == key) return &offer;
  }
  return nullptr;
}
// Asks how many `noun` the caller wants and sells them, or tells them it came to
// nothing; either way with a pause. More of the same wood or kind adds to the count;
// another kind replaces the kind of the whole stock.
void buy_ammo(Game& game, const char* noun, const AmmoOffer& offer);

// Offers money for what is named ("your stakes"). True when the caller takes it,
// and it is then paid in; false after the declined line and its pause.
bool sells_for(Game& game, int32_t offer, const char* what);
// The charisma part of every resale offer: 1 to charisma / 3.
int32_t charisma_bonus(Game& game);
// What a shop pays for the weapon held: base by kind and grade, plus charisma.
int32_t weapon_offer(Game& game);
// A weapon shop's answer to a weapon of a kind it does not deal in: true when the
// caller drops it (saved at once), false when they keep it and leave.
bool drops_weapon(Game& game);
// The ammunition goes, the weapon stays.
void clear_ammo(PlayerRecord& player);
// Weapon, grade and all ammunition go at once: a sale or a drop takes everything.
void clear_weapon(PlayerRecord& player);

// The ward shops' answer to a ward already held, with the shop's own question: true
// when the caller drops it (saved at once), false when they keep it and leave.
bool drops_ward(Game& game, const char* question);
// The ward held goes, as in a sale or a drop.
void clear_ward(PlayerRecord& player);

// The caller's own content level's swear word: "bloody", "freakin'" or "fuckin'".
const char* swear_word(const PlayerRecord& player);
