/*
 * Reads the door's configuration file into a KitConfig. Each line is cut into an upper-case
 * keyword and a value, the keyword is looked up in a table, and that entry's function converts the
 * value and stores it. Later lines overwrite earlier ones, except custom file lines, which pile up
 * in order. A malformed number or time does not stop the reading; its converter gives back 0, -1
 * or a capped value instead. The handler, when there is one, is told of every keyword, known or
 * not.
 */
#include "kit/config.h"

#include <array>
#include <cctype>
#include <climits>
#include <fstream>
#include <string_view>

#include "kit/markup.h"

namespace kit {
namespace {

constexpr std::size_t kMaxLineLength = 256;
constexpr std::size_t kKeywordLength = 32;
constexpr long kNumberLimit = INT_MAX;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int clamp_int(long n) {
  return static_cast<int>(n > kNumberLimit ? kNumberLimit : n);
}

std::string limited(const std::string& value, std::size_t length) {
  return value.substr(0, length);
}

// One time of a paging range: "9:00", "22.30", "7,15" or whole hours "9". -1 if malformed.
int config_time(std::string_view text) {
  std::size_t i = 0;
  int hours = 0;
  int minutes = 0;
  if (text.empty() || !is_digit(text[0])) return -1;
  // The cap at 99 keeps a long run of digits from overflowing and still lies above every valid
  // hour, so the check at the end rejects it.
  for (; i < text.size() && is_digit(text[i]); ++i)
    hours = std::min(hours * 10 + (text[i] - '0'), 99);
  if (i < text.size()) {
    if (text[i] != ':' && text[i] != '.' && text[i] != ',') return -1;
    ++i;
    if (i == text.size()) return -1;
    for (; i < text.size(); ++i) {
      if (!is_digit(text[i])) return -1;
      minutes = std::min(minutes * 10 + (text[i] - '0'), 99);
    }
  }
  const int total = hours * 60 + minutes;
  // 24:00 gives 1440 and is allowed as the end of a day; 24:01 and 9:60 are not. For 22.30 the
  // total is 22 * 60 + 30 = 1350.
  if (minutes > 59 || total > 24 * 60) return -1;
  return total;
}

using Apply = void (*)(KitConfig&, const std::string& keyword, const std::string& value);

struct Keyword {
  const char* name;  // upper case
  Apply apply;
};

// The position is the index into paging_hours, Sunday at 0, so the order must stay.
constexpr const char* kPagingDays[] = {
    "SUNDAYPAGINGHOURS",   "MONDAYPAGINGHOURS", "TUESDAYPAGINGHOURS", "WEDNESDAYPAGINGHOURS",
    "THURSDAYPAGINGHOURS", "FRIDAYPAGINGHOURS", "SATURDAYPAGINGHOURS"};

void apply_paging(KitConfig& c, const std::string& keyword, const std::string& value) {
  for (std::size_t day = 0; day < c.paging_hours.size(); ++day) {
    if (keyword == kPagingDays[day]) c.paging_hours[day] = config_two_times(value);
  }
}

// The upper-case keyword itself is the key, and DoorKit::chat_colour looks up the two chat colours
// by it.
void apply_colour(KitConfig& c, const std::string& keyword, const std::string& value) {
  c.colours[keyword] = attribute_from_words(value);
}

// 1 for Yes (or True, 1), 0 for No (or False, 0), -1 for anything else.
int yes_or_no(const std::string& value) {
  // Only the first letter counts, and an empty value becomes a blank, which is neither yes nor no.
  const char c =
      value.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  if (c == 'Y' || c == 'T' || c == '1') return 1;
  if (c == 'N' || c == 'F' || c == '0') return 0;
  return -1;
}

int number(const std::string& value) {
  return clamp_int(config_number(value));
}

// Names must be upper case, because keywords arrive that way and are compared exactly. Entries
// that ignore their value are switches: naming DISABLELOGGING is enough to set it.
const Keyword kKeywords[] = {
    {"NODE", [](KitConfig& c, const std::string&, const std::string& v) { c.node = number(v); }},
    {"BBSDIR", [](KitConfig& c, const std::string&, const std::string& v) { c.bbs_dir = v; }},
    {"DOORDIR", [](KitConfig& c, const std::string&, const std::string& v) { c.door_dir = v; }},
    {"LOGFILENAME",
     [](KitConfig& c, const std::string&, const std::string& v) { c.log_file_name = v; }},
    {"DISABLELOGGING",
     [](KitConfig& c, const std::string&, const std::string&) { c.disable_logging = true; }},
    {"SUNDAYPAGINGHOURS", apply_paging},
    {"MONDAYPAGINGHOURS", apply_paging},
    {"TUESDAYPAGINGHOURS", apply_paging},
    {"WEDNESDAYPAGINGHOURS", apply_paging},
    {"THURSDAYPAGINGHOURS", apply_paging},
    {"FRIDAYPAGINGHOURS", apply_paging},
    {"SATURDAYPAGINGHOURS", apply_paging},
    {"MAXIMUMDOORTIME", [](KitConfig& c, const std::string&,
                           const std::string& v) { c.maximum_door_time = number(v); }},
    {"SYSOPNAME",
     [](KitConfig& c, const std::string&, const std::string& v) { c.sysop_name = limited(v, 39); }},
    {"SYSTEMNAME", [](KitConfig& c, const std::string&,
                      const std::string& v) { c.system_name = limited(v, 39); }},
    {"SWAPPINGDISABLE",
     [](KitConfig& c, const std::string&, const std::string&) { c.swapping_disable = true; }},
    {"SWAPPINGDIR", [](KitConfig& c, const std::string&,
                       const std::string& v) { c.swapping_dir = limited(v, 79); }},
    {"SWAPPINGNOEMS",
     [](KitConfig& c, const std::string&, const std::string&) { c.swapping_no_ems = true; }},
    {"LOCKEDBPS", [](KitConfig& c, const std::string&,
                     const std::string& v) { c.locked_bps = config_number(v); }},
    {"SERIALPORT",
     [](KitConfig& c, const std::string&, const std::string& v) {
       // The value 2 gives port 2 and /dev/ttyS2. A value that starts with a slash is taken as the
       // device path as it stands, and the port number is then whatever digits come first in it.
       c.serial_port = number(v);
       c.serial_device =
           !v.empty() && v[0] == '/' ? v : "/dev/ttyS" + std::to_string(c.serial_port);
     }},
    {"CALLERNAME", [](KitConfig& c, const std::string&,
                      const std::string& v) { c.caller_name_is_handle = upper(v) == "HANDLE"; }},
    {"DROPFILE", [](KitConfig& c, const std::string&, const std::string& v) { c.drop_file = v; }},
    {"TELNET",
     [](KitConfig& c, const std::string&, const std::string& v) { c.telnet = yes_or_no(v); }},
    {"CUSTOMFILENAME",
     [](KitConfig& c, const std::string&, const std::string& v) { c.custom_file_name = v; }},
    {"CUSTOMFILELINE", [](KitConfig& c, const std::string&,
                          const std::string& v) { c.custom_file_lines.push_back(v); }},
    {"INACTIVITYTIMEOUT", [](KitConfig& c, const std::string&,
                             const std::string& v) { c.inactivity_timeout = number(v); }},
    {"PAGEDURATION",
     [](KitConfig& c, const std::string&, const std::string& v) { c.page_duration = number(v); }},
    {"CHATUSERCOLOUR", apply_colour},
    {"CHATSYSOPCOLOUR", apply_colour},
    {"FILELISTTITLECOLOUR", apply_colour},
    {"FILELISTNAMECOLOUR", apply_colour},
    {"FILELISTSIZECOLOUR", apply_colour},
    {"FILELISTDESCRIPTIONCOLOUR", apply_colour},
    {"FILELISTOFFLINECOLOUR", apply_colour},
    {"PAGEPROMPTCOLOUR", apply_colour},
    {"POPUPMENUTITLECOLOUR", apply_colour},
    {"POPUPMENUBORDERCOLOUR", apply_colour},
    {"POPUPMENUTEXTCOLOUR", apply_colour},
    {"POPUPMENUKEYCOLOUR", apply_colour},
    {"POPUPMENUHIGHLIGHTCOLOUR", apply_colour},
    {"POPUPMENUHIGHKEYCOLOUR", apply_colour},
    {"PERSONALITY", [](KitConfig& c, const std::string&,
                       const std::string& v) { c.personality = limited(v, 32); }},
    {"SYSOPCONSOLE",
     [](KitConfig& c, const std::string&, const std::string& v) { c.sysop_console = v; }},
    {"NOFOSSIL", [](KitConfig& c, const std::string&, const std::string&) { c.no_fossil = true; }},
    {"PORTADDRESS", [](KitConfig& c, const std::string&,
                       const std::string& v) { c.port_address = config_hexadecimal(v); }},
    {"PORTIRQ",
     [](KitConfig& c, const std::string&, const std::string& v) { c.port_irq = number(v); }},
    {"RECEIVEBUFFER",
     [](KitConfig& c, const std::string&, const std::string& v) { c.receive_buffer = number(v); }},
    {"TRANSMITBUFFER",
     [](KitConfig& c, const std::string&, const std::string& v) { c.transmit_buffer = number(v); }},
    {"LOCALMODE",
     [](KitConfig& c, const std::string&, const std::string&) { c.local_mode = true; }},
    {"NOFIFO", [](KitConfig& c, const std::string&, const std::string&) { c.no_fifo = true; }},
    {"FIFOTRIGGERSIZE", [](KitConfig& c, const std::string&,
                           const std::string& v) { c.fifo_trigger_size = number(v); }},
};

void apply_keyword(KitConfig& config, const std::string& keyword, const std::string& value) {
  for (const Keyword& k : kKeywords) {
    if (keyword == k.name) {
      k.apply(config, keyword, value);
      return;
    }
  }
}

// Reads one line of at most kMaxLineLength characters; a longer line goes on as the next.
bool read_line(std::istream& in, std::string& line) {
  line.clear();
  char c;
  while (line.size() < kMaxLineLength && in.get(c)) {
    // A blank line returns true with nothing in it, so that it does not look like the end of the
    // file.
    if (c == '\n') return true;
    line.push_back(c);
  }
  // Text at the end of the file counts as a line even without a newline; only an empty read ends
  // the loop.
  return !line.empty();
}

// "C:\BBS\DOOR01.CFG" becomes "DOOR01.CFG" beside the same parent; empty when the
// name has no DOS directory part.
std::filesystem::path without_dos_directory(const std::filesystem::path& name) {
  // On Linux a backslash is an ordinary character, so filename() still holds the whole DOS path:
  // /doors/C:\BBS\DOOR01.CFG leads to /doors/DOOR01.CFG.
  const std::string file = name.filename().string();
  const std::size_t cut = file.find_last_of("\\:");
  if (cut == std::string::npos) return {};
  return name.parent_path() / file.substr(cut + 1);
}

}  // namespace

// Returns false for a blank or comment line and leaves both outputs as they were. A line such as "
// Node  3  ; first" gives NODE and 3.
bool split_config_line(std::string_view line, std::string& keyword, std::string& value) {
  // A semicolon ends the line wherever it stands, so a value cannot contain one. The carriage
  // return of a DOS text file goes here too.
  line = line.substr(0, line.find_first_of("\r\n;"));
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i == line.size()) return false;
  std::size_t end = i;
  while (end < line.size() && !is_blank(line[end])) ++end;
  // A longer word is cut to 32 characters but skipped whole, so its tail does not slip into the
  // value.
  keyword = upper(line.substr(i, std::min(end - i, kKeywordLength)));
  while (end < line.size() && is_blank(line[end])) ++end;
  std::size_t last = line.size();
  while (last > end && is_blank(line[last - 1])) --last;
  value = std::string(line.substr(end, last - end));
  return true;
}

