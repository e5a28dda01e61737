/*
 * Prints the fixed text of the advancement screens to the caller's door, filling in just the words
 * that depend on the player. The Ririzi screens need no gendered words; the others take one set
 * from words_of and use it for the partner and for the master or the vampire alike. The master's
 * meeting and the vampire's ending each hand one paragraph to a helper that picks it by content
 * level. No screen keeps state for another, but the story of the hunter's ending runs over two of
 * them in a fixed order.
 */
#include "progression/advancement_text.h"

#include "game/game.h"
#include "game/words.h"
#include "kit/markup.h"

namespace {

// The set is picked by the player's sex but speaks of someone else: partner is the noun after
// "your", and the pronouns go with the partner, the master or the vampire, whoever the sentence is
// about. Callers bind the reference once and use it for the whole screen.
const GenderWords& words_of(Game& game) {
  return player_gender_words(game.current.sex);
}

// How close the master comes, by the caller's content level.
void master_touch(Game& game, const GenderWords& w) {
  // This paragraph lands in the middle of show_master_first_meeting. Each version opens with its
  // own indent, carries no color tag and ends with a blank line, so it keeps the color already set
  // and the speech after it starts a new paragraph. A new version must do the same.
  auto& door = game.door;
  switch (game.current.language_level) {
    case 1:
      door.printf("   %s circles you once in the candlelight, close enough that you feel\n\r",
                  w.subject_cap);
      door.printf("the cold coming off %s like the breath of an open grave.\n\r\n\r", w.object);
      break;
    case 2:
      door.printf("   %s circles you in the candlelight and lays two cold fingers on your\n\r",
                  w.subject_cap);
      door.printf("throat, over the place where you were bitten, and the old hunger stirs\n\r");
      door.printf("in you like a caress you cannot refuse.\n\r\n\r");
      break;
    // Values other than 1 and 2, such as 0, land here, so an unexpected level gets the plain text
    // and not a missing paragraph.
    default:
      door.printf("   %s waits for you at the edge of the candlelight.\n\r\n\r", w.subject_cap);
      break;
  }
}

// The kiss that ends the vampire's story, by the caller's content level.
void reunion_kiss(Game& game, const GenderWords& w) {
  auto& door = game.door;
  switch (game.current.language_level) {
    case 1:
      door.printf("   You hold each other and kiss as passionately as you ever did, long and\n\r");
      door.printf("hard, until the rain itself seems to steam off your skin.\n\r\n\r");
      break;
    // Just this version uses w; the other two name nobody.
    case 2:
      door.printf("   You hold each other and kiss as passionately as you ever did.  %s\n\r",
                  w.subject_cap);
      door.printf("bites your lip, you bite back, and you taste each other's cold blood, a\n\r");
      door.printf("wedding night that will never have to end.\n\r\n\r");
      break;
    default:
      door.printf("   You hold each other and kiss as passionately as you ever did, and\n\r");
      door.printf("for a moment you forget the rain altogether.\n\r\n\r");
      break;
  }
}

}  // namespace

void show_ririzi_arrival(Game& game) {
  auto& door = game.door;
  // A color tag stands at the start of a passage, not on each line: bright white opens speech and
  // grey returns to narration. Moving a line across a tag therefore changes its color.
  door.printf("`grey`   A hand settles on your shoulder.  You spin around, ready to strike,\n\r");
  door.printf("and find a wise-looking old man in a fine suit.  His black umbrella keeps\n\r");
  door.printf("him perfectly dry while the rain runs down your face.\n\r\n\r");
  door.printf(
      "`bright white`   \"Congratulations.  You have proven yourself worthy of my services...\n\r");
  door.printf("or rather, of the services of those who wage a never-ending war on the\n\r");
  door.printf("vampires.  We have been watching you for some time now.  I belong to an\n\r");
  door.printf("ancient, secret order of Hunters, The Deuteronomy Ririzi, and we are\n\r");
  door.printf("always looking for initiates.  You are good, but with proper training\n\r");
  door.printf("you could be much better.  Come, walk with me.\"\n\r\n\r");
  door.printf("`grey`   He holds the umbrella over the two of you and leads you through the\n\r");
  door.printf("flooded streets to a modest brownstone building.  Inside is a small\n\r");
  door.printf("hallway: an umbrella stand, a coat rack, and a tall mirror in which the\n\r");
  door.printf("old man stops to check his tie.  Then he opens a second door.\n\r\n\r");
  door.printf("   Beyond it lies a huge study.  Every wall, from the floor to the high\n\r");
  door.printf("ceiling, is covered in old books.  Your mouth falls open, and the old\n\r");
  door.printf("man smiles.  He is plainly enjoying your amazement.\n\r\n\r");
}

