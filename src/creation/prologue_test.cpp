/*
 * Plays the whole prologue for the combinations of sex, content level and choice, and checks the
 * text the caller would see. tell runs one story on a new game and returns its text and choice;
 * the helpers then split that text at the choice prompt or measure its rows and columns. Form
 * feeds in the text mark cleared screens, so counting them and the More prompts shows how the
 * pages are broken up.
 */
#include "creation/prologue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace {

bool has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct Story {
  std::string text;  // what the caller saw, without colour codes
  char choice = 0;
};

// Sex and level are written straight into the record, because play_prologue reads them from there.
// choice_key may hold keys to be ignored ahead of the real one, as in xq7s.
Story tell(char sex, int16_t level, const std::string& choice_key) {
  TestGame t;
  t.game.current = make_player("Test Caller", "Bob");
  t.game.current.sex = sex;
  t.game.current.language_level = level;
  const PlayerBytes before = encode_player(t.game.current);
  // Spare spaces before the choice are ignored by the choice itself, so every More
  // prompt gets its key whichever screens come first.
  t.types(std::string(12, ' ') + choice_key + std::string(6, ' '));
  Story story;
  story.choice = play_prologue(t.game);
  story.text = t.text();
  EXPECT_EQ(encode_player(t.game.current), before) << "the prologue must not touch the record";
  return story;
}

// The part of the story before the choice prompt, and the part after it.
std::string before_choice(const Story& s) {
  // If the prompt is not found, find gives npos: this returns the whole text, while after_choice
  // throws, since substr cannot start past the end.
  return s.text.substr(0, s.text.find(" What do you do?"));
}
std::string after_choice(const Story& s) {
  return s.text.substr(s.text.find(" What do you do?"));
}

// Lines on one cleared screen, the More prompt (or the choice prompt) included.
int screen_lines(const std::string& screen) {
  // Two line ends and then a prompt make three rows. A line end that closes the text comes after
  // the prompt and opens no further row, so three line ends with the last at the very end are also
  // three rows: 3 - 1 + 1.
  int line_ends = count_of(screen, "\n\r");
  const bool ends_after_prompt =
      screen.size() >= 2 && screen.compare(screen.size() - 2, 2, "\n\r") == 0;
  return line_ends - (ends_after_prompt ? 1 : 0) + 1;
}

void expect_fits_the_screen(const std::string& text, const std::string& label) {
  std::string plain = text;
  // A form feed takes up no column, so it must not count toward a line's width.
  plain.erase(std::remove(plain.begin(), plain.end(), '\x0c'), plain.end());
  std::size_t start = 0;
  // Equality is allowed so that the empty piece after a closing line end is looked at too; substr
  // may start at size(), and the break on npos ends the loop.
  while (start <= plain.size()) {
    std::size_t end = plain.find("\n\r", start);
    std::string line =
        plain.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_LE(line.size(), 78u) << label << ": " << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos)
        << label << ": stray line end in " << line;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // A piece runs from one form feed to the next, and the last one to the end of the text. Text
  // before the first form feed is not measured for height.
  std::size_t from = text.find('\x0c');
  while (from != std::string::npos) {
    std::size_t next = text.find('\x0c', from + 1);
    std::string screen =
        text.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1);
    EXPECT_LE(screen_lines(screen), 24) << label << ": screen too tall:\n" << screen;
    from = next;
  }
}

const char* const kSexes = "MF";
const char kChoices[] = {'d', 's', 'g'};

