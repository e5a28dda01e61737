// Game: the one object of a call. Every routine of the game takes it first; it holds
// the kit, the generator, the settings, this node, and the two player buffers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "game/combat_message.h"
#include "kit/door_kit.h"
#include "output/random.h"
#include "players/file_claim.h"
#include "players/file_system.h"
#include "players/player_record.h"

// The game's version, shown on its title screens and by --version; set by the build.
inline constexpr const char* kVersion = NOCTRA_VERSION;

struct Game {
  explicit Game(kit::DoorKit& kit) : door(kit) {}

  kit::DoorKit& door;
  Generator random;

  // Settings of the configuration file.
  int16_t moves_per_day = 25;
  int16_t inactive_expire_days = 30;
  // SCOREBULLETINS: where the day's first start writes the score bulletins; empty: never.
  std::string bulletin_dir;
  // A LEAGUE... keyword was read: each start also does the league's daily work, with the
  // league settings read again from the same file.
  bool in_league = false;
  // News On: the town's news is kept in NOCTRA.NWS and told to callers as they enter;
  // NewsDays: the days it is kept. Off, the game keeps and shows no news at all.
  bool news_on = false;
  int16_t news_days = 7;

  // This node and the command line.
  int16_t node_number = 0;
  int16_t language_override = -1;
  bool node_conflict = false;
  bool expert_mode = false;

  // The game directory; every game file is found there.
  std::filesystem::path dir = ".";
  std::filesystem::path path(std::string_view name) const { return dir / std::string(name); }
  // Every file operation in the directory goes through here; tests put in one that fails.
  FileSystem* file_system = &real_file_system();
  FileSystem& files() const { return *file_system; }

  // The caller's character and an opponent or transfer target, each with its slot.
  PlayerRecord current;
  int16_t current_slot = 0;
  PlayerRecord other;
  int16_t other_slot = 0;
  // The current player's bank as this node last read or wrote it, so that a transfer
  // another node made meanwhile survives this node's next save.
  int32_t current_bank_on_disk = 0;
  // Whether the current player's record stood below 1 hit point as this node last read or
  // wrote it: a stored fall this node did not see was a fight another node settled.
  bool current_fallen_on_disk = false;

  CombatMessage message;
  // A live fight runs: the current player holds changes that only the fight's end saves.
  // A door that ends meanwhile (its caller hung up) saves them on its way out.
  bool fight_unsaved = false;
  // The live fight that just ended went on, once the foe's node had gone, against the
  // record that node left: this node played the foe to the end.
  bool fight_foe_gone = false;

  // This node's presence file, held while the door runs.
  FileClaim presence;

  // Handed each line the game logs as well, where somebody reads them as they come (the
  // sysop's tool shows them on its error output); empty in the door.
  std::function<void(std::string_view line)> on_log_line;
};
