#include "league/league_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/league_support.h"
#include "support/temp_dir.h"

namespace league {
namespace {

class LeagueSettings : public ::testing::Test {
 protected:
  TempDir temp;
  std::filesystem::path cfg = temp.path() / "NOCTRA01.CFG";

  void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  bool read(LeagueConfig& c, std::string& error) { return read_league_config(cfg, c, error); }
};

TEST_F(LeagueSettings, TheGamesKeywordsAndAKeyFromItsOwnFile) {
  write(cfg,
        "MOVES 40\nleaguename Sanguelle League ; our league\nLEAGUEADDRESS 2:250/1\n"
        "LeagueBoardName The Rain Board\nLeagueHub 2:250/0\nLeagueMember 1:1/1.2\n"
        "LeagueOutbound out\nLeagueInbound /var/in\nLeagueKeyFile "
        "KEY.TXT\nLeagueDailySend\nLeagueForward\n");
  write(temp.path() / "KEY.TXT", std::string(kLeagueKey) + "\r\n");
  LeagueConfig c;
  std::string error;
  ASSERT_TRUE(read(c, error)) << error;
  EXPECT_EQ(c.league_name, "Sanguelle League");
  EXPECT_EQ(c.address, (FtnAddress{2, 250, 1, 0}));
  EXPECT_EQ(c.board_name, "The Rain Board");
  EXPECT_EQ(c.send_to, (std::vector<FtnAddress>{{2, 250, 0, 0}}));
  EXPECT_TRUE(c.knows({1, 1, 1, 2}));
  EXPECT_TRUE(c.knows({2, 250, 0, 0}));
  EXPECT_FALSE(c.knows({2, 250, 1, 0}));
  EXPECT_EQ(c.outbound, temp.path() / "out");
  EXPECT_EQ(c.inbound, "/var/in");
  EXPECT_EQ(c.key, kLeagueKey);
  EXPECT_TRUE(c.daily_send);
  EXPECT_TRUE(c.forward);
}

TEST_F(LeagueSettings, EveryMissingOrBadSettingIsNamedAndTheKeyNeverShown) {
  const std::string good = league_config_lines('a', "out", "in");
  const std::string short_key = "only fifteen b.";
  struct Case {
    std::string config;
    std::string key;
    const char* why;
  } cases[] = {
      {good, short_key, "must be 16 to 1024 bytes"},
      {good, std::string(1025, 'k'), "must be 16 to 1024 bytes"},
      {"LeagueAddress 2:250/1\n", kLeagueKey, "LEAGUENAME is not set"},
      {good + "LeaguePeer 2:250\n", kLeagueKey, "LEAGUEPEER takes an FTN address"},
      {good + "LeagueHub 2:250/1\n", kLeagueKey, "own address"},
      {good + "LeagueBoardName Rain\x1b[5m\n", kLeagueKey, "printable"},
      {"LeagueName L\nLeagueAddress 2:250/1\nLeagueBoardName B\n", kLeagueKey, "neither"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    write(cfg, k.config);
    write(temp.path() / "KEY.TXT", k.key);
    LeagueConfig c;
    std::string error;
    EXPECT_FALSE(read(c, error));
    EXPECT_NE(error.find(k.why), std::string::npos) << error;
    EXPECT_EQ(error.find(short_key), std::string::npos);
    EXPECT_EQ(error.find(kLeagueKey), std::string::npos);
  }
  std::filesystem::remove(temp.path() / "KEY.TXT");
  write(cfg, good);
  LeagueConfig c;
  std::string error;
  EXPECT_FALSE(read(c, error));
  EXPECT_NE(error.find("cannot read the league key file"), std::string::npos) << error;
}

}  // namespace
}  // namespace league
