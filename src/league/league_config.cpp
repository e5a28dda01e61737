#include "league/league_config.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "kit/config.h"

namespace league {
namespace {

// Decimal digits only, within 0..65535; advances text past them.
std::optional<uint16_t> take_number(std::string_view& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value > 0xffff || text[0] == '+' ||
      text[0] == '-') {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return static_cast<uint16_t>(value);
}

bool take_char(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

void add_address(LeagueConfig& config, std::vector<FtnAddress>& list, std::string_view keyword,
                 std::string_view value) {
  if (auto a = parse_address(value)) {
    list.push_back(*a);
  } else {
    config.problems.push_back(std::string(keyword) +
                              " takes an FTN address such as 2:250/12, not \"" +
                              std::string(value) + "\"");
  }
}

bool load_key(LeagueConfig& config, const std::filesystem::path& base, std::string& error) {
  if (config.key_file.empty()) {
    error = "LEAGUEKEYFILE is not set";
    return false;
  }
  const std::filesystem::path file =
      config.key_file.is_absolute() ? config.key_file : base / config.key_file;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the league key file " + file.string();
    return false;
  }
  std::string key;
  char c = 0;
  while (key.size() <= kLongestKey && in.get(c)) key += c;
  // An editor's line end is not part of the key.
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  if (key.size() < kShortestKey || key.size() > kLongestKey) {
    error = "the league key in " + file.string() + " must be " + std::to_string(kShortestKey) +
            " to " + std::to_string(kLongestKey) + " bytes long";
    return false;
  }
  config.key = std::move(key);
  return true;
}

std::optional<std::string> missing_setting(const LeagueConfig& config) {
  if (config.league_name.empty()) return "LEAGUENAME is not set";
  if (!config.address) return "LEAGUEADDRESS is not set";
  if (config.board_name.empty()) return "LEAGUEBOARDNAME is not set";
  if (config.send_to.empty()) return "neither LEAGUEHUB nor LEAGUEPEER is set";
  if (config.outbound.empty()) return "LEAGUEOUTBOUND is not set";
  if (config.inbound.empty()) return "LEAGUEINBOUND is not set";
  for (const FtnAddress& a : config.send_to) {
    if (a == *config.address) return "LEAGUEHUB or LEAGUEPEER names this board's own address";
  }
  return std::nullopt;
}

}  // namespace

std::optional<FtnAddress> parse_address(std::string_view text) {
  FtnAddress a;
  auto zone = take_number(text);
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

bool LeagueConfig::knows(const FtnAddress& board) const {
  for (const auto* list : {&send_to, &members}) {
    for (const FtnAddress& a : *list) {
      if (a == board) return true;
    }
  }
  return false;
}

void on_league_config_line(LeagueConfig& config, std::string_view keyword, std::string_view value) {
  auto text_setting = [&](std::string& field, std::size_t longest) {
    if (value.empty() || value.size() > longest || !printable_text(value)) {
      config.problems.push_back(std::string(keyword) + " takes 1 to " + std::to_string(longest) +
                                " printable characters");
    } else {
      field = std::string(value);
    }
  };
  if (keyword.starts_with("LEAGUE")) config.named = true;
  if (keyword == "LEAGUENAME") {
    text_setting(config.league_name, kLongestLeagueName);
  } else if (keyword == "LEAGUEBOARDNAME") {
    text_setting(config.board_name, kLongestBoardName);
  } else if (keyword == "LEAGUEADDRESS") {
    std::vector<FtnAddress> one;
    add_address(config, one, keyword, value);
    if (!one.empty()) config.address = one.front();
  } else if (keyword == "LEAGUEHUB" || keyword == "LEAGUEPEER") {
    add_address(config, config.send_to, keyword, value);
  } else if (keyword == "LEAGUEMEMBER") {
    add_address(config, config.members, keyword, value);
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

bool read_league_config(const std::filesystem::path& file, LeagueConfig& config,
                        std::string& error) {
  kit::KitConfig ignored;
  const bool read = kit::read_config_file(
      file, ignored,
      [&](const std::string& keyword, const std::string& value, const kit::ConfigPlace&) {
        on_league_config_line(config, keyword, value);
      });
  if (!read) {
    error = "cannot read " + file.string();
    return false;
  }
  if (!config.problems.empty()) {
    error = config.problems.front();
    return false;
  }
  if (auto missing = missing_setting(config)) {
    error = *missing + " in " + file.string();
    return false;
  }
  // Relative names are read from the directory of the configuration file.
  const std::filesystem::path base = file.parent_path();
  for (auto* dir : {&config.outbound, &config.inbound}) {
    if (dir->is_relative()) *dir = base / *dir;
  }
  return load_key(config, base, error);
}

}  // namespace league
