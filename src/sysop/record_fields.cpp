#include "sysop/record_fields.h"

#include "kit/coding.h"

namespace sysop {
namespace {

using player_offset::kLevel;

constexpr std::size_t at16(int index) {
  return kLevel + static_cast<std::size_t>(index) * 2;
}

constexpr int64_t kMost16 = 32767;
constexpr int64_t kMost32 = 2147483647;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// An optional minus and up to ten digits, nothing else.
std::optional<int64_t> whole_number(std::string_view text) {
  std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.size() - i > 10) return std::nullopt;
  int64_t n = 0;
  for (std::size_t j = i; j < text.size(); ++j) {
    if (!is_digit(text[j])) return std::nullopt;
    n = n * 10 + (text[j] - '0');
  }
  return i == 1 ? -n : n;
}

bool leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// MM-DD-YY as today_stamp writes it: the year counted from 1900, three digits from 2000.
bool valid_stamp(std::string_view text) {
  if (text.size() < 8 || text.size() > 9 || text[2] != '-' || text[5] != '-') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (!is_digit(text[i])) return false;
  }
  if (text.size() == 9 && !is_digit(text[8])) return false;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[3] - '0') * 10 + (text[4] - '0');
  int year = 0;
  for (char c : text.substr(6)) year = year * 10 + (c - '0');
  if (text.size() == 9 && year < 100) return false;  // 2000 on has exactly three digits
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return !(month == 2 && day == 29 && !leap(1900 + year));
}

const std::vector<RecordField> kFields = {
    {"bbs_name", FieldType::Text, player_offset::kBbsName, 1, 35,
     "the caller's name as the BBS passes it"},
    {"handle", FieldType::Text, player_offset::kHandle, 1, 25, "the name shown in the game"},
    {"sex", FieldType::Sex, player_offset::kSex, 0, 0, "M or F"},
    {"last_played", FieldType::Date, player_offset::kLastPlayed, 0, 0,
     "MM-DD-YY, the year from 1900 (12-24-126 is 24 December 2026)"},
    {"birth_date", FieldType::Date, player_offset::kBirthDate, 0, 0, "MM-DD-YY"},
    {"last_attacker", FieldType::Text, player_offset::kLastAttacker, 1, 25,
     "handle of who attacked them while away, ~ for nobody"},
    {"level", FieldType::Int16, at16(0), 1, 13, ""},
    {"experience", FieldType::Int16, at16(1), 0, kMost16, ""},
    {"is_vampire", FieldType::Int16, at16(2), 0, 1, "0 vampire-hunter, 1 vampire"},
    {"language_level", FieldType::Int16, at16(3), 0, 2, "0 Prude, 1 Rude, 2 Lewd"},
    {"plays_today", FieldType::Int16, at16(4), 0, kMost16, ""},
    {"hit_points", FieldType::Int16, at16(5), -kMost16, kMost16, "0 is fallen"},
    {"max_hit_points", FieldType::Int16, at16(6), 1, kMost16, ""},
    {"moves", FieldType::Int16, at16(7), 0, kMost16, ""},
    {"max_moves", FieldType::Int16, at16(8), 0, kMost16, ""},
    {"weapon", FieldType::Int16, at16(9), 0, 5, "index into the weapon names"},
    {"weapon_bonus", FieldType::Int16, at16(10), 0, kMost16, ""},
    {"ammo", FieldType::Int16, at16(11), 0, 3, "index into the weapon's ammunition names"},
    {"ammo_bonus", FieldType::Int16, at16(12), 0, kMost16, ""},
    {"ammo_count", FieldType::Int16, at16(13), 0, kMost16, ""},
    {"ward", FieldType::Int16, at16(14), 0, 5, "index into the ward names"},
    {"ward_bonus", FieldType::Int16, at16(15), 0, kMost16, ""},
    {"strength", FieldType::Int16, at16(16), 1, kMost16, ""},
    {"intelligence", FieldType::Int16, at16(17), 1, kMost16, ""},
    {"wisdom", FieldType::Int16, at16(18), 1, kMost16, ""},
    {"dexterity", FieldType::Int16, at16(19), 1, kMost16, ""},
    {"constitution", FieldType::Int16, at16(20), 1, kMost16, ""},
    {"charisma", FieldType::Int16, at16(21), 1, kMost16, ""},
    {"willpower", FieldType::Int16, at16(22), 0, kMost16, ""},
    {"humanity", FieldType::Int16, at16(23), 0, kMost16, ""},
    {"thirst", FieldType::Int16, at16(24), 0, 10, "a vampire's thirst"},
    {"faith", FieldType::Int16, at16(25), 0, 10, "a hunter's faith"},
    {"ingenuity", FieldType::Int16, at16(26), 0, kMost16, ""},
    {"bank", FieldType::Int32, player_offset::kBank, 0, kMost32, "money in the bank"},
    {"on_hand", FieldType::Int32, player_offset::kOnHand, 0, kMost32, "money carried"},
};

