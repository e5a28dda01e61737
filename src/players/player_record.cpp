#include "players/player_record.h"

#include <cstring>
#include <tuple>
#include <utility>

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

void put16(unsigned char* out, int16_t value) {
  auto u = static_cast<uint16_t>(value);
  out[0] = static_cast<unsigned char>(u & 0xff);
  out[1] = static_cast<unsigned char>(u >> 8);
}

void put32(unsigned char* out, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xff);
}

int16_t get16(const unsigned char* in) {
  return static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
}

int32_t get32(const unsigned char* in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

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
    put16(out + at, *n);
    at += 2;
  }
  put32(out + off::kBank, r.bank);
  put32(out + off::kOnHand, r.on_hand);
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
    *n = get16(in + at);
    at += 2;
  }
  r.bank = get32(in + off::kBank);
  r.on_hand = get32(in + off::kOnHand);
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