// Takes the first run of digits and ignores what stands around it: "38400 bps" gives 38400, and no
// digits at all gives 0. A minus sign is skipped like other text, so the result is never negative.
long config_number(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && !is_digit(value[i])) ++i;
  long n = 0;
  for (; i < value.size() && is_digit(value[i]); ++i) {
    n = std::min(n * 10 + (value[i] - '0'), kNumberLimit);
  }
  return n;
}

// Reading starts at the first decimal digit and ends at the first character that is not
// hexadecimal: 3F8h goes through 3 and 63 to 1016.
unsigned long config_hexadecimal(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && !is_digit(value[i])) ++i;
  unsigned long n = 0;
  for (; i < value.size() && std::isxdigit(static_cast<unsigned char>(value[i])); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(value[i])));
    n = std::min<unsigned long>(
        n * 16 + static_cast<unsigned long>(is_digit(c) ? c - '0' : c - 'A' + 10), UINT_MAX);
  }
  return n;
}

// Splits at blanks alone: "9:00 22.30" gives 540 and 1350. A missing word reaches config_time
// empty and comes back as -1, and a third word is ignored.
PagingHours config_two_times(std::string_view value) {
  std::array<int, 2> times{-1, -1};
  std::size_t i = 0;
  for (int& t : times) {
    while (i < value.size() && is_blank(value[i])) ++i;
    std::size_t end = i;
    while (end < value.size() && !is_blank(value[end])) ++end;
    t = config_time(value.substr(i, end - i));
    i = end;
  }
  return {times[0], times[1]};
}

// Returns false only when neither the name as given nor its form without the DOS directory opens,
// and config is then unchanged.
bool read_config_file(const std::filesystem::path& name, KitConfig& config,
                      const ConfigLineHandler& on_line) {
  ConfigPlace place{name};
  std::ifstream in(name);
  if (!in) {
    // The place must name the file that is really read, since on_line is told of it with every
    // keyword.
    place.file = without_dos_directory(name);
    if (place.file.empty()) return false;
    in.open(place.file);
    if (!in) return false;
  }
  std::string line, keyword, value;
  while (read_line(in, line)) {
    // Counted before the split, so blank and comment lines have their number too.
    ++place.line;
    if (!split_config_line(line, keyword, value)) continue;
    apply_keyword(config, keyword, value);
    if (on_line) on_line(keyword, value, place);
  }
  return true;
}

}  // namespace kit