// Carries on from show_ririzi_arrival, which brings in the old man and the study. His speech runs
// through two paragraphs under one bright white tag, until grey takes over for the rain.
void show_ririzi_creed(Game& game) {
  auto& door = game.door;
  door.printf("`grey`   Impressed in the thick carpet at your feet is a strange design, and\n\r");
  door.printf("around it runs a phrase in Latin.  The old man sees you staring at it.\n\r\n\r");
  // clang-format off
  door.printf("`bright white`   \"'Sanguis enim eorum pro anima est'... it means 'for the blood is the life'\n\r");
  // clang-format on
  door.printf("-- Deuteronomy, chapter 12, verse 23.  It is our creed, and the old\n\r");
  door.printf("rallying cry of our guild.\n\r\n\r");
  // The 12 and 120 are plain text, repeated in the master's speech in show_master_first_meeting.
  // Neither screen reads them from the training rules, so a change there has to be made by hand in
  // both; together they promise 12 * 120 = 1440 hours.
  door.printf("   \"You will be trained in 12 sessions of 120 hours each.  In every\n\r");
  door.printf("session you choose which skills to train, and for how long, but you must\n\r");
  door.printf("always complete the full 120 hours.  Each session comes when you are\n\r");
  door.printf("ready for the next level... and you are ready for the first one now.\"\n\r\n\r");
  door.printf("`grey`   Outside, the rain drums on the windows, as it always does.\n\r\n\r");
}

void show_ririzi_tattoo(Game& game) {
  auto& door = game.door;
  door.printf("`grey`   To complete your initiation, the old man tattoos the design of the\n\r");
  door.printf("carpet onto your wrist.  It burns like fire, then fades to a dull ache.\n\r\n\r");
  // The handle is the caller's own text, so it goes in as an argument and not as part of the
  // format, and as_typed keeps markup inside it from acting as a color tag. A temporary string
  // lives until the end of the full statement, which keeps the c_str pointer valid for the whole
  // printf.
  door.printf("`bright white`\"Welcome, %s, to the Deuteronomy Ririzi!\"\n\r\n\r`grey`",
              kit::as_typed(text_of(game.current.handle)).c_str());
}

void show_master_first_meeting(Game& game) {
  auto& door = game.door;
  const GenderWords& w = words_of(game);
  // The pronoun means the master here, though it comes from the same set as the partner noun.
  // Words are matched to each %s by position, so rewording the sentence may mean reordering the
  // arguments.
  door.printf("`gray`   Your %s's master approaches you and tells you that %s has been\n\r",
              w.partner, w.subject);
  door.printf("watching you from the rooftops since the night you were brought across.\n\r");
  door.printf("%s leads you through the rain to the old Palladium, a picture palace shut\n\r",
              w.subject_cap);
  door.printf("these forty years.  Water drips from the gilded ceiling into the rotting\n\r");
  door.printf("velvet seats, and one candle burns on the stage where the screen once hung.\n\r");
  master_touch(game, w);
  door.printf(
      "`bright white`   \"You have done well.  You explore the night alone; nobody leads\n\r");
  door.printf("you by the hand.  But do not grow proud.  So far you have met only\n\r");
  door.printf("amateur hunters.  Still, you have made your mark, and now the Hunters will\n\r");
  door.printf("come out in force.  The dangerous ones belong to the Deuteronomy Ririzi,\n\r");
  door.printf("and they are well trained.  So you shall be trained too, to fight back.\n\r\n\r");
  door.printf("   \"I will train you whenever you prove that you are ready, and you are\n\r");
  door.printf("ready for your first session now.  There will be 12 sessions of 120\n\r");
  door.printf("hours each.  Train any skills you like, for as long as you like, but\n\r");
  door.printf("every session must come to 120 hours.\"\n\r\n\r`gray`");
}

