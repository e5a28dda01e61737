// maintenance and bulletin through the tool.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "league/league_tool.h"
#include "output/screen_helpers.h"
#include "support/league_support.h"
#include "support/sysop_support.h"
#include "sysop/sysop.h"

namespace {

// The stamp lies the given number of whole days plus one hour before now: 14 days gives 14 * 86400
// + 3600 seconds. The spare hour keeps every stamp in the past, and with 0 days it still falls on
// the same day because now is noon.
PlayerRecord away(const char* name, int days, std::time_t now) {
  PlayerRecord r = make_player(name, name);
  set_text(r.last_played, stamp_of(now - static_cast<std::time_t>(days) * 86400 - 3600));
  return r;
}

// The name of the day's first dated copy of the player file.
std::string copy_name(std::time_t now) {
  // The date is the local one, so the name agrees with stamps and clocks read in the same time
  // zone. For a four-digit year the name has 21 characters, well within the 32 of the buffer.
  std::tm date{};
  localtime_r(&now, &date);
  char name[32];
  std::strftime(name, sizeof name, "NOCTRA-%Y-%m-%d.PLR", &date);
  return name;
}

// Today at noon: "Today" played an hour before the clock's now is today at any hour the
// tests run.
std::time_t noon_today() {
  const std::time_t now = std::time(nullptr);
  std::tm date{};
  localtime_r(&now, &date);
  date.tm_hour = 12;
  date.tm_min = date.tm_sec = 0;
  // With -1 mktime works out for itself whether summer time holds at noon. The flag left by
  // localtime_r belongs to the present moment, and on a day when the clocks change it could put
  // the result an hour off.
  date.tm_isdst = -1;
  return std::mktime(&date);
}

// Each test starts from four records that differ only in what maintenance judges: a fresh one, a
// fresh but deleted one, and two that were away for 14 and 40 days. Tests that run maintenance
// more than once call SetUp again by hand, since each run takes records out of the file;
// configuration files written in between are not touched by SetUp.
class SysopMaintenance : public ::testing::Test {
 protected:
  void SetUp() override {
    now = noon_today();
    t.clock.set_now(now);
    // Gone was played an hour ago, so the mark in bbs_name is the only reason for it to be
    // removed. The handle is left readable, and handles() would show the record if it stayed.
    PlayerRecord gone = away("Gone", 0, now);
    std::copy(kDeletedMark.begin(), kDeletedMark.end(), gone.bbs_name);
    t.write_players(
        {away("Today", 0, now), gone, away("Fortnight", 14, now), away("Month", 40, now)});
  }
  // The handles come back in file order, so comparing the list also checks that the records left
  // behind keep their order.
  std::vector<std::string> handles() {
    std::vector<std::string> names;
    for (const PlayerRecord& r : t.players()) names.emplace_back(text_of(r.handle));
    return names;
  }
  TestGame t;
  std::time_t now = 0;
};

// With 30 days in force, Gone goes for its mark and Month for its 40 days, while Fortnight stays
// with 14. That gives the 2 removed and 2 left of the message.
TEST_F(SysopMaintenance, RemovesDeletedAndInactivePlayers) {
  const SysopRun r = sysop_run(t, {"maintenance"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_EQ(handles(), (std::vector<std::string>{"Today", "Fortnight"}));
  EXPECT_EQ(r.out,
            "maintenance done: 4 records, 2 removed (deleted or away more than 30 days), 2 left\n");
  EXPECT_FALSE(t.exists("NOCTRA.PLX"));
}

TEST_F(SysopMaintenance, TakesTheDaysFromTheOptionOrTheNodeConfiguration) {
  // At 7 days both Fortnight and Month are over the limit. The mixed-case keyword and the remark
  // after the value must not keep the 7 from being read.
  t.write_file("NOCTRA01.CFG", "InactiveExpire 7 ; a week\r\n");
  ASSERT_EQ(sysop_run(t, {"maintenance"}).status, sysop::kDone);
  EXPECT_EQ(handles(), (std::vector<std::string>{"Today"}));
  SetUp();
  t.write_file("NOCTRA02.CFG", "INACTIVEEXPIRE 60\r\n");
  // NOCTRA01.CFG with its 7 days still exists here, so Month surviving its 40 days shows that the
  // 60 of the named file was used instead.
  ASSERT_EQ(sysop_run(t, {"maintenance", "--config", "NOCTRA02.CFG"}).status, sysop::kDone);
  EXPECT_EQ(handles(), (std::vector<std::string>{"Today", "Fortnight", "Month"}));
  SetUp();
  ASSERT_EQ(sysop_run(t, {"maintenance", "--expire", "0"}).status, sysop::kDone);
  // A limit of 0 removes whoever was away for more than 0 days; Today was played on the same day
  // and stays.
  EXPECT_EQ(handles(), (std::vector<std::string>{"Today"}));
  EXPECT_EQ(sysop_run(t, {"maintenance", "--expire", "-1"}).status, sysop::kUsage);
  EXPECT_EQ(sysop_run(t, {"maintenance", "--config", "NOCTRA09.CFG"}).status, sysop::kFileError);
}

// A value that is no count is read as the door reads it, and said as the door says it.
TEST_F(SysopMaintenance, ReadsABadExpiryAsTheDoorDoesAndSaysWhere) {
  t.write_file("NOCTRA01.CFG", "; the board's node 1\r\nINACTIVEEXPIRE x\r\n");
  const SysopRun r = sysop_run(t, {"maintenance"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  // Had the bad value been passed over in favour of 30 days, Fortnight would still be here.
  EXPECT_EQ(handles(), (std::vector<std::string>{"Today"})) << "0 days, as the door reads x";
  const std::string line =
      "config: NOCTRA01.CFG line 2: INACTIVEEXPIRE \"x\" is not a number from 0 to 32767; read "
      "as 0";
  EXPECT_NE(r.err.find("noctra-sysop: " + line + "\n"), std::string::npos) << r.err;
  EXPECT_NE(t.read_file("DOOR.LOG").find(line), std::string::npos) << t.read_file("DOOR.LOG");
}

TEST_F(SysopMaintenance, MovesNothingWhileAPlayerIsInTheGame) {
  const std::string before = t.read_file("NOCTRA.PLR");
  // The object is named so that it lives to the end of the test and the node counts as running
  // throughout the maintenance.
  RunningNode node(t, 2, 2);
  const SysopRun r = sysop_run(t, {"maintenance"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_EQ(t.players().size(), 4u);
  // Records count from 0, so Fortnight is number 2, behind Today and Gone. Closing the gap left by
  // Gone would move it to number 1, under the feet of the node that is playing it.
  EXPECT_EQ(text_of(t.record(2).handle), "Fortnight") << "the playing slot still holds its player";
  EXPECT_NE(r.out.find("players are in the game: no record was moved"), std::string::npos);
}

TEST_F(SysopMaintenance, SaysWhatWentIntoTheBadFileAndTheDatedCopy) {
  PlayerRecord spoiled = away("Spoiled", 0, now);
  set_text(spoiled.last_played, "no date");
  t.write_players({away("Today", 0, now), spoiled, away("Month", 40, now)});
  // The four bytes are added after the whole records, where they are too short to be a record.
  // They are reported as bytes, while Spoiled counts both as an unreadable record and, with Month,
  // among the 2 removed.
  t.write_file("NOCTRA.PLR", t.read_file("NOCTRA.PLR") + "torn");
  const SysopRun r = sysop_run(t, {"maintenance"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_EQ(handles(), (std::vector<std::string>{"Today"}));
  EXPECT_EQ(r.out,
            "maintenance done: 3 records, 2 removed (deleted or away more than 30 days, or "
            "unreadable), 1 left\n"
            "what could not be read (1 records, 4 bytes of a partial record) is kept in "
            "NOCTRA.BAD\n"
            "the file as it was is kept as " +
                copy_name(now) + "\n");
  EXPECT_TRUE(t.exists("NOCTRA.BAD"));
  EXPECT_TRUE(t.exists(copy_name(now)));
}

// Nothing could be done: the tool says why and ends with the file error's status, so
// a nightly script learns of it.
TEST_F(SysopMaintenance, AMaintenanceThatCouldNotBeDoneExitsWithTheFileError) {
  PlayerRecord spoiled = away("Spoiled", 0, now);
  set_text(spoiled.last_played, "no date");
  t.write_players({away("Today", 0, now), spoiled});
  const std::string before = t.read_file("NOCTRA.PLR");
  // A directory under that name makes opening it for writing fail whatever rights the test runs
  // with, which a file without write permission would not do for root.
  std::filesystem::create_directory(t.path("NOCTRA.BAD"));  // cannot be written to
  const SysopRun r = sysop_run(t, {"maintenance"});
  EXPECT_EQ(r.status, sysop::kFileError);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "noctra-sysop: the maintenance could not be done: open NOCTRA.BAD: Is a directory "
            "(what could not be read is kept nowhere else); NOCTRA.PLR is left as it was\n");
  EXPECT_EQ(t.read_file("NOCTRA.PLR"), before);
}

TEST(SysopBulletin, WritesTheThreeFiles) {
  TestGame t;
  PlayerRecord lucy = make_player("Lucy Westenra", "Lucy & <i>Co</i>", true);
  // Lucy stands second in the file, so with --top 1 she is listed for her experience and not for
  // her place.
  lucy.experience = 700;
  t.write_players({make_player("Mina Harker", "Mina"), lucy});
  // A web directory named for the first time is made, as a cron line on a fresh machine
  // needs.
  const SysopRun r = sysop_run(t, {"bulletin", "--out", (t.dir / "www").string(), "--top", "1"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  const std::string html = t.read_file("www/SCORES.HTML");
  EXPECT_NE(html.find("<td>Lucy &amp; &lt;i&gt;Co&lt;/i&gt;</td>"), std::string::npos);
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_EQ(html.find("Mina"), std::string::npos) << "only the top one";
  // Only the HTML file escapes the handle; the plain text file carries it unchanged.
  EXPECT_NE(t.read_file("www/SCORES.ASC").find("Lucy & <i>Co</i>"), std::string::npos);
  EXPECT_NE(t.read_file("www/SCORES.ANS").find("\x1b["), std::string::npos);
  EXPECT_EQ(sysop_run(t, {"bulletin", "--top", "0"}).status, sysop::kUsage);
  EXPECT_EQ(sysop_run(t, {"bulletin", "--top", "101"}).status, sysop::kUsage);
  // Here two levels are missing, where www above lacked only the last. That is refused, and the
  // upper directory must not be left behind half made.
  const SysopRun far = sysop_run(t, {"bulletin", "--out", (t.dir / "none/www").string()});
  EXPECT_EQ(far.status, sysop::kFileError);
  EXPECT_NE(far.err.find("no directory " + (t.dir / "none/www").string()), std::string::npos)
      << far.err;
  EXPECT_FALSE(t.exists("none"));
  // The directory is named as it is, never as "." (the tool run in the game directory).
  const SysopRun here = sysop_run(
      t, {"--dir", (t.dir / ".").string(), "bulletin", "--out", (t.dir / "www/..").string()});
  EXPECT_EQ(here.out, "wrote SCORES.ANS, SCORES.ASC and SCORES.HTML in " + t.dir.string() + "\n");
}

}  // namespace

TEST(SysopLeague, RunsTheLeaguesCommandsOnTheGameDirectory) {
  TestGame t;
  t.write_players({make_player("Real Name", "Van Helsing")});
  // The configuration, key and inbound directory must be in place before the first league command,
  // and the later bulletin runs rely on the same set-up.
  t.write_file("NOCTRA01.CFG", league_config_lines('a', t.dir / "outbound", t.dir / "inbound"));
  write_league_key('a', t.dir / "KEY.PEM");
  std::filesystem::create_directories(t.dir / "inbound");

  const SysopRun sent = sysop_run(t, {"league", "send"});
  EXPECT_EQ(sent.status, sysop::kDone) << sent.err;
  EXPECT_TRUE(t.exists("outbound/00fa0002.flo"));
  const SysopRun table = sysop_run(t, {"league", "bulletin", "--top", "5"});
  EXPECT_EQ(table.status, sysop::kDone) << table.err;
  EXPECT_NE(t.read_file("LEAGUE.ASC").find("1 Van Helsing               Board A"),
            std::string::npos);
  EXPECT_NE(t.read_file("LEAGUE.LOG").find("league: sent 1 characters"), std::string::npos);

  // On a board in a league the plain bulletin command shows the league's standings too.
  const SysopRun scores = sysop_run(t, {"bulletin"});
  EXPECT_EQ(scores.status, sysop::kDone) << scores.err;
  EXPECT_NE(scores.out.find("with the league's standings"), std::string::npos) << scores.out;
  const SysopRun here = sysop_run(t, {"--dir", (t.dir / ".").string(), "bulletin"});
  EXPECT_EQ(here.out, std::string(league::kWroteLeagueBulletins) + t.dir.string() + "\n");
  EXPECT_NE(t.read_file("SCORES.HTML").find("Van Helsing<span class=\"board\">Board A"),
            std::string::npos);
  // Wrong league settings: nothing is written, and the tool says why.
  t.write_file("SCORES.HTML", "before");
  t.write_file("NOCTRA01.CFG", "LeagueName x\n");
  const SysopRun wrong = sysop_run(t, {"bulletin"});
  EXPECT_EQ(wrong.status, sysop::kRefused);
  EXPECT_NE(wrong.err.find("LEAGUEADDRESS is not set"), std::string::npos) << wrong.err;
  EXPECT_EQ(t.read_file("SCORES.HTML"), "before");

  EXPECT_EQ(sysop_run(t, {"league", "post"}).status, sysop::kUsage);
  // A missing configuration is a refusal for the league commands, while maintenance reports it as
  // a file error.
  EXPECT_EQ(sysop_run(t, {"league", "receive", "--config", "NOCTRA09.CFG"}).status,
            sysop::kRefused);
}
