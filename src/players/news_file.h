// The night's news: NOCTRA.NWS, one line of text per event, appended by every node in a
// single write so that lines from several nodes never mix, and cut to the last NewsDays
// days by the start-up maintenance.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "players/file_system.h"
#include "players/player_record.h"

struct Game;

inline constexpr std::string_view kNewsFile = "NOCTRA.NWS";
// Where the maintenance writes the cut file before it takes NOCTRA.NWS's name.
inline constexpr std::string_view kNewsTempFile = "NOCTRA.NWT";
inline constexpr int16_t kMostNewsDays = 3650;

// What happened. Visit is no news: it marks when a player last entered the game, so
// their next entry tells only what came after.
enum class NewsKind { NewCharacter, Fight, Fled, LeftForDead, Level, Ending, Fallen, Visit };

struct NewsEvent {
  std::time_t when = 0;
  NewsKind kind = NewsKind::Visit;
  std::string who;         // the one it is about (the attacker, the one who fled), as stored
  bool vampire = false;    // who's path
  std::string whom;        // Fight and Fled: the other player
  bool won = false;        // Fight: who won
  bool live = false;       // Fight: fought between two nodes, not against a stored record
  int32_t experience = 0;  // Fight: what the winner took; LeftForDead: what was lost
  int32_t money = 0;       // the same in dollars
  int16_t level = 0;       // Level: the level reached
};

// The line of an event in NOCTRA.NWS, its line end included:
//   2026-12-24 21:05:13|fight|Crow|hunter|Raven|won|absent|5|120
// the local time, the kind, then the fields of that kind, split by "|" (a byte no handle
// can be typed with). A stored handle's control bytes and "|" are written as "?".
std::string news_line(const NewsEvent& event);
// The local time as a line starts with it: "2026-12-24 21:05:13".
std::string news_time_text(std::time_t when);
// The kind's name in the line, and the fields of its kind by name ("who", "path",
// "whom", "outcome", "way", "experience", "money", "level") with their text there.
struct NewsField {
  std::string_view name;
  std::string value;
  bool number;
};
std::string_view news_kind_name(NewsKind kind);
std::vector<NewsField> news_fields(const NewsEvent& event);
// An event from one line (without its line end); nothing for a damaged line.
std::optional<NewsEvent> parse_news_line(std::string_view line);
// The local time at the start of a line, as news_line writes it.
std::optional<std::time_t> news_line_time(std::string_view line);

// A handle as NOCTRA.NWS holds it: its control bytes and "|" as "?", never empty.
std::string news_handle(std::string_view handle);

// An event about one player, or about a player and another.
NewsEvent news_of(NewsKind kind, const PlayerRecord& who);
NewsEvent news_of(NewsKind kind, const PlayerRecord& who, const PlayerRecord& whom);

// Appends the event's line to file in one write. A maintenance that replaces the file
// meanwhile is waited for and the line goes into the new file. False with errno set
// when it could not be written.
bool append_news(FileSystem& files, const std::filesystem::path& file, const NewsEvent& event);

// The events of file in order; damaged lines are left out and counted. No file: none.
struct NewsRead {
  std::vector<NewsEvent> events;
  int damaged = 0;
  bool failed = false;  // the file is there but could not be read; errno tells why
};
NewsRead read_news(FileSystem& files, const std::filesystem::path& file);

// Drops the lines older than days whole days (counted from local midnight of their date,
// as the player file counts a player's days away), the damaged ones and an unfinished
// last line, by writing temp and renaming it over file with file's mode and owner. A
// file with nothing to drop is not touched.
struct NewsCut {
  bool ok = true;  // false: nothing was changed, errno tells why
  int kept = 0;
  int dropped = 0;
};
NewsCut cut_news(FileSystem& files, const std::filesystem::path& file,
                 const std::filesystem::path& temp, std::time_t now, int days);

// The game's side; without News On, record_news and cut_game_news do nothing.
// Tells the town: the event, at this moment unless it carries a time of its own,
// appended to the game's NOCTRA.NWS. A line that cannot be written goes to the log; the
// game goes on.
void record_news(Game& game, NewsEvent event);
// The game's NOCTRA.NWS, read.
NewsRead game_news(Game& game);
// The start-up maintenance's share: NOCTRA.NWS cut to the last NewsDays days.
void cut_game_news(Game& game);
// The News and NewsDays keywords of a node's configuration (keyword in upper case);
// false for any other keyword. A value it cannot take as written is said in why (empty
// otherwise): News other than On or Off is off, a NewsDays that is no number leaves the
// days as they were, one above the most is the most.
bool apply_news_setting(Game& game, std::string_view keyword, std::string_view value,
                        std::string& why);
