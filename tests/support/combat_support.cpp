/*
 * Sets up what a fight test starts from and predicts the rolls it will meet. ExpectedRolls steps a
 * seed of its own, and seed_giving replays it from one candidate seed after another until the
 * wanted draws come out. seat_two puts the same two records on disk and in memory, so that both
 * agree when the fight begins.
 */
#include "support/combat_support.h"

#include <algorithm>
#include <filesystem>

#include "support/make_player.h"

int16_t ExpectedRolls::below(int16_t n) {
  // The mask keeps 16 bits, which the next line folds into -32768 to 32767. From seed 0 the new
  // seed is 13849; with n at 6 the value is about 5.27, so the draw is 5.
  int32_t next = (int32_t{seed_} * 25173 + 13849) & 0xffff;
  seed_ = static_cast<int16_t>(next >= 0x8000 ? next - 0x10000 : next);
  float value = static_cast<float>(((seed_ / 32768.0 + 1.0) * n) / 2.0 + 1.0);
  return static_cast<int16_t>(value);
}

std::optional<int16_t> seed_giving(std::initializer_list<WantedDraw> draws) {
  // Counts in 32 bits, since an int16_t could not pass 32767 to end the loop.
  for (int32_t s = -32768; s <= 32767; ++s) {
    ExpectedRolls rolls(static_cast<int16_t>(s));
    bool all = true;
    for (const WantedDraw& d : draws) {
      // Drawn even when want is 0, because the draw moves the seed on for the next one.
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

Sides seat_two(TestGame& t, bool vampire) {
  Sides s{make_player("Caller", vampire ? "Lestat" : "Van Helsing", vampire),
          make_player("Absent", vampire ? "Buffy" : "Carmilla", !vampire)};
  t.write_players({s.me, s.them, make_player("Ally", "Ally Kindred", vampire)});
  t.game.current = s.me;
  t.game.current_slot = 0;
  t.game.other = s.them;
  t.game.other_slot = 1;
  return s;
}

CombatMessage combat_message(int16_t from, int16_t kind, std::string_view text) {
  CombatMessage m;
  m.sender_node = from;
  m.kind = kind;
  set_text(m.text, text);
  return m;
}

std::string bytes_of(const CombatMessage& message) {
  const auto bytes = encode_message(message);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::string> files_in(const TestGame& t) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "DOOR.LOG") names.push_back(name);
  }
  // directory_iterator promises no order, so the names are sorted to compare the same on every
  // run.
  std::sort(names.begin(), names.end());
  return names;
}
