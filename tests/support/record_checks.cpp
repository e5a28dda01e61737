/*
 * Checks player records against the limits the tests expect and reports what it finds as text, one
 * line for each fault. player_file_faults cuts the file's bytes into records, decodes each and
 * passes it to record_faults, which gathers all the faults instead of stopping at the first. An
 * empty result means no fault was found, so a test can compare with an empty string and see the
 * details when it fails.
 */
#include "support/record_checks.h"

#include <cstdint>
#include <string>

namespace {

// N is taken from the array itself, so the search stays inside the field even when it holds no
// zero byte.
template <std::size_t N>
bool terminated(const char (&field)[N]) {
  for (char c : field) {
    if (c == '\0') return true;
  }
  return false;
}

void check(std::string& faults, bool ok, const char* what, long value) {
  if (!ok) faults += std::string(what) + " is " + std::to_string(value) + "\n";
}

}  // namespace

std::string record_faults(const PlayerRecord& r) {
  std::string faults;
  if (!terminated(r.bbs_name)) faults += "bbs_name runs past its field\n";
  if (!terminated(r.handle)) faults += "handle runs past its field\n";
  if (!terminated(r.last_played)) faults += "last_played runs past its field\n";
  if (!terminated(r.last_attacker)) faults += "last_attacker runs past its field\n";
  // Placed after the terminator checks, which apply to deleted records too, and before the range
  // checks, which do not.
  if (text_of(r.bbs_name).starts_with(kDeletedMark)) return faults;  // nothing more is kept
  const std::string_view handle = text_of(r.handle);
  if (handle.empty()) faults += "handle is empty\n";
  for (char c : handle) {
    // Bytes of 0x80 and up are caught whether char is signed or not: they are either negative or
    // above 'z'. '{' is reported as byte 123.
    if (c < ' ' || c > 'z') faults += "handle holds byte " + std::to_string(int(c)) + "\n";
  }
  if (r.sex != 'M' && r.sex != 'F') faults += "sex is " + std::to_string(int(r.sex)) + "\n";
  check(faults, r.level >= 1 && r.level <= 13, "level", r.level);
  check(faults, r.is_vampire == 0 || r.is_vampire == 1, "is_vampire", r.is_vampire);
  check(faults, r.language_level >= 0 && r.language_level <= 2, "language_level", r.language_level);
  // Only the upper bound is checked, so zero or negative hit points pass.
  check(faults, r.hit_points <= r.max_hit_points, "hit_points", r.hit_points);
  check(faults, r.max_hit_points > 0, "max_hit_points", r.max_hit_points);
  check(faults, r.moves >= 0, "moves", r.moves);
  check(faults, r.weapon >= 0 && r.weapon <= 5, "weapon", r.weapon);
  check(faults, r.ammo >= 0 && r.ammo <= 3, "ammo", r.ammo);
  check(faults, r.ammo_count >= 0, "ammo_count", r.ammo_count);
  check(faults, r.ward >= 0 && r.ward <= 5, "ward", r.ward);
  check(faults, r.thirst >= 0 && r.thirst <= 10, "thirst", r.thirst);
  check(faults, r.faith >= 0 && r.faith <= 10, "faith", r.faith);
  check(faults, r.bank >= 0, "bank", r.bank);
  check(faults, r.on_hand >= 0, "on_hand", r.on_hand);
  return faults;
}

std::string player_file_faults(std::string_view bytes) {
  std::string faults;
  if (bytes.size() % kPlayerRecordSize != 0) {
    faults += "a partial record of " + std::to_string(bytes.size() % kPlayerRecordSize) +
              " bytes at the end\n";
  }
  // Stops before a partial record at the end, so decode_player always has a whole record to read.
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    const std::string found =
        record_faults(decode_player(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
    if (!found.empty()) {
      // Slots count from 0. The slot is put before the first fault only; further faults of the
      // same record follow on lines of their own.
      faults += "slot " + std::to_string(at / kPlayerRecordSize) + ": " + found;
    }
  }
  return faults;
}
