// The news since the last visit: the caller's last visit is the latest visit line (or
// the line of their character's making) under their handle; what they did themselves,
// and the live fights they stood in, they already know.
#include "town/news_screen.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "game/game.h"
#include "kit/markup.h"
#include "output/screen_helpers.h"
#include "players/news_file.h"
#include "players/news_text.h"

namespace {

constexpr int kStampColumns = 10;  // "Mon 21:05 "
constexpr int kTextColumns = 79 - kStampColumns;

struct Told {
  std::vector<const NewsEvent*> about_you;  // fights brought to the caller while away
  std::vector<const NewsEvent*> town;
};

bool marks_a_visit(const NewsEvent& e) {
  return e.kind == NewsKind::Visit || e.kind == NewsKind::NewCharacter;
}

bool stood_in(const NewsEvent& e, const std::string& me) {
  if (e.who == me) return true;
  return e.whom == me && (e.kind == NewsKind::Fled || (e.kind == NewsKind::Fight && e.live));
}

Told news_for(const std::vector<NewsEvent>& events, const std::string& me) {
  std::time_t since = 0;
  for (const NewsEvent& e : events) {
    if (marks_a_visit(e) && e.who == me) since = std::max(since, e.when);
  }
  Told told;
  for (const NewsEvent& e : events) {
    if (e.when < since || e.kind == NewsKind::Visit || stood_in(e, me)) continue;
    (e.kind == NewsKind::Fight && e.whom == me ? told.about_you : told.town).push_back(&e);
  }
  return told;
}

std::string stamp(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%s %02d:%02d ", kDays[local.tm_wday % 7], local.tm_hour,
                local.tm_min);
  return text;
}

// An event as the caller reads it: its lines of plain text, the first with its time.
struct Shown {
  std::time_t when;
  std::vector<std::string> lines;
};

Shown shown(const NewsEvent& e, int16_t language_level, NewsReader reader) {
  return {e.when, wrap_words(news_text(e, language_level, reader), kTextColumns)};
}

int lines_of(const std::vector<Shown>& events) {
  int n = 0;
  for (const Shown& s : events) n += static_cast<int>(s.lines.size());
  return n;
}

// The newest events that fit in room lines, kept in their order; what they leave out is
// counted in left_out.
std::vector<Shown> newest_fitting(const std::vector<Shown>& events, int& room, int& left_out) {
  std::vector<Shown> kept;
  for (auto e = events.rbegin(); e != events.rend(); ++e) {
    const int need = static_cast<int>(e->lines.size());
    if (need > room) {
      left_out += static_cast<int>(events.rend() - e);
      break;
    }
    room -= need;
    kept.insert(kept.begin(), *e);
  }
  return kept;
}

void print_events(Game& game, const std::vector<Shown>& events, const char* colour) {
  for (const Shown& e : events) {
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
      const std::string lead = i == 0 ? stamp(e.when) : std::string(kStampColumns, ' ');
      game.door.printf("`bright black`%s%s%s\n\r", lead.c_str(), colour,
                       kit::as_typed(e.lines[i]).c_str());
    }
  }
}

// The lines the screen has for events: all of it but the title and its blank line, the
// blank line and the More prompt at the foot, and RIP's extra line after a clear.
int room_for_events(const Game& game) {
  const int screen = std::clamp<int>(game.door.session.screen_lines, 8, 60);
  return screen - 4 - (game.door.session.rip_on ? 1 : 0);
}

void show(Game& game, const Told& told) {
  const int16_t level = game.current.language_level;
  std::vector<Shown> yours;
  std::vector<Shown> town;
  for (const NewsEvent* e : told.about_you) yours.push_back(shown(*e, level, NewsReader::Target));
  for (const NewsEvent* e : told.town) town.push_back(shown(*e, level, NewsReader::Town));
  const bool both = !yours.empty() && !town.empty();
  int room = room_for_events(game) - (both ? 2 : 0);
  int left_out = 0;
  if (lines_of(yours) + lines_of(town) > room) {
    --room;  // for the line that tells how many are left out
    yours = newest_fitting(yours, room, left_out);
    town = newest_fitting(town, room, left_out);
  }
  clear_screen(game);
  game.door.printf("`bright red`While you were away...\n\r\n\r");
  print_events(game, yours, "`bright white`");
  if (!yours.empty() && !town.empty()) game.door.printf("\n\r`cyan`And in the city...\n\r");
  print_events(game, town, "`grey`");
  if (left_out > 0) {
    game.door.printf("`bright black`...and %d more the rain has washed away.\n\r", left_out);
  }
  game.door.printf("\n\r");
  pause_more(game);
}

}  // namespace

void tell_news(Game& game) {
  if (!game.news_on) return;
  NewsEvent visit = news_of(NewsKind::Visit, game.current);
  // Taken before the file is read: whatever lands meanwhile is told next time.
  visit.when = game.door.clock().now();
  const NewsRead read = game_news(game);
  const Told told = news_for(read.events, news_handle(text_of(game.current.handle)));
  record_news(game, visit);
  if (!told.about_you.empty() || !told.town.empty()) show(game, told);
}
