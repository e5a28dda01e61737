/*
 * Derives everything about a test board from its letter: address, key pair, settings and
 * configuration text. The private key comes from a seed computed from the letter, and the public
 * key from the private one, so a peer's key can be worked out without reading any file.
 * league_board and league_config_lines state the same settings twice, as a struct and as text, and
 * have to be changed together.
 */
#include "support/league_support.h"

#include <array>
#include <stdexcept>

#include "league/key_file.h"

league::FtnAddress league_address(char board) {
  return board == 'a' ? kLeagueBoardA : board == 'b' ? kLeagueBoardB : kLeagueBoardC;
}

league::PrivateKey league_private_key(char board) {
  std::array<unsigned char, league::kSeedSize> seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) {
    // The cast keeps the low 8 bits. For 'a', 97 * 31 is 3007, so the seed starts at 191 and goes
    // on with 198; another letter shifts every byte.
    seed[i] = static_cast<unsigned char>(board * 31 + i * 7);
  }
  return league::PrivateKey(seed);
}

league::PublicKey league_public_key(char board) {
  const auto key = league::public_key_of(league_private_key(board));
  // Throws rather than handing back an empty key, so a test stops here with the reason.
  if (!key) throw std::runtime_error("libcrypto is needed for the league's tests");
  return *key;
}

league::LeagueConfig league_board(char board, const std::filesystem::path& dir) {
  const char other = board == 'a' ? 'b' : 'a';
  league::LeagueConfig c;
  c.league_name = "Sanguelle League";
  c.address = league_address(board);
  c.board_name = board == 'a' ? "Board A" : "Board B";
  c.send_to = {{league_address(other), league_public_key(other)}};
  c.outbound = dir / "outbound";
  c.inbound = dir / "inbound";
  c.key_file = dir / "KEY.PEM";
  return c;
}

std::string league_config_lines(char board, const std::filesystem::path& outbound,
                                const std::filesystem::path& inbound) {
  const char other = board == 'a' ? 'b' : 'a';
  // The letter arithmetic gives an int, so it is cast back to char: 'b' becomes 'B'. The key file
  // is written as a bare name, where league_board joins it to dir.
  return std::string("LeagueName Sanguelle League\n") + "LeagueAddress " +
         league::address_text(league_address(board)) + "\nLeagueBoardName Board " +
         static_cast<char>(board - 'a' + 'A') + "\nLeaguePeer " +
         league::address_text(league_address(other)) + " " +
         league::public_key_text(league_public_key(other)) + "\nLeagueOutbound " +
         outbound.string() + "\nLeagueInbound " + inbound.string() + "\nLeagueKeyFile KEY.PEM\n";
}

void write_league_key(char board, const std::filesystem::path& file) {
  std::string error;
  if (!league::write_new_key_file(file, league_private_key(board), error)) {
    throw std::runtime_error(error);
  }
}
