#include "league/exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "league/league_file.h"
#include "league/outbound.h"
#include "support/league_support.h"
#include "support/test_game.h"

namespace league {
namespace {

std::vector<unsigned char> bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text_of_file(const std::filesystem::path& path) {
  const auto b = bytes_of(path);
  return {b.begin(), b.end()};
}

void put_bytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class LeagueExchange : public ::testing::Test, public TestGame {
 protected:
  LeagueExchange() {
    std::filesystem::create_directories(config.inbound);
    PlayerRecord gone = make_player("Gone Caller", "Ghost");
    std::memcpy(gone.bbs_name, kDeletedMark.data(), kDeletedMark.size());
    PlayerRecord nosferatu = make_player("Secret Name", "Nosferatu", true);
    nosferatu.experience = 900;
    nosferatu.hit_points = 0;
    write_players({make_player("Real Name", "Van Helsing"), gone, nosferatu});
  }
  LeagueConfig config = league_board('a', dir);
  const std::filesystem::path flo = dir / "outbound" / "00fa0002.flo";

  // The one packet of the .flo file, as listed there ("^/path").
  std::filesystem::path listed_packet() const {
    std::string line = text_of_file(flo);
    EXPECT_EQ(line.front(), '^');
    EXPECT_EQ(line.back(), '\n');
    return line.substr(1, line.size() - 2);
  }

  // A packet from board B, signed with key, in A's inbound.
  std::filesystem::path from_b(uint32_t sequence, std::string_view key, const char* handle) {
    LeaguePacket p{kLeagueBoardB,    "Board B", config.league_name,
                   clock.now() - 10, sequence,  {{handle, false, false, 3, 400}}};
    const auto path = config.inbound / ("nlb" + std::to_string(sequence) + ".nlp");
    put_bytes(path, encode_packet(p, key));
    return path;
  }

  LeagueState state() {
    LeagueState s;
    std::string error;
    EXPECT_TRUE(load_league_file(game, s, error)) << error;
    return s;
  }
};

TEST_F(LeagueExchange, SendHandsASignedPacketOfTheLiveCharactersToTheMailer) {
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(send_standing(game, config, done, error)) << error;
  const std::filesystem::path packet = listed_packet();
  EXPECT_TRUE(packet.is_absolute());
  EXPECT_FALSE(std::filesystem::exists(dir / "outbound" / "00fa0002.bsy"));
  const auto bytes = bytes_of(packet);
  const std::string text(bytes.begin(), bytes.end());
  for (const char* private_text : {"Real Name", "Secret Name", "Ghost", kLeagueKey}) {
    EXPECT_EQ(text.find(private_text), std::string::npos) << private_text;
  }
  const Verdict v = check_packet(bytes, league_board('b', dir), {}, clock.now());
  ASSERT_TRUE(v.packet) << v.why;
  EXPECT_EQ(v.packet->entries, (std::vector<LeagueEntry>{{"Van Helsing", false, false, 1, 0},
                                                         {"Nosferatu", true, true, 1, 900}}));
  EXPECT_EQ(state().sent_sequence, v.packet->sequence);
  EXPECT_EQ(v.packet->sequence, static_cast<uint32_t>(clock.now()));

  // Sent again in the same second: still a newer number, one more line in the .flo.
  ASSERT_TRUE(send_standing(game, config, done, error)) << error;
  EXPECT_EQ(state().sent_sequence, v.packet->sequence + 1);
  const std::string lines = text_of_file(flo);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

TEST_F(LeagueExchange, SendLeavesNothingBehindWhileTheMailerIsBusyWithTheHub) {
  std::filesystem::create_directories(dir / "outbound");
  std::ofstream(dir / "outbound" / "00fa0002.bsy").put('x');
  std::vector<std::string> done;
  std::string error;
  EXPECT_FALSE(send_standing(game, config, done, error));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NE(done[0].find("busy"), std::string::npos) << done[0];
  EXPECT_FALSE(std::filesystem::exists(flo));
  EXPECT_TRUE(std::filesystem::is_empty(dir / kPacketDir / "2.250.2"));
  EXPECT_TRUE(std::filesystem::exists(dir / "outbound" / "00fa0002.bsy"));  // the mailer's
  EXPECT_EQ(state().sent_sequence, 0u);
}

TEST_F(LeagueExchange, TheDailySendGoesOutOncePerDayAndOnlyWithItsKeyword) {
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(send_if_due(game, config, done, error)) << error;
  EXPECT_TRUE(done.empty());
  EXPECT_FALSE(std::filesystem::exists(flo));

  config.daily_send = true;
  clock.advance_seconds(8 * 3600);
  ASSERT_TRUE(send_if_due(game, config, done, error)) << error;
  const uint32_t first = state().sent_sequence;
  EXPECT_EQ(state().sent_date, clock.now());
  clock.advance_seconds(3600);
  ASSERT_TRUE(send_if_due(game, config, done, error)) << error;
  EXPECT_EQ(state().sent_sequence, first);
  clock.advance_seconds(24 * 3600);
  ASSERT_TRUE(send_if_due(game, config, done, error)) << error;
  EXPECT_GT(state().sent_sequence, first);
  EXPECT_EQ(done.size(), 2u);
}

TEST(LeagueOutbound, OtherZonesAndPointsGetBinkdsDirectories) {
  EXPECT_EQ(outbound_base("/o/out", 2, {2, 250, 12, 0}), "/o/out/00fa000c");
  EXPECT_EQ(outbound_base("/o/out", 2, {1, 65535, 1, 0}), "/o/out.001/ffff0001");
  EXPECT_EQ(outbound_base("/o/out", 2, {2, 250, 12, 5}), "/o/out/00fa000c.pnt/00000005");
}

TEST_F(LeagueExchange, ReceiveMergesGoodPacketsAndMovesEachBadOneAsideWithItsReason) {
  const auto good = from_b(5, kLeagueKey, "Mina");
  const auto forged = from_b(9, "a key that is not the league's", "Forger");
  const auto newer = from_b(6, kLeagueKey, "Lucy");
  Received received;
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(receive_standings(game, config, received, done, error)) << error;
  EXPECT_EQ(received.taken, 2);
  EXPECT_EQ(received.refused, 1);
  EXPECT_FALSE(std::filesystem::exists(good));
  EXPECT_FALSE(std::filesystem::exists(newer));
  EXPECT_FALSE(std::filesystem::exists(forged));
  EXPECT_TRUE(std::filesystem::exists(forged.string() + ".bad"));
  ASSERT_EQ(done.size(), 3u);
  EXPECT_NE(done[2].find("refused nlb9.nlp: its HMAC does not match"), std::string::npos)
      << done[2];
  const LeagueState s = state();
  ASSERT_EQ(s.boards.size(), 1u);
  EXPECT_EQ(s.boards[0].sequence, 6u);  // the newer standing replaced the older
  EXPECT_EQ(s.boards[0].entries, (std::vector<LeagueEntry>{{"Lucy", false, false, 3, 400}}));

  // The same packet again is a replay; nothing changes.
  const auto replay = from_b(6, kLeagueKey, "Lucy Again");
  ASSERT_TRUE(receive_standings(game, config, received, done, error)) << error;
  EXPECT_EQ(received.taken, 0);
  EXPECT_TRUE(std::filesystem::exists(replay.string() + ".bad"));
  EXPECT_EQ(state().boards[0].entries[0].handle, "Lucy");
}

TEST_F(LeagueExchange, TheHubPassesEachTakenPacketOnUnchangedToEveryOtherBoard) {
  config.forward = true;
  config.send_to = {kLeagueBoardB, {2, 250, 3, 0}};
  const auto bytes = bytes_of(from_b(5, kLeagueKey, "Mina"));
  Received received;
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(receive_standings(game, config, received, done, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(flo));  // not back to the board it came from
  std::string listed = text_of_file(dir / "outbound" / "00fa0003.flo");
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(bytes_of(listed.substr(1, listed.size() - 2)), bytes);
  EXPECT_EQ(check_packet(bytes, league_board('a', dir), {}, clock.now()).packet->board,
            kLeagueBoardB);
}

TEST_F(LeagueExchange, TheLeagueFileKeepsItsModeAndADamagedOneStopsEverything) {
  from_b(5, kLeagueKey, "Mina");
  Received received;
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(receive_standings(game, config, received, done, error)) << error;
  const auto file = dir / kLeagueFile;
  ::chmod(file.c_str(), 0600);
  from_b(6, kLeagueKey, "Lucy");
  ASSERT_TRUE(receive_standings(game, config, received, done, error)) << error;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));

  auto bytes = bytes_of(file);
  bytes.pop_back();
  put_bytes(file, bytes);
  const auto waiting = from_b(7, kLeagueKey, "Arthur");
  EXPECT_FALSE(receive_standings(game, config, received, done, error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::exists(waiting));
  EXPECT_EQ(bytes_of(file), bytes);
}

}  // namespace
}  // namespace league
