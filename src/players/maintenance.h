// Start-up clean-up of NOCTRA.PLR: deleted and long-inactive players are removed.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct Game;

// What a maintenance did, for the sysop's tool to report; the door's caller sees only
// its progress line, and the log has every line of it.
struct MaintenanceReport {
  enum class Outcome {
    Done,           // the file holds only what it should (rewritten if anything went)
    NoFile,         // there is no player file
    PlayersInGame,  // players in the game elsewhere: nothing moved, expired ones marked
    Failed,         // the work could not be done (failure says why); nothing was lost
  };
  Outcome outcome = Outcome::Done;
  int64_t records = 0;     // whole records before
  int64_t deleted = 0;     // removed, being marked deleted
  int64_t expired = 0;     // removed (marked deleted, in PlayersInGame), being away too long
  int64_t unreadable = 0;  // removed into NOCTRA.BAD, being no player's record
  int64_t tail = 0;        // bytes of a partial last record, moved into NOCTRA.BAD
  std::string kept_as;     // the dated copy kept before more than half of it went
  std::string failure;
  int64_t removed() const { return deleted + expired + unreadable; }
};

MaintenanceReport run_maintenance(Game& game);
// Whether the two times fall on the same local day.
bool same_local_day(std::time_t a, std::time_t b);
// Whole days from local midnight of the stamp's date to now.
int16_t days_since_stamp(Game& game, std::string_view stamp);
