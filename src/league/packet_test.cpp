/*
 * Sends packets from board A through encode_packet and check_packet to board B and compares the
 * verdict with the packet or the reason expected. Most cases start from one sound, signed packet,
 * let a small function change the packet, its bytes, the receiver's config or the list of last
 * taken sequences, and then run the check. These four are made afresh for each case, so no change
 * carries over to the next. The present is a constant handed to the check, so limits on dates can
 * be tested to the second. The last test covers the text form of the addresses that packets carry.
 */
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
// Fits in 32 bits, which packet_of_a relies on when it makes a sequence from it.
constexpr std::time_t kNow = 1766361600;

// Board B takes from A (its peer) and from C (a member it hears of through A).
LeagueConfig config_of_b() {
  LeagueConfig c = league_board('b', "/nonexistent");
  // Replaces the whole list, which leaves C as its one member; A is known through what
  // league_board has set up.
  c.members = {{kLeagueBoardC, league_public_key('c')}};
  return c;
}

// The sound packet that cases start from: dated a minute ago, its sequence equal to its date, as
// for a board's first send in a second. The two characters differ in path, fallen flag, level and
// experience, so entries or fields mixed up on the way would show.
LeaguePacket packet_of_a() {
  LeaguePacket p;
  p.board = kBoardA;
  p.board_name = "The Rain Board";
  // Taken from the receiver's own config, so the league check passes whatever name that holds.
  p.league_name = config_of_b().league_name;
  p.date = kNow - 60;
  p.sequence = static_cast<uint32_t>(kNow - 60);
  p.entries = {{"Dracula", true, false, 5, 1200}, {"Lorraine", false, true, 13, 0}};
  return p;
}

// Signs with A's key whatever board p names. The cases that name an unknown board or B itself can
// still use it, as both are refused before the signature is looked at.
std::vector<unsigned char> signed_by_a(const LeaguePacket& p) {
  return encode_packet(p, league_private_key('a'));
}

// The bytes changed and signed again by A, as a board whose own program is wrong would.
void sign_again(std::vector<unsigned char>& bytes) {
  // The old signature goes first: the new one must cover exactly the bytes before it, so bytes has
  // to end in a signature when this is called.
  bytes.resize(bytes.size() - kSignatureSize);
  const auto signature = sign(bytes, league_private_key('a'));
  bytes.insert(bytes.end(), signature->begin(), signature->end());
}

// Reads the encoded bytes at fixed offsets as well as through check_packet: an encoder and a
// decoder that were wrong in the same way would pass a round trip alone.
TEST(LeaguePacket, RoundTripKeepsEveryFieldAndItsDocumentedLayout) {
  LeaguePacket sent = packet_of_a();
  // Not the default of 1, so a season lost on the way would show. The receiver must be in season 3
  // too, or the packet is refused.
  sent.season = 3;
  LeagueConfig b = config_of_b();
  b.season = 3;
  const auto bytes = signed_by_a(sent);
  ASSERT_EQ(bytes.size(), kPacketHeaderSize + 2 * kEntrySize + kSignatureSize);
  // The magic, then version 2 and a count of 2, each with its low byte first. It takes memcmp
  // because the expected text has zero bytes in it, where a string comparison would stop.
  EXPECT_EQ(std::memcmp(bytes.data(), "NOCTRALP\x02\x00\x02\x00", 12), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 24)), "2:250/1");
  EXPECT_EQ(bytes[124], 3);  // the season
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 128)), "Dracula");
  EXPECT_EQ(bytes[128 + 26], 1);        // vampire
  // Entry i starts at 128 + 32 * i, so the second one starts at 160 and has its fallen flag at 187
  // and its level at 188.
  EXPECT_EQ(bytes[128 + 32 + 27], 1);   // fallen
  EXPECT_EQ(bytes[128 + 32 + 28], 13);  // level
  // 1200 is 0x04b0, that is 4 * 256 + 176, so b0 comes first and 04 after it.
  EXPECT_EQ(bytes[128 + 30], 0xb0);     // 1200, little-endian
  EXPECT_EQ(bytes[128 + 31], 0x04);

  // The empty list stands for a receiver that has taken nothing from A yet, so there is no earlier
  // sequence to beat.
  const Verdict v = check_packet(bytes, b, {}, kNow);
  ASSERT_TRUE(v.packet) << v.why;
  EXPECT_EQ(v.packet->board, kBoardA);
  EXPECT_EQ(v.packet->board_name, "The Rain Board");
  EXPECT_EQ(v.packet->season, 3);
  EXPECT_EQ(v.packet->sequence, sent.sequence);
  EXPECT_EQ(v.packet->date, kNow - 60);
  EXPECT_EQ(v.packet->entries, sent.entries);
  EXPECT_EQ(claimed_board(bytes), kBoardA);
}

using Alter = void (*)(LeaguePacket&, std::vector<unsigned char>&, LeagueConfig&,
                       std::vector<LastTaken>&);