// First half of the hunter's ending. It hands over the amulet and stops at the vampire's threat,
// so show_hunter_ending_reunion has to come next: its first sentence draws that amulet.
void show_hunter_ending_hunt(Game& game) {
  auto& door = game.door;
  const GenderWords& w = words_of(game);
  door.printf("`bright white`   \"You have reached as high as we can train you.\"`gray`\n\r");
  door.printf("\n\r   You are ready at last.  Night after night you search the old books of\n\r");
  door.printf("the Ririzi's study, until you find the vampire that stole your %s.\n\r\n\r",
              w.partner);
  door.printf("   Before you leave, the old man who befriended you so long ago hangs a\n\r");
  door.printf("small silver amulet around your neck.  Its inscriptions look Arabic.\n\r\n\r");
  door.printf(
      "`bright white`   \"This is a Ward of Lilith, the most powerful artifact the Ririzi has\n\r");
  door.printf("against the vampires.  Wear it always.  Go now, and finish it.\"\n\r\n\r");
  door.printf(
      "`gray`   You track the vampire down through the drowned alleys.  %s is not happy\n\r",
      w.subject_cap);
  door.printf("to see you.\n\r\n\r");
  door.printf(
      "`bright white`   \"So the Deuteronomy Ririzi fools took you under their wing.  It\n\r");
  door.printf("changes nothing.  Your beloved is not here this time to stop me.  Tonight\n\r");
  door.printf("I finish the kill.\"\n\r\n\r`gray`");
}

void show_hunter_ending_reunion(Game& game) {
  auto& door = game.door;
  const GenderWords& w = words_of(game);
  // Down to the smoke in the rain the pronouns mean the vampire; after it they mean the partner.
  door.printf("`gray`   You draw the amulet.  The vampire stops cold, flinches, covers %s\n\r",
              w.possessive);
  door.printf("eyes and wails.  In an instant %s bursts into flames and explodes, and\n\r",
              w.subject);
  door.printf("nothing is left but smoke hissing in the rain.\n\r\n\r");
  door.printf("   Then you see your %s standing beside you, smiling.  %s hugs you,\n\r", w.partner,
              w.subject_cap);
  door.printf("and you kiss %s, so relieved that %s is still alive.  The vampire had\n\r", w.object,
              w.subject);
  // Each %s takes its own argument, so the repeated word is passed twice.
  door.printf("only fed on %s, and never brought %s across.\n\r\n\r", w.object, w.object);
  door.printf("   You hold each other again, and together you notice that the rain is\n\r");
  door.printf("stopping... for good.\n\r\n\r");
  door.printf("`bright white`                                     THE END\n\r\n\r");
}

void show_vampire_ending(Game& game) {
  auto& door = game.door;
  const GenderWords& w = words_of(game);
  door.printf("`bright white`\"You have reached as high as I can train you.\n\r");
  door.printf("You have come so far, so fast, that I shall do what I have never done\n\r");
  // The gray tag at the end also colors the narration below and the text of reunion_kiss, which
  // sets no color itself.
  door.printf("before.  I release all ties to your %s.  %s is all yours, forever.\n\r\"`gray`",
              w.partner, w.subject_cap);
  door.printf(
      "\n\r\n\r   The master steps back into the dark of the old Palladium, and the candle\n\r");
  door.printf("on the stage gutters out.  For a long moment there is only the rain on the\n\r");
  door.printf("roof, drumming as it has drummed every night of your second life.\n\r\n\r");
  door.printf("   Then, out of the rain, you see %s running to your side: your %s,\n\r", w.object,
              w.partner);
  door.printf("no one's creature now and no one's to call away, as pale and %s as\n\r", w.looks);
  door.printf("on the night you died for %s.\n\r", w.object);
  // The kiss closes its paragraph with a blank line, so the rooftop lines need no break of their
  // own.
  reunion_kiss(game, w);
  door.printf("   Hand in hand you climb to the roof and look out over the drowned city,\n\r");
  door.printf("its ten thousand lit windows, its streets full of warm and hurrying hearts.\n\r");
  door.printf("The night is long here.  You have all of it, and each other, for ever.\n\r\n\r");
  door.printf("`bright white`                                     THE END\n\r\n\r");
}
