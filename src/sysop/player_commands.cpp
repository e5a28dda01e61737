// Reading players: list, show and the table of fields.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <tuple>

#include "game/game.h"
#include "output/stamp_date.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/presence.h"
#include "sysop/command.h"
#include "sysop/player_lookup.h"
#include "sysop/record_fields.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

// A record with the slot it came from. The slot has to be carried along because sorting moves the
// record away from its index in the file.
struct Listed {
  int64_t slot;
  PlayerRecord record;
  int16_t node;  // -1: not in the game
};

// Only the BBS name tells a deleted player; the record stays in its slot, so the slots after it
// keep their numbers.
bool deleted(const PlayerRecord& r) {
  return text_of(r.bbs_name) == kDeletedMark;
}

// Deleted is tested first, so a deleted player with no hit points reads "deleted" here. The JSON
// list gives the two as separate flags.
const char* state_of(const PlayerRecord& r) {
  if (deleted(r)) return "deleted";
  if (r.hit_points == 0) return "fallen";
  return "";
}

// A stamp as (year, month, day) for sorting; an unreadable one sorts as the oldest.
std::tuple<int, int, int> date_key(std::string_view stamp) {
  // The tuple compares year first, so 01-02-126 comes out newer than 12-21-125. Year -1 is below
  // that of any date read, which puts unreadable stamps last in the descending sort.
  const auto date = read_stamp(stamp);
  if (!date) return {-1, 0, 0};
  return {date->year, date->month, date->day};
}

// The calendar date a date field holds; nothing when its text is no date. A birth date
// has two digits of year, read as the game reads them for the caller's age.
std::optional<CalendarDate> date_in(Command& c, const PlayerField& field, std::string_view value) {
  // Two digits of year need today's year to settle the century: in 2025, where tm_year is 125, a
  // stored 10 is read as 2010 and 26 as 1926. Local time decides which year it is around New Year.
  if (field.name != "birth_date") return read_stamp(value);
  const std::time_t now = c.clock.now();
  std::tm today{};
  localtime_r(&now, &today);
  return read_birth_date(value, today.tm_year);
}

// The same date for JSON: a string, or null when the stored text is no date.
std::string json_date(const std::optional<CalendarDate>& date) {
  return date ? "\"" + iso_date(*date) + "\"" : std::string("null");
}

// Sorts in place, highest or newest first. An empty key leaves the order of the file; an unknown
// key leaves it too and gives back the message to print.
std::optional<std::string> sort_players(std::vector<Listed>& players, const std::string& key) {
  // The sort is stable and the players arrive in slot order, so equal values stay in slot order.
  // The comparison must remain a strict >, since >= would break the ordering the standard sort
  // requires.
  auto by = [&](auto value) {
    std::stable_sort(players.begin(), players.end(),
                     [&](const Listed& a, const Listed& b) { return value(a) > value(b); });
  };
  if (key == "experience") {
    by([](const Listed& l) { return l.record.experience; });
  } else if (key == "level") {
    by([](const Listed& l) { return l.record.level; });
  } else if (key == "last-played") {
    by([](const Listed& l) { return date_key(text_of(l.record.last_played)); });
  } else if (!key.empty()) {
    return "--sort takes experience, level or last-played, not \"" + key + "\"";
  }
  return std::nullopt;
}

// Empty for -1, which leaves the column blank.
std::string online_text(int16_t node) {
  return node < 0 ? std::string() : "online on node " + std::to_string(node);
}

// Each entry writes the separator before itself, so no comma trails the last one, and an empty
// list comes out as []. Stored text goes through json_text; the path words and the numbers need no
// escaping.
void print_json_list(std::ostream& out, const std::vector<Listed>& players) {
  out << "[";
  for (std::size_t i = 0; i < players.size(); ++i) {
    const Listed& l = players[i];
    const PlayerRecord& r = l.record;
    out << (i == 0 ? "\n" : ",\n") << "  {\"slot\": " << l.slot
        << ", \"bbs_name\": " << json_text(text_of(r.bbs_name))
        << ", \"handle\": " << json_text(text_of(r.handle)) << ", \"path\": \""
        << (r.is_vampire != 0 ? "vampire" : "hunter") << "\""
        << ", \"level\": " << r.level << ", \"experience\": " << r.experience
        << ", \"on_hand\": " << r.on_hand << ", \"bank\": " << r.bank
        << ", \"last_played\": " << json_text(text_of(r.last_played))
        << ", \"last_played_iso\": " << json_date(read_stamp(text_of(r.last_played)))
        << ", \"deleted\": " << (deleted(r) ? "true" : "false")
        << ", \"fallen\": " << (r.hit_points == 0 ? "true" : "false")
        << ", \"online_node\": " << (l.node < 0 ? std::string("null") : std::to_string(l.node))
        << "}";
  }
  out << (players.empty() ? "]\n" : "\n]\n");
}

// Stored text in a column: CP437 is one column a byte, however long its UTF-8 form.
std::string column(std::string_view stored, std::size_t width) {
  // The cut comes first, so width - stored.size() cannot wrap below zero. Padding counts stored
  // bytes: byte 0x82 becomes two bytes of UTF-8 but still fills one column.
  stored = stored.substr(0, width);
  return shown_text(stored) + std::string(width - stored.size(), ' ');
}

// The last-played date in its column: as a person reads it, or as stored.
std::string played_column(std::string_view stamp) {
  const auto date = read_stamp(stamp);
  // Ten is the width of a date such as 2025-12-20, so a stamp that is no date keeps the columns
  // after it in line.
  if (!date) return column(stamp, 10);
  return iso_date(*date);
}

