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
#include "output/screen_helpers.h"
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

// A new character is made, saved as a new record, and told to the town.
void make_new_character(Game& game, std::string_view caller_name) {
  create_character(game, caller_name);
  append_current_player(game);
  record_news(game, news_of(NewsKind::NewCharacter, game.current));
}

// An empty player file is made and the caller becomes its first player.
void reset_game(Game& game, FileLock& lock, std::string_view caller_name) {
  game.door.printf("`white`Player Data File Not Found -- Resetting game.\n\r");
  // Never truncating: a file that exists but could not be read still holds players.
  FileHandle created = FileHandle::open(game.files(), game.path(kPlayerFile), O_WRONLY | O_CREAT);
  created.close();
  lock.release();
  pause_more(game);
  game.current_slot = 0;
  make_new_character(game, caller_name);
}

}  // namespace

void enter_game(Game& game, std::string_view caller_name) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) {
    reset_game(game, lock, caller_name);
  } else {
    const int32_t slot = find_caller(file, caller_name, game.current);
    if (slot >= 0) {
      game.current_slot = static_cast<int16_t>(slot);
      game.current_bank_on_disk = game.current.bank;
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
    } else {
      const int64_t count = record_count(file);
      file.close();
      lock.release();
      game.current_slot = static_cast<int16_t>(count > std::numeric_limits<int16_t>::max()
                                                   ? std::numeric_limits<int16_t>::max()
                                                   : count);
      make_new_character(game, caller_name);
    }
  }
}
