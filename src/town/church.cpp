/*
 * Takes the caller through three services in a fixed order: restoring faith, blessing a cross and
 * filling a water weapon. A service that is not needed returns true and is passed over. The first
 * one that is needed asks for the tithe through tithe_once, and a false return stops the chain
 * before the later services and the farewell. A Visit, local to visit_church, carries what was
 * paid and done, while changes to game.current are saved as they are made.
 */
#include "town/church.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/game.h"
#include "output/random.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"

namespace {

constexpr int16_t kFullFaith = 10;
// These number different fields: kCross is a ward, kWaterBalloons and kWaterGun are weapons, and
// kHolyWater is a kind of ammo. Equal values among them do not clash.
constexpr int16_t kCross = 1;
constexpr int16_t kWaterBalloons = 2;
constexpr int16_t kWaterGun = 3;
constexpr int16_t kHolyWater = 1;
// Squirts of a filled water gun, by its grade (pistol, UZI, Super Soaker).
constexpr std::array<int16_t, 3> kSquirts = {10, 25, 50};

// A tenth of all the caller's money, summed wide so that two large purses cannot
// wrap; a caller in debt owes nothing rather than being paid.
int32_t tithe_of(const PlayerRecord& me) {
  return static_cast<int32_t>(std::max<int64_t>((int64_t{me.on_hand} + me.bank) / 10, 0));
}

// The bank counts towards the tithe, but only money on hand can pay it: $100 on hand and $915 in
// the bank make 1015 / 10 = $101, which is turned away. A tithe of $0 is still asked, and a Y to
// it counts as paid. Each way out shows one More prompt.
bool pays_tithe(Game& game) {
  auto& door = game.door;
  const int32_t tithe = tithe_of(game.current);
  if (tithe > game.current.on_hand) {
    door.printf("`gray`To tithe, you need to have at least $%ld on hand... Sorry.\n\r",
                static_cast<long>(tithe));
    door.printf("The priest is understanding at your lack of foresight.\n\r\n\r");
    pause_more(game);
    return false;
  }
  door.printf("`grey`Will you tithe 10%% of your income ($%ld) `bright white`[Y/N] ",
              static_cast<long>(tithe));
  const char answer = door.get_answer("YN");
  door.printf("%c\n\r\n\r`gray`", answer);
  if (answer == 'Y') {
    game.current.on_hand -= tithe;
    save_current_player(game);
    pause_more(game);
    return true;
  }
  door.printf("The priest is unsympathetic to your lack of charity.\n\r\n\r");
  pause_more(game);
  return false;
}

// What one visit has done so far; a paid tithe covers the services that follow it.
struct Visit {
  bool tithed = false;
  bool served = false;
};

// Only a payment is remembered. An unpaid tithe ends the visit, so the question cannot come up
// twice.
bool tithe_once(Game& game, Visit& visit) {
  if (!visit.tithed) visit.tithed = pays_tithe(game);
  return visit.tithed;
}

void arrive(Game& game) {
  auto& door = game.door;
  clear_screen(game);
  door.printf("`grey`   The doors of the old stone church stand open, as they have through\n\r");
  door.printf("every hour of this endless night.  You step in out of the rain, and feel\n\r");
  door.printf("how little is left of the faith you once had.  Among the guttering candles\n\r");
  door.printf("an old priest looks up and beckons you in from the storm.`gray`\n\r\n\r");
}

// Each service returns false when its tithe was not paid: the visit ends there.
bool bless_caller(Game& game, Visit& visit) {
  auto& door = game.door;
  // Faith above the full value is left alone, as setting it here would lower it.
  if (game.current.faith >= kFullFaith) return true;
  door.printf("   Out there, with the undead, you have begun to doubt that faith is any\n\r");
  door.printf("weapon at all.  You kneel before the old priest and ask for his blessing.\n\r");
  door.printf("   \"Gladly, my child,\" he says, \"though the church must ask a small tithe\n\r");
  door.printf("in return, to keep its candles burning against the dark.\"\n\r\n\r");
  if (!tithe_once(game, visit)) return false;
  game.current.faith = kFullFaith;
  save_current_player(game);
  door.printf("The old priest smiles and chants an old Latin blessing over you.  You can\n\r");
  door.printf(
      "almost feel your faith return strong, like an inner warmth spreading within.\n\r\n\r");
  visit.served = true;
  return true;
}

bool bless_cross(Game& game, Visit& visit) {
  auto& door = game.door;
  // True here means nothing to do: visit.served stays as it was, so take_leave can tell the
  // difference.
  if (game.current.ward != kCross || game.current.ward_bonus != 0) return true;
  door.printf("   You notice the priest admiring your cross... the symbol of your faith.\n\r");
  door.printf("You ask the priest if he would say a blessing over your cross.\n\r");
  if (!visit.tithed) {
    door.printf("   \"A blessing on the cross is no small thing,\" he says gently.  \"But the\n\r");
    door.printf("church has its own needs, and asks a small tithe of you first.\"\n\r\n\r");
  }
  if (!tithe_once(game, visit)) return false;
  // The draw is 1 to 5 and never 0, so a blessed cross cannot pass for an unblessed one on the
  // next visit.
  game.current.ward_bonus = random_below(game, 5);
  save_current_player(game);
  door.printf("The old priest smiles and chants an old Latin blessing over your cross.\n\r\n\r");
  visit.served = true;
  return true;
}

// An empty gun qualifies because it gets filled, but with no balloons left there is nothing to
// fill. The ammo already loaded is not looked at.
bool wants_holy_water(const PlayerRecord& me) {
  return (me.weapon == kWaterBalloons && me.ammo_count != 0) || me.weapon == kWaterGun;
}

// A gun is filled to its capacity whatever was left in it; balloons keep their count.
void fill_with_holy_water(PlayerRecord& me) {
  me.ammo = kHolyWater;
  // The grade is checked before it serves as an index. A gun of grade 1 with 7 squirts left ends
  // with 25, not 32; a grade outside the table keeps its count.
  if (me.weapon == kWaterGun && me.weapon_bonus >= 0 &&
      me.weapon_bonus < static_cast<int16_t>(kSquirts.size())) {
    me.ammo_count = kSquirts[static_cast<std::size_t>(me.weapon_bonus)];
  }
}

bool give_holy_water(Game& game, Visit& visit) {
  auto& door = game.door;
  PlayerRecord& me = game.current;
  if (!wants_holy_water(me)) return true;
  // The weapon can index the names directly, since wants_holy_water lets only kinds 2 and 3
  // through.
  door.printf("   You need some holy water to fill your %s with.\n\r",
              weapon_names[static_cast<std::size_t>(me.weapon)]);
  door.printf("You ask the priest if you can borrow some of the holy water from the font.\n\r");
  if (!visit.tithed) {
    door.printf(
        "He says you may have as much as you need, if you can find it in your heart to\n\r");
    door.printf("tithe a small donation to the church in return.\n\r\n\r");
  }
  if (!tithe_once(game, visit)) return false;
  fill_with_holy_water(me);
  save_current_player(game);
  door.printf("The old priest smiles and leaves you to take your fill of holy water.\n\r\n\r");
  visit.served = true;
  return true;
}

// When nothing was served, no tithe was asked either, because an unpaid one returns before this
// point.
void take_leave(Game& game, const Visit& visit) {
  auto& door = game.door;
  if (visit.served) {
    door.printf("\n\r   You thank the priest for his help and head back into the\n\r");
    door.printf("cold, wet darkness ready for your next battle.\n\r\n\r");
  } else {
    door.printf("   Your faith is strong now, however, and the weapons at your\n\r");
    door.printf("side are awaiting their purpose.  The priest smiles and prays\n\r");
    door.printf("for your safety and deliverance from the evil surrounding you.\n\r\n\r");
  }
  pause_more(game);
}

}  // namespace

void visit_church(Game& game) {
  Visit visit;
  arrive(game);
  if (!bless_caller(game, visit) || !bless_cross(game, visit) || !give_holy_water(game, visit)) {
    return;
  }
  take_leave(game, visit);
}
