#include "league/league_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/league_support.h"

namespace league {
namespace {

LeagueState sample() {
  LeagueState s;
  s.sent_sequence = 0xfedcba98;
  s.sent_date = 1766361600;
  s.season = 7;
  s.boards.push_back({kLeagueBoardB, "Board B", 41, 1766361000, {{"Mina", false, true, 4, 1000}}});
  s.refusals.push_back({kLeagueBoardC, 1766361500, "nlc.nlp.bad", "dated in the future"});
  s.refusals.push_back({std::nullopt, 1766361501, "x.nlp.bad", "not a league packet"});
  return s;
}

TEST(LeagueFile, RoundTripKeepsTheSeasonAndTheRefusedPacketsInItsDocumentedLayout) {
  const auto bytes = encode_league_file(sample());
  EXPECT_EQ(std::memcmp(bytes.data(), "NOCTRALF\x02\x00\x01\x00\x98\xba\xdc\xfe", 16), 0);
  EXPECT_EQ(bytes[24], 7);  // the season
  EXPECT_EQ(bytes[26], 2);  // refused packets
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 32)), "2:250/2");
  const std::size_t refusal = 32 + 80 + 32;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + refusal)), "2:250/3");
  EXPECT_EQ(bytes[refusal + 32], 11);  // the name's length
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + refusal + 36), 11),
            "nlc.nlp.bad");
  LeagueState read;
  ASSERT_TRUE(decode_league_file(bytes, read));
  EXPECT_EQ(read.sent_sequence, 0xfedcba98u);
  EXPECT_EQ(read.season, 7);
  ASSERT_EQ(read.boards.size(), 1u);
  EXPECT_EQ(read.boards[0].entries, sample().boards[0].entries);
  EXPECT_EQ(read.refusals, sample().refusals);

  for (std::size_t cut : {bytes.size() - 1, refusal + 10, std::size_t{30}}) {
    EXPECT_FALSE(decode_league_file({bytes.begin(), bytes.begin() + static_cast<long>(cut)}, read))
        << cut;
  }
}

// A file of the first version, as boards that shared one key wrote it: 24 bytes of
// header, then the boards. Its standings count as season 1's; a character the checks
// of today refuse (they did not bound experience then) is left out, not the whole file.
TEST(LeagueFile, AFileOfTheFirstVersionIsReadAsSeasonOne) {
  std::vector<unsigned char> bytes(24 + 80 + 64);
  std::memcpy(bytes.data(), "NOCTRALF\x01\x00\x01\x00\x05\x00\x00\x00", 16);
  unsigned char* board = bytes.data() + 24;
  std::memcpy(board, "2:250/2", 7);
  std::memcpy(board + 24, "Board B", 7);
  board[64] = 9;
  board[76] = 2;
  encode_entry(board + 80, {"Mina", false, false, 2, 300});
  encode_entry(board + 112, {"Minus", false, false, 2, -500});
  LeagueState read;
  ASSERT_TRUE(decode_league_file(bytes, read));
  EXPECT_EQ(read.season, 1);
  EXPECT_EQ(read.sent_sequence, 5u);
  ASSERT_EQ(read.boards.size(), 1u);
  EXPECT_EQ(read.boards[0].sequence, 9u);
  EXPECT_EQ(read.boards[0].entries, (std::vector<LeagueEntry>{{"Mina", false, false, 2, 300}}));
  EXPECT_TRUE(read.refusals.empty());

  // Written again, it is of today's version, and forgetting the board leaves nothing.
  EXPECT_EQ(encode_league_file(read)[8], 2);
  EXPECT_TRUE(read.forget(kLeagueBoardB));
  EXPECT_FALSE(read.forget(kLeagueBoardB));
  EXPECT_TRUE(read.boards.empty());
}

TEST(LeagueFile, OnlyTheNewestRefusalsAreRemembered) {
  LeagueState s;
  for (std::size_t i = 0; i < kMostRefusals + 5; ++i) {
    s.refused({std::nullopt, static_cast<std::time_t>(i), std::to_string(i), "why"});
  }
  ASSERT_EQ(s.refusals.size(), kMostRefusals);
  EXPECT_EQ(s.refusals.front().file, "5");
  EXPECT_EQ(s.refusals.back().file, std::to_string(kMostRefusals + 4));
}

}  // namespace
}  // namespace league
