/*
 * Checks what a returning caller is told by writing a news file, running tell_news and comparing
 * the screen and the file afterwards. The fixture's news helper writes events as file lines, shown
 * works out how one event should look, and screen_lines splits the real output for comparison. The
 * clock is fixed, because tell_news stamps the visit with it and that stamp decides what the next
 * entry tells.
 */
#include "town/news_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "players/news_file.h"
#include "players/news_text.h"
#include "support/test_game.h"

namespace {

using ::testing::HasSubstr;

// A local time in December 2025: tm counts years from 1900 and months from 0. The -1 leaves it to
// mktime to find out whether summer time applies.
std::time_t local_time(int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = 125;
  t.tm_mon = 11;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

const std::time_t kNow = local_time(22, 21, 0);  // Monday 22 December 2025

NewsEvent happened(NewsKind kind, const char* who, const char* whom, std::time_t when) {
  NewsEvent e;
  e.kind = kind;
  e.who = who;
  e.whom = whom;
  e.when = when;
  // The path is taken from the handle's first letter: Mina and Quincey are hunters, while Fang,
  // Lestat and Lucy are vampires. A new handle in a test falls under the same rule.
  e.vampire = who[0] != 'M' && who[0] != 'Q';
  e.experience = 5;
  e.money = 20;
  e.level = 3;
  return e;
}

// A fight brought to whom while away, not a live one. A test that wants a live fight sets that
// field itself.
NewsEvent attack(const char* who, const char* whom, bool won, std::time_t when) {
  NewsEvent e = happened(NewsKind::Fight, who, whom, when);
  e.won = won;
  return e;
}

class NewsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    t.clock.set_now(kNow);
    // Without this tell_news returns at once and nothing is shown or noted.
    t.game.news_on = true;
    t.game.current = make_player("Test Caller", "Mina");
  }
  void news(const std::vector<NewsEvent>& events, const std::string& more = "") {
    // The file is written afresh from the events, so any visit noted earlier is gone. The extra
    // text goes in raw at the end, which lets a test add a line that does not parse.
    std::string text;
    for (const NewsEvent& e : events) text += news_line(e);
    t.write_file("NOCTRA.NWS", text + more);
  }
  // The lines the caller is shown for an event, as the screen lays them out.
  std::vector<std::string> shown(const NewsEvent& written, const char* day, NewsReader reader) {
    const std::string line = news_line(written);
    // The event goes through the file format and back, so the expected text rests on what a reader
    // gets from the file and not on the fields set in memory. The parser takes a line without its
    // newline, hence the cut of one character.
    const NewsEvent e = *parse_news_line(std::string_view(line).substr(0, line.size() - 1));
    char time[16];
    std::tm local{};
    localtime_r(&e.when, &local);
    std::snprintf(time, sizeof time, "%s %02d:%02d ", day, local.tm_hour, local.tm_min);
    std::vector<std::string> lines;
    for (const std::string& line :
         wrap_words(news_text(e, t.game.current.language_level, reader), 69)) {
      lines.push_back((lines.empty() ? std::string(time) : std::string(10, ' ')) + line);
    }
    return lines;
  }
  std::vector<std::string> screen_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(t.text());
    // Lines end in "\n\r"; the screen starts with the clear's form feed.
    for (std::string line; std::getline(in, line, '\n');) {
      // Splitting at '\n' leaves the '\r' of "\n\r" at the front of the next line: "a\n\rb\n\r"
      // gives "a", "\rb" and "\r", which become "a", "b" and an empty last line.
      if (!line.empty() && (line[0] == '\r' || line[0] == '\f')) line.erase(0, 1);
      lines.push_back(line);
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the More prompt
    return lines;
  }
  TestGame t;
};

TEST_F(NewsScreen, FightsBroughtToTheCallerFirstThenTheTownSinceTheLastVisit) {
  t.game.current.language_level = 1;
  const NewsEvent before = attack("Fang", "Mina", true, local_time(21, 21, 0));
  const NewsEvent lucy = happened(NewsKind::NewCharacter, "Lucy", "", local_time(22, 1, 10));
  const NewsEvent beaten = attack("Fang", "Mina", true, local_time(22, 2, 0));
  const NewsEvent held = attack("Lestat", "Mina", false, local_time(22, 3, 0));
  NewsEvent own = attack("Mina", "Fang", true, local_time(22, 4, 0));
  own.live = true;
  const NewsEvent fled = happened(NewsKind::Fled, "Fang", "Mina", local_time(22, 5, 0));
  const NewsEvent level = happened(NewsKind::Level, "Quincey", "", local_time(22, 6, 0));
  // Mina's visit on the 21st at 22:00 sets the starting time, so the fight an hour earlier is old
  // news. Her own live fight and Fang's flight from her are skipped because she was there,
  // Quincey's visit because visits are not told, and the last line because it does not parse. Two
  // fights and two town events remain.
  news({before, happened(NewsKind::Visit, "Mina", "", local_time(21, 22, 0)), lucy, beaten, held,
        own, fled, level, happened(NewsKind::Visit, "Quincey", "", local_time(22, 7, 0))},
       "2025-12-22 08:00:00|fight|rubbish\n");
  t.types(" ");
  tell_news(t.game);

  // The expected lines are built with news_text, so rewording an event does not break this test;
  // the order, the blank lines and the headings are what it pins down.
  std::vector<std::string> expected = {"While you were away...", ""};
  for (const auto& [e, reader] :
       {std::pair{beaten, NewsReader::Target}, std::pair{held, NewsReader::Target}}) {
    for (const std::string& line : shown(e, "Mon", reader)) expected.push_back(line);
  }
  expected.push_back("");
  expected.push_back("And in the city...");
  for (const NewsEvent& e : {lucy, level}) {
    for (const std::string& line : shown(e, "Mon", NewsReader::Town)) expected.push_back(line);
  }
  expected.push_back("");
  expected.push_back("[ More... ]");
  EXPECT_EQ(screen_lines(), expected) << t.text();
  EXPECT_TRUE(t.output().starts_with("\x0c")) << "a screen of its own";
  EXPECT_FALSE(t.line->keys_left()) << "its More prompt waited for the key";
  // This visit is noted: the next entry tells nothing of the same news again.
  EXPECT_THAT(t.read_file("NOCTRA.NWS"), HasSubstr("2025-12-22 21:00:00|visit|Mina\n"));
  t.clear_output();
  t.clock.advance_seconds(60);
  // The visit noted at 21:00 is now the latest, and the remaining events are older, so not even a
  // cleared screen is sent.
  tell_news(t.game);
  EXPECT_EQ(t.output(), "");
}

