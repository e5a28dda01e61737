#include "league/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "support/league_support.h"

namespace league {
namespace {

const FtnAddress kBoardA = kLeagueBoardA;
const FtnAddress kBoardB = kLeagueBoardB;
constexpr std::time_t kNow = 1766361600;

LeagueConfig config_of_b() {
  return league_board('b', "/nonexistent");
}

LeaguePacket packet_of_a() {
  LeaguePacket p;
  p.board = kBoardA;
  p.board_name = "The Rain Board";
  p.league_name = config_of_b().league_name;
  p.date = kNow - 60;
  p.sequence = 7;
  p.entries = {{"Dracula", true, false, 5, 1200}, {"Lorraine", false, true, 13, -3}};
  return p;
}

TEST(LeaguePacket, RoundTripKeepsEveryFieldAndItsDocumentedLayout) {
  const auto bytes = encode_packet(packet_of_a(), config_of_b().key);
  ASSERT_EQ(bytes.size(), kPacketHeaderSize + 2 * kEntrySize + kMacSize);
  EXPECT_EQ(std::memcmp(bytes.data(), "NOCTRALP\x01\x00\x02\x00\x07\x00\x00\x00", 16), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 24)), "2:250/1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 124)), "Dracula");
  EXPECT_EQ(bytes[124 + 26], 1);          // vampire
  EXPECT_EQ(bytes[124 + 32 + 30], 0xfd);  // -3, little-endian
  const auto key = config_of_b().key;
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), key.begin(), key.end()), bytes.end());

  const Verdict v = check_packet(bytes, config_of_b(), {}, kNow);
  ASSERT_TRUE(v.packet) << v.why;
  EXPECT_EQ(v.packet->board, kBoardA);
  EXPECT_EQ(v.packet->board_name, "The Rain Board");
  EXPECT_EQ(v.packet->sequence, 7u);
  EXPECT_EQ(v.packet->date, kNow - 60);
  EXPECT_EQ(v.packet->entries, packet_of_a().entries);
}

struct Refusal {
  const char* name;
  // Changes what is sent, or the receiver, before the check.
  void (*alter)(LeaguePacket&, std::vector<unsigned char>&, LeagueConfig&, std::vector<LastTaken>&);
  const char* why;  // part of the reason given
};

const Refusal kRefusals[] = {
    {"wrong key",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b = encode_packet(p, "another league's key, long enough");
     },
     "HMAC"},
    {"truncated",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b.resize(b.size() - 10);
     },
     "length"},
    {"shorter than a header",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b.resize(40);
     },
     "too short"},
    {"oversized",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b.resize(kLargestPacket + 1);
     },
     "larger"},
    {"one byte altered",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b[124 + 30] ^= 0x40;  // Dracula's experience
     },
     "HMAC"},
    {"unknown version",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b[8] = 2;
     },
     "version 2"},
    {"unknown board",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig& c, std::vector<LastTaken>&) {
       p.board = {2, 250, 99, 0};
       b = encode_packet(p, c.key);
     },
     "not a league board"},
    {"our own address",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig& c, std::vector<LastTaken>&) {
       p.board = kBoardB;
       b = encode_packet(p, c.key);
     },
     "this board's address"},
    {"replayed sequence",
     [](LeaguePacket&, std::vector<unsigned char>&, LeagueConfig&, std::vector<LastTaken>& t) {
       t.push_back({kBoardA, 7});
     },
     "not newer"},
    {"future date",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig& c, std::vector<LastTaken>&) {
       p.date = kNow + kClockSlack + 1;
       b = encode_packet(p, c.key);
     },
     "future"},
    {"another league",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig& c, std::vector<LastTaken>&) {
       p.league_name = "Other League";
       b = encode_packet(p, c.key);
     },
     "another league"},
    {"handle with control bytes and an ANSI sequence",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig& c, std::vector<LastTaken>&) {
       p.entries[1].handle = "`red`\x1b[2J\x07Lor";
       b = encode_packet(p, c.key);
     },
     "character 2"},
    {"level out of range",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig& c, std::vector<LastTaken>&) {
       p.entries[0].level = 14;
       b = encode_packet(p, c.key);
     },
     "character 1"},
    {"board name with a control byte",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig& c, std::vector<LastTaken>&) {
       p.board_name = "Rain\x1b[5m";
       b = encode_packet(p, c.key);
     },
     "board name"},
};

TEST(LeaguePacket, EveryBadPacketIsRefusedWithItsReason) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.name);
    LeaguePacket packet = packet_of_a();
    LeagueConfig config = config_of_b();
    std::vector<unsigned char> bytes = encode_packet(packet, config.key);
    std::vector<LastTaken> taken;
    r.alter(packet, bytes, config, taken);
    const Verdict v = check_packet(bytes, config, taken, kNow);
    EXPECT_FALSE(v.packet);
    EXPECT_NE(v.why.find(r.why), std::string::npos) << v.why;
  }
}

TEST(LeaguePacket, ANewerSequenceAndAClockSlightlyAheadAreTaken) {
  LeaguePacket packet = packet_of_a();
  packet.date = kNow + kClockSlack;
  const auto bytes = encode_packet(packet, config_of_b().key);
  EXPECT_TRUE(check_packet(bytes, config_of_b(), {{kBoardA, 6}, {kBoardB, 100}}, kNow).packet);
}

TEST(LeagueAddress, ParsesNodesAndPointsAndNothingElse) {
  EXPECT_EQ(parse_address("2:250/12"), (FtnAddress{2, 250, 12, 0}));
  EXPECT_EQ(parse_address("1:2/3.4"), (FtnAddress{1, 2, 3, 4}));
  EXPECT_EQ(address_text({1, 2, 3, 4}), "1:2/3.4");
  EXPECT_EQ(address_text({2, 250, 12, 0}), "2:250/12");
  for (const char* bad : {"", "2:250", "0:1/1", "2:250/12@fidonet", "2:-1/3", "2:250/12.",
                          "2:70000/1", " 2:250/12", "2:250/x"}) {
    EXPECT_FALSE(parse_address(bad)) << bad;
  }
}

}  // namespace
}  // namespace league
