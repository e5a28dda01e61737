/*
 * Builds the number from the left: typed 42 gives 4, then 4 * 10 + 2.
 */
#include "town/typed_amount.h"

#include <string>

#include "game/game.h"

int64_t input_amount(Game& game) {
  const std::string digits = game.door.input_str(kAmountDigits, '0', '9');
  int64_t amount = 0;
  for (char digit : digits) amount = amount * 10 + (digit - '0');
  return amount;
}
