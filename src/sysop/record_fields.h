// Every field of a stored player record by its name, with the kind and range a sysop's
// edit is checked against before anything is written (both from the record's layout).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "players/player_layout.h"
#include "players/player_record.h"

namespace sysop {

// The fields of the stored record a sysop sees and edits, in their stored order: all but
// the reserved byte.
const std::vector<PlayerField>& record_fields();
const PlayerField* find_field(std::string_view name);

// The field's value as text (CP437 texts as stored).
std::string field_value(const PlayerRecord& record, const PlayerField& field);
// A number field's value; 0 for texts.
int64_t field_number(const PlayerRecord& record, const PlayerField& field);

// Checks value against the field; on success sets it in record and returns nothing,
// otherwise the reason, and record is left as it was.
std::optional<std::string> set_field(PlayerRecord& record, const PlayerField& field,
                                     std::string_view value);

// Applies "field=value" assignments, all or none: the first refusal is returned and
// record is unchanged.
std::optional<std::string> apply_assignments(PlayerRecord& record,
                                             const std::vector<std::string>& assignments);

}  // namespace sysop
