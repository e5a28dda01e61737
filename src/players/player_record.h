// PlayerRecord: the whole state of one character, and the 172-byte record of
// NOCTRA.PLR that every node reads and writes (laid out in players/player_layout.h).
// Also the item name tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/coding.h"

inline constexpr std::size_t kPlayerRecordSize = 172;
inline constexpr std::string_view kDeletedMark = "~~~~~~~DELETED~~~~~~~";
inline constexpr std::string_view kNoAttacker = "~";

struct PlayerRecord {
  char bbs_name[36] = {};
  char handle[26] = {};
  char sex = 0;
  uint8_t reserved = 0;
  char last_played[10] = {};
  char birth_date[10] = {};
  char last_attacker[26] = {};
  int16_t level = 0;
  int16_t experience = 0;
  int16_t is_vampire = 0;
  int16_t language_level = 0;
  int16_t plays_today = 0;
  int16_t hit_points = 0;
  int16_t max_hit_points = 0;
  int16_t moves = 0;
  int16_t max_moves = 0;
  int16_t weapon = 0;
  int16_t weapon_bonus = 0;
  int16_t ammo = 0;
  int16_t ammo_bonus = 0;
  int16_t ammo_count = 0;
  int16_t ward = 0;
  int16_t ward_bonus = 0;
  int16_t strength = 0;
  int16_t intelligence = 0;
  int16_t wisdom = 0;
  int16_t dexterity = 0;
  int16_t constitution = 0;
  int16_t charisma = 0;
  int16_t willpower = 0;
  int16_t humanity = 0;
  int16_t thirst = 0;
  int16_t faith = 0;
  int16_t ingenuity = 0;
  int32_t bank = 0;
  int32_t on_hand = 0;
};

using PlayerBytes = std::array<unsigned char, kPlayerRecordSize>;

PlayerBytes encode_player(const PlayerRecord& record);
PlayerRecord decode_player(const unsigned char* bytes);

// Copies text into a fixed field, cut to fit and NUL-terminated.
template <std::size_t N>
void set_text(char (&field)[N], std::string_view text) {
  kit::put_text(field, N, text);
}

// The text of a fixed field, up to its NUL (or its full width).
template <std::size_t N>
std::string_view text_of(const char (&field)[N]) {
  return kit::get_text(field, N);
}

// Marks the record as a deleted character's: only the start of bbs_name is overwritten,
// the rest of the record stays as it was.
void mark_deleted(PlayerRecord& record);

extern const std::array<const char*, 6> weapon_names;
extern const std::array<std::array<const char*, 4>, 6> ammo_names;
extern const std::array<const char*, 6> ward_names;

// The names of the kinds a record holds, for display. A record from another node or an
// old file may hold a kind outside the tables: that shows as "?" instead of a read
// past them.
const char* weapon_name_of(const PlayerRecord& record);
const char* ammo_name_of(const PlayerRecord& record);
const char* ward_name_of(const PlayerRecord& record);
