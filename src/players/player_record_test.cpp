/*
 * Pins the stored format of a player record byte by byte. A table sets one field at a time in an
 * empty record and states where its bytes must appear, with zeros everywhere else. Two further
 * tests send arbitrary bytes and extreme values through encode_player and decode_player. A failure
 * here means that records already on disk would be read differently.
 */
#include "players/player_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One change to an empty record and the bytes it must produce from offset on. Zeros that follow,
// such as a text's NUL, need no listing, since the test expects 0 outside these bytes.
struct FieldCase {
  const char* field;
  std::function<void(PlayerRecord&)> set;
  std::size_t offset;
  std::vector<unsigned char> bytes;
};

// Offsets as the stored format fixes them, written out rather than derived.
std::vector<FieldCase> field_cases() {
  // The cases named end set a field's last byte and so fix its width: handle starts at 36 and is
  // 26 wide, which makes its last byte 61. The money fields show low byte first, with -2 as FE FF
  // FF FF.
  std::vector<FieldCase> cases = {
      {"bbs_name", [](PlayerRecord& r) { set_text(r.bbs_name, "Ab"); }, 0, {'A', 'b'}},
      {"bbs_name end", [](PlayerRecord& r) { r.bbs_name[35] = 'z'; }, 35, {'z'}},
      {"handle", [](PlayerRecord& r) { set_text(r.handle, "Hx"); }, 36, {'H', 'x'}},
      {"handle end", [](PlayerRecord& r) { r.handle[25] = 'q'; }, 61, {'q'}},
      {"sex", [](PlayerRecord& r) { r.sex = 'F'; }, 62, {'F'}},
      {"reserved", [](PlayerRecord& r) { r.reserved = 0xA5; }, 63, {0xA5}},
      {"last_played",
       [](PlayerRecord& r) { set_text(r.last_played, "12-21-125"); },
       64,
       {'1', '2', '-', '2', '1', '-', '1', '2', '5'}},
      {"birth_date",
       [](PlayerRecord& r) { set_text(r.birth_date, "02-07-72"); },
       74,
       {'0', '2', '-', '0', '7', '-', '7', '2'}},
      {"last_attacker", [](PlayerRecord& r) { set_text(r.last_attacker, "~"); }, 84, {'~'}},
      {"last_attacker end", [](PlayerRecord& r) { r.last_attacker[25] = 'k'; }, 109, {'k'}},
      {"bank", [](PlayerRecord& r) { r.bank = -2; }, 164, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"on_hand", [](PlayerRecord& r) { r.on_hand = 0x01020304; }, 168, {4, 3, 2, 1}},
  };
  struct Number {
    const char* field;
    int16_t PlayerRecord::*member;
    std::size_t offset;
  };
  // Twenty-seven numbers of two bytes each, without gaps: 110 + 27 * 2 = 164, where bank begins.
  const Number numbers[] = {
      {"level", &PlayerRecord::level, 110},
      {"experience", &PlayerRecord::experience, 112},
      {"is_vampire", &PlayerRecord::is_vampire, 114},
      {"language_level", &PlayerRecord::language_level, 116},
      {"plays_today", &PlayerRecord::plays_today, 118},
      {"hit_points", &PlayerRecord::hit_points, 120},
      {"max_hit_points", &PlayerRecord::max_hit_points, 122},
      {"moves", &PlayerRecord::moves, 124},
      {"max_moves", &PlayerRecord::max_moves, 126},
      {"weapon", &PlayerRecord::weapon, 128},
      {"weapon_bonus", &PlayerRecord::weapon_bonus, 130},
      {"ammo", &PlayerRecord::ammo, 132},
      {"ammo_bonus", &PlayerRecord::ammo_bonus, 134},
      {"ammo_count", &PlayerRecord::ammo_count, 136},
      {"ward", &PlayerRecord::ward, 138},
      {"ward_bonus", &PlayerRecord::ward_bonus, 140},
      {"strength", &PlayerRecord::strength, 142},
      {"intelligence", &PlayerRecord::intelligence, 144},
      {"wisdom", &PlayerRecord::wisdom, 146},
      {"dexterity", &PlayerRecord::dexterity, 148},
      {"constitution", &PlayerRecord::constitution, 150},
      {"charisma", &PlayerRecord::charisma, 152},
      {"willpower", &PlayerRecord::willpower, 154},
      {"humanity", &PlayerRecord::humanity, 156},
      {"thirst", &PlayerRecord::thirst, 158},
      {"faith", &PlayerRecord::faith, 160},
      {"ingenuity", &PlayerRecord::ingenuity, 162},
  };
  for (const Number& n : numbers) {
    // Copied so that the lambda can hold it by value: the cases are returned and used after the
    // numbers array is gone.
    auto member = n.member;
    // The two bytes differ and the value is negative, so swapped bytes or a lost sign would show.
    cases.push_back({n.field,
                     [member](PlayerRecord& r) { r.*member = -0x1235; },
                     n.offset,
                     {0xCB, 0xED}});  // -0x1235 is 0xEDCB
  }
  return cases;
}

TEST(PlayerRecord, EveryFieldLiesAtItsOffsetAndNowhereElse) {
  for (const FieldCase& c : field_cases()) {
    SCOPED_TRACE(c.field);
    PlayerRecord record;
    c.set(record);
    const PlayerBytes bytes = encode_player(record);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // For bank, with offset 164 and four bytes, this is true for i from 164 to 167.
      const bool inside = i >= c.offset && i < c.offset + c.bytes.size();
      const unsigned char expected = inside ? c.bytes[i - c.offset] : 0;
      // Stops the test at the first wrong byte, which keeps one shifted field from reporting a
      // long run of mismatches.
      ASSERT_EQ(bytes[i], expected) << "byte " << i;
    }
    // And back: the decoded record encodes to the same bytes.
    EXPECT_EQ(encode_player(decode_player(bytes.data())), bytes);
  }
}

TEST(PlayerRecord, AnyStoredBytesRoundTripUnchanged) {
  // Bytes after a text's NUL and the reserved byte mean nothing to the game, but a
  // record read and written back must stay the same 172 bytes for other nodes.
  PlayerBytes bytes;
  // The fixed seed gives the same bytes on each run. The unsigned arithmetic wraps by definition,
  // and the byte is taken from bits 16 to 23 because the lowest bits of such a generator repeat
  // after few steps.
  uint32_t seed = 12345;
  for (auto& b : bytes) {
    seed = seed * 1103515245 + 12345;
    b = static_cast<unsigned char>(seed >> 16);
  }
  EXPECT_EQ(encode_player(decode_player(bytes.data())), bytes);
}

TEST(PlayerRecord, NegativeMoneyAndThreeDigitYearSurvive) {
  PlayerRecord r;
  r.bank = -150;
  // The lowest int32_t has only its top bit set, so it survives only if the fourth byte is carried
  // as well.
  r.on_hand = INT32_MIN;
  set_text(r.last_played, "12-21-125");
  const PlayerBytes bytes = encode_player(r);
  const PlayerRecord back = decode_player(bytes.data());
  EXPECT_EQ(back.bank, -150);
  EXPECT_EQ(back.on_hand, INT32_MIN);
  EXPECT_EQ(text_of(back.last_played), "12-21-125");
  // The stamp's nine characters fill bytes 64 to 72, which leaves byte 73, the field's last, for
  // the NUL; birth_date starts at 74.
  EXPECT_EQ(bytes[64 + 9], 0) << "the stamp keeps its terminating NUL inside the field";
  EXPECT_EQ(sizeof bytes, 172u);
}

}  // namespace
