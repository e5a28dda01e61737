// The league settings of a node's configuration file (the game's LEAGUE... keywords),
// the FTN addresses they name and the shared key read from its own file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace league {

// zone:net/node.point; a point of 0 is a node.
struct FtnAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
  bool operator==(const FtnAddress&) const = default;
};

// "2:250/12" or "2:250/12.3"; nothing for any other text (a domain included).
std::optional<FtnAddress> parse_address(std::string_view text);
// "2:250/12", with ".3" only for a point.
std::string address_text(const FtnAddress& address);

inline constexpr std::size_t kShortestKey = 16;
inline constexpr std::size_t kLongestKey = 1024;
// Longest league name, board name and address text a packet can carry.
inline constexpr std::size_t kLongestLeagueName = 35;
inline constexpr std::size_t kLongestBoardName = 39;

struct LeagueConfig {
  std::string league_name;            // LEAGUENAME
  std::optional<FtnAddress> address;  // LEAGUEADDRESS: this board
  std::string board_name;             // LEAGUEBOARDNAME
  std::vector<FtnAddress> send_to;    // LEAGUEHUB and LEAGUEPEER: packets go there
  std::vector<FtnAddress> members;    // LEAGUEMEMBER: taken from, through the hub
  std::filesystem::path outbound;     // LEAGUEOUTBOUND: the mailer's outbound of our zone
  std::filesystem::path inbound;      // LEAGUEINBOUND: where the mailer puts what it got
  std::filesystem::path key_file;     // LEAGUEKEYFILE
  bool daily_send = false;            // LEAGUEDAILYSEND
  bool forward = false;               // LEAGUEFORWARD: this board is the hub
  std::vector<std::string> problems;  // lines that could not be taken, for the sysop
  bool named = false;                 // the file has a LEAGUE... keyword: the board is in one

  // Never shown, logged or written anywhere; filled by load_key.
  std::string key;

  // A board whose packets are taken: every hub, peer and member.
  bool knows(const FtnAddress& board) const;
};

// The game's handler for the league keywords (upper-case keyword, value as the kit
// splits it); other keywords are left alone.
void on_league_config_line(LeagueConfig& config, std::string_view keyword, std::string_view value);

// Reads the configuration file and then the key file. False with the reason when the
// file is missing, a league setting is wrong or missing, or the key cannot be used; the
// reason never holds the key. config.named tells a board in no league from one whose
// league settings are wrong.
[[nodiscard]] bool read_league_config(const std::filesystem::path& file, LeagueConfig& config,
                                      std::string& error);

// Text a board sends about itself: printable ASCII only, so it can be shown anywhere.
bool printable_text(std::string_view text);
// The text with every byte that is not printable ASCII shown as "?".
std::string printable_only(std::string_view text);

}  // namespace league
