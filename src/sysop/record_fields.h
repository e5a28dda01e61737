// Every field of a stored player record by its name, with the type and range a sysop's
// edit is checked against before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "players/player_record.h"

namespace sysop {

enum class FieldType { Text, Sex, Date, Int16, Int32 };

struct RecordField {
  std::string_view name;
  FieldType type;
  std::size_t offset;  // in the 172 stored bytes
  int64_t low;         // numbers: the range; texts: the length
  int64_t high;
  std::string_view what;  // for --help and the refusal
};

const std::vector<RecordField>& record_fields();
const RecordField* find_field(std::string_view name);

// The field's value as text (CP437 texts as stored).
std::string field_value(const PlayerRecord& record, const RecordField& field);
// A number field's value; 0 for texts.
int64_t field_number(const PlayerRecord& record, const RecordField& field);

// Checks value against the field; on success sets it in record and returns nothing,
// otherwise the reason, and record is left as it was.
std::optional<std::string> set_field(PlayerRecord& record, const RecordField& field,
                                     std::string_view value);

// Applies "field=value" assignments, all or none: the first refusal is returned and
// record is unchanged.
std::optional<std::string> apply_assignments(PlayerRecord& record,
                                             const std::vector<std::string>& assignments);

}  // namespace sysop
