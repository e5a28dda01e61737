// The town's news as the sysop reads it: NOCTRA.NWS of the last days, in the words the
// bulletins use, or as JSON with every field of each event.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "players/news_bulletin.h"
#include "players/news_file.h"
#include "players/news_text.h"
#include "sysop/command.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

// Gives 1 when the option is absent and nullopt when its value is bad, so the caller can tell a
// default from a mistake.
std::optional<int> days_asked(Command& c) {
  if (!c.has("--days")) return 1;
  const std::string& text = c.options["--days"];
  // Four characters are at most 9999, so the sum below cannot overflow. Leading zeros count too:
  // 0007 is 7, but 00007 is turned down.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int days = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    days = days * 10 + (ch - '0');
  }
  if (days < 1 || days > kMostNewsDays) return std::nullopt;
  return days;
}

void print_json(std::ostream& out, const std::vector<NewsEvent>& events) {
  out << "[";
  for (std::size_t i = 0; i < events.size(); ++i) {
    const NewsEvent& e = events[i];
    out << (i == 0 ? "\n" : ",\n") << "  {\"time\": \"" << news_time_text(e.when)
        << "\", \"kind\": \"" << news_kind_name(e.kind) << "\"";
    for (const NewsField& f : news_fields(e)) {
      // A number goes out bare, so its value must already be valid JSON; other values are quoted
      // and escaped by json_text.
      out << ", \"" << f.name << "\": " << (f.number ? f.value : json_text(f.value));
    }
    out << ", \"text\": " << json_text(news_text(e, 0)) << "}";
  }
  out << (events.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int news_command(Command& c) {
  const std::optional<int> days = days_asked(c);
  if (!days) {
    c.err << "noctra-sysop: --days takes a number of days from 1 to " << kMostNewsDays << "\n";
    return kUsage;
  }
  const NewsRead read = game_news(c.game());
  if (read.failed) {
    c.err << "noctra-sysop: cannot read " << kNewsFile << ": " << std::strerror(errno) << "\n";
    return kFileError;
  }
  // Damaged lines are reported on the error stream and the rest is still shown, so the JSON on
  // c.out stays parseable.
  if (read.damaged > 0) {
    c.err << "noctra-sysop: " << read.damaged << " damaged line(s) of " << kNewsFile
          << " left out\n";
  }
  const std::vector<NewsEvent> events = news_since(read.events, c.clock.now(), *days);
  // Comes before the messages for an empty list, so that --json answers with an empty array and
  // not with a sentence.
  if (c.has("--json")) {
    print_json(c.out, events);
    return kDone;
  }
  // An empty list has two causes: no news file at all, or a file with nothing recent enough. Only
  // the first calls for the hint about the setting.
  if (events.empty() && !std::filesystem::exists(c.game().path(kNewsFile))) {
    c.out << "no " << kNewsFile
          << " yet: the news is kept with News On in a node's configuration\n";
  } else if (events.empty()) {
    c.out << "no news in the last " << *days << (*days == 1 ? " day" : " days") << "\n";
  }
  for (const NewsEvent& e : events) {
    c.out << news_time_text(e.when).substr(0, 16) << "  " << shown_text(news_text(e, 0)) << "\n";
  }
  return kDone;
}

}  // namespace sysop
