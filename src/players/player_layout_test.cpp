#include "players/player_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace {

struct Stored {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
};

// NOCTRA.PLR's record as other nodes read it, written out rather than derived. That the
// fields lie end to end up to 172 bytes is checked when the table compiles.
constexpr Stored kStoredLayout[] = {
    {"bbs_name", 0, 36, FieldKind::Text},
    {"handle", 36, 26, FieldKind::Text},
    {"sex", 62, 1, FieldKind::Sex},
    {"reserved", 63, 1, FieldKind::Byte},
    {"last_played", 64, 10, FieldKind::Date},
    {"birth_date", 74, 10, FieldKind::Date},
    {"last_attacker", 84, 26, FieldKind::Text},
    {"level", 110, 2, FieldKind::Int16},
    {"experience", 112, 2, FieldKind::Int16},
    {"is_vampire", 114, 2, FieldKind::Int16},
    {"language_level", 116, 2, FieldKind::Int16},
    {"plays_today", 118, 2, FieldKind::Int16},
    {"hit_points", 120, 2, FieldKind::Int16},
    {"max_hit_points", 122, 2, FieldKind::Int16},
    {"moves", 124, 2, FieldKind::Int16},
    {"max_moves", 126, 2, FieldKind::Int16},
    {"weapon", 128, 2, FieldKind::Int16},
    {"weapon_bonus", 130, 2, FieldKind::Int16},
    {"ammo", 132, 2, FieldKind::Int16},
    {"ammo_bonus", 134, 2, FieldKind::Int16},
    {"ammo_count", 136, 2, FieldKind::Int16},
    {"ward", 138, 2, FieldKind::Int16},
    {"ward_bonus", 140, 2, FieldKind::Int16},
    {"strength", 142, 2, FieldKind::Int16},
    {"intelligence", 144, 2, FieldKind::Int16},
    {"wisdom", 146, 2, FieldKind::Int16},
    {"dexterity", 148, 2, FieldKind::Int16},
    {"constitution", 150, 2, FieldKind::Int16},
    {"charisma", 152, 2, FieldKind::Int16},
    {"willpower", 154, 2, FieldKind::Int16},
    {"humanity", 156, 2, FieldKind::Int16},
    {"thirst", 158, 2, FieldKind::Int16},
    {"faith", 160, 2, FieldKind::Int16},
    {"ingenuity", 162, 2, FieldKind::Int16},
    {"bank", 164, 4, FieldKind::Int32},
    {"on_hand", 168, 4, FieldKind::Int32},
};

TEST(PlayerLayout, TheTableIsTheStoredLayoutAndEveryFieldRoundTrips) {
  ASSERT_EQ(kPlayerFields.size(), std::size(kStoredLayout));
  for (std::size_t i = 0; i < kPlayerFields.size(); ++i) {
    const PlayerField& field = kPlayerFields[i];
    const Stored& stored = kStoredLayout[i];
    SCOPED_TRACE(stored.name);
    EXPECT_EQ(field.name, stored.name);
    EXPECT_EQ(field.offset, stored.offset);
    EXPECT_EQ(field.width, stored.width);
    EXPECT_EQ(field.kind, stored.kind);

    // Bytes in this field alone, none of them NUL, so a text fills its whole width: the
    // decoded record must carry every one of them back to the same place, and nothing
    // else may appear.
    PlayerBytes bytes{};
    for (std::size_t b = 0; b < field.width; ++b) {
      bytes[field.offset + b] = static_cast<unsigned char>(1 + (7 * i + b) % 255);
    }
    EXPECT_EQ(encode_player(decode_player(bytes.data())), bytes);
  }
}

}  // namespace