// The heading is a fixed string, so its spacing has to be changed together with the widths used
// for the rows below.
void print_text_list(std::ostream& out, const std::vector<Listed>& players) {
  out << "Slot  BBS name              Handle                     Path     Lvl     Exp     "
         "On hand        Bank  Played      State    Online\n";
  for (const Listed& l : players) {
    const PlayerRecord& r = l.record;
    char numbers[96];
    // The widths are minimums: a longer number is printed whole and pushes the rest of its row to
    // the right.
    std::snprintf(numbers, sizeof numbers, "%-7s  %3d  %6d  %10ld  %10ld  ",
                  r.is_vampire != 0 ? "vampire" : "hunter", r.level, r.experience,
                  static_cast<long>(r.on_hand), static_cast<long>(r.bank));
    char slot[16];
    std::snprintf(slot, sizeof slot, "%4lld  ", static_cast<long long>(l.slot));
    // State is 7 wide, the length of "deleted". A player with no state and no node would end in a
    // run of spaces, which the loop below trims.
    std::string text = std::string(slot) + column(text_of(r.bbs_name), 20) + "  " +
                       column(text_of(r.handle), 25) + "  " + numbers +
                       played_column(text_of(r.last_played)) + "  " + column(state_of(r), 7) +
                       "  " + online_text(l.node);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << "\n";
  }
}

}  // namespace

// Maps slot to node for the players in the game now. Presence files can outlast their node, so
// each one counts only while its node is running. If two nodes name the same slot, emplace keeps
// the first.
std::map<int32_t, int16_t> running_players(Game& game) {
  std::map<int32_t, int16_t> online;
  for (const Presence& p : players_online(game)) {
    if (node_is_running(game, p.node)) online.emplace(p.slot, p.node);
  }
  return online;
}

int list_command(Command& c) {
  std::vector<PlayerRecord> records;
  // A non-zero result is the error of the read, and it ends the command with the status
  // no_player_file gives.
  if (const int error = read_players(c.game(), records)) return no_player_file(c, error);
  const auto online = running_players(c.game());
  std::vector<Listed> players;
  for (std::size_t slot = 0; slot < records.size(); ++slot) {
    // A player's slot is the index of the record in the file, which is also the key of the map.
    const auto node = online.find(static_cast<int32_t>(slot));
    players.push_back({static_cast<int64_t>(slot), records[slot],
                       node == online.end() ? int16_t{-1} : node->second});
  }
  const std::string key = c.has("--sort") ? c.options["--sort"] : "";
  // Sorting comes before any output, so a bad key leaves the output empty and only the error
  // stream has text.
  if (auto why = sort_players(players, key)) {
    c.err << "noctra-sysop: " << *why << "\n";
    return kUsage;
  }
  if (c.has("--json")) {
    print_json_list(c.out, players);
  } else {
    print_text_list(c.out, players);
  }
  return kDone;
}

int show_command(Command& c) {
  std::vector<PlayerRecord> records;
  if (const int error = read_players(c.game(), records)) return no_player_file(c, error);
  // An operand must be present here; show without one ends as a usage error. The slot found
  // indexes records directly.
  const auto slot = find_player(c, records, c.operands[0]);
  if (!slot) return kNoSuchPlayer;
  const PlayerRecord& r = records[static_cast<std::size_t>(*slot)];
  const auto online = running_players(c.game());
  const auto node = online.find(static_cast<int32_t>(*slot));
  const int16_t on = node == online.end() ? int16_t{-1} : node->second;
  const bool json = c.has("--json");
  // The opening part always writes two members, so each field below can begin with a comma.
  if (json) {
    c.out << "{\"slot\": " << *slot
          << ", \"online_node\": " << (on < 0 ? std::string("null") : std::to_string(on));
  } else {
    c.out << "slot " << *slot << (on < 0 ? ", not in the game" : ", " + online_text(on))
          << (deleted(r) ? ", deleted" : "") << "\n";
  }
  for (const PlayerField& f : record_fields()) {
    const std::string value = field_value(r, f);
    const bool number = f.kind == FieldKind::Int16 || f.kind == FieldKind::Int32;
    // A date shows as a person reads it, the stored text beside it (the form edit takes).
    const auto date = f.kind == FieldKind::Date ? date_in(c, f, value) : std::nullopt;
    if (json) {
      c.out << ", \"" << f.name << "\": " << (number ? value : json_text(value));
      // The second key is there for every date field, null when the text is no date, so a script
      // can count on finding it.
      if (f.kind == FieldKind::Date) c.out << ", \"" << f.name << "_iso\": " << json_date(date);
    } else if (date) {
      c.out << f.name << " = " << iso_date(*date) << " (" << shown_text(value) << " as stored)\n";
    } else {
      // A date field whose text cannot be read also lands here and is shown just as stored.
      c.out << f.name << " = " << shown_text(value) << "\n";
    }
  }
  if (json) c.out << "}\n";
  return kDone;
}

// Needs no player file: it prints the table of fields alone. For text the two bounds are lengths,
// for numbers they are values, as in "level: 1 to 13".
int fields_command(Command& c) {
  for (const PlayerField& f : record_fields()) {
    std::string range;
    // There is no default, so a new kind without a case here would print an empty range.
    switch (f.kind) {
      case FieldKind::Text:
        range = "text, " + std::to_string(f.low) + " to " + std::to_string(f.high) + " characters";
        break;
      case FieldKind::Sex:
        range = "M or F";
        break;
      case FieldKind::Date:
        range = "date";
        break;
      case FieldKind::Byte:
      case FieldKind::Int16:
      case FieldKind::Int32:
        range = std::to_string(f.low) + " to " + std::to_string(f.high);
        break;
    }
    c.out << f.name << ": " << range << (f.what.empty() ? "" : "; ") << f.what << "\n";
  }
  return kDone;
}

}  // namespace sysop
