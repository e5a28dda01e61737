// NEWS.ANS, NEWS.ASC and the news section of SCORES.HTML, each in the town's clean
// words: a bulletin is read by anyone who passes.
#include "players/news_bulletin.h"

#include <cstdio>

#include "players/bulletin_layout.h"
#include "players/news_text.h"

namespace {

constexpr const char* kNewsTitle = "NOCTRA: Sanguelle \xfa Tonight in the City";
constexpr const char* kQuiet = "The streets were quiet tonight.";
constexpr int kTimeColumns = 9;                       // "  21:05  "
// The framed title takes five lines, so a 24 line screen has 19 left for news. screens() counts
// against this number, and it must change if the title box changes height.
constexpr int kBodyLines = kBulletinScreenLines - 5;  // under the framed title

constexpr uint8_t kTime = 7;  // grey

struct KindLook {
  NewsKind kind;
  uint8_t attribute;
  const char* css;  // its class in the web page
};

// Each css name has to match an li rule in kNewsStyle. Visit has no row because news_since leaves
// visits out.
constexpr KindLook kLooks[] = {
    {NewsKind::Fight, 12, "fight"},      {NewsKind::Fled, 14, "fled"},
    {NewsKind::LeftForDead, 12, "dead"}, {NewsKind::NewCharacter, 10, "new"},
    {NewsKind::Level, 11, "level"},      {NewsKind::Ending, 15, "ending"},
    {NewsKind::Fallen, 7, "fallen"},
};

const KindLook& look_of(NewsKind kind) {
  for (const KindLook& look : kLooks) {
    if (look.kind == kind) return look;
  }
  // A kind without a row gets the look of Fight, so a caller can use the reference without a
  // check.
  return kLooks[0];
}

std::string clock_time(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

// Cleaned before it is wrapped or escaped, so both the terminal screens and the web page start
// from the same words and the wrap measures what will be shown.
std::string town_words(const NewsEvent& e) {
  return bulletin::printable(news_text(e, 0));
}

// Only the first line carries the time; later ones are indented by the same nine columns so the
// words line up. With 79 columns the text wraps at 70.
std::vector<bulletin::Line> event_lines(const NewsEvent& e) {
  const uint8_t colour = look_of(e.kind).attribute;
  std::vector<bulletin::Line> lines;
  for (const std::string& text : wrap_words(town_words(e), kBulletinColumns - kTimeColumns)) {
    if (lines.empty()) {
      lines.push_back({{kTime, "  " + clock_time(e.when) + "  "}, {colour, text}});
    } else {
      lines.push_back({{colour, std::string(kTimeColumns, ' ') + text}});
    }
  }
  return lines;
}

// Screens of whole events under the title; an event never starts on one screen and ends
// on the next.
std::vector<std::vector<bulletin::Line>> screens(const NewsDay& day) {
  // Starting with one titled screen keeps all.back() valid and gives a quiet day its page.
  std::vector<std::vector<bulletin::Line>> all{bulletin::title_box(kNewsTitle, day.date)};
  if (day.events.empty()) all.back().push_back({{kTime, std::string(8, ' ') + kQuiet}});
  int used = 0;
  for (const NewsEvent& e : day.events) {
    const std::vector<bulletin::Line> lines = event_lines(e);
    // With 19 body lines, an event of two lines still fits after 17 used but opens a new screen
    // after 18. The test for used > 0 stops a tall first event from leaving a title with nothing
    // under it.
    if (used > 0 && used + static_cast<int>(lines.size()) > kBodyLines) {
      all.push_back(bulletin::title_box(kNewsTitle, day.date));
      used = 0;
    }
    all.back().insert(all.back().end(), lines.begin(), lines.end());
    used += static_cast<int>(lines.size());
  }
  return all;
}

constexpr const char* kNewsStyle = R"(
section.news{border:1px solid #aa0000;padding:.5rem .6rem;margin-bottom:1rem}
section.news h2{font-size:1.05rem;margin:0 0 .4rem;color:#ffff55;font-weight:normal}
section.news ol{list-style:none;margin:0;padding:0}
section.news li{display:flex;gap:1ch;margin:.2rem 0}
section.news time{flex:none;color:#aaaaaa}
section.news .said{min-width:0;overflow-wrap:anywhere}
section.news .quiet{margin:0}
li.fight,li.dead{color:#ff5555}li.fled{color:#ffff55}li.new{color:#55ff55}
li.level{color:#55ffff}li.ending{color:#ffffff}li.fallen{color:#aaaaaa}
)";

}  // namespace

// The window is open at its old end and closed at now: for one day, an event 86400 seconds old is
// out and one 86399 seconds old is in. The order of the input is kept.
std::vector<NewsEvent> news_since(const std::vector<NewsEvent>& events, std::time_t now, int days) {
  std::vector<NewsEvent> chosen;
  const std::time_t from = now - static_cast<std::time_t>(days) * 86400;
  for (const NewsEvent& e : events) {
    if (e.kind != NewsKind::Visit && e.when > from && e.when <= now) chosen.push_back(e);
  }
  return chosen;
}

NewsDay news_day(const std::vector<NewsEvent>& events, std::time_t now) {
  NewsDay day;
  localtime_r(&now, &day.date);
  day.events = news_since(events, now, 1);
  return day;
}

std::string news_ans(const NewsDay& day) {
  return bulletin::render(screens(day), true);
}

std::string news_asc(const NewsDay& day) {
  return bulletin::render(screens(day), false);
}

HtmlSection news_html_section(const NewsDay& day) {
  std::string html = "<section class=\"news\" id=\"news\">\n<h2>Tonight in the city</h2>\n";
  if (day.events.empty()) {
    html += std::string("<p class=\"quiet\">") + kQuiet + "</p>\n";
  } else {
    html += "<ol>\n";
    for (const NewsEvent& e : day.events) {
      // The class comes from the fixed table, while the words hold players' names and so go
      // through html_text.
      html += std::string("<li class=\"") + look_of(e.kind).css + "\"><time>" + clock_time(e.when) +
              "</time> <span class=\"said\">" + bulletin::html_text(town_words(e)) +
              "</span></li>\n";
    }
    html += "</ol>\n";
  }
  return {kNewsStyle, "", html + "</section>\n"};
}
