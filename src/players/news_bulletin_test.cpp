/*
 * Checks the news bulletins at two levels. The first tests build a NewsDay in memory around a
 * fixed noon and look at the selected events, the screen layout, the cleaned terminal text and the
 * escaped web section. The last ones write a news file into a test game's directory and run
 * write_bulletins, once with the news on and once without. The expected clock times, 11:50 and
 * 11:59, hold when local time is UTC.
 */
#include "players/news_bulletin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::time_t kChristmasEve = 1798113600;  // 2026-12-24 12:00 UTC

// The level is set for every kind, but it is the Level event in AnEventAsTheBoardReadsIt that
// relies on the 4.
NewsEvent event(NewsKind kind, std::string who, std::time_t when) {
  NewsEvent e;
  e.kind = kind;
  e.who = std::move(who);
  e.when = when;
  e.level = 4;
  return e;
}

// Splits at the line feed only, so a bulletin line keeps its carriage return as last character,
// which the layout test checks.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Events sit one second either side of both ends of the window. Over two days the oldest one comes
// in as well, making three, while the visit and the later event stay out.
TEST(NewsDay, TheLastDaysNewsWithoutTheVisits) {
  const std::vector<NewsEvent> events = {
      event(NewsKind::Level, "A day and a second ago", kChristmasEve - 86401),
      event(NewsKind::Level, "A day ago", kChristmasEve - 86399),
      event(NewsKind::Visit, "Visited", kChristmasEve - 60),
      event(NewsKind::Level, "Now", kChristmasEve),
      event(NewsKind::Level, "Later", kChristmasEve + 1),
  };
  const NewsDay day = news_day(events, kChristmasEve);
  ASSERT_EQ(day.events.size(), 2u);
  EXPECT_EQ(day.events[0].who, "A day ago");
  EXPECT_EQ(day.events[1].who, "Now");
  EXPECT_EQ(news_since(events, kChristmasEve, 2).size(), 3u);
}

TEST(NewsBulletin, ScreensOf24LinesAnd79ColumnsWithWholeEvents) {
  for (int count : {0, 1, 12, 40}) {
    SCOPED_TRACE(count);
    NewsDay day = news_day({}, kChristmasEve);
    for (int i = 0; i < count; ++i) {
      // The remainder keeps the letter between A and Z when 40 events run past the alphabet.
      NewsEvent e = event(NewsKind::Fight, std::string(25, 'A' + static_cast<char>(i % 26)),
                          kChristmasEve - 3600 + i);
      e.whom = std::string(25, 'z');
      e.money = 1000000 + i;
      e.experience = 3000;
      day.events.push_back(e);
    }
    const std::string asc = news_asc(day);
    EXPECT_EQ(strip_codes(news_ans(day)), asc);
    const std::vector<std::string> lines = lines_of(asc);
    int events_seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.back(), '\r');
      // The carriage return is not a column, so it is taken off the length.
      EXPECT_LE(line.size() - 1, static_cast<std::size_t>(kBulletinColumns)) << line;
      const bool screen_top = i % kBulletinScreenLines == 0;
      EXPECT_EQ(line[0] == '\xc9', screen_top) << "a title at the top of each screen";
      // An event's second line never opens a screen's body.
      if (i % kBulletinScreenLines == 5) {
        // Nine blanks mark a continuation line. The quiet sentence is indented by eight, so it
        // passes too.
        EXPECT_NE(line.substr(0, 9), std::string(9, ' '));
      }
      // Only an event's first line has the colon of its time at index 4, so the count shows that
      // no event was lost or repeated at a screen change.
      if (line.substr(0, 2) == "  " && line[4] == ':') ++events_seen;
    }
    EXPECT_EQ(events_seen, count);
    if (count == 0) {
      EXPECT_THAT(asc, HasSubstr("        The streets were quiet tonight.\r\n"));
    }
    EXPECT_THAT(asc, HasSubstr("Tonight in the City"));
  }
}

