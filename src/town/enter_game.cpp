// Entering the game and the rules of a new day.
#include "town/enter_game.h"

#include <fcntl.h>

#include <limits>
#include <string>
#include <vector>

#include "creation/create_character.h"
#include "game/game.h"
#include "kit/markup.h"
#include "output/exit_to_bbs.h"
#include "output/game_log.h"
#include "output/screen_helpers.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/news_file.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/presence.h"
#include "town/news_screen.h"

namespace {

bool attacked_while_away(const PlayerRecord& r) {
  return text_of(r.last_attacker) != kNoAttacker;
}

void tell_attacker(Game& game) {
  game.door.printf("`gray`While you were away, %s attacked you!\n\r\n\r",
                   kit::as_typed(text_of(game.current.last_attacker)).c_str());
  set_text(game.current.last_attacker, kNoAttacker);
}

// Applies the rules of this entry to game.current; true when a notice awaits its More
// prompt, which is shown once the lock is released.
bool apply_entry_rules(Game& game, FileLock& lock, FileHandle& file) {
  PlayerRecord& me = game.current;
  const std::string today = today_stamp(game);
  bool notice = false;
  if (today != text_of(me.last_played)) {
    if (attacked_while_away(me)) {
      tell_attacker(game);
      notice = true;
    }
    set_text(me.last_played, today);
    me.plays_today = 1;
    me.hit_points = me.max_hit_points;
    me.moves = me.max_moves;
    return notice;
  }
  if (me.hit_points < 1 && !attacked_while_away(me)) {
    game.door.printf("\n\r`bright red`Sorry, but you are too weak to continue today.\n\r\n\r");
    file.close();
    lock.release();
    exit_to_bbs(game);
  }
  if (attacked_while_away(me)) {
    tell_attacker(game);
    me.hit_points = me.max_hit_points;
    notice = true;
  }
  ++me.plays_today;
  return notice;
}

// The caller's character is already in the game on another node, held there by a
// running copy: a second copy of it here would write over the first's every change.
[[noreturn]] void refuse_second_node(Game& game, FileLock& lock, FileHandle& file, int32_t slot,
                                     int16_t node) {
  file.close();
  lock.release();
  log_line(game, "entry refused: " + std::string(text_of(game.current.bbs_name)) + " (slot " +
                     std::to_string(slot) + ") is in the game on node " + std::to_string(node));
  game.door.printf("\n\r`bright red`You are already walking these streets on node %d.\n\r\n\r",
                   node);
  exit_to_bbs(game);
}

// The caller's record was found at slot under the lock: the rules of this entry, and
// the slot into this node's presence file before the lock goes.
void enter_with_record(Game& game, FileLock& lock, FileHandle& file, int32_t slot) {
  if (const int16_t node = node_of_slot_elsewhere(game, slot); node >= 0) {
    refuse_second_node(game, lock, file, slot, node);
  }
  game.current_slot = static_cast<int16_t>(slot);
  note_on_disk(game);
  const bool notice = apply_entry_rules(game, lock, file);
  file.close();
  // Before the lock goes: from now on a maintenance elsewhere must see this slot as
  // in the game, or it could move the records under it.
  write_presence(game, game.current_slot);
  lock.release();
  // The caller reads the notice without the other nodes waiting for the lock.
  if (notice) pause_more(game);
  save_current_player(game);
  tell_news(game);
}

// A new character at the end of the file, made with the lock let go, and told to the
// town. False when the same caller made one on another node meanwhile: nothing was
// written, and the entry starts again, to find that one.
bool enter_as_new(Game& game, std::string_view caller_name) {
  create_character(game, caller_name);
  if (append_current_player(game) == Appended::Done) {
    record_news(game, news_of(NewsKind::NewCharacter, game.current));
    return true;
  }
  log_line(game, "a character for " + std::string(text_of(game.current.bbs_name)) +
                     " was made on another node meanwhile: this one is not kept");
  return false;
}

// An empty player file is made and the caller becomes its first player.
bool reset_game(Game& game, FileLock& lock, std::string_view caller_name) {
  game.door.printf("`white`Player Data File Not Found -- Resetting game.\n\r");
  // Never truncating: a file that exists but could not be read still holds players.
  FileHandle created = FileHandle::open(game.files(), game.path(kPlayerFile), O_WRONLY | O_CREAT);
  created.close();
  lock.release();
  pause_more(game);
  game.current_slot = 0;
  return enter_as_new(game, caller_name);
}

// One look at the file under the lock: true once the caller is in the game.
bool try_to_enter(Game& game, std::string_view caller_name) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_or_give_up(game, kPlayerFile, O_RDONLY, kWriteFailedLine, lock);
  if (!file.is_open()) return reset_game(game, lock, caller_name);
  const int32_t slot = find_caller(file, caller_name, game.current);
  if (slot >= 0) {
    enter_with_record(game, lock, file, slot);
    return true;
  }
  const int64_t count = record_count(file);
  file.close();
  lock.release();
  game.current_slot = static_cast<int16_t>(
      count > std::numeric_limits<int16_t>::max() ? std::numeric_limits<int16_t>::max() : count);
  return enter_as_new(game, caller_name);
}

}  // namespace

void enter_game(Game& game, std::string_view caller_name) {
  // Looked up as a record holds it: a BBS name longer than the field is kept cut short.
  PlayerRecord as_stored;
  set_text(as_stored.bbs_name, caller_name);
  while (!try_to_enter(game, text_of(as_stored.bbs_name))) {
  }
}
