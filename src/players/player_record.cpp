/*
 * Converts a PlayerRecord to and from its stored bytes, marks records as deleted and names the
 * items they hold. Both conversions walk the same rows of player_layout, each giving a member and
 * its offset, and the member's type selects the put_field or get_field overload. The two sets of
 * overloads must therefore mirror each other, or a record would change on its way through. The
 * name functions check the stored numbers before indexing the tables.
 */
#include "players/player_record.h"

#include <cstring>
#include <tuple>

#include "kit/coding.h"
#include "players/player_layout.h"

namespace {

// Each member to and from its bytes. Texts move whole, the bytes after the NUL too, so
// a record read and written back stays the same 172 bytes.
template <std::size_t N>
void put_field(unsigned char* out, const char (&text)[N]) {
  std::memcpy(out, text, N);
}
void put_field(unsigned char* out, char letter) {
  *out = static_cast<unsigned char>(letter);
}
void put_field(unsigned char* out, uint8_t byte) {
  *out = byte;
}
// Low byte first: -0x1235, which is 0xEDCB, is stored as CB ED.
void put_field(unsigned char* out, int16_t number) {
  kit::put_le<int16_t>(out, number);
}
void put_field(unsigned char* out, int32_t number) {
  kit::put_le<int32_t>(out, number);
}

// N comes from the member's own array type. No NUL is added, so a text filling its field comes
// back without one; text_of then stops at the full width.
template <std::size_t N>
void get_field(const unsigned char* in, char (&text)[N]) {
  std::memcpy(text, in, N);
}
void get_field(const unsigned char* in, char& letter) {
  letter = static_cast<char>(*in);
}
void get_field(const unsigned char* in, uint8_t& byte) {
  byte = *in;
}
void get_field(const unsigned char* in, int16_t& number) {
  number = kit::get_le<int16_t>(in);
}
void get_field(const unsigned char* in, int32_t& number) {
  number = kit::get_le<int32_t>(in);
}

}  // namespace

// One statement per row of the table, each at its constant offset: no loop at run time.
PlayerBytes encode_player(const PlayerRecord& r) {
  // Zeroed first, so a byte that no row covers would be 0 and not leftover memory.
  PlayerBytes bytes{};
  std::apply(
      [&](const auto&... row) { (put_field(bytes.data() + row.field.offset, r.*row.member), ...); },
      player_layout::kRows);
  return bytes;
}

// The caller must supply a full record of kPlayerRecordSize bytes; no length is checked here.
PlayerRecord decode_player(const unsigned char* in) {
  PlayerRecord r;
  std::apply([&](const auto&... row) { (get_field(in + row.field.offset, r.*row.member), ...); },
             player_layout::kRows);
  return r;
}

// Indexed by the stored weapon number, so the order is part of the file format; 0 and 1 both show
// as None.
const std::array<const char*, 6> weapon_names = {"None",         "None",    "Water Balloons",
                                                 "Water Pistol", "Shotgun", "Crossbow"};

// The row is the weapon, the column the ammo. Empty texts fill the unused places, so weapon 3 with
// ammo 3 gives an empty name, not a question mark.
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

// The mark's 21 characters and the NUL fill bytes 0 to 21; bytes 22 to 35 keep what they held.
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
  // The weapon must be checked before it picks a row; name_in then checks the ammo. Weapon 4 with
  // ammo 2 gives Wooden pellets, with ammo 4 a question mark.
  if (record.weapon < 0 || static_cast<std::size_t>(record.weapon) >= ammo_names.size()) {
    return "?";
  }
  return name_in(ammo_names[static_cast<std::size_t>(record.weapon)], record.ammo);
}

const char* ward_name_of(const PlayerRecord& record) {
  return name_in(ward_names, record.ward);
}