TEST_F(NewsScreen, NothingAtAllWhenNothingHappened) {
  // Each case empties the news for another reason. The last one shows that the making of a
  // character counts as a first visit: what came before it is not told, and the making itself is
  // the caller's own doing.
  const struct {
    const char* name;
    std::vector<NewsEvent> events;
  } cases[] = {
      {"no news file", {}},
      {"only the caller's own doings",
       {happened(NewsKind::Level, "Mina", "", local_time(22, 1, 0)),
        happened(NewsKind::Visit, "Lucy", "", local_time(22, 2, 0))}},
      {"all of it before the last visit",
       {attack("Fang", "Mina", true, local_time(22, 1, 0)),
        happened(NewsKind::Visit, "Mina", "", local_time(22, 2, 0))}},
      {"before the character was made",
       {attack("Fang", "Lucy", true, local_time(22, 1, 0)),
        happened(NewsKind::NewCharacter, "Mina", "", local_time(22, 2, 0))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case keeps the visit noted by one out of the next, and gives the first
    // case no news file at all.
    TestGame g;
    g.clock.set_now(kNow);
    g.game.news_on = true;
    g.game.current = make_player("Test Caller", "Mina");
    std::string text;
    for (const NewsEvent& e : c.events) text += news_line(e);
    if (!text.empty()) g.write_file("NOCTRA.NWS", text);
    tell_news(g.game);
    EXPECT_EQ(g.output(), "");
    // The visit is noted even though nothing was shown, also where there was no file before.
    EXPECT_THAT(g.read_file("NOCTRA.NWS"), HasSubstr("2025-12-22 21:00:00|visit|Mina\n"));
  }
}

TEST_F(NewsScreen, ABusyNightFitsOneScreenNewestFirst) {
  std::vector<NewsEvent> events;
  // Thirty town events, from 01:00 to 01:29, are more than either screen height can hold, and no
  // visit by Mina is in the file, so all of them count as new.
  for (int i = 0; i < 30; ++i) {
    events.push_back(happened(NewsKind::Level, "Quincey", "", local_time(22, 1, i)));
  }
  events.push_back(attack("Fang", "Mina", true, local_time(22, 2, 0)));
  events.push_back(attack("Lestat", "Mina", false, local_time(22, 2, 1)));
  news(events);
  // With 24 lines and no RIP, 4 go to the title and the foot, 2 to the city heading and 1 to the
  // left-out count, which leaves 17 for events; with 14 lines it is 7. The caller's fights take
  // their lines first and the town gets the rest, filled from the newest back.
  for (int16_t lines : {24, 14}) {
    SCOPED_TRACE(lines);
    t.clear_output();
    t.game.door.session.screen_lines = lines;
    t.types(" ");
    tell_news(t.game);
    const std::vector<std::string> shown = screen_lines();
    EXPECT_LE(static_cast<int>(shown.size()), lines);
    // The prompt is 11 characters long, and the cut ignores whatever may follow it on the line.
    EXPECT_EQ(shown.back().substr(0, 11), "[ More... ]");
    EXPECT_THAT(t.text(), HasSubstr("Mon 02:00 ")) << "the caller's own news always";
    EXPECT_THAT(t.text(), HasSubstr("Mon 02:01 "));
    EXPECT_THAT(t.text(), HasSubstr("Mon 01:29 ")) << "the newest of the town's";
    EXPECT_THAT(t.text(), HasSubstr("more the rain has washed away."));
    EXPECT_EQ(t.text().find("Mon 01:00 "), std::string::npos) << "the oldest left out";
    // Start each time from the same news: the visit this screen noted is taken away.
    news(events);
  }
}

TEST_F(NewsScreen, HandlesShowAsTyped) {
  // The handle looks like a colour mark. It has to reach the screen letter for letter instead of
  // turning the text red.
  news({attack("`bright red`Evil@X", "Mina", true, local_time(22, 1, 0))});
  t.types(" ");
  tell_news(t.game);
  EXPECT_THAT(t.text(), HasSubstr("`bright red`Evil@X"));
  // output() keeps the colour codes that text() leaves out, so a second bright red after the
  // title's would have come from the handle.
  const auto title = t.output().find("\x1b[1;31m");  // "While you were away..." in red
  EXPECT_EQ(t.output().find("\x1b[1;31m", title + 1), std::string::npos) << "none from a handle";
}

TEST_F(NewsScreen, WithoutNewsOnNothingIsReadOrWritten) {
  t.game.news_on = false;
  news({attack("Fang", "Mina", true, local_time(22, 1, 0))});
  const std::string before = t.read_file("NOCTRA.NWS");
  // tell_news returns before it opens the file, so the waiting fight is not told and no visit line
  // is added.
  tell_news(t.game);
  EXPECT_EQ(t.output(), "");
  EXPECT_EQ(t.read_file("NOCTRA.NWS"), before);
}

}  // namespace
