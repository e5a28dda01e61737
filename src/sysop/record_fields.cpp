/*
 * Reads and changes single fields of a player record through its stored form: the record is
 * encoded to bytes, the field's offset and kind pick out the place, and after a change the bytes
 * are decoded back. A value is checked before any byte is touched. A list of assignments is worked
 * out on a copy, so a refusal halfway leaves the caller's record as it was.
 */
#include "sysop/record_fields.h"

#include "kit/coding.h"
#include "output/screen_helpers.h"

namespace sysop {
namespace {

bool is_number(const PlayerField& field) {
  return field.kind == FieldKind::Byte || field.kind == FieldKind::Int16 ||
         field.kind == FieldKind::Int32;
}

// Wider numbers are stored low byte first. A Byte field is read as unsigned, so it gives 0 to 255.
int64_t number_at(const PlayerBytes& bytes, const PlayerField& field) {
  const unsigned char* at = bytes.data() + field.offset;
  if (field.kind == FieldKind::Int16) return kit::get_le<int16_t>(at);
  if (field.kind == FieldKind::Int32) return kit::get_le<int32_t>(at);
  return *at;
}

// The number has been checked against the field's range, so it fits.
void put_number(PlayerBytes& bytes, const PlayerField& field, int64_t number) {
  unsigned char* at = bytes.data() + field.offset;
  if (field.kind == FieldKind::Int16) {
    kit::put_le<int16_t>(at, static_cast<int16_t>(number));
  } else if (field.kind == FieldKind::Int32) {
    kit::put_le<int32_t>(at, static_cast<int32_t>(number));
  } else {
    *at = static_cast<unsigned char>(number);
  }
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// An optional minus and up to ten digits, nothing else.
std::optional<int64_t> whole_number(std::string_view text) {
  // The minus counts only when something follows it; a lone "-" is taken as a digit and refused in
  // the loop.
  std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  // Ten digits are enough for 2147483647 and cannot overflow the 64-bit sum; "99999999999" has
  // eleven and is refused.
  if (i == text.size() || text.size() - i > 10) return std::nullopt;
  int64_t n = 0;
  for (std::size_t j = i; j < text.size(); ++j) {
    if (!is_digit(text[j])) return std::nullopt;
    n = n * 10 + (text[j] - '0');
  }
  return i == 1 ? -n : n;
}

// Built once and never changed afterwards, so the pointers that find_field hands out into it stay
// valid while the program runs.
const std::vector<PlayerField> kFields = [] {
  std::vector<PlayerField> shown;
  for (const PlayerField& f : kPlayerFields) {
    if (f.kind != FieldKind::Byte) shown.push_back(f);
  }
  return shown;
}();

std::optional<std::string> check_text(const PlayerField& field, std::string_view value) {
  // For a text field low and high bound the length in characters, where for a number field they
  // bound the value.
  if (value.size() < static_cast<std::size_t>(field.low) ||
      value.size() > static_cast<std::size_t>(field.high)) {
    return std::string(field.name) + " must be " + std::to_string(field.low) + " to " +
           std::to_string(field.high) + " characters long, not " + std::to_string(value.size());
  }
  // Handles are typed from space to "z"; the BBS name is plain printable text.
  const bool bbs_name = field.name == "bbs_name";
  const char highest = bbs_name ? '~' : 'z';
  for (char c : value) {
    if (c < ' ' || c > highest) {
      return std::string(field.name) + " may hold only the characters from space to " + highest +
             "";
    }
  }
  // The BBS name may hold "~", so a sysop could otherwise type the deletion mark by hand. Seven of
  // them at the start are refused whatever follows.
  if (bbs_name && value.substr(0, 7) == "~~~~~~~") {
    return std::string("bbs_name may not start like the deletion mark; use delete");
  }
  return std::nullopt;
}

std::optional<std::string> check(const PlayerField& field, std::string_view value) {
  switch (field.kind) {
    case FieldKind::Text: {
      // Accepted before the general text check, which would refuse it because "~" comes after "z".
      if (field.name == "last_attacker" && value == kNoAttacker) return std::nullopt;
      return check_text(field, value);
    }
    case FieldKind::Sex:
      if (value == "M" || value == "F") return std::nullopt;
      return "sex must be M or F";
    case FieldKind::Date:
      if (valid_stamp(value)) return std::nullopt;
      return std::string(field.name) +
             " must be a date MM-DD-YY, the year counted from 1900 "
             "(12-24-126 is 24 December 2026), not \"" +
             std::string(value) + "\"";
    case FieldKind::Byte:
    case FieldKind::Int16:
    case FieldKind::Int32: {
      const auto n = whole_number(value);
      // Text that is no number and a number outside the range get the same message, which quotes
      // what was typed.
      if (n && *n >= field.low && *n <= field.high) return std::nullopt;
      return std::string(field.name) + " must be a whole number from " + std::to_string(field.low) +
             " to " + std::to_string(field.high) + ", not \"" + std::string(value) + "\"";
    }
  }
  return std::nullopt;
}

}  // namespace

const std::vector<PlayerField>& record_fields() {
  return kFields;
}

const PlayerField* find_field(std::string_view name) {
  for (const PlayerField& f : kFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::string field_value(const PlayerRecord& record, const PlayerField& field) {
  const PlayerBytes bytes = encode_player(record);
  // Byte, Int16 and Int32 fields are all printed in decimal; sex and the texts come from the
  // stored bytes as they are.
  if (is_number(field)) return std::to_string(number_at(bytes, field));
  if (field.kind == FieldKind::Sex) return std::string(1, static_cast<char>(bytes[field.offset]));
  return std::string(stored_text(bytes.data(), field));
}

int64_t field_number(const PlayerRecord& record, const PlayerField& field) {
  return is_number(field) ? number_at(encode_player(record), field) : 0;
}

std::optional<std::string> set_field(PlayerRecord& record, const PlayerField& field,
                                     std::string_view value) {
  if (auto refused = check(field, value)) return refused;
  PlayerBytes bytes = encode_player(record);
  if (is_number(field)) {
    // The same text has just passed check, so whole_number surely returns a value here and it fits
    // the field's width.
    put_number(bytes, field, *whole_number(value));
  } else if (field.kind == FieldKind::Sex) {
    // The check lets through only "M" or "F", so there is exactly one character to store.
    bytes[field.offset] = static_cast<unsigned char>(value[0]);
  } else {
    // The rest of the field is cleared, as the game's own writes leave it.
    kit::put_text(bytes.data() + field.offset, field.width, value);
  }
  record = decode_player(bytes.data());
  return std::nullopt;
}

std::optional<std::string> apply_assignments(PlayerRecord& record,
                                             const std::vector<std::string>& assignments) {
  // Assignments take effect on this copy in order; when a field is named twice, the later value
  // stands.
  PlayerRecord edited = record;
  for (const std::string& a : assignments) {
    // Only the first "=" divides name from value, so "handle=a=b" sets the handle to "a=b". One at
    // the very start leaves no name and is refused.
    const auto equals = a.find('=');
    if (equals == std::string::npos || equals == 0) {
      return "\"" + a + "\" is not FIELD=VALUE";
    }
    const PlayerField* field = find_field(a.substr(0, equals));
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