// One bad packet. The bytes are already made when alter runs, so a case that changes the packet
// must encode it again to have any effect. A case that changes only the bytes leaves the old
// signature on them, and is refused for that unless an earlier check stops it or sign_again is
// called.
struct Refusal {
  const char* name;
  Alter alter;      // changes what is sent, or the receiver, before the check
  // Searched for within the whole reason, to show that the intended check refused the packet and
  // not some other one.
  const char* why;  // part of the reason given
};

// The first check to fail gives the reason, so each case has to pass all the checks that come
// before the one it aims at.
const Refusal kRefusals[] = {
    {"claims board A, signed by member C",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // C is a member whose key B knows, yet p still names A: being in the league is not enough,
       // the key must be that of the board named.
       b = encode_packet(p, league_private_key('c'));
     },
     "its signature is not that of 2:250/1"},
    {"one byte altered",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // The low byte goes from 0xb0 to 0xf0 and the experience from 1200 to 1264, still a value a
       // game can make, so only the signature gives the change away.
       b[128 + 30] ^= 0x40;  // Dracula's experience
     },
     "its signature is not that of 2:250/1"},
    {"the old shared-key form",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // Leaves 220 bytes where the version 2 form has 256. The version has to be judged before
       // the length and the signature, or the reason would not tell the other board to upgrade.
       b[8] = 1;
       b.resize(124 + 2 * kEntrySize + 32);
     },
     "signed with the old shared key: ask that board to upgrade"},
    {"a version to come",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b[8] = 3;
     },
     "version 3 unknown"},
    {"truncated",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // 246 bytes remain, more than the smallest packet's 192, so the size bounds let it pass and
       // it fails on the length its count of two calls for.
       b.resize(b.size() - 10);
     },
     "length"},
    {"shorter than a header",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b.resize(40);
     },
     "too short"},
    {"shorter than its version",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // Byte 8 is there but byte 9 is not, so the size has to be checked before the two-byte
       // version is read.
       b.resize(9);
     },
     "too short"},
    {"oversized",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // One byte above the limit of 1048736, which is 192 + 32767 * 32.
       b.resize(kLargestPacket + 1);
     },
     "larger"},
    {"not a league packet",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       b[0] = 'X';
     },
     "not a league packet"},
    {"unknown board",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // B holds no key for this board and could not check any signature, so the refusal has to
       // come from the lookup before it.
       p.board = {2, 250, 99, 0};
       b = signed_by_a(p);
     },
     "from 2:250/99, not a league board"},
    {"our own address",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       p.board = kBoardB;
       b = signed_by_a(p);
     },
     "this board's address"},
    {"replayed sequence",
     [](LeaguePacket& p, std::vector<unsigned char>&, LeagueConfig&, std::vector<LastTaken>& t) {
       // Equal, not lower: newer means strictly greater, which is what stops the same packet from
       // being taken twice.
       t.push_back({kBoardA, p.sequence});
     },
     "not newer"},
    {"the largest sequence, which would shut the board out",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       p.sequence = 4294967295u;
       b = signed_by_a(p);
     },
     "sequence 4294967295 is more than a day of sends ahead of its date"},
    {"a sequence just over a day of sends ahead",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // One past the limit. The same sum without the last 1 is accepted in the next table, and
       // the two together fix the limit at date + 86400.
       p.sequence = static_cast<uint32_t>(p.date + kSequenceAhead + 1);
       b = signed_by_a(p);
     },
     "ahead of its date"},
    {"future date",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // One second beyond the slack; exactly kNow + 300 is accepted in the next table.
       p.date = kNow + kClockSlack + 1;
       b = signed_by_a(p);
     },
     "future"},
    {"another league",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       p.league_name = "Other League";
       b = signed_by_a(p);
     },
     "another league"},
    {"an earlier season",
     [](LeaguePacket&, std::vector<unsigned char>&, LeagueConfig& c, std::vector<LastTaken>&) {
       // Here the receiver has moved on; the packet and its signature stay as they were.
       c.season = 2;
     },
     "of season 1, before this league's season 2"},
    {"a season the board has not begun",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       p.season = 2;
       b = signed_by_a(p);
     },
     "of season 2, after this board's season 1"},
    {"level out of range",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // One above kHighestLevel. The reason counts characters from 1, so entries[0] is character
       // 1.
       p.entries[0].level = 14;
       b = signed_by_a(p);
     },
     "character 1 is none a game can make"},
    {"negative experience",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       p.entries[1].experience = -500;
       b = signed_by_a(p);
     },
     "character 2 is none a game can make"},
    {"a path that is neither",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // LeagueEntry keeps the path as a bool and cannot hold a 2, so the byte is set directly.
       // Without the new signature the packet would be refused for its signature first.
       b[128 + 26] = 2;
       sign_again(b);
     },
     "character 1"},
    {"a handle with no end",
     [](LeaguePacket&, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // Fills the second handle's 26 bytes and stops short of its path byte. That byte is 0 for a
       // hunter, so a reader not held to the width would find an end there and take the handle.
       std::memset(b.data() + 128 + 32, 'x', 26);
       sign_again(b);
     },
     "character 2"},
    {"board name with a control byte",
     [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
       // In a board name a control byte refuses the packet, while in a handle it is shown as "?"
       // and the packet is taken.
       p.board_name = "Rain\x1b[5m";
       b = signed_by_a(p);
     },
     "board name"},
};

