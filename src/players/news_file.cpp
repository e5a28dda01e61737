// NOCTRA.NWS: the lines, the append every node makes without waiting on the others, and
// the cut the maintenance makes by replacing the file.
//
// The two meet through an open file description lock on NOCTRA.NWX, a file that is only
// ever locked, never replaced: an append holds it shared while it opens NOCTRA.NWS and
// writes its line, the cut holds it exclusive from its read until the new file has the
// name. So no line goes into a file the cut has already read, and appends never wait on
// each other. The kernel lets go of the lock however its holder ends.
#include "players/news_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "game/game.h"
#include "output/game_log.h"
#include "players/player_io.h"

namespace {

constexpr std::size_t kTimeChars = 19;  // "2026-12-24 21:05:13"
constexpr char kSplit = '|';

// The fields after the kind, in order, for each kind.
enum class Field { Who, Path, Whom, Outcome, Way, Experience, Money, Level };

struct KindLayout {
  NewsKind kind;
  std::string_view name;
  std::array<Field, 7> fields;
  std::size_t count;
};

constexpr std::array<KindLayout, 8> kLayouts{{
    {NewsKind::NewCharacter, "new", {Field::Who, Field::Path}, 2},
    {NewsKind::Fight,
     "fight",
     {Field::Who, Field::Path, Field::Whom, Field::Outcome, Field::Way, Field::Experience,
      Field::Money},
     7},
    {NewsKind::Fled, "fled", {Field::Who, Field::Path, Field::Whom}, 3},
    {NewsKind::LeftForDead, "dead", {Field::Who, Field::Path, Field::Experience, Field::Money}, 4},
    {NewsKind::Level, "level", {Field::Who, Field::Path, Field::Level}, 3},
    {NewsKind::Ending, "ending", {Field::Who, Field::Path}, 2},
    {NewsKind::Fallen, "fallen", {Field::Who, Field::Path}, 2},
    {NewsKind::Visit, "visit", {Field::Who}, 1},
}};

const KindLayout& layout_of(NewsKind kind) {
  for (const KindLayout& l : kLayouts) {
    if (l.kind == kind) return l;
  }
  return kLayouts.back();
}

}  // namespace

std::string news_handle(std::string_view handle) {
  std::string out(handle.substr(0, sizeof PlayerRecord::handle));
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f || c == kSplit) c = '?';
  }
  return out.empty() ? "?" : out;
}

namespace {

std::string field_text(const NewsEvent& e, Field field) {
  switch (field) {
    case Field::Who:
      return news_handle(e.who);
    case Field::Path:
      return e.vampire ? "vampire" : "hunter";
    case Field::Whom:
      return news_handle(e.whom);
    case Field::Outcome:
      return e.won ? "won" : "lost";
    case Field::Way:
      return e.live ? "live" : "absent";
    case Field::Experience:
      return std::to_string(e.experience);
    case Field::Money:
      return std::to_string(e.money);
    case Field::Level:
      return std::to_string(e.level);
  }
  return "";
}

template <class Number>
bool read_number(std::string_view text, Number& out) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, out);
  return error == std::errc{} && at == end;
}

bool read_handle(std::string_view text, std::string& out) {
  if (text.empty() || text.size() > sizeof PlayerRecord::handle) return false;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) return false;
  }
  out = text;
  return true;
}

// One of two words: true for yes, false for no; nothing else is read.
bool read_choice(std::string_view text, std::string_view yes, std::string_view no, bool& out) {
  if (text != yes && text != no) return false;
  out = text == yes;
  return true;
}

bool read_field(std::string_view text, Field field, NewsEvent& e) {
  switch (field) {
    case Field::Who:
      return read_handle(text, e.who);
    case Field::Path:
      return read_choice(text, "vampire", "hunter", e.vampire);
    case Field::Whom:
      return read_handle(text, e.whom);
    case Field::Outcome:
      return read_choice(text, "won", "lost", e.won);
    case Field::Way:
      return read_choice(text, "live", "absent", e.live);
    case Field::Experience:
      return read_number(text, e.experience);
    case Field::Money:
      return read_number(text, e.money);
    case Field::Level:
      return read_number(text, e.level);
  }
  return false;
}

std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = line.find(kSplit);
    parts.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return parts;
    line.remove_prefix(at + 1);
  }
}