std::size_t width_of(const RecordField& field) {
  switch (field.offset) {
    case player_offset::kBbsName:
      return sizeof(PlayerRecord::bbs_name);
    case player_offset::kLastPlayed:
    case player_offset::kBirthDate:
      return sizeof(PlayerRecord::last_played);
    default:
      return sizeof(PlayerRecord::handle);
  }
}

std::optional<std::string> check_text(const RecordField& field, std::string_view value) {
  if (value.size() < static_cast<std::size_t>(field.low) ||
      value.size() > static_cast<std::size_t>(field.high)) {
    return std::string(field.name) + " must be " + std::to_string(field.low) + " to " +
           std::to_string(field.high) + " characters long, not " + std::to_string(value.size());
  }
  // Handles are typed from space to "z"; the BBS name is plain printable text.
  const char highest = field.offset == player_offset::kBbsName ? '~' : 'z';
  for (char c : value) {
    if (c < ' ' || c > highest) {
      return std::string(field.name) + " may hold only the characters from space to " + highest +
             "";
    }
  }
  if (field.offset == player_offset::kBbsName && value.substr(0, 7) == "~~~~~~~") {
    return std::string("bbs_name may not start like the deletion mark; use delete");
  }
  return std::nullopt;
}

std::optional<std::string> check(const RecordField& field, std::string_view value) {
  switch (field.type) {
    case FieldType::Text: {
      if (field.offset == player_offset::kLastAttacker && value == kNoAttacker) return std::nullopt;
      return check_text(field, value);
    }
    case FieldType::Sex:
      if (value == "M" || value == "F") return std::nullopt;
      return "sex must be M or F";
    case FieldType::Date:
      if (valid_stamp(value)) return std::nullopt;
      return std::string(field.name) +
             " must be a date MM-DD-YY, the year counted from 1900 "
             "(12-24-126 is 24 December 2026), not \"" +
             std::string(value) + "\"";
    case FieldType::Int16:
    case FieldType::Int32: {
      const auto n = whole_number(value);
      if (n && *n >= field.low && *n <= field.high) return std::nullopt;
      return std::string(field.name) + " must be a whole number from " + std::to_string(field.low) +
             " to " + std::to_string(field.high) + ", not \"" + std::string(value) + "\"";
    }
  }
  return std::nullopt;
}

}  // namespace

const std::vector<RecordField>& record_fields() {
  return kFields;
}

const RecordField* find_field(std::string_view name) {
  for (const RecordField& f : kFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::string field_value(const PlayerRecord& record, const RecordField& field) {
  const PlayerBytes bytes = encode_player(record);
  switch (field.type) {
    case FieldType::Sex:
      return std::string(1, static_cast<char>(bytes[field.offset]));
    case FieldType::Int16:
    case FieldType::Int32:
      return std::to_string(field_number(record, field));
    case FieldType::Text:
    case FieldType::Date:
      break;
  }
  return std::string(kit::get_text(bytes.data() + field.offset, width_of(field)));
}

int64_t field_number(const PlayerRecord& record, const RecordField& field) {
  if (field.type != FieldType::Int16 && field.type != FieldType::Int32) return 0;
  const PlayerBytes bytes = encode_player(record);
  if (field.type == FieldType::Int16) return kit::get_le<int16_t>(bytes.data() + field.offset);
  return kit::get_le<int32_t>(bytes.data() + field.offset);
}

std::optional<std::string> set_field(PlayerRecord& record, const RecordField& field,
                                     std::string_view value) {
  if (auto refused = check(field, value)) return refused;
  PlayerBytes bytes = encode_player(record);
  switch (field.type) {
    case FieldType::Sex:
      bytes[field.offset] = static_cast<unsigned char>(value[0]);
      break;
    case FieldType::Int16:
    case FieldType::Int32:
      if (field.type == FieldType::Int16) {
        kit::put_le<int16_t>(bytes.data() + field.offset,
                             static_cast<int16_t>(*whole_number(value)));
      } else {
        kit::put_le<int32_t>(bytes.data() + field.offset,
                             static_cast<int32_t>(*whole_number(value)));
      }
      break;
    case FieldType::Text:
    case FieldType::Date:
      // The rest of the field is cleared, as the game's own writes leave it.
      kit::put_text(bytes.data() + field.offset, width_of(field), value);
      break;
  }
  record = decode_player(bytes.data());
  return std::nullopt;
}

std::optional<std::string> apply_assignments(PlayerRecord& record,
                                             const std::vector<std::string>& assignments) {
  PlayerRecord edited = record;
  for (const std::string& a : assignments) {
    const auto equals = a.find('=');
    if (equals == std::string::npos || equals == 0) {
      return "\"" + a + "\" is not FIELD=VALUE";
    }
    const RecordField* field = find_field(a.substr(0, equals));
    if (field == nullptr) {
      return "no field \"" + a.substr(0, equals) + "\" (noctra-sysop fields lists them)";
    }
    if (auto refused = set_field(edited, *field, std::string_view(a).substr(equals + 1))) {
      return refused;
    }
  }
  record = edited;
  return std::nullopt;
}

}  // namespace sysop