TEST(LeaguePacket, EveryBadPacketIsRefusedWithItsReason) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.name);
    LeaguePacket packet = packet_of_a();
    LeagueConfig config = config_of_b();
    std::vector<unsigned char> bytes = signed_by_a(packet);
    std::vector<LastTaken> taken;
    r.alter(packet, bytes, config, taken);
    const Verdict v = check_packet(bytes, config, taken, kNow);
    EXPECT_FALSE(v.packet);
    EXPECT_NE(v.why.find(r.why), std::string::npos) << v.why;
  }
}

// The accepting side of the limits: values at the very edge still pass, and an odd handle alters
// what is shown without costing the board its packet.
TEST(LeaguePacket, WhatAGameCouldSendIsTakenAndAnOddHandleShownAsTheBulletinsShowIt) {
  struct Case {
    const char* name;
    Alter alter;
    std::string handle;  // of the second character, as taken
  } cases[] = {
      {"a newer sequence, a clock slightly ahead",
       [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&,
          std::vector<LastTaken>& t) {
         p.date = kNow + kClockSlack;
         b = signed_by_a(p);
         // B's entry holds the largest sequence there is, so the packet counts as newer only when
         // the list is searched by board.
         t = {{kBoardA, 6}, {kBoardB, 0xffffffff}};
       },
       "Lorraine"},
      {"sent many times in one second: a day of sends ahead",
       [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
         p.sequence = static_cast<uint32_t>(p.date + kSequenceAhead);
         b = signed_by_a(p);
       },
       "Lorraine"},
      {"the code characters and CP437 letters of a typed name",
       [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
         // 0x82 is negative where char is signed, so a control byte test on plain char, such as c
         // < 0x20, would wrongly turn this letter into "?".
         p.entries[1].handle = "`@Ren\x82 |07";
         b = signed_by_a(p);
       },
       "`@Ren\x82 |07"},
      {"control bytes and an ANSI sequence",
       [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
         // Each of 0x1b, 0x07 and 0x7f becomes one "?", and the printable rest of the sequence
         // stays as text.
         p.entries[1].handle = "Lor\x1b[2J\x07\x7f";
         b = signed_by_a(p);
       },
       "Lor?[2J??"},
      {"an empty handle",
       [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
         p.entries[1].handle = "";
         b = signed_by_a(p);
       },
       "?"},
      {"the highest experience at the highest level",
       [](LeaguePacket& p, std::vector<unsigned char>& b, LeagueConfig&, std::vector<LastTaken>&) {
         p.entries[1].experience = 32767;
         b = signed_by_a(p);
       },
       "Lorraine"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LeaguePacket packet = packet_of_a();
    LeagueConfig config = config_of_b();
    std::vector<unsigned char> bytes = signed_by_a(packet);
    std::vector<LastTaken> taken;
    k.alter(packet, bytes, config, taken);
    const Verdict v = check_packet(bytes, config, taken, kNow);
    // An ASSERT, as the lines after it read the packet and its second entry; a failure ends the
    // test, and later cases do not run.
    ASSERT_TRUE(v.packet) << v.why;
    ASSERT_EQ(v.packet->entries.size(), 2u);
    EXPECT_EQ(v.packet->entries[1].handle, k.handle);
  }
}

// C's packets reach B by way of A, but A's key does not count for them. Both packets here come
// from the same p and differ only in the key that signed them.
TEST(LeaguePacket, AMemberSignsItsOwnPacketsAndIsCheckedAgainstItsOwnKey) {
  LeaguePacket p = packet_of_a();
  p.board = kLeagueBoardC;
  EXPECT_TRUE(
      check_packet(encode_packet(p, league_private_key('c')), config_of_b(), {}, kNow).packet);
  const Verdict forged = check_packet(signed_by_a(p), config_of_b(), {}, kNow);
  EXPECT_FALSE(forged.packet);
  EXPECT_NE(forged.why.find("not that of 2:250/3"), std::string::npos) << forged.why;
}

TEST(LeagueAddress, ParsesNodesAndPointsAndNothingElse) {
  EXPECT_EQ(parse_address("2:250/12"), (FtnAddress{2, 250, 12, 0}));
  EXPECT_EQ(parse_address("1:2/3.4"), (FtnAddress{1, 2, 3, 4}));
  EXPECT_EQ(address_text({1, 2, 3, 4}), "1:2/3.4");
  // Point 0 means the node itself and is left out of the text, which so parses back to the same
  // address.
  EXPECT_EQ(address_text({2, 250, 12, 0}), "2:250/12");
  // The whole text has to match: a missing node, zone 0, a domain, a sign, an empty point, too
  // large a number, a leading space and a letter are each refused.
  for (const char* bad : {"", "2:250", "0:1/1", "2:250/12@fidonet", "2:-1/3", "2:250/12.",
                          "2:70000/1", " 2:250/12", "2:250/x"}) {
    EXPECT_FALSE(parse_address(bad)) << bad;
  }
}

}  // namespace
}  // namespace league
