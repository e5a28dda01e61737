#include "league/exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "league/key_file.h"
#include "league/league_file.h"
#include "league/mail_queue.h"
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

bool has_line(const std::vector<std::string>& done, const std::string& part) {
  return std::any_of(done.begin(), done.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string lines(const std::vector<std::string>& done) {
  std::string all;
  for (const auto& l : done) all += l + "\n";
  return all;
}

class LeagueExchange : public ::testing::Test, public TestGame {
 protected:
  LeagueExchange() {
    std::filesystem::create_directories(config.inbound);
    write_league_key('a', config.key_file);
    PlayerRecord gone = make_player("Gone Caller", "Ghost");
    std::memcpy(gone.bbs_name, kDeletedMark.data(), kDeletedMark.size());
    PlayerRecord nosferatu = make_player("Secret Name", "Nosferatu", true);
    nosferatu.experience = 900;
    nosferatu.hit_points = 0;
    write_players({make_player("Real Name", "Van Helsing"), gone, nosferatu});
  }
  LeagueConfig config = league_board('a', dir);
  const std::filesystem::path flo = dir / "outbound" / "00fa0002.flo";
  const std::filesystem::path busy_flag = dir / "outbound" / "00fa0002.bsy";
  std::vector<std::string> done;
  std::string error;

  // The packets the .flo file lists ("^/path" lines).
  std::vector<std::filesystem::path> listed(const std::filesystem::path& list) const {
    std::vector<std::filesystem::path> files;
    std::istringstream in(text_of_file(list));
    for (std::string line; std::getline(in, line);) {
      EXPECT_EQ(line.front(), '^');
      files.push_back(line.substr(1));
    }
    return files;
  }

  void make_busy(const std::filesystem::path& flag) const {
    std::filesystem::create_directories(flag.parent_path());
    std::ofstream(flag).put('x');
  }

  // A packet claiming board B, signed by board signer, in A's inbound.
  std::filesystem::path from_b(uint32_t sequence, char signer, const char* handle) {
    LeaguePacket p{kLeagueBoardB,
                   "Board B",
                   config.league_name,
                   1,
                   clock.now() - 10,
                   sequence,
                   {{handle, false, false, 3, 400}}};
    const auto path = config.inbound / ("nlb" + std::to_string(sequence) + ".nlp");
    put_bytes(path, encode_packet(p, league_private_key(signer)));
    return path;
  }

  bool receive(Received& received) {
    return receive_standings(game, config, received, done, error);
  }

  LeagueState state() {
    LeagueState s;
    EXPECT_TRUE(load_league_file(game, s, error)) << error;
    return s;
  }

  void save(const LeagueState& s) { ASSERT_TRUE(save_league_file(game, s, error)) << error; }
};

TEST_F(LeagueExchange, SendHandsAPacketSignedByThisBoardToTheMailerAndNothingPrivate) {
  ASSERT_TRUE(send_standing(game, config, done, error)) << error;
  const auto packets = listed(flo);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_TRUE(packets[0].is_absolute());
  EXPECT_EQ(packets[0].parent_path(), dir / kPacketDir / "2.250.2");
  EXPECT_TRUE(std::filesystem::is_empty(dir / kQueueDir / "2.250.2"));
  EXPECT_FALSE(std::filesystem::exists(busy_flag));
  const auto bytes = bytes_of(packets[0]);
  const std::string text(bytes.begin(), bytes.end());
  const PrivateKey key = league_private_key('a');
  const auto seed = key.seed();
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), seed.begin(), seed.end()), bytes.end());
  for (const char* private_text : {"Real Name", "Secret Name", "Ghost"}) {
    EXPECT_EQ(text.find(private_text), std::string::npos) << private_text;
  }
  const Verdict v = check_packet(bytes, league_board('b', dir), {}, clock.now());
  ASSERT_TRUE(v.packet) << v.why;
  EXPECT_EQ(v.packet->entries, (std::vector<LeagueEntry>{{"Van Helsing", false, false, 1, 0},
                                                         {"Nosferatu", true, true, 1, 900}}));
  EXPECT_EQ(state().sent_sequence, v.packet->sequence);
  EXPECT_EQ(v.packet->sequence, static_cast<uint32_t>(clock.now()));
  EXPECT_TRUE(
      has_line(done, "handed " + packets[0].filename().string() + " to the mailer for 2:250/2"))
      << lines(done);

  // Sent again in the same second: still a newer number, one more line in the .flo.
  ASSERT_TRUE(send_standing(game, config, done, error)) << error;
  EXPECT_EQ(state().sent_sequence, v.packet->sequence + 1);
  EXPECT_EQ(listed(flo).size(), 2u);
}

