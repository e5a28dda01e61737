// The news bulletins: the last day's events as NEWS.ANS (CP437 with ANSI colour) and
// NEWS.ASC, in the score bulletins' look, and the "Tonight in the city" section that
// opens SCORES.HTML.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "players/news_file.h"
#include "players/score_bulletin.h"

struct NewsDay {
  std::tm date{};                 // local date of the moment the bulletin is of
  std::vector<NewsEvent> events;  // oldest first
};

// The news of the 24 hours up to now (a visit is no news).
NewsDay news_day(const std::vector<NewsEvent>& events, std::time_t now);
// The events of the days up to now, the last `days` times 24 hours.
std::vector<NewsEvent> news_since(const std::vector<NewsEvent>& events, std::time_t now, int days);

std::string news_ans(const NewsDay& day);
std::string news_asc(const NewsDay& day);
// Style and markup placed above the score table; every text escaped.
HtmlSection news_html_section(const NewsDay& day);
