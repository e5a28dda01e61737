/*
 * Plays the story page by page. The sex and content level in game.current become one StoryWords,
 * which the pages share, and a page is cleared, printed and paused. The choice page has no pause,
 * because its prompt already waits for a key. That key picks the ending and is returned.
 */
#include "creation/prologue.h"

#include "creation/prologue_text.h"
#include "game/game.h"
#include "game/words.h"
#include "output/screen_helpers.h"

namespace {

using ScreenText = void (*)(Game&, const StoryWords&);

// One story screen: a clean page, the text, and a pause for the caller to read it.
void show_screen(Game& game, ScreenText text, const StoryWords& words) {
  clear_screen(game);
  text(game, words);
  pause_more(game);
}

// A level outside 0 to 2 becomes 0, which keeps the level_words index in range.
StoryWords story_words(const PlayerRecord& me) {
  const bool male = me.sex == 'M';
  const int16_t level = me.language_level >= 0 && me.language_level <= 2 ? me.language_level : 0;
  return StoryWords{player_gender_words(me.sex), level_words[level], level, male,
                    male ? "woman" : "man"};
}

void tell_outcome(Game& game, char choice, const StoryWords& words) {
  clear_screen(game);
  switch (choice) {
    case 'd':
      drive_off_screen(game);
      vow_lines(game);
      break;
    case 's':
      slam_door_screen(game, words);
      vow_lines(game);
      break;
    // The prompt offers d, s and g, so this is 'g'. It fills two pages and pauses between them;
    // play_prologue pauses after the second.
    default:
      give_in_screen(game, words);
      pause_more(game);
      clear_screen(game);
      embrace_screen(game, words);
      break;
  }
}

}  // namespace

char play_prologue(Game& game) {
  const StoryWords words = story_words(game.current);
  show_screen(game, opening_screen, words);
  show_screen(game, anniversary_screen, words);
  if (words.male) {
    show_screen(game, his_stranger_screen, words);
  } else {
    show_screen(game, her_car_screen, words);
    show_screen(game, her_stranger_screen, words);
  }
  clear_screen(game);
  reveal_screen(game, words);
  choice_menu(game);
  const char choice = game.door.get_answer("dsg");
  tell_outcome(game, choice, words);
  pause_more(game);
  clear_screen(game);
  return choice;
}
