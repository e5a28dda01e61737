#include "support/league_support.h"

league::LeagueConfig league_board(char board, const std::filesystem::path& dir) {
  league::LeagueConfig c;
  c.league_name = "Sanguelle League";
  c.address = board == 'a' ? kLeagueBoardA : kLeagueBoardB;
  c.board_name = board == 'a' ? "Board A" : "Board B";
  c.send_to = {board == 'a' ? kLeagueBoardB : kLeagueBoardA};
  c.outbound = dir / "outbound";
  c.inbound = dir / "inbound";
  c.key = kLeagueKey;
  return c;
}

std::string league_config_lines(char board, const std::filesystem::path& outbound,
                                const std::filesystem::path& inbound) {
  return std::string("LeagueName Sanguelle League\n") + "LeagueAddress " +
         (board == 'a' ? "2:250/1" : "2:250/2") + "\nLeagueBoardName Board " +
         static_cast<char>(board - 'a' + 'A') + "\nLeaguePeer " +
         (board == 'a' ? "2:250/2" : "2:250/1") + "\nLeagueOutbound " + outbound.string() +
         "\nLeagueInbound " + inbound.string() + "\nLeagueKeyFile KEY.TXT\n";
}
