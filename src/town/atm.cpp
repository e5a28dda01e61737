#include "town/atm.h"

#include <cstdint>
#include <limits>
#include <string>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/find_other.h"
#include "players/player_file.h"
#include "town/typed_amount.h"

namespace {

// A deposit or a withdrawal: the same rules with the purses exchanged.
struct PurseMove {
  const char* verb;  // in the question
  int32_t PlayerRecord::*from;
  const char* from_where;  // in the refusal
  int32_t PlayerRecord::*to;
};

constexpr PurseMove kDeposit{"deposit", &PlayerRecord::on_hand, "on hand", &PlayerRecord::bank};
constexpr PurseMove kWithdrawal{"withdraw", &PlayerRecord::bank, "in the bank",
                                &PlayerRecord::on_hand};

void arrive(Game& game) {
  clear_screen(game);
  game.door.printf(
      "   `grey`You normally feel uncomfortable using ATM machines, but since they are\n\r");
  game.door.printf("now putting them inside convenience stores like this one, you feel safer.\n\r");
  game.door.printf("Just the same, you peer around you before you enter your PIN code.");
}

char choose(Game& game) {
  auto& door = game.door;
  door.printf(
      "\n\r\n\r`cyan`On the small monochrome amber screen, you see the following menu\n\r\n\r"
      "`yellow`");
  door.printf("   D) Deposit Money\n\r");
  door.printf("   W) Withdraw Money\n\r");
  door.printf("   T) Transfer Money to another Player\n\r");
  door.printf("   Q) None of the above\n\r\n\r");
  door.printf(
      "`bright cyan`You have `bright white`$%ld`bright cyan` on hand and `bright white`$%ld"
      "`bright cyan` in the bank.\n\r",
      static_cast<long>(game.current.on_hand), static_cast<long>(game.current.bank));
  door.printf("Which do you choose? ");
  return door.get_answer("DWTQ");
}

void say_only_have(Game& game, int32_t balance, const char* where) {
  game.door.printf("\n\r\n\r`bright red`Sorry, but you only have $%ld %s.`grey`",
                   static_cast<long>(balance), where);
}

// A purse near the top of the 32-bit range would wrap; the sum is refused instead.
void say_cannot_count(Game& game) {
  game.door.printf(
      "\n\r\n\r`bright red`The machine beeps: that sum is more than it can count.`grey`");
}

bool fits_money(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

// 1 stands for the whole purse, so exactly $1 never moves alone.
int64_t amount_moved(int64_t typed, int32_t balance) {
  if (typed == 1) return balance;
  if (typed > 1 && typed <= balance) return typed;
  return 0;
}

void move_between_purses(Game& game, const PurseMove& move) {
  game.door.printf("\n\r\n\r`gray`How much do you want to %s? `bright white`(1 for all) `yellow`",
                   move.verb);
  const int64_t typed = input_amount(game);
  int32_t& from = game.current.*move.from;
  int32_t& to = game.current.*move.to;
  if (typed > from) say_only_have(game, from, move.from_where);
  const int64_t amount = amount_moved(typed, from);
  if (!fits_money(int64_t{to} + amount)) {
    say_cannot_count(game);
  } else {
    to = static_cast<int32_t>(to + amount);
    from = static_cast<int32_t>(from - amount);
  }
  save_current_player(game);
}

// The receiver is credited and the caller debited as one update: a transfer is never
// taken from the caller without reaching the receiver, nor the other way round, even
// when the door dies between the two writes.
void transfer(Game& game) {
  game.door.printf("\n\r`green`Who do you want to transfer money to?: `white`");
  const std::string name = game.door.input_str(25, ' ', 'z');
  if (!find_other_player(game, name)) return;
  game.door.printf("\n\r\n\r`gray`How much do you want to transfer from your bank? `yellow`");
  const int64_t amount = input_amount(game);
  if (amount > game.current.bank) {
    say_only_have(game, game.current.bank, "in the bank");
    return;
  }
  if (amount < 1) return;
  switch (transfer_to_other_bank(game, static_cast<int32_t>(amount))) {
    case Credit::Done:
      break;
    case Credit::Gone:
      game.door.printf(
          "\n\r\n\r`bright red`The machine beeps: that account has just been closed.`grey`");
      return;
    case Credit::TooMuch:
      say_cannot_count(game);
      return;
    case Credit::Short:  // the stored bank holds less than this node last saw
      say_only_have(game, game.current.bank, "in the bank");
      return;
  }
}

}  // namespace

void visit_atm(Game& game) {
  arrive(game);
  for (;;) {
    switch (choose(game)) {
      case 'D':
        move_between_purses(game, kDeposit);
        break;
      case 'W':
        move_between_purses(game, kWithdrawal);
        break;
      case 'T':
        transfer(game);
        break;
      default:  // Q
        return;
    }
  }
}