// Whole days from local midnight of when's date to now, as the player file counts them.
int64_t days_ago(std::time_t when, std::time_t now) {
  std::tm local{};
  localtime_r(&when, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  return (now - midnight) / 86400;
}

// NOCTRA.NWS's lock file: its name with the last letter an X, as NOCTRA.PLX is the
// player file's.
std::filesystem::path lock_path(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  if (!name.empty()) name.back() = 'X';
  return file.parent_path() / name;
}

// Waits for the lock: an append holds it for one write, a cut for a read and a write of
// a file of days of news, so the wait is short and needs no watch of its own. A closed
// handle (errno set) when the lock file cannot be opened or locked.
FileHandle take_lock(FileSystem& files, const std::filesystem::path& file, short type) {
  FileHandle lock = FileHandle::open(files, lock_path(file), O_RDWR | O_CREAT);
  if (!lock.is_open()) return lock;
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  while (files.lock(lock.fd(), F_OFD_SETLKW, &range) != 0) {
    if (errno != EINTR) return {};
  }
  return lock;
}

bool read_all(const FileHandle& file, std::string& bytes) {
  bytes.clear();
  char block[8192];
  for (off_t at = 0;;) {
    const ssize_t n = file.read_to_end(block, sizeof block, at);
    if (n < 0) return false;
    bytes.append(block, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof block) return true;
    at += n;
  }
}

// A last line a failed write left without its end: the next line must not join it.
bool ends_unfinished(const FileHandle& file) {
  struct stat info {};
  char last = '\n';
  if (file.files().fstat(file.fd(), &info) != 0 || info.st_size == 0) return false;
  return file.read_exact_at(&last, 1, info.st_size - 1) && last != '\n';
}

// Each whole line of bytes (without its end); an unfinished last line is not one.
template <class Use>
void for_each_line(std::string_view bytes, Use&& use) {
  while (true) {
    const auto end = bytes.find('\n');
    if (end == std::string_view::npos) return;
    use(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
}

bool put_in_place(FileSystem& files, const std::filesystem::path& file,
                  const std::filesystem::path& temp, const std::string& bytes) {
  FileHandle out = FileHandle::open(files, temp, O_WRONLY | O_CREAT | O_TRUNC);
  if (!out.is_open()) return false;
  take_mode_and_owner(out, file);
  bool ok = bytes.empty() || out.write_all(bytes.data(), bytes.size());
  ok = ok && files.fsync(out.fd()) == 0;
  ok = out.close() && ok;
  if (ok && files.rename(temp, file) == 0) {
    FileHandle dir = FileHandle::open(files, file.parent_path().empty() ? "." : file.parent_path(),
                                      O_RDONLY | O_DIRECTORY);
    if (dir.is_open()) files.fsync(dir.fd());
    return true;
  }
  const int error = errno;
  files.unlink(temp);
  errno = error;
  return false;
}

}  // namespace

std::string news_time_text(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string_view news_kind_name(NewsKind kind) {
  return layout_of(kind).name;
}

std::vector<NewsField> news_fields(const NewsEvent& event) {
  static constexpr std::array<std::string_view, 8> kNames{"who", "path",       "whom",  "outcome",
                                                          "way", "experience", "money", "level"};
  const KindLayout& layout = layout_of(event.kind);
  std::vector<NewsField> fields;
  for (std::size_t i = 0; i < layout.count; ++i) {
    const Field f = layout.fields[i];
    fields.push_back({kNames[static_cast<std::size_t>(f)], field_text(event, f),
                      f == Field::Experience || f == Field::Money || f == Field::Level});
  }
  return fields;
}

std::string news_line(const NewsEvent& event) {
  std::string line = news_time_text(event.when);
  line += kSplit;
  line += news_kind_name(event.kind);
  for (const NewsField& field : news_fields(event)) {
    line += kSplit;
    line += field.value;
  }
  return line + "\n";
}

std::optional<std::time_t> news_line_time(std::string_view line) {
  if (line.size() < kTimeChars) return std::nullopt;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const std::string text(line.substr(0, kTimeChars));
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                  &second, &tail) != 6 ||
      text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60 || hour < 0 || minute < 0 || second < 0) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  if (when == static_cast<std::time_t>(-1)) return std::nullopt;
  return when;
}

std::optional<NewsEvent> parse_news_line(std::string_view line) {
  const auto when = news_line_time(line);
  if (!when || line.size() == kTimeChars || line[kTimeChars] != kSplit) return std::nullopt;
  const std::vector<std::string_view> parts = split(line.substr(kTimeChars + 1));
  for (const KindLayout& layout : kLayouts) {
    if (parts[0] != layout.name) continue;
    if (parts.size() != layout.count + 1) return std::nullopt;
    NewsEvent event;
    event.when = *when;
    event.kind = layout.kind;
    for (std::size_t i = 0; i < layout.count; ++i) {
      if (!read_field(parts[i + 1], layout.fields[i], event)) return std::nullopt;
    }
    return event;
  }
  return std::nullopt;
}

NewsEvent news_of(NewsKind kind, const PlayerRecord& who) {
  NewsEvent event;
  event.kind = kind;
  event.who = text_of(who.handle);
  event.vampire = who.is_vampire != 0;
  event.level = who.level;
  return event;
}

NewsEvent news_of(NewsKind kind, const PlayerRecord& who, const PlayerRecord& whom) {
  NewsEvent event = news_of(kind, who);
  event.whom = text_of(whom.handle);
  return event;
}

bool append_news(FileSystem& files, const std::filesystem::path& file, const NewsEvent& event) {
  std::string line = news_line(event);
  const FileHandle lock = take_lock(files, file, F_RDLCK);
  if (!lock.is_open()) return false;
  FileHandle out = FileHandle::open(files, file, O_RDWR | O_APPEND | O_CREAT);
  if (!out.is_open()) return false;
  if (ends_unfinished(out)) line.insert(line.begin(), '\n');
  // One write of less than PIPE_BUF bytes on a file opened for appending: it lands whole
  // at the end, never between the bytes of another node's line.
  static_assert(kTimeChars + 8 + 2 * sizeof PlayerRecord::handle + 4 * 12 + 16 < PIPE_BUF);
  const ssize_t n = files.write(out.fd(), line.data(), line.size());
  if (n >= 0 && static_cast<std::size_t>(n) != line.size()) errno = ENOSPC;
  const bool written = n >= 0 && static_cast<std::size_t>(n) == line.size();
  const int error = errno;
  const bool closed = out.close();
  if (!written) errno = error;
  return written && closed;
}

NewsRead read_news(FileSystem& files, const std::filesystem::path& file) {
  NewsRead read;
  FileHandle in = FileHandle::open(files, file, O_RDONLY);
  std::string bytes;
  if (!in.is_open() || !read_all(in, bytes)) {
    read.failed = errno != ENOENT;
    return read;
  }
  for_each_line(bytes, [&](std::string_view line) {
    if (line.empty()) return;  // the end an append put after an unfinished line
    if (auto event = parse_news_line(line)) {
      read.events.push_back(std::move(*event));
    } else {
      ++read.damaged;
    }
  });
  if (!bytes.empty() && bytes.back() != '\n') ++read.damaged;
  return read;
}

NewsCut cut_news(FileSystem& files, const std::filesystem::path& file,
                 const std::filesystem::path& temp, std::time_t now, int days) {
  NewsCut cut;
  const FileHandle lock = take_lock(files, file, F_WRLCK);
  if (!lock.is_open()) {
    cut.ok = false;
    return cut;
  }
  FileHandle in = FileHandle::open(files, file, O_RDONLY);
  if (!in.is_open()) {
    cut.ok = errno == ENOENT;  // no news yet
    return cut;
  }
  std::string bytes;
  if (!read_all(in, bytes)) {
    cut.ok = false;
    return cut;
  }
  // A line whose time can be read is kept while it is young enough, even one of a kind
  // this copy does not know.
  std::string kept;
  for_each_line(bytes, [&](std::string_view line) {
    const auto when = news_line_time(line);
    if (when && days_ago(*when, now) <= days) {
      kept.append(line);
      kept += '\n';
      ++cut.kept;
    } else {
      ++cut.dropped;
    }
  });
  if (!bytes.empty() && bytes.back() != '\n') ++cut.dropped;
  if (cut.dropped == 0) return cut;
  cut.ok = put_in_place(files, file, temp, kept);
  return cut;
}

void record_news(Game& game, NewsEvent event) {
  if (!game.news_on) return;
  if (event.when == 0) event.when = game.door.clock().now();
  if (!append_news(game.files(), game.path(kNewsFile), event)) {
    log_line(game, "news: cannot add to " + std::string(kNewsFile) + ": " + std::strerror(errno));
  }
}

NewsRead game_news(Game& game) {
  return read_news(game.files(), game.path(kNewsFile));
}

void cut_game_news(Game& game) {
  if (!game.news_on) return;
  const std::time_t now = game.door.clock().now();
  const NewsCut cut =
      cut_news(game.files(), game.path(kNewsFile), game.path(kNewsTempFile), now, game.news_days);
  if (!cut.ok) {
    log_line(game, "news: cannot cut " + std::string(kNewsFile) + " (" + std::strerror(errno) +
                       "); it is left as it was");
  }
}

bool apply_news_setting(Game& game, std::string_view keyword, std::string_view value,
                        std::string& why) {
  why.clear();
  if (keyword == "NEWS") {
    std::string word(value);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    game.news_on = word == "ON";
    if (word != "ON" && word != "OFF") {
      why = "News \"" + std::string(value) + "\" is neither On nor Off; the news is off";
    }
    return true;
  }
  if (keyword != "NEWSDAYS") return false;
  int days = 0;
  const char* end = value.data() + value.size();
  const auto [at, error] = std::from_chars(value.data(), end, days);
  const bool digits = !value.empty() && value[0] >= '0' && value[0] <= '9' && at == end;
  if (digits && (error == std::errc::result_out_of_range || days > kMostNewsDays)) {
    game.news_days = kMostNewsDays;
    why = "NewsDays " + std::string(value) + " is more than " + std::to_string(kMostNewsDays) +
          "; read as " + std::to_string(kMostNewsDays);
  } else if (digits && error == std::errc{}) {
    game.news_days = static_cast<int16_t>(days);
  } else {
    why = "NewsDays \"" + std::string(value) + "\" is not a number of days; kept at " +
          std::to_string(game.news_days);
  }
  return true;
}
