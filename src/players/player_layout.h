// The stored player record described once: for each field its name, where it lies in
// the 172 bytes, its width and kind, the values a sound record holds, and the member of
// PlayerRecord that holds it in memory. The encoding and the decoding, the checks below,
// the walks over raw record blocks and the sysop's list of fields all come from this
// table. Other nodes read the file, so a field never moves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "kit/coding.h"
#include "players/player_record.h"

// Text and Date are NUL-terminated within their width; Sex is 'M' or 'F'; Byte is a
// byte the game never reads; Int16 and Int32 are signed little-endian.
enum class FieldKind { Text, Sex, Date, Byte, Int16, Int32 };

struct PlayerField {
  std::string_view name;
  std::size_t offset;  // in the 172 stored bytes
  std::size_t width;
  FieldKind kind;
  int64_t low;  // numbers: the range a sysop's edit is held to; texts: the length
  int64_t high;
  std::string_view what;  // for the sysop's help and refusals
};

namespace player_layout {

// A field and the member that holds it; the width is the member's.
template <typename Member>
struct Row {
  PlayerField field;
  Member PlayerRecord::*member;
};

template <typename Member>
consteval bool member_holds(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Date:
      return std::is_same_v<Member, char[sizeof(Member)]>;
    case FieldKind::Sex:
      return std::is_same_v<Member, char>;
    case FieldKind::Byte:
      return std::is_same_v<Member, uint8_t>;
    case FieldKind::Int16:
      return std::is_same_v<Member, int16_t>;
    case FieldKind::Int32:
      return std::is_same_v<Member, int32_t>;
  }
  return false;
}

// A row that does not fit its member stops the build here.
template <typename Member>
consteval Row<Member> row(std::string_view name, std::size_t offset, Member PlayerRecord::*member,
                          FieldKind kind, int64_t low, int64_t high, std::string_view what = {}) {
  if (!member_holds<Member>(kind)) throw "the field's kind does not match its member";
  const bool text = kind == FieldKind::Text || kind == FieldKind::Date;
  if (text && high >= static_cast<int64_t>(sizeof(Member))) throw "no room for the NUL";
  if (!text && low > high) throw "an empty range";
  return {{name, offset, sizeof(Member), kind, low, high, what}, member};
}

inline constexpr int64_t kMost16 = 32767;
inline constexpr int64_t kMost32 = 2147483647;

using enum FieldKind;
using R = PlayerRecord;

inline constexpr auto kRows = std::tuple{
    row("bbs_name", 0, &R::bbs_name, Text, 1, 35, "the caller's name as the BBS passes it"),
    row("handle", 36, &R::handle, Text, 1, 25, "the name shown in the game"),
    row("sex", 62, &R::sex, Sex, 0, 0, "M or F"),
    row("reserved", 63, &R::reserved, Byte, 0, 255, "not used by the game"),
    row("last_played", 64, &R::last_played, Date, 0, 0,
        "MM-DD-YY, the year from 1900 (12-24-126 is 24 December 2026)"),
    row("birth_date", 74, &R::birth_date, Date, 0, 0, "MM-DD-YY"),
    row("last_attacker", 84, &R::last_attacker, Text, 1, 25,
        "handle of who attacked them while away, ~ for nobody"),
    row("level", 110, &R::level, Int16, 1, 13),
    row("experience", 112, &R::experience, Int16, 0, kMost16),
    row("is_vampire", 114, &R::is_vampire, Int16, 0, 1, "0 vampire-hunter, 1 vampire"),
    row("language_level", 116, &R::language_level, Int16, 0, 2, "0 Prude, 1 Rude, 2 Lewd"),
    row("plays_today", 118, &R::plays_today, Int16, 0, kMost16),
    row("hit_points", 120, &R::hit_points, Int16, -kMost16, kMost16, "0 is fallen"),
    row("max_hit_points", 122, &R::max_hit_points, Int16, 1, kMost16),
    row("moves", 124, &R::moves, Int16, 0, kMost16),
    row("max_moves", 126, &R::max_moves, Int16, 0, kMost16),
    row("weapon", 128, &R::weapon, Int16, 0, 5, "index into the weapon names"),
    row("weapon_bonus", 130, &R::weapon_bonus, Int16, 0, kMost16),
    row("ammo", 132, &R::ammo, Int16, 0, 3, "index into the weapon's ammunition names"),
    row("ammo_bonus", 134, &R::ammo_bonus, Int16, 0, kMost16),
    row("ammo_count", 136, &R::ammo_count, Int16, 0, kMost16),
    row("ward", 138, &R::ward, Int16, 0, 5, "index into the ward names"),
    row("ward_bonus", 140, &R::ward_bonus, Int16, 0, kMost16),
    row("strength", 142, &R::strength, Int16, 1, kMost16),
    row("intelligence", 144, &R::intelligence, Int16, 1, kMost16),
    row("wisdom", 146, &R::wisdom, Int16, 1, kMost16),
    row("dexterity", 148, &R::dexterity, Int16, 1, kMost16),
    row("constitution", 150, &R::constitution, Int16, 1, kMost16),
    row("charisma", 152, &R::charisma, Int16, 1, kMost16),
    row("willpower", 154, &R::willpower, Int16, 0, kMost16),
    row("humanity", 156, &R::humanity, Int16, 0, kMost16),
    row("thirst", 158, &R::thirst, Int16, 0, 10, "a vampire's thirst"),
    row("faith", 160, &R::faith, Int16, 0, 10, "a hunter's faith"),
    row("ingenuity", 162, &R::ingenuity, Int16, 0, kMost16),
    row("bank", 164, &R::bank, Int32, 0, kMost32, "money in the bank"),
    row("on_hand", 168, &R::on_hand, Int32, 0, kMost32, "money carried"),
};

}  // namespace player_layout

// The fields in the order they are stored.
inline constexpr auto kPlayerFields =
    std::apply([](const auto&... row) { return std::array{row.field...}; }, player_layout::kRows);

namespace player_layout {

consteval bool fields_lie_end_to_end() {
  std::size_t at = 0;
  for (const PlayerField& f : kPlayerFields) {
    if (f.offset != at) return false;
    at += f.width;
  }
  return at == kPlayerRecordSize;
}
static_assert(fields_lie_end_to_end(), "each field starts where the one before ends, up to 172");

consteval bool names_unique() {
  for (std::size_t i = 0; i < kPlayerFields.size(); ++i) {
    for (std::size_t j = i + 1; j < kPlayerFields.size(); ++j) {
      if (kPlayerFields[i].name == kPlayerFields[j].name) return false;
    }
  }
  return true;
}
static_assert(names_unique());

}  // namespace player_layout

// The field of that name, found while compiling: a name not in the table does not build.
consteval const PlayerField& player_field(std::string_view name) {
  for (const PlayerField& f : kPlayerFields) {
    if (f.name == name) return f;
  }
  throw "no field of that name";
}

// Fields read straight from a stored record's bytes, for the walks over whole blocks of
// the file that decode only the records they keep.
inline std::string_view stored_text(const unsigned char* record, const PlayerField& field) {
  return kit::get_text(record + field.offset, field.width);
}

inline int16_t stored_int16(const unsigned char* record, const PlayerField& field) {
  return kit::get_le<int16_t>(record + field.offset);
}
