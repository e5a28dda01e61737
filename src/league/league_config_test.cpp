/*
 * Checks the league settings through real files: a fixture writes a configuration into one
 * temporary directory and uses a second as the game directory, so a path resolved against the
 * wrong one shows up. One test reads a complete league, one runs through faulty settings and their
 * messages, and one reads the keywords without the checks.
 */
#include "league/league_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "league/key_file.h"
#include "support/league_support.h"
#include "support/temp_dir.h"

namespace league {
namespace {

class LeagueSettings : public ::testing::Test {
 protected:
  TempDir temp;
  TempDir game_dir{"noctra-game"};
  std::filesystem::path cfg = temp.path() / "NOCTRA01.CFG";
  const std::string key_a = public_key_text(league_public_key('a'));
  const std::string key_b = public_key_text(league_public_key('b'));

  // Binary mode keeps the bytes exactly as given; the temporary stream is closed at the end of the
  // statement, before read opens the file.
  void write(const std::string& text) { std::ofstream(cfg, std::ios::binary) << text; }
  bool read(LeagueConfig& c, std::string& error) {
    return read_league_config(cfg, game_dir.path(), c, error);
  }
};

TEST_F(LeagueSettings, TheGamesKeywordsWithEachBoardsPublicKey) {
  // Mixes keyword case, adds a comment after a semicolon and separates one key with a tab and
  // spaces, so the splitting is tested along with the values.
  write(
      "MOVES 40\nleaguename Sanguelle League ; our league\nLEAGUEADDRESS 2:250/1\n"
      "LeagueBoardName The Rain Board\nLeagueHub 2:250/0 " +
      key_a + "\nLeagueMember 1:1/1.2\t  " + key_b +
      "\nLeagueSeason 4\nLeagueOutbound out\nLeagueInbound /var/in\n"
      "LeagueDailySend\nLeagueForward\n");
  LeagueConfig c;
  std::string error;
  ASSERT_TRUE(read(c, error)) << error;
  EXPECT_EQ(c.league_name, "Sanguelle League");
  EXPECT_EQ(c.address, (FtnAddress{2, 250, 1, 0}));
  EXPECT_EQ(c.board_name, "The Rain Board");
  ASSERT_EQ(c.send_to.size(), 1u);
  EXPECT_EQ(c.send_to[0].address, (FtnAddress{2, 250, 0, 0}));
  EXPECT_EQ(c.send_to[0].key, league_public_key('a'));
  ASSERT_TRUE(c.board({1, 1, 1, 2}));
  EXPECT_EQ(c.board({1, 1, 1, 2})->key, league_public_key('b'));
  // This board's own address is in neither list, so knows must deny it.
  EXPECT_FALSE(c.knows({2, 250, 1, 0}));
  EXPECT_EQ(c.season, 4);
  // Relative paths are the game directory's, wherever the configuration file is.
  EXPECT_EQ(c.outbound, game_dir.path() / "out");
  EXPECT_EQ(c.inbound, "/var/in");
  EXPECT_EQ(c.key_file, game_dir.path() / "LEAGUE.KEY");
  EXPECT_TRUE(c.daily_send);
  EXPECT_TRUE(c.forward);
}

TEST_F(LeagueSettings, EveryMissingOrBadSettingIsNamedAndNoKeyTextRepeated) {
  const std::string good = league_config_lines('a', "out", "in");
  // What a sysop may paste by mistake: the body of the private key file.
  const std::string private_body = private_key_pem(league_private_key('a')).substr(28, 64);
  // Cases built on good add a single faulty line, so the error can only come from that line; the
  // first and last leave settings out instead.
  struct Case {
    std::string config;
    const char* why;
  } cases[] = {
      {"LeagueAddress 2:250/1\n", "LEAGUENAME is not set"},
      {good + "LeaguePeer 2:250\n", "LEAGUEPEER takes an FTN address such as 2:250/12"},
      {good + "LeaguePeer 2:250/7\n", "LEAGUEPEER 2:250/7 has no public key"},
      {good + "LeagueMember 2:250/7 " + private_body + "\n",
       "LEAGUEMEMBER 2:250/7: what follows the address is not a public key"},
      {good + "LeagueHub " + private_body + "\n", "LEAGUEHUB takes an FTN address"},
      {good + "LeagueMember 2:250/2 " + key_b + "\n", "2:250/2: that board is named twice"},
      {good + "LeagueHub 2:250/1 " + key_a + "\n", "own address"},
      {good + "LeagueBoardName Rain\x1b[5m\n", "printable"},
      {good + "LeagueSeason 0\n", "LEAGUESEASON takes a number from 1 to 65535"},
      {good + "LeagueSeason 2b\n", "LEAGUESEASON takes a number"},
      {"LeagueName L\nLeagueAddress 2:250/1\nLeagueBoardName B\n", "neither"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    write(k.config);
    LeagueConfig c;
    std::string error;
    EXPECT_FALSE(read(c, error));
    EXPECT_NE(error.find(k.why), std::string::npos) << error;
    // Looking for just the first 12 characters also catches a message that quotes part of the key.
    EXPECT_EQ(error.find(private_body.substr(0, 12)), std::string::npos) << error;
  }
}

TEST_F(LeagueSettings, TheKeywordsAloneAreEnoughToMakeAKey) {
  // No league name, hub or directories are given: read_league_config would refuse this file, yet
  // the key path must still come out resolved.
  write("LeagueKeyFile keys/BOARD.KEY\nLeagueAddress 2:250/1\n");
  LeagueConfig c;
  ASSERT_TRUE(read_league_keywords(cfg, game_dir.path(), c));
  EXPECT_EQ(c.key_file, game_dir.path() / "keys/BOARD.KEY");
  EXPECT_EQ(c.address, (FtnAddress{2, 250, 1, 0}));
  // This file was never written, so the read itself has to fail.
  EXPECT_FALSE(read_league_keywords(temp.path() / "NOCTRA09.CFG", game_dir.path(), c));
}

}  // namespace
}  // namespace league
