/*
 * Checks both halves of the list of other doors: reading entries out of text, and the menu that
 * runs them. The reading tests parse strings in memory and compare names and command lines. The
 * menu tests build a game with one stored player, queue the keys, run the visit to its end and
 * then look at the screen text, the player record and what small shell scripts leave behind. The
 * keys must lead the visit to its exit, since the menu keeps asking until a choice counts as 0 or
 * the list cannot be opened.
 */
#include "town/other_places.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/test_game.h"

namespace {

// Node 1 unless a test asks for another, so these commands end in " -N1".
std::vector<OtherPlace> places_of(const std::string& file, bool vampire, int node = 1) {
  std::istringstream list(file);
  return read_other_places(list, vampire, node);
}

std::vector<std::string> names_of(const std::vector<OtherPlace>& places) {
  std::vector<std::string> names;
  for (const OtherPlace& p : places) names.push_back(p.name);
  return names;
}

// One door per class, with comment lines before, between and after the entries: a hunter is
// offered classes 0 and 2, a vampire classes 1 and 2.
constexpr const char* kThreeDoors =
    "; the sysop's doors\n;\n0\nLodge\nlodge.sh\n; between\n1\nCrypt\ncrypt.sh\n"
    ";again\n;\n2\nTavern\ntavern.sh\n; after\n";

TEST(ReadOtherPlaces, EachPathSeesItsOwnDoorsAndTheSharedOnes) {
  struct Case {
    std::string file;
    bool vampire;
    std::vector<std::string> names;
  };
  std::string crlf;
  // Each line feed becomes CR LF, so that both forms of the same list can be held to the same
  // names.
  for (const char* c = kThreeDoors; *c != '\0'; ++c)
    crlf += *c == '\n' ? "\r\n" : std::string(1, *c);
  const Case cases[] = {
      {kThreeDoors, false, {"Lodge\n", "Tavern\n"}},
      {kThreeDoors, true, {"Crypt\n", "Tavern\n"}},
      {crlf, false, {"Lodge\n", "Tavern\n"}},
      {crlf, true, {"Crypt\n", "Tavern\n"}},
      // A class line without a number is a hunters' entry; other numbers are nobody's.
      {"\nBlank\nb.sh\nsoon\nWord\nw.sh\n3\nNobody\nn.sh\n-1\nNoone\nx.sh\n",
       false,
       {"Blank\n", "Word\n"}},
      {" 1 vampires only\nCrypt\nc.sh\n", true, {"Crypt\n"}},
      // Only class lines are comments: a ';' inside an entry is its name or command.
      {"2\n;Semicolon Inn\n;inn.sh\n", false, {";Semicolon Inn\n"}},
      // The last name keeps no line end it never had; an entry cut short is not offered.
      {"2\nEnd\nend.sh", false, {"End\n"}},
      {"2\nA\na.sh\n2\nHalf\n", false, {"A\n"}},
      {"", false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names_of(places_of(c.file, c.vampire)), c.names) << c.file;
}

TEST(ReadOtherPlaces, CommandsGetTheNodeAndAreNeverCutShort) {
  const std::string long_command = "/opt/doors/" + std::string(300, 'x') + ".sh --flag";
  // The first entry ends in CR LF amid plain line feeds: the carriage return must go, or it would
  // stand between the command and its " -N3".
  const auto places = places_of("2\nA\nLODGE.BAT\r\n2\nB\n" + long_command + "\n", false, 3);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].command, "LODGE.BAT -N3");
  EXPECT_EQ(places[1].command, long_command + " -N3");
}

TEST(ReadOtherPlaces, AtMostNineteenAreOffered) {
  std::string file;
  // The reader stops once it holds 19 entries, so doors 20 to 25 are never read.
  for (int i = 1; i <= 25; ++i)
    file += "0\nDoor " + std::to_string(i) + "\nd" + std::to_string(i) + "\n";
  const auto places = places_of(file, false);
  ASSERT_EQ(places.size(), 19u);
  EXPECT_EQ(places.back().name, "Door 19\n");
  EXPECT_EQ(places.back().command, "d19 -N1");
}

// The caller at the list, with doors that note how they were run.
struct Visit : TestGame {
  // File and memory start out equal, with 5 moves, so a move that was spent or saved shows up as a
  // difference.
  Visit() {
    PlayerRecord p = make_player("Ann Caller", "Nightshade");
    p.moves = 5;
    write_players({p});
    game.current = p;
    game.current_slot = 0;
  }
  void door_script(const std::string& name, const std::string& body) const {
    write_file(name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path(name), std::filesystem::perms::owner_all);
  }
  std::string play(const std::string& keys) {
    types(keys);
    visit_other_places(game);
    return text();
  }
};

