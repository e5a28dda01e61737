// A hunter's visit to one shop of the town: the caller's record in the player file,
// the keys they press, and what they saw and kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/test_game.h"

// A hunter with money and nothing bought yet; change what the test is about.
inline PlayerRecord shopper(int32_t on_hand) {
  PlayerRecord p = make_player("Ann Caller", "Nightshade");
  p.on_hand = on_hand;
  return p;
}

// A shopper holding a weapon of this kind and grade, without ammunition.
inline PlayerRecord armed_shopper(int16_t weapon, int16_t bonus, int32_t on_hand) {
  PlayerRecord p = shopper(on_hand);
  p.weapon = weapon;
  p.weapon_bonus = bonus;
  return p;
}

// A shopper carrying a ward of this kind and grade.
inline PlayerRecord warded_shopper(int16_t ward, int16_t bonus, int32_t on_hand) {
  PlayerRecord p = shopper(on_hand);
  p.ward = ward;
  p.ward_bonus = bonus;
  return p;
}

struct ShopVisit {
  // The caller stands in slot 1, behind someone else, so a save at the wrong slot shows.
  ShopVisit(const PlayerRecord& caller, void (*place)(Game&), std::string_view keys,
            int16_t seed = 1234)
      : before(caller) {
    t.game.random.set_seed(seed);
    t.write_players({make_player("Someone", "Else"), caller});
    t.game.current = caller;
    t.game.current_slot = 1;
    t.game.current_bank_on_disk = caller.bank;
    t.types(keys);
    // A shop that asks for more than the keys given ends on the dropped line.
    t.line->drop_carrier_when_empty();
    exit = t.run([&] { place(t.game); });
  }

  // The shop returned by itself after the last key, not on a dropped line.
  bool left_after_last_key() const { return exit == std::nullopt && !t.line->keys_left(); }
  // What the caller saw, without the colour codes.
  std::string text() const { return t.text(); }
  int times(std::string_view part) const { return count_of(t.text(), part); }
  // The record as it stands in the player file; it must be what the game holds.
  PlayerRecord saved() const { return t.record(1); }
  bool saved_as_held() const { return encode_player(saved()) == encode_player(t.game.current); }
  bool unchanged() const {
    return encode_player(saved()) == encode_player(before) &&
           encode_player(t.game.current) == encode_player(before);
  }
  const PlayerRecord& now() const { return t.game.current; }

  TestGame t;
  PlayerRecord before;
  std::optional<int> exit;
};

inline constexpr const char* kMore = "[ More... ]";
