// The league settings of a node's configuration file (the game's LEAGUE... keywords),
// the FTN addresses they name and the public key of every board packets are taken from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/signature.h"

namespace league {

// zone:net/node.point; a point of 0 is a node.
struct FtnAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
  bool operator==(const FtnAddress&) const = default;
  auto operator<=>(const FtnAddress&) const = default;
};

// "2:250/12" or "2:250/12.3"; nothing for any other text (a domain included).
std::optional<FtnAddress> parse_address(std::string_view text);
// "2:250/12", with ".3" only for a point.
std::string address_text(const FtnAddress& address);

// Longest league name, board name and address text a packet can carry.
inline constexpr std::size_t kLongestLeagueName = 35;
inline constexpr std::size_t kLongestBoardName = 39;
inline constexpr const char* kDefaultKeyFile = "LEAGUE.KEY";

// Another board of the league and the key its packets are signed with.
struct LeagueBoard {
  FtnAddress address;
  PublicKey key{};
};

struct LeagueConfig {
  std::string league_name;            // LEAGUENAME
  std::optional<FtnAddress> address;  // LEAGUEADDRESS: this board
  std::string board_name;             // LEAGUEBOARDNAME
  std::vector<LeagueBoard> send_to;   // LEAGUEHUB and LEAGUEPEER: packets go there
  std::vector<LeagueBoard> members;   // LEAGUEMEMBER: taken from, through the hub
  uint16_t season = 1;                // LEAGUESEASON
  std::filesystem::path outbound;     // LEAGUEOUTBOUND: the mailer's outbound of our zone
  std::filesystem::path inbound;      // LEAGUEINBOUND: where the mailer puts what it got
  std::filesystem::path key_file = kDefaultKeyFile;  // LEAGUEKEYFILE: this board's private key
  bool daily_send = false;                           // LEAGUEDAILYSEND
  bool forward = false;                              // LEAGUEFORWARD: this board is the hub
  std::vector<std::string> problems;                 // lines that could not be taken, for the sysop
  bool named = false;  // the file has a LEAGUE... keyword: the board is in one

  // A board whose packets are taken (a hub, peer or member), or nothing.
  const LeagueBoard* board(const FtnAddress& address) const;
  bool knows(const FtnAddress& address) const { return board(address) != nullptr; }
};

// The game's handler for the league keywords (upper-case keyword, value as the kit
// splits it); other keywords are left alone.
void on_league_config_line(LeagueConfig& config, std::string_view keyword, std::string_view value);

// Reads the league settings of the configuration file; paths that are not absolute are
// taken from the game directory. False with the reason when the file is missing or a
// league setting is wrong or missing. config.named tells a board in no league from one
// whose league settings are wrong. The private key is not read here: only a send
// needs it (read_key_file).
[[nodiscard]] bool read_league_config(const std::filesystem::path& file,
                                      const std::filesystem::path& game_dir, LeagueConfig& config,
                                      std::string& error);

// Just the keywords of the file, unchecked, with key_file taken from the game
// directory: enough to make the board's key before the rest is set up. False when the
// file cannot be read.
[[nodiscard]] bool read_league_keywords(const std::filesystem::path& file,
                                        const std::filesystem::path& game_dir,
                                        LeagueConfig& config);

// Text a board sends about itself: printable ASCII only, so it can be shown anywhere.
bool printable_text(std::string_view text);
// The text with every byte that is not printable ASCII shown as "?".
std::string printable_only(std::string_view text);

}  // namespace league
