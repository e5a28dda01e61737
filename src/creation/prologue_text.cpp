/*
 * Prints the prologue's prose, choosing words by the player's sex and content level. The functions
 * neither clear the screen nor wait for a key; play_prologue and its helpers do that, which lets
 * two of them share a page, as reveal_screen and choice_menu do. Rows are broken by hand, so a
 * filled-in word must leave its row within 78 columns and a page within 24 rows, the limits the
 * prologue tests hold. The pronouns in words.gender are those of the partner, and they serve for
 * the stranger in black as well, who is of the same sex.
 */
#include "creation/prologue_text.h"

#include <initializer_list>

#include "game/game.h"

namespace {

// Fixed lines of prose, each followed by a line end.
void say(Game& game, std::initializer_list<const char*> lines) {
  // The text goes through %s, so a percent sign in the prose prints as it is. An empty string
  // gives a blank row. The line end is line feed and then carriage return, the pair the tests
  // split rows on.
  for (const char* line : lines) game.door.printf("%s\n\r", line);
}

// Three versions of one passage, by content level.
const char* by_level(const StoryWords& words, const char* prude, const char* rude,
                     const char* lewd) {
  // Level 0 and any unknown level share the default, so an unexpected value gets the mildest text.
  switch (words.language_level) {
    case 1:
      return rude;
    case 2:
      return lewd;
    default:
      return prude;
  }
}

// Carries on the sentence anniversary_screen has left open, so the first string of each case
// starts in the middle of a row and has to end it. The prude one is the longest: 41 characters
// already printed and 36 here make 77, within the limit of 78.
void wedding_memory(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  switch (words.language_level) {
    case 1:
      game.door.printf("more than ever, of how you felt on\n\r");
      say(game, {"your wedding day, weak in the knees and grinning like a damn fool, and of",
                 "the honeymoon night that followed, when neither of you slept a wink."});
      game.door.printf("   You pull %s close and kiss %s, long and slow, and the two of you\n\r",
                       g.object, g.object);
      say(game, {"can hardly wait for the night to come."});
      break;
    case 2:
      game.door.printf("more than ever, of what an\n\r");
      say(game, {"insatiable pair the two of you have always been.  Dinner can wait: what you"});
      game.door.printf(
          "want, this minute, is to take %s to bed and make slow, hungry love to %s.\n\r", g.object,
          g.object);
      game.door.printf(
          "   %s kisses you, slow and deep, and bites your lip just hard enough to\n\r",
          g.subject_cap);
      game.door.printf(
          "draw one bead of blood.  %s licks it away and whispers, \"Not now, tiger.\"\n\r",
          g.subject_cap);
      game.door.printf(
          "Tonight, %s promises, there will be nothing between you.  The wait aches\n\r",
          g.subject);
      say(game, {"like a fresh wound, but you agree.  Dinner first."});
      break;
    default:
      game.door.printf("more than ever, of your wedding day,\n\r");
      // "beautiful she" is the longer filling and brings this row to 77 characters; "handsome he"
      // makes it 75.
      game.door.printf("and of how %s %s looked, standing in the sunlight by the chapel door.\n\r",
                       g.looks, g.subject);
      say(game, {"You smile.  Some things, thank heaven, never change."});
      break;
  }
}

// Closes both stranger pages. The indent and the line end are supplied here, so the three phrases
// must not bring their own.
void whisper_line(Game& game, const StoryWords& words) {
  game.door.printf("   %s\n\r",
                   by_level(words, "\"Heaven help me,\" you whisper.", "\"Oh, hell,\" you whisper.",
                            "\"Holy shit,\" you whisper."));
}

// Takes one row at level 0, two at level 1 and three at level 2. The choice menu shares this page,
// and with three rows here the page comes to 23 with its prompt, one short of the limit.
void reveal_kiss(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  switch (words.language_level) {
    case 1:
      say(game, {"The two of them kiss, long and slow and damn near indecent, while the",
                 "rain pours down on them both."});
      break;
    case 2:
      say(game, {"The two of them kiss in the pouring rain, slow and famished, fingers knotted",
                 "in wet hair, and you watch your beloved melt against that cold body."});
      game.door.printf(
          "Your %s sighs into the vampire's mouth a sound that was only ever yours.\n\r",
          g.partner);
      break;
    default:
      say(game, {"The two of them kiss, there in the pouring rain, as if you did not exist."});
      break;
  }
}

// The lewd passage is four rows against two for the others. Its break between "beg" and "for more"
// is matched by a test.
void embrace_rapture(Game& game, const StoryWords& words) {
  switch (words.language_level) {
    case 1:
      say(game, {"   It hurts like hell for one heartbeat, and then the Embrace takes you: a",
                 "rush of heat and wonder sweeter than any wedding night."});
      break;
    case 2:
      say(game, {"   It hurts for one heartbeat, a bright cold needle, and then the Embrace",
                 "takes you: a slow, drowning pleasure that rolls through you in waves, deeper",
                 "than any lover's touch, and you cling to the one who is killing you and beg",
                 "for more."});
      break;
    default:
      say(game, {"   There is pain, then a warmth like nothing you have ever known: the",
                 "Embrace.  The world fades to a soft red glow, and you float in it."});
      break;
  }
}

}  // namespace

