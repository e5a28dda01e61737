#include "support/combat_support.h"

#include "support/make_player.h"

int16_t ExpectedRolls::below(int16_t n) {
  int32_t next = (int32_t{seed_} * 25173 + 13849) & 0xffff;
  seed_ = static_cast<int16_t>(next >= 0x8000 ? next - 0x10000 : next);
  float value = static_cast<float>(((seed_ / 32768.0 + 1.0) * n) / 2.0 + 1.0);
  return static_cast<int16_t>(value);
}

std::optional<int16_t> seed_giving(std::initializer_list<WantedDraw> draws) {
  for (int32_t s = -32768; s <= 32767; ++s) {
    ExpectedRolls rolls(static_cast<int16_t>(s));
    bool all = true;
    for (const WantedDraw& d : draws) {
      int16_t got = rolls.below(d.n);
      if (d.want != 0 && got != d.want) {
        all = false;
        break;
      }
    }
    if (all) return static_cast<int16_t>(s);
  }
  return std::nullopt;
}

PlayerRecord plain_fighter(bool vampire, int16_t value) {
  PlayerRecord r = make_player(vampire ? "Fang" : "Helsing", vampire ? "Fang" : "Helsing", vampire);
  r.strength = r.intelligence = r.wisdom = r.dexterity = r.constitution = r.charisma = value;
  r.ingenuity = 0;
  r.faith = 0;
  r.thirst = 0;
  return r;
}
