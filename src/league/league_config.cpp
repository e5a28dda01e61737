/*
 * Turns LEAGUE... settings into a LeagueConfig and decides whether they are enough to work with.
 * Reading the file passes keywords and values to on_league_config_line, which fills a field or
 * adds a sentence to config.problems, so one bad line does not stop the rest. read_league_config
 * then checks for problems, missing settings and an empty key path, and returns the first fault it
 * meets as its error; read_league_keywords stops before those checks. Addresses are parsed by
 * helpers that eat a string_view from the front.
 */
#include "league/league_config.h"

#include <algorithm>
#include <charconv>

#include "kit/config.h"
#include "league/key_file.h"

namespace league {
namespace {

// Decimal digits only, within 0..65535; advances text past them.
std::optional<uint16_t> take_number(std::string_view& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The order matters: text[0] is looked at only once from_chars has consumed something, so empty
  // text is not indexed. 70000 fits an unsigned but is refused here, before the cast could cut it
  // to 4464.
  if (error != std::errc() || end == text.data() || value > 0xffff || text[0] == '+' ||
      text[0] == '-') {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return static_cast<uint16_t>(value);
}

// Leaves text untouched when c is not next, which lets parse_address try for an optional point.
bool take_char(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

// ", not "text"" for what a sysop typed as an address; nothing for text longer than any
// address, which may be a key pasted on the wrong line and must not reach a log.
std::string not_text(std::string_view typed) {
  // The longest address, 65535:65535/65535.65535, has 23 characters, so a mistyped one is still
  // quoted back.
  if (typed.size() > 24) return "";
  return ", not \"" + printable_only(typed) + "\"";
}

// Puts the board into list, which is config.send_to or config.members, or adds one problem and
// leaves list unchanged. This board's own address is not checked here, since LEAGUEADDRESS may
// come later in the file; missing_setting does that.
void add_board(LeagueConfig& config, std::vector<LeagueBoard>& list, std::string_view keyword,
               std::string_view value) {
  const std::string name(keyword);
  const auto space = value.find_first_of(" \t");
  const std::string_view address_part = value.substr(0, space);
  auto address = parse_address(address_part);
  if (!address) {
    config.problems.push_back(name + " takes an FTN address such as 2:250/12 and the board's " +
                              "public key" + not_text(address_part));
    return;
  }
  std::string_view key_part;
  if (space != std::string_view::npos) {
    key_part = value.substr(space);
    // For "1:1/1.2", a tab, two spaces and a key, this drops the three blanks. If only blanks
    // follow, the search gives npos and min cuts it to the whole length, leaving an empty
    // key_part.
    key_part.remove_prefix(std::min(key_part.find_first_not_of(" \t"), key_part.size()));
  }
  // The key's text is never repeated: a private key pasted here by mistake must not
  // end up in a log.
  auto key = parse_public_key(key_part);
  if (!key) {
    config.problems.push_back(
        name + " " + address_text(*address) +
        (key_part.empty() ? " has no public key"
                          : ": what follows the address is not a public key") +
        " (the line noctra-sysop league keygen printed on that board, 44 characters)");
    return;
  }
  // Searches both lists, so naming one board as hub and again as member is refused too.
  if (config.knows(*address)) {
    config.problems.push_back(name + " " + address_text(*address) +
                              ": that board is named twice in the league settings");
    return;
  }
  list.push_back({*address, *key});
}

// Names the first gap in this order. The address test must stay ahead of the last check, which
// dereferences config.address.
std::optional<std::string> missing_setting(const LeagueConfig& config) {
  if (config.league_name.empty()) return "LEAGUENAME is not set";
  if (!config.address) return "LEAGUEADDRESS is not set";
  if (config.board_name.empty()) return "LEAGUEBOARDNAME is not set";
  if (config.send_to.empty()) return "neither LEAGUEHUB nor LEAGUEPEER is set";
  if (config.outbound.empty()) return "LEAGUEOUTBOUND is not set";
  if (config.inbound.empty()) return "LEAGUEINBOUND is not set";
  if (config.knows(*config.address)) {
    return "LEAGUEHUB, LEAGUEPEER or LEAGUEMEMBER names this board's own address";
  }
  return std::nullopt;
}

// Reads the file's keywords into config; false when it cannot be read.
bool read_keywords(const std::filesystem::path& file, const std::filesystem::path& game_dir,
                   LeagueConfig& config) {
  kit::KitConfig ignored;
  const bool read = kit::read_config_file(
      file, ignored,
      [&](const std::string& keyword, const std::string& value, const kit::ConfigPlace&) {
        on_league_config_line(config, keyword, value);
      });
  // An empty path stays empty: joined to game_dir it would become the game directory itself, and
  // the checks for unset paths would no longer notice.
  for (auto* path : {&config.outbound, &config.inbound, &config.key_file}) {
    if (!path->empty() && path->is_relative()) *path = game_dir / *path;
  }
  return read;
}

}  // namespace

std::optional<FtnAddress> parse_address(std::string_view text) {
  FtnAddress a;
  auto zone = take_number(text);
  // Zone 0 is refused, while net and node may be 0, as in 2:250/0.
  if (!zone || *zone == 0 || !take_char(text, ':')) return std::nullopt;
  auto net = take_number(text);
  if (!net || !take_char(text, '/')) return std::nullopt;
  auto node = take_number(text);
  if (!node) return std::nullopt;
  a.zone = *zone;
  a.net = *net;
  a.node = *node;
  if (take_char(text, '.')) {
    auto point = take_number(text);
    if (!point) return std::nullopt;
    a.point = *point;
  }
  // Anything left over spoils the whole address, so "2:250/12x" is not read as 2:250/12.
  if (!text.empty()) return std::nullopt;
  return a;
}

std::string address_text(const FtnAddress& a) {
  std::string text =
      std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (a.point != 0) text += "." + std::to_string(a.point);
  return text;
}

bool printable_text(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

std::string printable_only(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (!printable_text(std::string_view(&c, 1))) c = '?';
  }
  return shown;
}

// The pointer leads into one of the vectors and does not outlive a change to that list.
const LeagueBoard* LeagueConfig::board(const FtnAddress& wanted) const {
  for (const auto* list : {&send_to, &members}) {
    for (const LeagueBoard& b : *list) {
      if (b.address == wanted) return &b;
    }
  }
  return nullptr;
}

void on_league_config_line(LeagueConfig& config, std::string_view keyword, std::string_view value) {
  // A refused value leaves the field as it was. Emptiness needs its own test because
  // printable_text accepts empty text.
  auto text_setting = [&](std::string& field, std::size_t longest) {
    if (value.empty() || value.size() > longest || !printable_text(value)) {
      config.problems.push_back(std::string(keyword) + " takes 1 to " + std::to_string(longest) +
                                " printable characters");
    } else {
      field = std::string(value);
    }
  };
  // Set before the keyword is matched, so a misspelt LEAGUE... keyword also counts as belonging to
  // a league.
  if (keyword.starts_with("LEAGUE")) config.named = true;
  if (keyword == "LEAGUENAME") {
    text_setting(config.league_name, kLongestLeagueName);
  } else if (keyword == "LEAGUEBOARDNAME") {
    text_setting(config.board_name, kLongestBoardName);
  } else if (keyword == "LEAGUEADDRESS") {
    config.address = parse_address(value);
    if (!config.address) {
      config.problems.push_back("LEAGUEADDRESS takes an FTN address such as 2:250/12" +
                                not_text(value));
    }
  } else if (keyword == "LEAGUEHUB" || keyword == "LEAGUEPEER") {
    add_board(config, config.send_to, keyword, value);
  } else if (keyword == "LEAGUEMEMBER") {
    add_board(config, config.members, keyword, value);
  } else if (keyword == "LEAGUESEASON") {
    std::string_view digits = value;
    const auto season = take_number(digits);
    // take_number stops at the first non-digit: "2b" gives 2 and leaves "b", which is why digits
    // must end up empty.
    if (!season || *season == 0 || !digits.empty()) {
      config.problems.push_back("LEAGUESEASON takes a number from 1 to 65535");
    } else {
      config.season = *season;
    }
  } else if (keyword == "LEAGUEOUTBOUND") {
    config.outbound = std::string(value);
  } else if (keyword == "LEAGUEINBOUND") {
    config.inbound = std::string(value);
  } else if (keyword == "LEAGUEKEYFILE") {
    config.key_file = std::string(value);
  } else if (keyword == "LEAGUEDAILYSEND") {
    config.daily_send = true;
  } else if (keyword == "LEAGUEFORWARD") {
    config.forward = true;
  }
}

bool read_league_keywords(const std::filesystem::path& file, const std::filesystem::path& game_dir,
                          LeagueConfig& config) {
  return read_keywords(file, game_dir, config);
}

bool read_league_config(const std::filesystem::path& file, const std::filesystem::path& game_dir,
                        LeagueConfig& config, std::string& error) {
  if (!read_keywords(file, game_dir, config)) {
    error = "cannot read " + file.string();
    return false;
  }
  // Comes before the search for missing settings: a refused LEAGUENAME also leaves its field
  // empty, and "is not set" would mislead the sysop.
  if (!config.problems.empty()) {
    error = config.problems.front();
    return false;
  }
  if (auto missing = missing_setting(config)) {
    error = *missing + " in " + file.string();
    return false;
  }
  // The field starts as kDefaultKeyFile, so it is empty only if the keyword was given without a
  // value.
  if (config.key_file.empty()) {
    error = "LEAGUEKEYFILE is empty in " + file.string();
    return false;
  }
  return true;
}

}  // namespace league
