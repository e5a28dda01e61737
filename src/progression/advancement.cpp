/*
 * Takes a player up one level, or into the ending once level 13 is reached. Hunters and vampires
 * have their own scenes but the same order: the ending is tried first, then the experience, then
 * come the scene, the training session and the congratulations. The session raises and saves the
 * level in game.current, so whatever needs the old level must come before it and whatever names
 * the new one after it. The endings do not return: they delete the record, report the news and
 * leave the door.
 */
#include "progression/advancement.h"

#include "game/game.h"
#include "game/record_math.h"
#include "game/words.h"
#include "output/exit_to_bbs.h"
#include "output/screen_helpers.h"
#include "players/news_file.h"
#include "players/player_file.h"
#include "progression/advancement_text.h"
#include "progression/training.h"

namespace {

constexpr int16_t kTopLevel = 13;

// Experience is compared, never spent: each level asks for level x 2500 in all.
int16_t experience_needed(int16_t level) {
  // Fits 16 bits up to level 13 (32500); 14 would wrap to -30536 and let anybody pass.
  return wrap16(level * 2500);
}

// True, after telling the caller how much is missing, when the next level is out of reach.
bool lacks_experience(Game& game) {
  const PlayerRecord& p = game.current;
  const int16_t need = experience_needed(p.level);
  if (p.experience >= need) return false;
  // The difference is taken as int, so negative experience works: 5000 needed and -100 held gives
  // 5100 missing.
  game.door.printf("Sorry, you need %d more experience to reach level %d.\n\r", need - p.experience,
                   p.level + 1);
  pause_more(game);
  return true;
}

void show_screen(Game& game, void (*screen)(Game&)) {
  clear_screen(game);
  screen(game);
  pause_more(game);
}

// The session has raised the level and saved it.
void congratulate(Game& game) {
  record_news(game, news_of(NewsKind::Level, game.current));
  game.door.printf("Congratulations, you are now level %d.\n\r\n\r", game.current.level);
}

[[noreturn]] void end_the_story(Game& game) {
  // Marks the record in the file; the news still takes the player from game.current.
  delete_current_player(game);
  record_news(game, news_of(NewsKind::Ending, game.current));
  pause_more(game);
  exit_to_bbs(game);
}

[[noreturn]] void hunter_ending(Game& game) {
  show_screen(game, show_hunter_ending_hunt);
  // Not through show_screen, because end_the_story makes the pause for this screen; with both, the
  // caller would be asked twice.
  clear_screen(game);
  show_hunter_ending_reunion(game);
  end_the_story(game);
}

[[noreturn]] void vampire_ending(Game& game) {
  clear_screen(game);
  show_vampire_ending(game);
  end_the_story(game);
}

}  // namespace

void seek_advancement(Game& game) {
  if (game.current.is_vampire != 0) {
    vampire_advancement(game);
  } else {
    hunter_advancement(game);
  }
}

void hunter_advancement(Game& game) {
  // Stands before the experience check, so an ending asks for none. It does not return, so level
  // 13 never reaches the session.
  if (game.current.level == kTopLevel) hunter_ending(game);
  if (lacks_experience(game)) return;
  // Asked before the session, which changes the level.
  if (game.current.level == 1) {
    show_screen(game, show_ririzi_arrival);
    show_screen(game, show_ririzi_creed);
    run_training_session(game);
    congratulate(game);
    show_ririzi_tattoo(game);
    pause_more(game);
    return;
  }
  game.door.printf(
      "`grey`   You return to the secret building where the Deuteronomy Ririzi members meet.\n\r");
  game.door.printf("You tell them that you are ready for your next session.\n\r\n\r");
  pause_more(game);
  run_training_session(game);
  congratulate(game);
  pause_more(game);
}

void vampire_advancement(Game& game) {
  if (game.current.level == kTopLevel) vampire_ending(game);
  if (lacks_experience(game)) return;
  if (game.current.level == 1) {
    show_screen(game, show_master_first_meeting);
  } else {
    const GenderWords& w = player_gender_words(game.current.sex);
    game.door.printf(
        "`grey`   You seek out your %s's master again and %s agrees that you're ready.\n\r",
        w.partner, w.subject);
    // The session screen clears at once; the pause lets the line be read first.
    pause_more(game);
  }
  run_training_session(game);
  congratulate(game);
  pause_more(game);
}