// Two sexes, three levels and three choices make 18 stories. The partner's words must not mix, so
// "husband" anywhere in a man's story fails, as does "wife" in a woman's, even in dialogue.
TEST(Prologue, EveryVersionFillsItsWordsAndFitsTheScreen) {
  const char* dismissal[] = {"forget about", "to hell with", "fuck"};
  const char* groan[] = {"Aarrgh!", "Dammit!", "Fuck!"};
  for (int s = 0; s < 2; ++s) {
    const char sex = kSexes[s];
    const bool male = sex == 'M';
    for (int16_t level = 0; level < 3; ++level) {
      for (char choice : kChoices) {
        const std::string label =
            std::string(1, sex) + " level " + std::to_string(level) + " " + choice;
        Story story = tell(sex, level, std::string(1, choice));
        EXPECT_EQ(story.choice, choice) << label;
        const std::string& text = story.text;
        EXPECT_TRUE(has(text, "NOCTRA: Sanguelle")) << label;
        EXPECT_TRUE(has(text, male ? "your wife gave you" : "your husband gave you")) << label;
        EXPECT_FALSE(has(text, male ? "husband" : "wife")) << label;
        EXPECT_TRUE(has(text, male ? " she calls back" : " he calls back")) << label;
        EXPECT_TRUE(has(text, male ? "the scent of her perfume reaches you before she does"
                                   : "the scent of his cologne reaches you before he does"))
            << label;
        EXPECT_TRUE(
            has(text, std::string("   The gentleman ") +
                          (male ? "you are, you open the door for her and you make your\n\r"
                                : "he is, he opens the door for you and you make your\n\r")))
            << label;
        EXPECT_TRUE(
            has(text, std::string("\"Oh, ") + dismissal[level] + " the rain,\" you concede.\n\r"))
            << label;
        // The groan belongs to the car page, which a male player does not see.
        EXPECT_EQ(has(text, std::string("\"") + groan[level] + "\" you groan to yourself.\n\r"),
                  !male)
            << label;
        EXPECT_TRUE(has(text, male ? "the woman in black" : "the man in black")) << label;
        EXPECT_TRUE(has(
            text, male ? "\"What's it going to be, boy?\"" : "\"What's it going to be, my dear?\""))
            << label;
        EXPECT_EQ(has(text, "\"Not now, tiger.\""), level == 2) << label;

        // Screen breaks: each story screen is cleared and paused; the choice shares the
        // last one; a female player reads one screen more before it.
        const std::string before = before_choice(story);
        // A man gets three paused pages and then the choice page: 4 clears and 3 pauses. The car
        // page gives a woman one more of each.
        EXPECT_EQ(count_of(before, "\x0c"), male ? 4 : 5) << label;
        EXPECT_EQ(count_of(before, "More..."), male ? 3 : 4) << label;
        const std::string after = after_choice(story);
        // An ending clears before its text and again after its last pause. Giving in fills two
        // pages, which adds one clear and one pause.
        EXPECT_EQ(count_of(after, "More..."), choice == 'g' ? 2 : 1) << label;
        EXPECT_EQ(count_of(after, "\x0c"), choice == 'g' ? 3 : 2) << label;
        EXPECT_TRUE(has(text, " (D)rive off, vowing to save your beloved\n\r")) << label;

        const bool hunter = choice != 'g';
        EXPECT_EQ(has(after, "   \"I will be back for you, my love -- I swear!\"\n\r"), hunter)
            << label;
        EXPECT_EQ(has(after, "shotgun"), choice == 's') << label;
        if (choice == 'g') {
          EXPECT_TRUE(has(
              after,
              male ? "She takes your wife's hand and brings her to you.  Her face becomes\n\r"
                   : "He takes your hand and brings you to your husband.  His face becomes\n\r"))
              << label;
          EXPECT_TRUE(has(after, male ? "your wife again, waiting, pale and beautiful.\n\r"
                                      : "your husband again, waiting, pale and handsome.\n\r"))
              << label;
          // The priest of the wedding is named, so the partner is never taken for him.
          EXPECT_TRUE(has(after, male ? "and the woman in black stands before you both"
                                      : "and the man in black stands before you both"))
              << label;
          EXPECT_TRUE(has(after, male ? "\"My Childe, you may Kiss your groom.\"\n\r"
                                      : "\"My Childe, you may Kiss your bride.\"\n\r"))
              << label;
        }
        expect_fits_the_screen(text, label);
      }
    }
  }
}

TEST(Prologue, ContentLevelsReadDifferently) {
  const std::vector<std::string> coarse = {"fuck", "shit", "bitch", "porn", "horny"};
  const std::vector<std::string> mild = {"damn", "hell"};
  for (char sex : std::string(kSexes)) {
    for (char choice : kChoices) {
      const std::string label = std::string(1, sex) + " " + choice;
      std::string prude = lower(tell(sex, 0, std::string(1, choice)).text);
      std::string rude = lower(tell(sex, 1, std::string(1, choice)).text);
      std::string lewd = lower(tell(sex, 2, std::string(1, choice)).text);
      // Words are matched anywhere in the lowered text, even inside longer ones, so "hello" or
      // "shell" in the prude story would fail on "hell".
      for (const auto& word : coarse) {
        EXPECT_FALSE(has(prude, word)) << label << " prude: " << word;
        EXPECT_FALSE(has(rude, word)) << label << " rude: " << word;
      }
      for (const auto& word : mild) EXPECT_FALSE(has(prude, word)) << label << " prude: " << word;
      EXPECT_TRUE(has(rude, "damn")) << label;
      // Lewd is sensual dread, not a joke.
      EXPECT_TRUE(has(lewd, "make slow, hungry love to " + std::string(sex == 'M' ? "her" : "him")))
          << label;
      EXPECT_TRUE(has(lewd, "a bead of blood") || has(lewd, "one bead of blood")) << label;
      for (const char* gag : {"porn", "horny", "rabbits", "like a bitch"}) {
        EXPECT_FALSE(has(lewd, gag)) << label << " lewd: " << gag;
      }
      // The line break is part of the match, so rewrapping that passage means changing this string
      // too.
      EXPECT_EQ(has(lewd, "beg\n\rfor more."), choice == 'g') << label;
      // This sentence is begun by anniversary_screen and carried on by wedding_memory, so the
      // check covers the join at each level.
      for (const std::string* text : {&prude, &rude, &lewd}) {
        EXPECT_TRUE(has(*text, "reminds you, on this anniversary evening more than ever, of "))
            << label;
      }
      EXPECT_TRUE(has(prude, "and of how " +
                                 std::string(sex == 'M' ? "beautiful she" : "handsome he") +
                                 " looked, standing in the sunlight"))
          << label;
      EXPECT_TRUE(has(rude, "honeymoon")) << label;
    }
  }
}

TEST(Prologue, TakesTheChoiceInEitherCaseWithoutEcho) {
  for (const auto& [key, expected] : std::vector<std::pair<std::string, char>>{
           {"D", 'd'}, {"S", 's'}, {"G", 'g'}, {"xq7s", 's'}}) {
    Story story = tell('M', 0, key);
    EXPECT_EQ(story.choice, expected) << key;
    const std::string after = after_choice(story);
    // The prompt is 16 characters long and the form feed is the 17th, so the first 20 hold both.
    // An echoed key would come between them and break the match.
    EXPECT_NE(after.substr(0, 20).find(" What do you do?\x0c"), std::string::npos)
        << key << ": the answer is not echoed";
  }
}

}  // namespace