void opening_screen(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  // The backtick codes set colours and leave no text behind, so the caller reads NOCTRA: Sanguelle
  // in one piece. Grey comes last to set the colour for the prose that follows.
  game.door.printf(
      "\n\r                         `bright black`NOCTRA: ` red`Sanguelle`grey`\n\r\n\r");
  say(game, {"   The evening is unusually warm for the season, and the air hangs heavy",
             "and wet, like a towel left out in the rain.  Storm clouds roll low over the",
             "city, bruised purple by the streetlights, and somewhere far off the thunder",
             "mutters to itself."});
  game.door.printf("   You glance at the watch your %s gave you this morning for your\n\r",
                   g.partner);
  say(game, {"anniversary.  Its face glows faintly: almost seven.  You wonder whether",
             "going out tonight is such a good idea after all.",
             "   \"Honey, look at that sky,\" you call out.  \"It's going to pour.  Maybe we",
             "should just stay in and order something.\""});
  game.door.printf("   \"Oh no you don't,\" %s calls back from the other room.  \"We've had\n\r",
                   g.subject);
  say(game, {"this dinner planned for weeks.  A little rain never hurt anybody.\"",
             "   You look out at the swollen clouds, then down at the watch, and you know",
             "when you are beaten."});
  game.door.printf("   \"Oh, ");
  // The dismissal stands right before "the rain", so it has to be a phrase that takes an object,
  // as "forget about" and "to hell with" do.
  game.door.printf("%s the rain,\" you concede.\n\r", words.level.dismissal);
}

void anniversary_screen(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  game.door.printf("\n\r   \"Are you ready yet?\" %s asks, stepping into the doorway.\n\r",
                   g.subject);
  // scent brings its own possessive, "her perfume" or "his cologne", so none is printed before it.
  game.door.printf("   You turn, and the scent of %s reaches you before %s does.  It\n\r", g.scent,
                   g.subject);
  game.door.printf("reminds you, on this anniversary evening ");
  wedding_memory(game, words);
  game.door.printf("   The gentleman ");
  // The chosen piece is the format itself, so a percent sign added to it would have to be doubled.
  // With door_for the row reads "you are, you open the door for her" or "he is, he opens the door
  // for you". The plain object word would not do there, as it gives "him" for a female player.
  game.door.printf(words.male ? "you are, you open " : "he is, he opens ");
  game.door.printf("the door for %s and you make your\n\r", g.door_for);
  say(game, {"way to the restaurant through the first fat drops of rain.", "",
             "   All through dinner the storm rages outside.  Rain hammers the windows,",
             "lightning splits the sky over the rooftops, and each crack of thunder",
             "rattles the silverware and makes you jump in your seat.  The candle on",
             "your table gutters whenever the door opens, as if something cold came in."});
}

// Shown to male players only, so the wife and the woman in black are written out in full, and the
// level changes nothing but the closing whisper.
void his_stranger_screen(Game& game, const StoryWords& words) {
  game.door.printf(
      "\n\r   The wind and rain came down harder than expected when you exited the\n\r");
  // Leaves the row open for the first string of the list. These 13 characters count toward its
  // width, so that string may have at most 65.
  game.door.printf("restaurant.  ");
  say(game,
      {"You ask your wife to wait under the overhang while you fetch",
       "the car, and you sprint across the flooded lot with your jacket over your", "head.",
       "   When you pull up to the door, she is gone.",
       "   In her place stands a woman dressed all in black, rain streaming from",
       "her long dark hair, though she does not seem to notice it at all.  You",
       "roll down the window.", "   \"Excuse me, did you see where the woman standing here went?\"",
       "   The woman in black smiles slowly.  \"Was that your wife?\" she asks.",
       "\"She was delicious.  She's mine now.\"",
       "   A flash of lightning shows you her face, and your blood runs cold.  Her",
       "eyes glow a dull, hungry red.  Her canine teeth are long and sharp, and",
       "her lips are red with blood."});
  whisper_line(game, words);
}

