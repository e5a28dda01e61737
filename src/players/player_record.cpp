#include "players/player_record.h"

#include <cstring>

namespace {

class Writer {
 public:
  explicit Writer(PlayerBytes& out) : out_(out) {}
  template <std::size_t N>
  void text(const char (&field)[N]) {
    std::memcpy(out_.data() + at_, field, N);
    at_ += N;
  }
  void byte(uint8_t v) { out_[at_++] = v; }
  void i16(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    out_[at_++] = u & 0xff;
    out_[at_++] = u >> 8;
  }
  void i32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_[at_++] = (u >> (8 * i)) & 0xff;
  }
  std::size_t at() const { return at_; }

 private:
  PlayerBytes& out_;
  std::size_t at_ = 0;
};

class Reader {
 public:
  explicit Reader(const unsigned char* in) : in_(in) {}
  template <std::size_t N>
  void text(char (&field)[N]) {
    std::memcpy(field, in_ + at_, N);
    at_ += N;
  }
  uint8_t byte() { return in_[at_++]; }
  int16_t i16() {
    uint16_t u = in_[at_] | (in_[at_ + 1] << 8);
    at_ += 2;
    return static_cast<int16_t>(u);
  }
  int32_t i32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in_[at_ + i]) << (8 * i);
    at_ += 4;
    return static_cast<int32_t>(u);
  }

 private:
  const unsigned char* in_;
  std::size_t at_ = 0;
};

// One field list serves both directions, so the two can never disagree.
template <typename Io, typename Record>
void fields(Io& io, Record& r) {
  io.text(r.bbs_name);
  io.text(r.handle);
  if constexpr (std::is_same_v<Io, Writer>) {
    io.byte(static_cast<uint8_t>(r.sex));
    io.byte(r.reserved);
  } else {
    r.sex = static_cast<char>(io.byte());
    r.reserved = io.byte();
  }
  io.text(r.last_played);
  io.text(r.birth_date);
  io.text(r.last_attacker);
  int16_t* numbers[] = {&r.level,        &r.experience,   &r.is_vampire,  &r.language_level,
                        &r.plays_today,  &r.hit_points,   &r.max_hit_points, &r.moves,
                        &r.max_moves,    &r.weapon,       &r.weapon_bonus, &r.ammo,
                        &r.ammo_bonus,   &r.ammo_count,   &r.ward,        &r.ward_bonus,
                        &r.strength,     &r.intelligence, &r.wisdom,      &r.dexterity,
                        &r.constitution, &r.charisma,     &r.willpower,   &r.humanity,
                        &r.thirst,       &r.faith,        &r.ingenuity};
  for (int16_t* n : numbers) {
    if constexpr (std::is_same_v<Io, Writer>) {
      io.i16(*n);
    } else {
      *n = io.i16();
    }
  }
  if constexpr (std::is_same_v<Io, Writer>) {
    io.i32(r.bank);
    io.i32(r.on_hand);
  } else {
    r.bank = io.i32();
    r.on_hand = io.i32();
  }
}

}  // namespace

PlayerBytes encode_player(const PlayerRecord& record) {
  PlayerBytes bytes{};
  Writer writer(bytes);
  fields(writer, const_cast<PlayerRecord&>(record));
  return bytes;
}

PlayerRecord decode_player(const unsigned char* bytes) {
  PlayerRecord record;
  Reader reader(bytes);
  fields(reader, record);
  return record;
}

const std::array<const char*, 6> weapon_names = {
    "None", "None", "Water Balloons", "Water Pistol", "Shotgun", "Crossbow"};

const std::array<std::array<const char*, 4>, 6> ammo_names = {{
    {"None", "", "", ""},
    {"None", "", "", ""},
    {"Not filled", "Holy Water", "Holy Garlic Water", ""},
    {"Not filled", "Holy Water", "Holy Garlic Water", ""},
    {"Not Loaded", "Buckshot", "Wooden pellets", "Incindiary Shells"},
    {"Not Loaded", "Wooden shaft arrows", "", "Small Stakes"},
}};

const std::array<const char*, 6> ward_names = {
    "Nothing", "Cross", "Ankh", "Rune of Protection", "Garlic", "A.S. Spray"};
