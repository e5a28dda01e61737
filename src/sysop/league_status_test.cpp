// The league commands of the tool a league's sysop runs by hand: keygen, status,
// forget, and the exit statuses cron reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "league/key_file.h"
#include "league/league_file.h"
#include "league/packet.h"
#include "support/json_reader.h"
#include "support/league_support.h"
#include "support/sysop_support.h"
#include "sysop/sysop.h"

namespace {

using league::LeaguePacket;

// Plays board 2:250/1, with 2:250/2 and 2:250/3 as the other boards of the league. A test drops
// signed packets in the inbound with arrives, runs subcommands through league, and checks the exit
// status, the output and the files left behind.
class SysopLeagueBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    t.clock.set_now(1766361600);
    t.write_players({make_player("Real Name", "Van Helsing")});
    configure("");
    std::filesystem::create_directories(t.dir / "inbound");
  }
  // Writes the settings file anew, so a second call drops the extra lines of the first. Board
  // 2:250/3 is given key c here, and a packet claiming it has to be signed with c.
  void configure(const std::string& more) {
    t.write_file("NOCTRA01.CFG", league_config_lines('a', t.dir / "outbound", t.dir / "inbound") +
                                     "LeagueMember 2:250/3 " +
                                     league::public_key_text(league_public_key('c')) + "\n" + more);
  }
  // A packet claiming board `board`, signed by board signer, in the inbound as name.
  void arrives(const std::string& name, league::FtnAddress board, char signer, uint32_t sequence,
               const char* handle = "Mina") {
    // Board name, date and the one character's level and experience stay the same whichever board
    // is claimed. The two flags make the character a fallen hunter, as the status test reads it
    // back.
    LeaguePacket p{board,
                   "Board B",
                   "Sanguelle League",
                   1,
                   t.clock.now() - 60,
                   sequence,
                   {{handle, false, true, 4, 1000}}};
    // The signer is chosen apart from the claimed board, which is how a test makes a forgery: a
    // packet claiming board B is taken with signer b and refused with signer a.
    const auto bytes = league::encode_packet(p, league_private_key(signer));
    // The stream is a temporary that closes at the end of this statement, so the packet is on disk
    // before a command looks for it.
    std::ofstream(t.dir / "inbound" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  SysopRun league(std::vector<std::string> args) {
    args.insert(args.begin(), "league");
    return sysop_run(t, args);
  }
  TestGame t;
  // 600 below the clock set in SetUp. This board's own packets take the clock's seconds as their
  // sequence, as the status test shows, so this is the number of a packet made ten minutes ago.
  const uint32_t sequence = 1766361000;
};

TEST_F(SysopLeagueBoard, KeygenPutsThePrivateKeyInItsFileAloneAndPrintsThePublicKeyLine) {
  const SysopRun made = league({"keygen"});
  ASSERT_EQ(made.status, sysop::kDone) << made.err;
  const auto file = t.dir / "KEY.PEM";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  league::PrivateKey key;
  std::string error;
  ASSERT_TRUE(league::read_key_file(file, key, error)) << error;
  const std::string public_line =
      "2:250/1 " + league::public_key_text(*league::public_key_of(key)) + "\n";
  // Checked first because the subtraction below is unsigned: with shorter output it would wrap
  // round and substr would throw.
  ASSERT_GE(made.out.size(), public_line.size());
  EXPECT_EQ(made.out.substr(made.out.size() - public_line.size()), public_line) << made.out;
  const std::string text = t.read_file("KEY.PEM");
  // A key already there is refused, not overwritten; a new one would no longer match the public
  // key line printed before.
  const SysopRun again = league({"keygen"});
  EXPECT_EQ(again.status, sysop::kRefused);
  EXPECT_NE(again.err.find("exists"), std::string::npos) << again.err;
  EXPECT_EQ(t.read_file("KEY.PEM"), text);

  // Everything a sysop runs afterwards: the key shows up nowhere else.
  configure("LeagueDailySend\n");
  arrives("b.nlp", kLeagueBoardB, 'b', sequence);
  // Claims board B but is signed with a, so the commands below meet a refusal as well as a packet
  // they can take, and what they write about both is searched.
  arrives("forged.nlp", kLeagueBoardB, 'a', sequence + 1);
  std::string said = made.out + made.err + again.out + again.err;
  for (const auto& args : std::vector<std::vector<std::string>>{{"send"},
                                                                {"receive"},
                                                                {"status"},
                                                                {"status", "--json"},
                                                                {"daily"},
                                                                {"forget", "2:250/2"}}) {
    const SysopRun r = league(args);
    said += r.out + r.err;
  }
  // The search uses 64 characters of the key file's text and the raw seed bytes, since a copy in
  // another file could have either form.
  const std::string body = text.substr(28, 64);
  const auto seed = key.seed();
  const std::string seed_bytes(seed.begin(), seed.end());
  EXPECT_EQ(said.find(body), std::string::npos);
  for (const auto& e : std::filesystem::recursive_directory_iterator(t.dir)) {
    if (!e.is_regular_file() || e.path() == file) continue;
    const std::string content = t.read_file(std::filesystem::relative(e.path(), t.dir).string());
    EXPECT_EQ(content.find(body), std::string::npos) << e.path();
    EXPECT_EQ(content.find(seed_bytes), std::string::npos) << e.path();
  }
  EXPECT_TRUE(t.exists("LEAGUE.LOG"));
  EXPECT_TRUE(t.exists("LEAGUE.OUT"));
}

TEST_F(SysopLeagueBoard, KeygenNeedsNoMoreOfTheSettingsThanWhereTheKeyGoes) {
  // Replaces the settings from SetUp, so no key path is left in them and the key goes to
  // LEAGUE.KEY. A settings file that does not exist is still refused.
  t.write_file("NOCTRA01.CFG", "LeagueName Not Yet Set Up\n");
  const SysopRun made = league({"keygen"});
  ASSERT_EQ(made.status, sysop::kDone) << made.err;
  EXPECT_TRUE(t.exists("LEAGUE.KEY"));
  EXPECT_EQ(league({"keygen", "--config", "NOCTRA09.CFG"}).status, sysop::kRefused);
}

TEST_F(SysopLeagueBoard, StatusNamesEachBoardsLastPacketItsCharactersAndWhatWasRefused) {
  write_league_key('a', t.dir / "KEY.PEM");
  arrives("b.nlp", kLeagueBoardB, 'b', sequence, "R\x82ne");
  arrives("c.nlp", kLeagueBoardC, 'b', sequence);  // claims C, signed by B
  arrives("x.nlp", {2, 250, 99, 0}, 'b', sequence);
  // One refused packet is enough for this status, though b.nlp is taken. x.nlp claims a board that
  // is not in the settings, so its refusal has to be listed apart from the boards.
  EXPECT_EQ(league({"receive"}).status, sysop::kPacketRefused);
  std::filesystem::create_directories(t.dir / "outbound");
  // The name is the address in hexadecimal, net 250 as 00fa and node 2 as 0002, and .bsy marks
  // that board's link as busy. send then leaves the packet waiting, which gives status a queued
  // entry to show.
  t.write_file("outbound/00fa0002.bsy", "binkd");
  ASSERT_EQ(league({"send"}).status, sysop::kDone);

  const SysopRun text = league({"status"});
  ASSERT_EQ(text.status, sysop::kDone) << text.err;
  // Times are cut off after the first two digits of the year, so the local time zone does not
  // matter. The handle's CP437 byte 82 has to come out as the UTF-8 bytes c3 a9.
  for (const std::string& part : std::vector<std::string>{
           "Sanguelle League, season 1\n", "this board: 2:250/1 Board A, last sent 20",
           "  public key " + league::public_key_text(league_public_key('a')) + "\n",
           "2:250/2 Board B\n  last packet taken: 20",
           ", sequence " + std::to_string(sequence) + ", 1 characters\n",
           "    R\xc3\xa9ne:  hunter  level  4,  1000 experience, fallen\n",
           "2:250/3\n  nothing taken yet\n  refused c.nlp.bad on 20",
           ": its signature is not that of 2:250/3",
           "from outside the league:\n  refused x.nlp.bad", "waiting for the mailer: nl"}) {
    EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;
  }

  const SysopRun json = league({"status", "--json"});
  ASSERT_EQ(json.status, sysop::kDone) << json.err;
  const Json status = parse_json(json.out);
  EXPECT_EQ(status["league"].text, "Sanguelle League");
  EXPECT_EQ(status["this_board"]["address"].text, "2:250/1");
  EXPECT_EQ(status["this_board"]["last_sequence"].text, std::to_string(t.clock.now()));
  const Json& boards = status["boards"];
  ASSERT_EQ(boards.items.size(), 2u);
  EXPECT_EQ(boards[0]["address"].text, "2:250/2");
  EXPECT_EQ(boards[0]["last_sequence"].text, std::to_string(sequence));
  EXPECT_EQ(boards[0]["characters"][0]["handle"].text, "R\xc3\xa9ne");
  EXPECT_TRUE(boards[0]["characters"][0]["fallen"].boolean);
  // c.nlp was signed by b, so nothing was taken from board C: its sequence is null, and the
  // refusal stands under the board the packet claimed.
  EXPECT_TRUE(boards[1]["last_sequence"].is_null());
  EXPECT_NE(boards[1]["refused"][0]["reason"].text.find("signature"), std::string::npos);
  EXPECT_EQ(status["refused_outside"][0]["claims"].text, "2:250/99");
  EXPECT_EQ(status["queued"][0]["to"].text, "2:250/2");
}

TEST_F(SysopLeagueBoard, ForgetLetsGoOfOneBoardSoThatItsNextPacketIsTakenAfresh) {
  // A sequence no board makes today, taken before the bound on sequences: the board
  // would be shut out for good.
  league::LeagueState locked;
  // 4294967295 is the largest 32-bit value, so no sequence can be newer than it.
  locked.boards.push_back({kLeagueBoardB, "Board B", 4294967295u, t.clock.now(), {}});
  const auto bytes = league::encode_league_file(locked);
  t.write_file("NOCTRA.LGE", std::string(bytes.begin(), bytes.end()));
  arrives("b.nlp", kLeagueBoardB, 'b', sequence);
  const SysopRun refused = league({"receive"});
  EXPECT_EQ(refused.status, sysop::kPacketRefused);
  EXPECT_NE(refused.out.find("not newer than 4294967295"), std::string::npos) << refused.out;

  const SysopRun forgot = league({"forget", "2:250/2"});
  ASSERT_EQ(forgot.status, sysop::kDone) << forgot.err;
  EXPECT_NE(t.read_file("LEAGUE.LOG")
                .find("forgot what was taken from 2:250/2 (Board B): 0 characters and its last "
                      "sequence, 4294967295"),
            std::string::npos);
  // With the old record gone there is no last sequence to beat, and 1766361001 is enough. The
  // count of one taken and none refused also shows that the refused b.nlp is not tried again.
  arrives("b2.nlp", kLeagueBoardB, 'b', sequence + 1);
  const SysopRun taken = league({"receive"});
  EXPECT_EQ(taken.status, sysop::kDone) << taken.err;
  EXPECT_NE(taken.out.find("1 taken, 0 refused"), std::string::npos) << taken.out;

  // A proper address with nothing to forget is kRefused. A board name instead of an address, no
  // address, or an option the subcommand does not take is kUsage.
  const SysopRun none = league({"forget", "2:250/3"});
  EXPECT_EQ(none.status, sysop::kRefused);
  EXPECT_NE(none.err.find("nothing was taken from 2:250/3"), std::string::npos) << none.err;
  EXPECT_EQ(league({"forget", "Board B"}).status, sysop::kUsage);
  EXPECT_EQ(league({"forget"}).status, sysop::kUsage);
  EXPECT_EQ(league({"send", "--json"}).status, sysop::kUsage);
  EXPECT_EQ(league({"status", "--out", "www"}).status, sysop::kUsage);
}

TEST_F(SysopLeagueBoard, TheExitStatusTellsCronWhenSomethingNeedsTheSysop) {
  write_league_key('a', t.dir / "KEY.PEM");
  configure("LeagueDailySend\n");
  arrives("forged.nlp", kLeagueBoardB, 'a', sequence);
  const SysopRun daily = league({"daily"});
  // The refusal sets the exit status but does not stop the run.
  EXPECT_EQ(daily.status, sysop::kPacketRefused);
  EXPECT_NE(daily.err.find("1 packet was refused: LEAGUE.LOG says why"), std::string::npos)
      << daily.err;
  // The rest of the day's work was done all the same.
  EXPECT_TRUE(t.exists("outbound/00fa0002.flo"));
  EXPECT_NE(daily.out.find("wrote LEAGUE.ANS"), std::string::npos) << daily.out;

  std::filesystem::remove_all(t.dir / "inbound");
  t.write_file("LEAGUE.ASC", "before");
  const SysopRun missing = league({"daily", "--out", (t.dir / "www").string()});
  EXPECT_EQ(missing.status, sysop::kFileError);
  EXPECT_NE(missing.err.find("no inbound directory " + (t.dir / "inbound").string()),
            std::string::npos)
      << missing.err;
  EXPECT_TRUE(t.exists("www/LEAGUE.ASC"));
  EXPECT_EQ(league({"receive"}).status, sysop::kFileError);
}

}  // namespace
