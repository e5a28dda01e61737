// Whether a stored player record is whole and sane: every text ends inside its field and
// every number lies in the range the game keeps it in. For the tests that hammer the
// player file (fuzzing, the soak) and must tell a corrupted record from a played one.
#pragma once

#include <string>
#include <string_view>

#include "players/player_record.h"

// What is wrong with the record, one line per fault; empty when nothing is.
std::string record_faults(const PlayerRecord& record);

// The same for every record of a player file's bytes, and a partial last record.
std::string player_file_faults(std::string_view bytes);
