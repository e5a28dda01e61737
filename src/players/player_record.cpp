#include "players/player_record.h"

#include <cstring>
#include <tuple>
#include <utility>

#include "kit/coding.h"

namespace {

namespace off = player_offset;

// The 16-bit numbers in the order they are stored, from offset 110 on.
template <typename Record>
auto numbers_of(Record& r) {
  return std::array{&r.level,        &r.experience,   &r.is_vampire,     &r.language_level,
                    &r.plays_today,  &r.hit_points,   &r.max_hit_points, &r.moves,
                    &r.max_moves,    &r.weapon,       &r.weapon_bonus,   &r.ammo,
                    &r.ammo_bonus,   &r.ammo_count,   &r.ward,           &r.ward_bonus,
                    &r.strength,     &r.intelligence, &r.wisdom,         &r.dexterity,
                    &r.constitution, &r.charisma,     &r.willpower,      &r.humanity,
                    &r.thirst,       &r.faith,        &r.ingenuity};
}
static_assert(off::kLevel +
                  std::tuple_size_v<decltype(numbers_of(std::declval<PlayerRecord&>()))> * 2 ==
              off::kBank);

}  // namespace

PlayerBytes encode_player(const PlayerRecord& r) {
  PlayerBytes bytes{};
  unsigned char* out = bytes.data();
  std::memcpy(out + off::kBbsName, r.bbs_name, sizeof r.bbs_name);
  std::memcpy(out + off::kHandle, r.handle, sizeof r.handle);
  out[off::kSex] = static_cast<unsigned char>(r.sex);
  out[off::kReserved] = r.reserved;
  std::memcpy(out + off::kLastPlayed, r.last_played, sizeof r.last_played);
  std::memcpy(out + off::kBirthDate, r.birth_date, sizeof r.birth_date);
  std::memcpy(out + off::kLastAttacker, r.last_attacker, sizeof r.last_attacker);
  std::size_t at = off::kLevel;
  for (const int16_t* n : numbers_of(r)) {
    kit::put_le<int16_t>(out + at, *n);
    at += 2;
  }
  kit::put_le<int32_t>(out + off::kBank, r.bank);
  kit::put_le<int32_t>(out + off::kOnHand, r.on_hand);
  return bytes;
}

PlayerRecord decode_player(const unsigned char* in) {
  PlayerRecord r;
  std::memcpy(r.bbs_name, in + off::kBbsName, sizeof r.bbs_name);
  std::memcpy(r.handle, in + off::kHandle, sizeof r.handle);
  r.sex = static_cast<char>(in[off::kSex]);
  r.reserved = in[off::kReserved];
  std::memcpy(r.last_played, in + off::kLastPlayed, sizeof r.last_played);
  std::memcpy(r.birth_date, in + off::kBirthDate, sizeof r.birth_date);
  std::memcpy(r.last_attacker, in + off::kLastAttacker, sizeof r.last_attacker);
  std::size_t at = off::kLevel;
  for (int16_t* n : numbers_of(r)) {
    *n = kit::get_le<int16_t>(in + at);
    at += 2;
  }
  r.bank = kit::get_le<int32_t>(in + off::kBank);
  r.on_hand = kit::get_le<int32_t>(in + off::kOnHand);
  return r;
}

const std::array<const char*, 6> weapon_names = {"None",         "None",    "Water Balloons",
                                                 "Water Pistol", "Shotgun", "Crossbow"};

const std::array<std::array<const char*, 4>, 6> ammo_names = {{
    {"None", "", "", ""},
    {"None", "", "", ""},
    {"Not filled", "Holy Water", "Holy Garlic Water", ""},
    {"Not filled", "Holy Water", "Holy Garlic Water", ""},
    {"Not Loaded", "Buckshot", "Wooden pellets", "Incindiary Shells"},
    {"Not Loaded", "Wooden shaft arrows", "", "Small Stakes"},
}};

const std::array<const char*, 6> ward_names = {"Nothing", "Cross",     "Ankh", "Rune of Protection",
                                               "Garlic",  "A.S. Spray"};

void mark_deleted(PlayerRecord& record) {
  std::memcpy(record.bbs_name, kDeletedMark.data(), kDeletedMark.size());
  record.bbs_name[kDeletedMark.size()] = '\0';
}

namespace {

template <typename Table>
const char* name_in(const Table& table, int16_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return "?";
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

const char* weapon_name_of(const PlayerRecord& record) {
  return name_in(weapon_names, record.weapon);
}

const char* ammo_name_of(const PlayerRecord& record) {
  if (record.weapon < 0 || static_cast<std::size_t>(record.weapon) >= ammo_names.size()) {
    return "?";
  }
  return name_in(ammo_names[static_cast<std::size_t>(record.weapon)], record.ammo);
}

const char* ward_name_of(const PlayerRecord& record) {
  return name_in(ward_names, record.ward);
}