// Female players read this page and then her_stranger_screen, which picks up once the car is back
// at the door. The two take 14 and 11 rows, so on one page they would run past the 24 the tests
// allow.
void her_car_screen(Game& game, const StoryWords& words) {
  game.door.printf(
      "\n\r   The wind and rain came down harder than expected when you exited the\n\r");
  game.door.printf("restaurant.  ");
  say(game, {"Your husband asks you to wait under the overhang while he",
             "brings the car around, and he dashes off into the downpour.",
             "   Five minutes pass, and he does not come back.  At last you pull your",
             "coat over your head and go looking.  You find the car at the far end of",
             "the lot, engine running, wipers thumping, the driver's door standing wide",
             "open.  Your husband is nowhere to be seen.",
             "   You squint back through the rain.  A man is standing by the overhang,",
             "right where you were waiting, and from here he looks just like your",
             "husband.  He must have gone back for you on foot."});
  game.door.printf("   ");
  game.door.printf("\"%s\" you groan to yourself.\n\r", words.level.groan);
  say(game, {"   You slide behind the wheel, pull the dripping door shut and drive",
             "around to the front."});
}

void her_stranger_screen(Game& game, const StoryWords& words) {
  // The empty first string gives the blank top row that other pages get from a leading line end.
  say(game, {"", "   Up close, the man is not your husband.  He is dressed in black from",
             "head to toe: black coat, black gloves, a black hat streaming with rain.",
             "He stands perfectly still, and the rain seems to slide around him.",
             "   You roll down the window.  \"Excuse me.  Did you see a man out here?",
             "Tall, grey suit, dark hair?\"",
             "   The man in black smiles slowly.  \"Was that your husband?\" he asks.",
             "\"He was delicious.  He's mine now.\"",
             "   Lightning flashes, and your heart stops.  His eyes glow a dull, hungry",
             "red, and when he smiles his canine teeth are long and sharp."});
  whisper_line(game, words);
}

// One set of pronouns serves for both the partner and the stranger, so only the nearest noun tells
// them apart: in the offer, the one who tells you is the stranger and the one you may be with is
// the partner. Moving a row can change who is meant.
void reveal_screen(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  game.door.printf("\n\r   \"Let me help you understand,\" the %s in black purrs.\n\r",
                   words.in_black);
  game.door.printf("   Your %s steps out of the rain and into the light of the doorway.\n\r",
                   g.partner);
  game.door.printf("%s is more %s than ever, %s skin pale as moonlight, %s eyes\n\r", g.subject_cap,
                   g.looks, g.possessive, g.possessive);
  game.door.printf("dark and shining.  %s walks straight past the car to the %s in black.\n\r",
                   g.subject_cap, words.in_black);
  reveal_kiss(game, words);
  game.door.printf("   When they part you see two small wounds on your %s's neck, as neat\n\r",
                   g.partner);
  say(game, {"as a pair of buttonholes."});
  game.door.printf("   Your %s whispers something in the vampire's ear.  The %s in black\n\r",
                   g.partner, words.in_black);
  game.door.printf("sighs.  \"I would rather see you dead,\" %s tells you, \"but your %s still\n\r",
                   g.subject, g.partner);
  game.door.printf("wants you, so I will give you a choice.  Join us, and be with %s\n\r",
                   g.object);
  game.door.printf("forever.\"  %s leans down to your window.  ", g.subject_cap);
  game.door.printf(words.male ? "\"What's it going to be, boy?\"\n\r"
                              : "\"What's it going to be, my dear?\"\n\r");
  game.door.printf("\n\r");
}

void choice_menu(Game& game) {
  game.door.printf(" The fear won't let you think straight,\n\r");
  game.door.printf(" but you realize you only have a few options:\n\r\n\r");
  game.door.printf(" (D)rive off, vowing to save your beloved\n\r");
  game.door.printf(" (S)lam the door into the vampire, fight them\n\r");
  game.door.printf(" (G)ive in, join your beloved for eternity\n\r\n\r");
  // There is no line end, so the cursor waits right after the question. The letters in the menu
  // are the keys play_prologue passes to get_answer, and a change to one needs the same change
  // there.
  game.door.printf(" What do you do?");
}

// The words suit either sex and any level, so no StoryWords are passed. vow_lines goes on below on
// the same page, so the last row has to be ended here.
void drive_off_screen(Game& game) {
  say(game, {"", "   Fear wins.  You stamp on the gas and the car leaps away from the curb,",
             "tires hissing on the wet street, the restaurant shrinking to a smear of",
             "light in your mirror.  The vampire's laughter follows you into the storm."});
}

