// NOCTRA.PLR's record operations, each one opening and closing the file under its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "players/player_record.h"

struct Game;

inline constexpr std::string_view kPlayerFile = "NOCTRA.PLR";
// The caller's lines when a record cannot be written, or read, and when the lock for
// doing so cannot be had.
inline constexpr const char* kWriteFailedLine =
    "`white`Player Data File Not Found -- Inform SysOp\n\r";
inline constexpr const char* kReadFailedLine = "`white`Player Data File Not Found!\n\r";

// The current player as this node holds it is what is on disk now (just read or written):
// what later saves measure changes made elsewhere against.
void note_on_disk(Game& game);
// Writes the current player at its slot. Under the lock it first takes over any change
// another node made to the stored bank since this node last read or wrote it.
void save_current_player(Game& game);
enum class Appended { Done, AlreadyThere };
// Writes the current player as a new record after the last whole one, and makes that
// its slot, which it also writes into this node's presence file. Both happen under the
// lock, so two nodes never append at one slot and no maintenance moves the new record.
// AlreadyThere: a record of the current player's bbs_name is in the file by now (the
// same caller made one on another node meanwhile): nothing is written.
[[nodiscard]] Appended append_current_player(Game& game);
void reload_current_player(Game& game);
void save_other_player(Game& game);
// The other player as stored now at its slot, read into game.other; false (game.other
// untouched) when the slot no longer holds that character.
[[nodiscard]] bool reload_other_player(Game& game);
// The current player and the other player written as one update (a fight between them
// settled): both records, or, a crash included, neither. A fight changes neither bank:
// each record keeps the bank stored now, so a transfer that reached either meanwhile
// survives. An other player's slot that no longer holds that character (deleted
// meanwhile) is left alone.
void save_both_players(Game& game);
// The two records of a fight as stored when its settlement takes the lock: the current
// player's (bank changes already taken over into game.current), and the other player's,
// nothing when its slot no longer holds that character (or lies past the file's end).
struct StoredFighters {
  std::optional<PlayerRecord> current;
  std::optional<PlayerRecord> other;
};
// Both: the settlement wrote both records. CurrentOnly: the other player's record is
// left as stored (the other node settled the fight already).
enum class FightWrite { Both, CurrentOnly };
// save_both_players with the settlement itself made under the same lock: settle sees the
// records as stored, sets game.current and game.other to what is to be written, and says
// which are written; they are then written as one update as save_both_players writes them.
void settle_both_players(Game& game,
                         const std::function<FightWrite(const StoredFighters&)>& settle);
// What another node's settlement of a fight wrote into this player's record, taken into
// me: experience, money, faith, thirst and last_attacker. The rest stays as this node has
// it (the ammunition its side used, say), and so do the hit points but for the outcome:
// none for the loser, at least 1 for the winner.
void take_settled_fight(PlayerRecord& me, const PlayerRecord& settled, bool won);
// The current player saved as a live fight with game.other left it, when the door ends
// before the fight did. Should either record as stored show a fall already, the other
// node has settled the fight: what it wrote of the current player stays.
void save_fight_as_left(Game& game);

enum class Credit { Done, Gone, TooMuch, Short };
// Moves amount from the current player's bank to the other player's bank as it is
// stored now, read afresh under the lock, so nothing that record gained since the search
// is written over. Both records are written as one update: a failed write, or a crash,
// leaves both as they were or both as they were to be. Gone: the slot no longer holds
// that character (marked deleted meanwhile); TooMuch: the bank cannot hold the sum;
// Short: the current player's bank as stored now holds less than amount. Only Done
// writes anything; game.other is then the record as written.
Credit transfer_to_other_bank(Game& game, int32_t amount);
void delete_current_player(Game& game);