TEST_F(LeagueExchange, APacketTheMailerIsTooBusyToTakeWaitsInTheQueueForALaterRun) {
  make_busy(busy_flag);
  ASSERT_TRUE(send_standing(game, config, done, error)) << error;
  EXPECT_TRUE(has_line(done, "not sent to 2:250/2 yet: the mailer is busy with 2:250/2"))
      << lines(done);
  EXPECT_FALSE(std::filesystem::exists(flo));
  const uint32_t sent = state().sent_sequence;
  EXPECT_EQ(sent, static_cast<uint32_t>(clock.now()));
  ASSERT_EQ(queued_packets(game, config).size(), 1u);
  const std::string name = queued_packets(game, config)[0].name;

  // Still busy at the next run: nothing lost, nothing listed.
  Received received;
  ASSERT_TRUE(receive(received)) << error;
  EXPECT_FALSE(std::filesystem::exists(flo));
  std::filesystem::remove(busy_flag);
  ASSERT_TRUE(receive(received)) << error;
  const auto packets = listed(flo);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].filename(), name);
  EXPECT_TRUE(std::filesystem::exists(packets[0]));
  EXPECT_TRUE(queued_packets(game, config).empty());
  EXPECT_NE(read_file("DOOR.LOG").find("handed " + name + " to the mailer for 2:250/2"),
            std::string::npos);
  const Verdict v = check_packet(bytes_of(packets[0]), league_board('b', dir), {}, clock.now());
  ASSERT_TRUE(v.packet) << v.why;
  EXPECT_EQ(v.packet->sequence, sent);
}

TEST_F(LeagueExchange, ADamagedRecordIsLeftOutOfThePacketAndTheSysopIsTold) {
  PlayerRecord damaged = make_player("Caller", "Broken");
  damaged.experience = -500;
  write_players({make_player("Real Name", "Van Helsing"), damaged});
  ASSERT_TRUE(send_standing(game, config, done, error)) << error;
  EXPECT_TRUE(has_line(done, "left out of the packet: \"Broken\", experience -500 is below 0"))
      << lines(done);
  const Verdict v = check_packet(bytes_of(listed(flo)[0]), league_board('b', dir), {}, clock.now());
  ASSERT_TRUE(v.packet) << v.why;
  EXPECT_EQ(v.packet->entries.size(), 1u);
}

TEST_F(LeagueExchange, AClockThatOnceRanFarAheadDoesNotKeepTheBoardOutForEver) {
  LeagueState ahead;
  ahead.sent_sequence = static_cast<uint32_t>(clock.now() + 30 * 86400);
  save(ahead);
  ASSERT_TRUE(send_standing(game, config, done, error)) << error;
  EXPECT_TRUE(has_line(done, "numbered by the date again")) << lines(done);
  const Verdict v = check_packet(bytes_of(listed(flo)[0]), league_board('b', dir), {}, clock.now());
  ASSERT_TRUE(v.packet) << v.why;
  EXPECT_EQ(v.packet->sequence, static_cast<uint32_t>(clock.now()));
}

TEST_F(LeagueExchange, TheDailySendGoesOutOncePerDayAndOnlyWithItsKeyword) {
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
  EXPECT_EQ(listed(flo).size(), 2u);
}

TEST(LeagueOutbound, OtherZonesAndPointsGetBinkdsDirectories) {
  EXPECT_EQ(outbound_base("/o/out", 2, {2, 250, 12, 0}), "/o/out/00fa000c");
  EXPECT_EQ(outbound_base("/o/out", 2, {1, 65535, 1, 0}), "/o/out.001/ffff0001");
  EXPECT_EQ(outbound_base("/o/out", 2, {2, 250, 12, 5}), "/o/out/00fa000c.pnt/00000005");
}

