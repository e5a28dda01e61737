/*
 * Checks news_text by properties and wrap_words by exact results. The news tests mostly draw on
 * every_event, which crosses each kind with the flag combinations and shifts day and figures by a
 * salt, so a loop over salts reaches many of the lines an event can pick. The texts are searched
 * for words, handles and figures or measured once wrapped, not compared with whole sentences, so a
 * line may be reworded within those bounds.
 */
#include "players/news_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kLongest(sizeof(PlayerRecord::handle) - 1, 'W');  // a handle of 25

// One event of every kind, path, outcome and way, as a reader could be told it.
struct Told {
  NewsEvent event;
  NewsReader reader;
};

// The order matters to callers that index the result: the eight NewCharacter events come first, at
// 0 to 7, so the fights start at 8.
std::vector<Told> every_event(const std::string& who, const std::string& whom, int salt) {
  std::vector<Told> all;
  for (NewsKind kind :
       {NewsKind::NewCharacter, NewsKind::Fight, NewsKind::Fled, NewsKind::LeftForDead,
        NewsKind::Level, NewsKind::Ending, NewsKind::Fallen}) {
    // The three bits of variant are the three flags: 5 (binary 101) gives a vampire, not won,
    // live.
    for (int variant = 0; variant < 8; ++variant) {
      NewsEvent e;
      e.when = 1798146000 + salt * 86400;
      e.kind = kind;
      e.who = who;
      e.whom = whom;
      e.vampire = (variant & 1) != 0;
      e.won = (variant & 2) != 0;
      e.live = (variant & 4) != 0;
      e.experience = 3000 + salt;
      // Stays at ten digits for the small salts used here, close to the top of an int32_t, so the
      // width test meets long figures.
      e.money = 2000000000 - salt;
      e.level = 12;
      all.push_back({e, NewsReader::Town});
      if (kind == NewsKind::Fight && !e.live) all.push_back({e, NewsReader::Target});
    }
  }
  return all;
}

// The words of a text, in lower case.
std::set<std::string> words_of(const std::string& text) {
  std::set<std::string> words;
  std::string word;
  // The added space ends the last word, which would otherwise never be inserted.
  for (char c : text + " ") {
    // CP437 bytes above 127 can be negative as char, and isalpha is undefined for those, hence the
    // cast.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  return words;
}

TEST(NewsText, EachLevelKeepsToItsWords) {
  // Matched against whole words, so "class" or "hello" does not count as a coarse one.
  const std::set<std::string> rude = {"damn", "hell", "ass", "bastard"};
  const std::set<std::string> lewd = {"fuck", "fucked", "fucking", "shit", "shitless", "bitch"};
  std::set<std::string> seen_at[3];
  for (int salt = 0; salt < 60; ++salt) {
    for (const Told& told : every_event("Crow " + std::to_string(salt), "Raven", salt)) {
      for (int16_t level = 0; level < 3; ++level) {
        for (const std::string& w : words_of(news_text(told.event, level, told.reader))) {
          seen_at[level].insert(w);
        }
      }
    }
  }
  for (const std::string& w : seen_at[0]) {
    EXPECT_EQ(rude.count(w) + lewd.count(w), 0u) << "Prude reads: " << w;
  }
  for (const std::string& w : seen_at[1]) EXPECT_EQ(lewd.count(w), 0u) << "Rude reads: " << w;
  // The coarser levels do use their words.
  EXPECT_TRUE(seen_at[1].count("damn") + seen_at[1].count("hell") > 0);
  EXPECT_TRUE(seen_at[2].count("fuck") + seen_at[2].count("fucked") > 0);
}

TEST(NewsText, TheEventChoosesTheLineAndNamesWhoItIsAbout) {
  for (const Told& told : every_event(kLongest, kLongest, 3)) {
    SCOPED_TRACE(news_line(told.event));
    for (int16_t level = 0; level < 3; ++level) {
      const std::string text = news_text(told.event, level, told.reader);
      EXPECT_EQ(text, news_text(told.event, level, told.reader)) << "always the same line";
      EXPECT_THAT(text, HasSubstr(kLongest));
      EXPECT_THAT(text, Not(HasSubstr("{")));
      if (told.event.kind == NewsKind::Fight && told.reader == NewsReader::Target) {
        // Case-sensitive, but "your" satisfies it too.
        EXPECT_THAT(text, HasSubstr("you"));
      }
      // On a caller's screen (69 columns after the time) and in a bulletin (70), two
      // lines at most even with the longest handles and figures.
      EXPECT_LE(wrap_words(text, 69).size(), 2u) << text;
    }
  }
}

TEST(NewsText, DifferentEventsReadDifferently) {
  std::set<std::string> fights;
  for (int salt = 0; salt < 30; ++salt) {
    // Index 8 is the first fight, variant 0: no flag set, told to the town.
    NewsEvent e = every_event("Crow", "Raven " + std::to_string(salt), salt)[8].event;
    ASSERT_EQ(e.kind, NewsKind::Fight);
    fights.insert(news_text(e, 0));
  }
  EXPECT_GE(fights.size(), 3u);
}

TEST(NewsText, AFigureOfNothingIsNotTold) {
  for (const Told& told : every_event("Crow", "Raven", 0)) {
    NewsEvent e = told.event;
    e.money = 0;
    e.experience = 0;
    for (int16_t level = 0; level < 3; ++level) {
      const std::string text = news_text(e, level, told.reader);
      EXPECT_THAT(text, Not(HasSubstr("$0"))) << text;
      EXPECT_THAT(text, Not(HasSubstr(" 0 experience"))) << text;
    }
  }
}

TEST(NewsText, AStoredHandlesControlBytesAreShownAsQuestionMarks) {
  NewsEvent e;
  e.kind = NewsKind::Fallen;
  // The hex escape stops at "[", which is no hex digit, so only the one control byte is replaced.
  e.who = "Bad\x1b[2J";
  EXPECT_THAT(news_text(e, 0), HasSubstr("Bad?[2J"));
}

TEST(WrapWords, CutsAtSpacesAndCutsAWordLongerThanALine) {
  struct Case {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  // Empty text still gives one line, and width 0 cuts as width 1 would. At width 9 "three four" is
  // split because it needs 10; at width 5 the leftover "kl" and "mn" share a line, exactly 5 with
  // the space.
  const Case cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
      {"a b", 0, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrap_words(c.text, c.width), c.lines);
  }
}

}  // namespace
