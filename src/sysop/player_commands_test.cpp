// list, show, the command line and its exit statuses.
#include <gtest/gtest.h>

#include "players/player_record.h"
#include "support/sysop_support.h"
#include "sysop/sysop.h"

namespace {

// Three players whose values put them in a different order under each sort key. Lucy has no hit
// points and so is fallen; Renfield carries the deleted mark.
std::vector<PlayerRecord> fixture() {
  PlayerRecord mina = make_player("Mina Harker", "Mina");
  mina.level = 3;
  mina.experience = 300;
  set_text(mina.last_played, "12-20-125");
  PlayerRecord lucy = make_player("Lucy Westenra", "Lucy", true);
  lucy.level = 2;
  lucy.experience = 700;
  lucy.hit_points = 0;
  set_text(lucy.last_played, "01-02-126");
  PlayerRecord renfield = make_player("R. M. Renfield\x82", "<b>Renfield</b>", true);
  renfield.level = 5;
  renfield.experience = 50;
  set_text(renfield.last_played, "12-21-125");
  // The mark is longer than the name it overwrites, so no letters of the old name are left behind
  // it.
  std::copy(kDeletedMark.begin(), kDeletedMark.end(), renfield.bbs_name);
  return {mina, lucy, renfield};
}

// The slots of the JSON list, in the order it gives them.
std::vector<int> slots_in(const std::string& json) {
  std::vector<int> slots;
  // The searched text, with its quotes, colon and space, is 8 characters, so at + 8 is the first
  // digit. The number ends at the comma, where stoi stops.
  for (std::size_t at = json.find("\"slot\": "); at != std::string::npos;
       at = json.find("\"slot\": ", at + 1)) {
    slots.push_back(std::stoi(json.substr(at + 8)));
  }
  return slots;
}

TEST(SysopList, EveryPlayerWithStateAndNode) {
  TestGame t;
  t.write_players(fixture());
  // Node 3 plays slot 1, which is Lucy, so her row shows both a state and a node.
  RunningNode node(t, 3, 1);
  const SysopRun r = sysop_run(t, {"list"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  // This pins the widths: the slot right-aligned in 4, the name in 20, the handle in 25, then path
  // and numbers. The 20 and 120 are what make_player puts on hand and in the bank.
  EXPECT_NE(r.out.find("   0  Mina Harker           Mina                       hunter     3     300"
                       "          20         120  2025-12-20"),
            std::string::npos)
      << r.out;
  // "fallen" is padded to 7 and followed by a gap of two, hence three spaces before the node.
  EXPECT_NE(r.out.find("vampire    2     700          20         120  2026-01-02  fallen   "
                       "online on node 3"),
            std::string::npos)
      << r.out;
  // The word in small letters can only be the state, since the mark in the name is in capitals.
  EXPECT_NE(r.out.find("deleted"), std::string::npos);
  // A stamp that is no date is shown as it is stored.
  std::vector<PlayerRecord> players = fixture();
  set_text(players[0].last_played, "12-2x-125");
  t.write_players(players);
  // The newline right after the stamp shows that the padding of the empty columns was trimmed.
  EXPECT_NE(sysop_run(t, {"list"}).out.find("120  12-2x-125\n"), std::string::npos);
}

TEST(SysopList, SortsAndSpeaksJson) {
  TestGame t;
  t.write_players(fixture());
  struct Case {
    const char* sort;
    std::vector<int> slots;
  };
  // Worked from the fixture: experience 700, 300, 50 gives slots 1, 0, 2, and level 5, 3, 2 gives
  // 2, 0, 1. With no key the slots stay in file order.
  const Case cases[] = {
      {nullptr, {0, 1, 2}},
      {"experience", {1, 0, 2}},
      {"level", {2, 0, 1}},
      {"last-played", {1, 2, 0}},  // 2026 before the days of 2025
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort ? c.sort : "file order");
    std::vector<std::string> args = {"list", "--json"};
    if (c.sort) args.insert(args.end(), {"--sort", c.sort});
    const SysopRun r = sysop_run(t, args);
    ASSERT_EQ(r.status, sysop::kDone) << r.err;
    EXPECT_EQ(slots_in(r.out), c.slots);
  }
  const std::string json = sysop_run(t, {"list", "--json"}).out;
  // Text is escaped as JSON wants it, CP437 as UTF-8.
  EXPECT_NE(json.find("\"handle\": \"<b>Renfield</b>\""), std::string::npos) << json;
  // JSON carries the mark whole, while the text list cuts a name at 20 columns.
  EXPECT_NE(json.find("\"bbs_name\": \"~~~~~~~DELETED~~~~~~~\""), std::string::npos);
  // No node is running in this test, so the node is null; hit points are left, so deleted does not
  // bring fallen with it.
  EXPECT_NE(json.find("\"deleted\": true, \"fallen\": false, \"online_node\": null"),
            std::string::npos);
  EXPECT_NE(json.find("\"level\": 2, \"experience\": 700, \"on_hand\": 20, \"bank\": 120"),
            std::string::npos);
  // The stored stamp, and beside it the date it means.
  EXPECT_NE(json.find("\"last_played\": \"01-02-126\", \"last_played_iso\": \"2026-01-02\""),
            std::string::npos)
      << json;
  // A key that is not one of the three is a usage error, not a list left unsorted.
  EXPECT_EQ(sysop_run(t, {"list", "--sort", "money"}).status, sysop::kUsage);
}

TEST(SysopShow, EveryFieldByName) {
  TestGame t;
  t.clock.set_now(1766404800);  // 22 December 2025: a birth year 10 is 2010, 26 is 1926
  std::vector<PlayerRecord> players = fixture();
  // Escape followed by [2J clears a terminal's screen, and 0x82 is é in CP437. The name thus tests
  // both a control byte and a byte outside ASCII.
  set_text(players[0].bbs_name, "Mina \x1b[2J\x82");
  set_text(players[0].birth_date, "05-12-10");
  set_text(players[1].birth_date, "01-01-26");
  set_text(players[2].birth_date, "May 1970");
  t.write_players(players);
  // The name is typed in small letters and still finds slot 0, whose handle is Mina.
  const SysopRun r = sysop_run(t, {"show", "mina"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  for (const char* line : {"slot 0, not in the game\n", "handle = Mina\n", "sex = M\n",
                           "last_played = 2025-12-20 (12-20-125 as stored)\n",
                           "birth_date = 2010-05-12 (05-12-10 as stored)\n", "level = 3\n",
                           "ingenuity = 5\n", "bank = 120\n", "on_hand = 20\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
  // A control byte in a stored name is shown as its glyph, never sent to the terminal.
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  // In CP437 byte 0x1b has the glyph of a left arrow, and the expected bytes are that arrow and é
  // in UTF-8. The [2J is left as harmless text.
  EXPECT_NE(r.out.find("bbs_name = Mina \xe2\x86\x90[2J\xc3\xa9\n"), std::string::npos) << r.out;
  const SysopRun json = sysop_run(t, {"show", "0", "--json"});
  EXPECT_NE(json.out.find("\"bbs_name\": \"Mina \\u001b[2J\xc3\xa9\", \"handle\": \"Mina\""),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"last_played\": \"12-20-125\", \"last_played_iso\": \"2025-12-20\""),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"birth_date\": \"05-12-10\", \"birth_date_iso\": \"2010-05-12\""),
            std::string::npos);
  // Year 26 would lie ahead of the clock's 2025, so it is read as 1926.
  EXPECT_NE(sysop_run(t, {"show", "1"}).out.find("birth_date = 1926-01-01 (01-01-26 as stored)\n"),
            std::string::npos);
  // A birth date the BBS passed in another form is shown as it came.
  EXPECT_NE(sysop_run(t, {"show", "2"}).out.find("birth_date = May 1970\n"), std::string::npos);
  // The key stays in the output even though the text is no date.
  EXPECT_NE(sysop_run(t, {"show", "2", "--json"}).out.find("\"birth_date_iso\": null"),
            std::string::npos);
}

// No player file is written here, so the usage cases also show that the arguments are checked
// before the file is read. Only the last two cases get as far as missing it.
TEST(SysopCommandLine, ExitStatusesAScriptCanTest) {
  TestGame t;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{}, sysop::kUsage, "usage: noctra-sysop"},
      {{"frobnicate"}, sysop::kUsage, "no command \"frobnicate\""},
      {{"list", "--colour"}, sysop::kUsage, "unknown option --colour"},
      {{"delete", "Mina", "--json"}, sysop::kUsage, "delete does not take --json"},
      {{"show"}, sysop::kUsage, "usage: noctra-sysop show NAME|SLOT"},
      {{"show", ""}, sysop::kUsage, "an empty argument names nothing; usage: noctra-sysop show"},
      {{"delete", ""}, sysop::kUsage, "usage: noctra-sysop delete NAME|SLOT"},
      {{"edit", "Mina", ""}, sysop::kUsage, "an empty argument names nothing"},
      {{"edit", "Mina"}, sysop::kUsage, "usage: noctra-sysop edit"},
      {{"list", "--sort"}, sysop::kUsage, "--sort needs a value"},
      {{"list"}, sysop::kFileError, "there is no NOCTRA.PLR"},
      {{"show", "Mina"}, sysop::kFileError, "there is no NOCTRA.PLR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "nothing" : c.args[0]);
    const SysopRun r = sysop_run(t, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  std::ostringstream out;
  std::ostringstream err;
  // Called directly to name a game directory of its own, one that does not exist. That is a file
  // error, the same status as a missing player file.
  EXPECT_EQ(sysop::run({"--dir", (t.dir / "nowhere").string(), "list"}, t.clock, out, err),
            sysop::kFileError);
  EXPECT_NE(err.str().find("no game directory"), std::string::npos);
}

TEST(SysopCommandLine, HelpListsEveryCommand) {
  TestGame t;
  const SysopRun r = sysop_run(t, {"--help"});
  EXPECT_EQ(r.status, sysop::kDone);
  for (const char* command : {"list", "show", "edit", "fields", "delete", "reset", "nodes",
                              "clear-stale", "maintenance", "bulletin"}) {
    // The newline and two spaces tie the match to the start of an indented line, so a command
    // merely mentioned in other text does not pass.
    EXPECT_NE(r.out.find(std::string("\n  ") + command), std::string::npos) << command;
  }
  EXPECT_NE(r.out.find("\nExit status:\n"), std::string::npos);
  const SysopRun fields = sysop_run(t, {"fields"});
  // The newline straight after 13 shows that a field with no further note gets no "; " after its
  // range.
  EXPECT_NE(fields.out.find("level: 1 to 13\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("handle: text, 1 to 25 characters"), std::string::npos);
}

}  // namespace