constexpr const char* kHeader =
    "Other Places To Visit\n\r=====================\n\r\n\r"
    " 0) Stop looking around for other places to visit\n\r";

TEST(VisitOtherPlaces, ShowsTheListAndLeavesOnZeroOrNothing) {
  struct Case {
    const char* keys;
    const char* echo;
  };
  // Three ways to a choice of 0: typed, left empty, and "x00", where the x is not echoed and "00"
  // still converts to 0.
  for (const Case& c : {Case{"0\r", "0"}, Case{"\r", ""}, Case{"x00\r", "00"}}) {
    Visit t;
    t.write_file("3RDPARTY.DAT", kThreeDoors);
    EXPECT_EQ(t.play(c.keys), std::string("\x0c") + kHeader + " 1) Lodge\n\r 2) Tavern\n\r" +
                                  "\n\rWhere do you want to go? " + c.echo + "\r\n")
        << c.keys;
    EXPECT_EQ(t.record(0).moves, 5);
  }
}

TEST(VisitOtherPlaces, MissingListLeavesAtOnce) {
  Visit t;
  // The heading is printed before the list is opened, so it appears even here, but no question
  // follows and no keys are needed.
  EXPECT_EQ(t.play(""), std::string("\x0c") + kHeader);
}

TEST(VisitOtherPlaces, NumberPastTheListShowsItAgain) {
  Visit t;
  t.write_file("3RDPARTY.DAT", kThreeDoors);
  // A hunter has two doors here, so 3 is the first number past the list. Each miss draws the page
  // again: 1 + 2 = 3 headings.
  const std::string text = t.play("3\r9999\r0\r");
  EXPECT_EQ(count_of(text, kHeader), 3);
  EXPECT_EQ(t.record(0).moves, 5);
}

TEST(VisitOtherPlaces, NoMovesLeftRunsNothing) {
  Visit t;
  t.game.current.moves = 0;
  t.door_script("tired.sh", "touch ran.txt\n");
  t.write_file("3RDPARTY.DAT", "2\nTavern\ntired.sh\n");
  // The space after each 1 answers the pause that follows the refusal.
  const std::string text = t.play("1\r 1\r 0\r");
  EXPECT_EQ(count_of(text, "Yawn, you are exhausted for today.\n\r[ More... ]\n\r"), 2);
  EXPECT_EQ(count_of(text, kHeader), 3);
  EXPECT_FALSE(t.exists("ran.txt"));
  EXPECT_EQ(t.game.current.moves, 0);
}

// The door is run on node 3 with the caller's line as its input and output, after the
// move is saved, and whatever changed the record meanwhile is what the game has after.
TEST(VisitOtherPlaces, RunsTheDoorOnTheCallersLineAndReadsTheRecordAgain) {
  Visit t;
  CallerSocket caller(t);
  t.game.node_number = 3;
  PlayerRecord changed = t.record(0);
  changed.moves = 4;
  changed.bank = 9999;  // another node paid in while the caller was away
  // The changed record is written as the player file and renamed out of the way, then the file is
  // written afresh with the current player. The script later copies the changed one over it.
  t.write_players({changed});
  std::rename(t.path("NOCTRA.PLR").c_str(), t.path("changed.plr").c_str());
  t.write_players({t.game.current});
  t.door_script("LODGE.BAT",
                "echo \"$(basename \"$0\") $*\" > args.txt\n"
                "read keys; echo \"$keys\" > stdin.txt\n"
                "cp NOCTRA.PLR during.plr; cp changed.plr NOCTRA.PLR\n"
                "echo 'Welcome to the Lodge'\n");
  t.write_file("3RDPARTY.DAT", "0\nThe Hunters' Lodge\nLODGE.BAT\n");
  caller.types("typed in the lodge\n");
  // No pause follows a door, so the 0 comes straight after the 1.
  const std::string text = t.play("1\r0\r");
  EXPECT_EQ(t.read_file("args.txt"), "LODGE.BAT -N3\n");
  EXPECT_EQ(t.read_file("stdin.txt"), "typed in the lodge\n");
  EXPECT_EQ(caller.received(), "Welcome to the Lodge\n");
  const std::string during = t.read_file("during.plr");
  ASSERT_EQ(during.size(), kPlayerRecordSize);
  EXPECT_EQ(decode_player(reinterpret_cast<const unsigned char*>(during.data())).moves, 4)
      << "the move is saved before the door starts";
  // 9999 stands only in the record the script copied in, so this fails if the game goes on with
  // the copy it had before.
  EXPECT_EQ(t.game.current.bank, 9999);
  EXPECT_EQ(t.game.current.moves, 4);
  EXPECT_EQ(count_of(text, " 1) The Hunters' Lodge\n\r"), 2);
}

}  // namespace
