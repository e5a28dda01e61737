// The words of the town's news: each kind of event has several lines in the game's
// voice, and the event itself (its handles, figures and day) picks one, so the game's
// generator, whose draws the fights and scenes depend on, is never touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "players/news_file.h"

// Who the line is told to: anyone (the town, a bulletin), or the player a fight was
// brought to while they were away, in the second person.
enum class NewsReader { Town, Target };

// The event as one sentence, plain CP437 text without markup: the handles as stored (a
// control byte shown as "?"), the words of the content level (0 Prude, 1 Rude, 2 Lewd;
// each level may also use the milder levels' lines).
std::string news_text(const NewsEvent& event, int16_t language_level,
                      NewsReader reader = NewsReader::Town);

// Text cut into lines of at most width bytes, at spaces where it can be; a word longer
// than a line is cut where the line ends.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width);
