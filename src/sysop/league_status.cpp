// league status: what the league file knows of each board, as text or JSON.
#include "league/league_status.h"

#include <ctime>
#include <ostream>

#include "league/key_file.h"
#include "sysop/command.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

using league::address_text;

// The sysop's local time for the text, UTC in ISO 8601 (quoted) for JSON.
std::string time_text(std::time_t when, bool json) {
  std::tm t{};
  if (json) {
    gmtime_r(&when, &t);
  } else {
    localtime_r(&when, &t);
  }
  char text[32];
  // The JSON pattern brings its own quotation marks, so the result goes out as it is; json_text
  // would quote it twice. With a four-digit year that form takes 22 characters, 23 with the
  // terminator, and fits the 32.
  std::strftime(text, sizeof text, json ? "\"%Y-%m-%dT%H:%M:%SZ\"" : "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

std::string local_time(std::time_t when) {
  return time_text(when, false);
}

std::string json_time(std::time_t when) {
  return time_text(when, true);
}

// Both words are plain literals, so json_board can set them between quotes without json_text. The
// longer one has seven letters, the width print_text pads to.
const char* path_of(const league::LeagueEntry& e) {
  return e.vampire ? "vampire" : "hunter";
}

// Prints nothing for an empty list, so a caller that wants a heading has to test for that itself,
// as print_text does for the refusals from outside.
void print_refusals(std::ostream& out, const std::vector<league::Refusal>& refused) {
  for (const league::Refusal& r : refused) {
    out << "  refused " << shown_text(r.file) << " on " << local_time(r.date) << ": "
        << shown_text(r.why) << "\n";
  }
}

void print_text(std::ostream& out, const league::LeagueStatus& s) {
  out << shown_text(s.league) << ", season " << s.season << "\n"
      << "this board: " << address_text(s.address) << " " << shown_text(s.board_name) << ", ";
  // A sent_date of 0 stands for nothing sent; without this test the start of the epoch would be
  // printed as the date. print_json makes the same test and writes null.
  if (s.sent_date == 0) {
    out << "nothing sent yet\n";
  } else {
    out << "last sent " << local_time(s.sent_date) << ", sequence " << s.sent_sequence << "\n";
  }
  // The key problem is shown only when there is no public key. The JSON form has null there and
  // leaves the reason out.
  if (s.public_key) {
    out << "  public key " << league::public_key_text(*s.public_key) << "\n";
  } else {
    out << "  no key: " << shown_text(s.key_problem) << "\n";
  }
  if (s.other_season) {
    out << "the league file holds the standings of season " << *s.other_season
        << ": let go at the next receive\n";
  }
  for (const league::BoardStatus& b : s.boards) {
    out << address_text(b.address);
    if (b.taken) out << " " << shown_text(b.taken->name);
    if (!b.in_settings) out << " (no longer in the league settings: let go at the next receive)";
    out << "\n";
    // taken is optional and has to be tested before it is read. A board without it still gets its
    // address line and its refusals.
    if (!b.taken) {
      out << "  nothing taken yet\n";
    } else {
      out << "  last packet taken: " << local_time(b.taken->date) << ", sequence "
          << b.taken->sequence << ", " << b.taken->entries.size() << " characters\n";
      for (const league::LeagueEntry& e : b.taken->entries) {
        char line[96];
        // A hunter of level 4 with 1000 experience comes out as "hunter  level  4,  1000
        // experience", so the columns line up. The handle is streamed separately below, so its
        // length does not count against the 96 bytes.
        std::snprintf(line, sizeof line, "  %-7s level %2d, %5d experience%s", path_of(e), e.level,
                      e.experience, e.fallen ? ", fallen" : "");
        out << "    " << shown_text(e.handle) << ":" << line << "\n";
      }
    }
    print_refusals(out, b.refused);
  }
  if (!s.refused_outside.empty()) out << "from outside the league:\n";
  print_refusals(out, s.refused_outside);
  for (const league::Queued& q : s.queued) {
    out << "waiting for the mailer: " << shown_text(q.name) << " for " << address_text(q.to)
        << ", queued " << local_time(q.since) << "\n";
  }
}

std::string json_refusals(const std::vector<league::Refusal>& refused) {
  std::string out = "[";
  for (const league::Refusal& r : refused) {
    // out starts as the bracket alone, so a size above 1 means an entry is already there and a
    // comma is due. The separator is made a std::string because two character pointers cannot be
    // added.
    out += std::string(out.size() > 1 ? ", " : "") + "{\"file\": " + json_text(r.file) +
           ", \"claims\": " + (r.board ? json_text(address_text(*r.board)) : "null") +
           ", \"date\": " + json_time(r.date) + ", \"reason\": " + json_text(r.why) + "}";
  }
  return out + "]";
}

// Both branches write the same keys, so a reader finds name, last_sequence, last_date and
// characters whether or not a packet was taken. The first closes its empty array itself; the
// second leaves it open for the loop.
std::string json_board(const league::BoardStatus& b) {
  std::string out = "{\"address\": " + json_text(address_text(b.address)) +
                    ", \"in_settings\": " + (b.in_settings ? "true" : "false");
  if (!b.taken) {
    out += ", \"name\": null, \"last_sequence\": null, \"last_date\": null, \"characters\": []";
  } else {
    out += ", \"name\": " + json_text(b.taken->name) +
           ", \"last_sequence\": " + std::to_string(b.taken->sequence) +
           ", \"last_date\": " + json_time(b.taken->date) + ", \"characters\": [";
    bool first = true;
    for (const league::LeagueEntry& e : b.taken->entries) {
      out += std::string(first ? "" : ", ") + "{\"handle\": " + json_text(e.handle) +
             ", \"path\": \"" + path_of(e) + "\", \"level\": " + std::to_string(e.level) +
             ", \"experience\": " + std::to_string(e.experience) +
             ", \"fallen\": " + (e.fallen ? "true" : "false") + "}";
      first = false;
    }
    out += "]";
  }
  return out + ", \"refused\": " + json_refusals(b.refused) + "}";
}

void print_json(std::ostream& out, const league::LeagueStatus& s) {
  out << "{\"league\": " << json_text(s.league) << ", \"season\": " << s.season
      << ", \"this_board\": {\"address\": " << json_text(address_text(s.address))
      << ", \"name\": " << json_text(s.board_name)
      << ", \"last_sequence\": " << (s.sent_date == 0 ? "null" : std::to_string(s.sent_sequence))
      << ", \"last_date\": " << (s.sent_date == 0 ? "null" : json_time(s.sent_date))
      << ", \"public_key\": "
      << (s.public_key ? json_text(league::public_key_text(*s.public_key)) : "null") << "}";
  out << ", \"other_season\": " << (s.other_season ? std::to_string(*s.other_season) : "null");
  out << ", \"boards\": [";
  for (std::size_t i = 0; i < s.boards.size(); ++i) {
    out << (i == 0 ? "" : ", ") << json_board(s.boards[i]);
  }
  out << "], \"refused_outside\": " << json_refusals(s.refused_outside) << ", \"queued\": [";
  for (std::size_t i = 0; i < s.queued.size(); ++i) {
    const league::Queued& q = s.queued[i];
    out << (i == 0 ? "" : ", ") << "{\"to\": " << json_text(address_text(q.to))
        << ", \"file\": " << json_text(q.name) << ", \"since\": " << json_time(q.since) << "}";
  }
  out << "]}\n";
}

}  // namespace

int league_status_command(Command& c, const std::filesystem::path& config) {
  league::LeagueConfig settings;
  std::string error;
  // Settings that fail to load end in kRefused, a status that cannot be had in kFileError. Nothing
  // goes to c.out before both steps succeed, so a failed run with --json leaves no half-written
  // object.
  if (!league::read_league_config(config, c.game().dir, settings, error)) {
    c.err << "noctra-sysop: " << error << "\n";
    return kRefused;
  }
  league::LeagueStatus status;
  if (!league::league_status(c.game(), settings, status, error)) {
    c.err << "noctra-sysop: " << error << "\n";
    return kFileError;
  }
  if (c.has("--json")) {
    print_json(c.out, status);
  } else {
    print_text(c.out, status);
  }
  return kDone;
}

}  // namespace sysop