// This page is full: 16 rows here, 7 from vow_lines and the More prompt make 24. One more row in
// either function would go over the limit.
void slam_door_screen(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  say(game, {"", "   You throw your shoulder into the car door and slam it into the vampire",
             "as hard as you can."});
  game.door.printf("   %s recoils, more from surprise than from the blow, and before\n\r",
                   g.subject_cap);
  game.door.printf("%s can recover you are out of the car and knocking %s down into the\n\r",
                   g.subject, g.object);
  say(game, {"streaming gutter."});
  game.door.printf("   But %s only laughs.  \"Do you really think you have a chance?\"\n\r",
                   g.subject);
  game.door.printf("%s grabs you by the collar and throws you off %s like a rag doll,\n\r",
                   g.subject_cap, g.object);
  say(game, {"and you slam against the side of the car."});
  game.door.printf("   Your %s runs to the vampire's side.  \"Please,\" %s begs, \"don't\n\r",
                   g.partner, g.subject);
  say(game, {"kill this one.  Not this one.\""});
  say(game, {"   Then the restaurant door bangs open: the manager, in his apron, with a",
             "pump shotgun.  He racks it with a sound you feel in your teeth.  In an",
             "instant the vampire and your beloved are gone into the night and the rain.",
             "   It takes you ten minutes to talk the manager out of calling the police.",
             "Then you get back in the car and drive."});
}

// Follows both driving off and the fight, so it mentions neither, and "your beloved" spares it the
// partner's sex.
void vow_lines(Game& game) {
  say(game, {"   You swear that one day you will come back to save your beloved, and",
             "that you will kill every vampire who stands in your way.  But not tonight.",
             "First you must prepare.",
             "   A streetlamp's light catches the wedding ring on your finger, and you",
             "grip the wheel until your knuckles ache.",
             "   \"I will be back for you, my love -- I swear!\"",
             "   You know it is a promise you will keep."});
}

void give_in_screen(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  game.door.printf("\n\r   You love your %s more than life itself.  If this is the only way\n\r",
                   g.partner);
  game.door.printf("to be with %s forever, with no sickness and no death to part you,\n\r",
                   g.object);
  say(game, {"then so be it."});
  game.door.printf("   The %s in black opens the car door, and there in the rain stands\n\r",
                   words.in_black);
  game.door.printf("your %s again, waiting, pale and %s.\n\r", g.partner, g.looks);
  // The two sentences differ in more than pronouns, since the one led by the hand is the wife in
  // the first and the player in the second. The next call finishes the row, and its possessive
  // means the stranger's face, not the partner's.
  game.door.printf(words.male ? "She takes your wife's hand and brings her to you."
                              : "He takes your hand and brings you to your husband.");
  game.door.printf("  %s face becomes\n\r", g.possessive_cap);
  game.door.printf("solemn, almost gentle, and the %s in black stands before you both like a\n\r",
                   words.in_black);
  game.door.printf("priest at a wedding.  \"By the blood,\" the vampire says, \"I grant you\n\r");
  say(game, {"the gift of loving each other forever, beyond the reach of time.\""});
  game.door.printf("   %s turns to your %s.  \"My Childe, you may Kiss your ", g.subject_cap,
                   g.partner);
  // The stranger is speaking to the partner, so wedding_role names the player: "groom" for a man,
  // "bride" for a woman.
  game.door.printf("%s.\"\n\r", g.wedding_role);
}

void embrace_screen(Game& game, const StoryWords& words) {
  const GenderWords& g = words.gender;
  game.door.printf("\n\r   Your %s's lips meet yours, cold as the rain and sweeter than ever.\n\r",
                   g.partner);
  game.door.printf("Then the vampire's hand is on your chin, turning your head aside, and\n\r");
  game.door.printf("%s bites deep into your neck.\n\r", g.subject);
  embrace_rapture(game, words);
  game.door.printf("   Just before you are drained %s stops.  %s opens %s wrist with one\n\r",
                   g.subject, g.subject_cap, g.possessive);
  say(game, {"long fingernail and presses it to your mouth, and you drink.  Your",
             "strength returns a hundredfold, roaring through you like the storm, and"});
  game.door.printf("you drink and drink until %s forces %s wrist away.\n\r", g.subject,
                   g.possessive);
  game.door.printf("   The %s in black laughs.  \"Easy, little one.  You'll find more when\n\r",
                   words.in_black);
  say(game, {"you go hunting.\""});
  game.door.printf("   And so you die the mortal death, there in the rain, with all of\n\r");
  game.door.printf("eternity before you to live with your %s.\n\r", g.partner);
}
