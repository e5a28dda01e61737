/*
 * Prints fixed passages through game.door and touches nothing else in the game. No passage reads
 * the player's record, so picking the hunter's or the vampire's function is up to the caller. None
 * clears the screen or waits for a key, so the rows of each add to what is already shown. Lines
 * are broken by hand, and edited text must be wrapped again to stay within the 78 columns and 24
 * rows the story layout test allows.
 */
#include "progression/despair_text.h"

#include "game/game.h"

void show_hunter_despair(Game& game) {
  auto& door = game.door;
  door.printf("`gray`   As you drive down the rain-drenched street, the light from a passed\n\r");
  door.printf("streetlamp glints off your wedding ring.  Once that glint gave you\n\r");
  door.printf("courage.  Tonight it only reminds you of the love a vampire took from\n\r");
  door.printf("you.  Doubt and fear creep in.  How could anyone defeat such an ancient\n\r");
  door.printf("evil?  And how easy it would be to end the pain, here and now...\n\r\n\r");
}

void show_vampire_despair(Game& game) {
  auto& door = game.door;
  door.printf("`gray`   The pressures of Immortality begin to weigh down on you.  But more\n\r");
  door.printf("than that, you hate what you have become: a bloodthirsty monster, a\n\r");
  door.printf("creature of the night.  How can you go on killing innocent humans,\n\r");
  door.printf("trading their lives for your own, night after endless night?\n\r\n\r");
}

void show_hunter_end(Game& game) {
  auto& door = game.door;
  // The two line ends in front finish the row the cursor is on and leave a blank one before the
  // text.
  door.printf(
      "`gray`\n\r\n\r   You drive up to Widow's Peak, the most notorious road you know.\n\r");
  door.printf("You speed over the slick, dark pass, the wipers beating against the\n\r");
  door.printf("rain, taking every turn out of habit.  Your hands hold the wheel tight.\n\r");
  door.printf("At the last curve, you turn the wheel the other way...\n\r\n\r\n\r");
}

// The taller of the two ends: it moves the cursor down ten rows, which with the five of the
// vampire's despair makes 15 of the 24.
void show_vampire_end(Game& game) {
  auto& door = game.door;
  door.printf(
      "`gray`\n\r\n\r   You decide to end it all by waiting until sunrise, watching it in all "
      "of\n\r");
  door.printf("its glory... one last time...\n\r\n\r\n\r");
  // The city's night is endless for the living; it breaks only for this.
  door.printf("   And for the first time anyone can remember, the rain stops.  The clouds\n\r");
  door.printf("tear open over the rooftops, and the sun comes up red and enormous, for\n\r");
  door.printf("you alone.\n\r\n\r");
}

void show_hunter_recovery(Game& game) {
  auto& door = game.door;
  // Adjacent literals join, so this is one screen row although the source breaks it in two.
  door.printf(
      "`gray`\n\r\n\r   You get a grip on your senses.  You pull the car off to the side of "
      "the\n\r");
  door.printf("road and catch your breath.  Doubt and fear get replaced by renewed hope\n\r");
  door.printf("and Faith.  Your sense of purpose returns and you head back into town.\n\r\n\r");
}

void show_vampire_recovery(Game& game) {
  auto& door = game.door;
  door.printf(
      "`gray`\n\r\n\r   As you comtemplate your existence, you remember WHY you chose this\n\r");
  door.printf("path... your immortal beloved, with whom you can spend eternity with.\n\r");
  door.printf("Life for Love is a fair trade.  Besides, who's innocent anymore?\n\r\n\r");
}