TEST_F(LeagueExchange, ReceiveMergesGoodPacketsAndKeepsEachBadOneAsideWithItsReason) {
  const auto good = from_b(5, 'b', "Mina");
  const auto forged = from_b(9, 'a', "Forger");  // claims B, signed by A
  const auto newer = from_b(6, 'b', "Lucy");
  Received received;
  ASSERT_TRUE(receive(received)) << error;
  EXPECT_EQ(received.taken, 2);
  EXPECT_EQ(received.refused, 1);
  EXPECT_FALSE(std::filesystem::exists(good));
  EXPECT_FALSE(std::filesystem::exists(newer));
  EXPECT_FALSE(std::filesystem::exists(forged));
  EXPECT_TRUE(std::filesystem::exists(forged.string() + ".bad"));
  EXPECT_TRUE(has_line(done, "refused nlb9.nlp: its signature is not that of 2:250/2"))
      << lines(done);
  const LeagueState s = state();
  ASSERT_EQ(s.boards.size(), 1u);
  EXPECT_EQ(s.boards[0].sequence, 6u);  // the newer standing replaced the older
  EXPECT_EQ(s.boards[0].entries, (std::vector<LeagueEntry>{{"Lucy", false, false, 3, 400}}));
  ASSERT_EQ(s.refusals.size(), 1u);
  EXPECT_EQ(s.refusals[0].board, kLeagueBoardB);
  EXPECT_EQ(s.refusals[0].file, "nlb9.nlp.bad");
  EXPECT_EQ(s.refusals[0].date, clock.now());
  EXPECT_NE(s.refusals[0].why.find("signature"), std::string::npos);

  // The same packet again is a replay; nothing changes. A .bad file the sysop has
  // removed is a refusal no longer remembered.
  const auto replay = from_b(6, 'b', "Lucy Again");
  std::filesystem::remove(forged.string() + ".bad");
  ASSERT_TRUE(receive(received)) << error;
  EXPECT_EQ(received.taken, 0);
  EXPECT_EQ(received.refused, 1);
  EXPECT_TRUE(std::filesystem::exists(replay.string() + ".bad"));
  EXPECT_EQ(state().boards[0].entries[0].handle, "Lucy");
  ASSERT_EQ(state().refusals.size(), 1u);
  EXPECT_EQ(state().refusals[0].file, "nlb6.nlp.bad");
}

TEST_F(LeagueExchange, WithoutItsInboundDirectoryReceiveFailsAndSaysWhere) {
  std::filesystem::remove(config.inbound);
  Received received;
  EXPECT_FALSE(receive(received));
  EXPECT_NE(error.find("no inbound directory " + config.inbound.string()), std::string::npos)
      << error;
}

TEST_F(LeagueExchange, TheHubForwardsEachPacketUnchangedAndQueuesWhatTheMailerCannotTakeYet) {
  config.forward = true;
  config.send_to.push_back({kLeagueBoardC, league_public_key('c')});
  const auto flo_c = dir / "outbound" / "00fa0003.flo";
  make_busy(dir / "outbound" / "00fa0003.bsy");
  const auto bytes = bytes_of(from_b(5, 'b', "Mina"));
  Received received;
  ASSERT_TRUE(receive(received)) << error;
  EXPECT_EQ(received.taken, 1);
  EXPECT_FALSE(std::filesystem::exists(flo));  // not back to the board it came from
  EXPECT_FALSE(std::filesystem::exists(flo_c));
  EXPECT_TRUE(has_line(done, "not sent to 2:250/3 yet: the mailer is busy")) << lines(done);

  std::filesystem::remove(dir / "outbound" / "00fa0003.bsy");
  ASSERT_TRUE(receive(received)) << error;
  const auto packets = listed(flo_c);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(bytes_of(packets[0]), bytes);
  EXPECT_FALSE(std::filesystem::exists(flo));
}

TEST_F(LeagueExchange, ABoardLeftOutOfTheSettingsAndAnEarlierSeasonLeaveTheTable) {
  from_b(5, 'b', "Mina");
  Received received;
  ASSERT_TRUE(receive(received)) << error;
  ASSERT_EQ(state().boards.size(), 1u);

  config.season = 2;
  ASSERT_TRUE(receive(received)) << error;
  EXPECT_TRUE(state().boards.empty());
  EXPECT_EQ(state().season, 2);
  EXPECT_TRUE(has_line(done, "season 2 of the league: the standings of season 1 are let go"))
      << lines(done);

  LeagueState old = state();
  old.boards.push_back({kLeagueBoardB, "Board B", 5, clock.now(), {{"Mina", false, false, 1, 5}}});
  save(old);
  config.send_to = {{kLeagueBoardC, league_public_key('c')}};
  ASSERT_TRUE(receive(received)) << error;
  EXPECT_TRUE(state().boards.empty());
  EXPECT_TRUE(has_line(done, "let go the standing of 2:250/2 (Board B): that board is no longer"))
      << lines(done);
}

TEST_F(LeagueExchange, TheLeagueFileKeepsItsModeAndADamagedOneStopsEverything) {
  from_b(5, 'b', "Mina");
  Received received;
  ASSERT_TRUE(receive(received)) << error;
  const auto file = dir / kLeagueFile;
  ::chmod(file.c_str(), 0600);
  from_b(6, 'b', "Lucy");
  ASSERT_TRUE(receive(received)) << error;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));

  auto bytes = bytes_of(file);
  bytes.pop_back();
  put_bytes(file, bytes);
  const auto waiting = from_b(7, 'b', "Arthur");
  EXPECT_FALSE(receive(received));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::exists(waiting));
  EXPECT_EQ(bytes_of(file), bytes);
}

}  // namespace
}  // namespace league