TEST(NewsBulletin, AnEventAsTheBoardReadsIt) {
  NewsDay day = news_day({}, kChristmasEve);
  NewsEvent e = event(NewsKind::Level, "Bad\x1b[2J", kChristmasEve - 600);
  day.events.push_back(e);
  const std::vector<std::string> lines = lines_of(news_asc(day));
  ASSERT_GE(lines.size(), 6u);
  // The third line of the title box holds the date, centred between the frame's sides; the
  // comparison stops inside the month's name.
  EXPECT_EQ(lines[2].substr(0, 40), "\xba                         Thursday, 24 D");
  EXPECT_EQ(lines[5].substr(0, 9), "  11:50  ") << "the time of day";
  // Only the escape byte is replaced; the characters after it stay as plain text.
  EXPECT_THAT(lines[5], HasSubstr("Bad?[2J")) << "no control byte reaches a terminal";
  // Joins the wrapped lines again without the nine columns of margin and the carriage return, so
  // the phrase is found even when the wrap falls between its two words.
  std::string said;
  for (std::size_t i = 5; i < lines.size(); ++i)
    said += " " + lines[i].substr(9, lines[i].size() - 10);
  EXPECT_THAT(said, HasSubstr("level 4"));
}

TEST(NewsBulletin, TheWebSectionIsEscapedText) {
  NewsDay day = news_day({}, kChristmasEve);
  EXPECT_THAT(news_html_section(day).top, HasSubstr("The streets were quiet tonight."));
  NewsEvent e = event(NewsKind::Fight, "<b>Renfield</b> & Co", kChristmasEve - 60);
  e.whom = "Mina\x80";
  day.events.push_back(e);
  const HtmlSection section = news_html_section(day);
  EXPECT_THAT(section.top, HasSubstr("<h2>Tonight in the city</h2>"));
  EXPECT_THAT(section.top, HasSubstr("<li class=\"fight\"><time>11:59</time>"));
  EXPECT_THAT(section.top, HasSubstr("&lt;b&gt;Renfield&lt;/b&gt; &amp; Co"));
  EXPECT_THAT(section.top, Not(HasSubstr("<b>")));
  // Byte 0x80 is a C with cedilla in CP437, and the web page must carry it as the two bytes of
  // UTF-8.
  EXPECT_THAT(section.top, HasSubstr("Mina\xc3\x87"));
  EXPECT_EQ(section.body, "");
}

// Puts one player and one event, a minute old, on disk for both tests, so that the setting alone
// decides whether the news appears.
class NewsInTheBulletins : public ::testing::Test {
 protected:
  void SetUp() override {
    t.clock.set_now(std::time(nullptr));
    t.write_players({make_player("Caller", "Mina")});
    NewsEvent e = event(NewsKind::NewCharacter, "Mina", t.clock.now() - 60);
    t.write_file("NOCTRA.NWS", news_line(e));
  }
  TestGame t;
};

// Compares the coloured file with its codes stripped against the plain one, then checks that the
// section stands before the score table and that its style came along.
TEST_F(NewsInTheBulletins, WithNewsOnTheBulletinsCarryTheDaysNews) {
  t.game.news_on = true;
  std::string error;
  ASSERT_TRUE(write_bulletins(t.game, t.dir, 10, error)) << error;
  EXPECT_THAT(t.read_file("NEWS.ASC"), HasSubstr("Mina"));
  EXPECT_EQ(strip_codes(t.read_file("NEWS.ANS")), t.read_file("NEWS.ASC"));
  const std::string html = t.read_file("SCORES.HTML");
  const auto news = html.find("<section class=\"news\" id=\"news\">");
  ASSERT_NE(news, std::string::npos);
  EXPECT_LT(news, html.find("<table id=\"scores\">")) << "above the scores";
  EXPECT_THAT(html, HasSubstr("section.news{"));
}

// The news file exists here as well, yet the page must equal the one made from the scores alone,
// byte for byte, with the same limit of 10.
TEST_F(NewsInTheBulletins, WithoutNewsOnTheBulletinsAreAsBefore) {
  std::string error;
  ASSERT_TRUE(write_bulletins(t.game, t.dir, 10, error)) << error;
  EXPECT_FALSE(t.exists("NEWS.ANS"));
  EXPECT_FALSE(t.exists("NEWS.ASC"));
  EXPECT_EQ(t.read_file("SCORES.HTML"), bulletin_html(score_table(t.players(), t.clock.now(), 10)));
}

}  // namespace
