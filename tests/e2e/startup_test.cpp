// The door from start to the way back to the BBS, run as a sysop or a BBS runs it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "players/player_record.h"

namespace {

using e2e::DoorProcess;
using e2e::DoorSys;
using e2e::GameDir;
using e2e::RunOptions;
using e2e::StdioDoor;

// Runs the real program in a fresh game directory per test and judges it by its output, its exit
// status and the files it leaves. DoorProcess tests look mostly at a screen with rows and colours,
// StdioDoor tests at the raw bytes a caller receives. A test writes the configuration or drop file
// first, starts the door, and waits for a prompt before it types the answer. Many then follow the
// node's presence file, which is there while a copy runs, goes at an orderly end and stays behind
// after a kill. Files that the door removes on leaving are checked only after wait_exit.
constexpr const char* kGuide = "THE NIGHT GUIDE\r\nStay out of the rain.\r\n";

RunOptions node(int n) {
  return e2e::with_args({"-N" + std::to_string(n)});
}

// Start-up in local mode up to the title menu's prompt.
void reach_title_menu(DoorProcess& door) {
  // A failed ASSERT leaves only this function, and the calling test goes on from there.
  ASSERT_TRUE(door.wait_for_output("Local mode detected... defaulting to ANSI"));
  ASSERT_TRUE(door.wait_for_output("More..."));  // after the intro
  door.type(" ");
  // The node is fixed in this text, so only tests that run on node 1 can use this helper.
  ASSERT_TRUE(door.wait_for_output(" Running on Node 1"));
  ASSERT_TRUE(door.wait_for_output("What do you want to do"));
}

TEST(Startup, LocalModeThroughTheGuideAndBackToTheBbs) {
  GameDir dir;
  dir.write_local_config(1);
  dir.write("ONLINE.DOC", kGuide);
  DoorProcess door(dir, node(1));
  reach_title_menu(door);
  EXPECT_TRUE(door.wait_for("NOCTRA: Sanguelle 1.6"));
  EXPECT_TRUE(door.wait_for("(E)nter the game"));
  EXPECT_TRUE(dir.exists("NODE0001.DAT"));
  // Nobody has entered the game yet, so the file claims the node but names no player.
  EXPECT_EQ(dir.read("NODE0001.DAT"), "");

  // Small letters here and capitals in the stdio tests: the menus take both.
  door.type("d");
  ASSERT_TRUE(door.wait_for_output("Stay out of the rain."));
  ASSERT_TRUE(door.wait_for_output("More..."));
  EXPECT_TRUE(door.wait_for("THE NIGHT GUIDE"));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("What do you want to do"));
  door.type("q");
  ASSERT_TRUE(door.wait_for_output("Are you sure you want to QUIT? (Y/N)"));
  door.type("y");
  ASSERT_TRUE(door.wait_for("Press Any Key to Return to The Rainy City..."));
  EXPECT_TRUE(door.running());  // it waits for the key
  door.type(" ");
  // The exit has to come before the next check, as the door gives up its node file on the way out.
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

TEST(Startup, TitleMenuColoursOnTheConsole) {
  GameDir dir;
  dir.write_local_config(1);
  DoorProcess door(dir, node(1));
  reach_title_menu(door);
  // The prompt's "?" comes in its own colour, after the words: wait for it too.
  ASSERT_TRUE(door.wait_for_output("?"));
  // The menu's row depends on what was printed above it, so it is searched for. When it is not
  // found, r ends at rows() and the ASSERT stops the test before a cell is read.
  int r = 0;
  while (r < door.screen().rows() && door.row(r) != "(E)nter the game") ++r;
  ASSERT_LT(r, door.screen().rows()) << door.screen_text();
  // The attribute is the colour number plus 8 for bright: blue 1 becomes 9 here, and magenta 5
  // becomes 13 in the prompt below.
  EXPECT_EQ(door.cell_colour(r, 0).pc_attribute(), 1);  // ( in blue
  EXPECT_EQ(door.cell_colour(r, 1).pc_attribute(), 9);  // E in bright blue
  EXPECT_EQ(door.cell_colour(r, 2).pc_attribute(), 1);
  EXPECT_EQ(door.cell_colour(r, 3).pc_attribute(), 9);
  EXPECT_EQ(door.row(r + 3), "(Q)uit back to the BBS");
  // Compares only the start of the row. Four menu lines and an empty one put the prompt at r + 5.
  EXPECT_EQ(door.row(r + 5).rfind("What do you want to do?", 0), 0u);
  EXPECT_EQ(door.cell_colour(r + 5, 0).pc_attribute(), 13);
  // "What do you want to do" fills columns 0 to 21, so column 22 is the question mark, in dark
  // magenta.
  EXPECT_EQ(door.cell_colour(r + 5, 22).pc_attribute(), 5);
}

TEST(Startup, SecondCopyOnTheSameNodeStopsAtTheConflictScreen) {
  GameDir dir;
  dir.write_local_config(1);
  DoorProcess first(dir, node(1));
  // The first copy must have claimed the node before the second starts, or either of them could
  // meet the conflict.
  reach_title_menu(first);

  DoorProcess second(dir, node(1));
  ASSERT_TRUE(second.wait_for("ERROR: There is a node numbering conflict!"));
  EXPECT_TRUE(second.wait_for("Please alert the SysOp!"));
  EXPECT_TRUE(second.wait_for("Press Any Key to Return to The Rainy City..."));
  second.type("x");
  EXPECT_EQ(second.wait_exit(), 0);
  // The second copy has ended by now and must not have removed a file that belongs to the first.
  EXPECT_TRUE(dir.exists("NODE0001.DAT"));
  EXPECT_TRUE(first.running());
  EXPECT_NE(
      dir.read("DOOR.LOG").find("node numbering conflict: NODE0001.DAT is held by a running copy"),
      std::string::npos)
      << dir.read("DOOR.LOG");

  // Three answers typed ahead: q to quit, y to confirm, and the space for the closing "Press Any
  // Key".
  first.type("qy ");
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

TEST(Startup, NodeOfAKilledCopyIsTakenOverAndLogged) {
  GameDir dir;
  dir.write_local_config(1);
  DoorProcess killed(dir, node(1));
  reach_title_menu(killed);
  // SIGKILL cannot be caught, so the door gets no chance to remove its file.
  ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
  // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(killed.wait_exit(), 128 + SIGKILL);
  ASSERT_TRUE(dir.exists("NODE0001.DAT")) << "a killed copy cannot clean up";

  // The file is in the way just as in the conflict test, but its owner is dead, so this start must
  // reach the menu.
  DoorProcess next(dir, node(1));
  reach_title_menu(next);
  EXPECT_EQ(next.screen_text().find("conflict"), std::string::npos);
  EXPECT_NE(dir.read("DOOR.LOG")
                .find("NODE0001.DAT was left by a copy that is no longer running: taken over"),
            std::string::npos)
      << dir.read("DOOR.LOG");
  next.type("qy ");
  EXPECT_EQ(next.wait_exit(), 0);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

// Presence and combat files name the node in four digits: a larger node is refused
// before it claims a file or touches the player file, as a missing drop file is.
TEST(Startup, NodeAbove9999IsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* how;
    int drop_file_node;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    // The number the messages must name. It shows which source wins: the drop file's 12345 goes
    // before -N1, while a 0 there leaves the choice to TASK or -N. The 99999 from the command line
    // is reported as 32767.
    int node;
  };
  const Case cases[] = {
      {"drop file", 12345, {"-N1"}, {}, 12345},
      {"TASK", 0, {}, {{"TASK", "10000"}}, 10000},
      {"command line", 0, {"-N99999"}, {}, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GameDir dir;
    DoorSys caller;
    caller.node = c.drop_file_node;
    dir.write_door_sys(caller);
    PlayerRecord deleted;
    // A deleted record is one that start-up maintenance would drop, so an unchanged player file
    // shows that the door stopped before that step.
    set_text(deleted.bbs_name, kDeletedMark);
    dir.write_players({deleted});
    const std::string players = dir.read("NOCTRA.PLR");
    RunOptions options = e2e::with_args(c.args);
    options.env = c.env;
    StdioDoor door(dir, options);
    EXPECT_EQ(door.wait_exit(), 2);
    const std::string node = std::to_string(c.node);
    // The refusal is told three times: to the caller, on the error output and in the log.
    EXPECT_NE(door.raw_output().find("NOCTRA cannot run on node " + node +
                                     ", only on nodes 1 to 9999. Please alert the SysOp!"),
              std::string::npos)
        << door.raw_output();
    EXPECT_NE(door.error_output().find("cannot start on node " + node), std::string::npos)
        << door.error_output();
    EXPECT_NE(dir.read("DOOR.LOG").find("cannot start on node " + node), std::string::npos);
    EXPECT_EQ(door.raw_output().find("Maintenance"), std::string::npos);
    EXPECT_EQ(dir.read("NOCTRA.PLR"), players) << "the deleted record is not yet dropped";
    // The position is 0 only for a name that begins with NODE, so this rules out a presence file
    // under whatever number the door might have used.
    for (const std::string& name : dir.files()) {
      EXPECT_NE(name.rfind("NODE", 0), 0u) << name;
    }
  }
}

TEST(Startup, Node9999IsTheLastThatRuns) {
  GameDir dir;
  DoorSys caller;
  caller.node = 9999;
  dir.write_door_sys(caller);
  // Without -N the node comes from the drop file alone.
  StdioDoor door(dir);
  ASSERT_TRUE(door.wait_for_output("More..."));
  // The node is claimed by the time the intro's prompt appears, before the title menu.
  EXPECT_TRUE(dir.exists("NODE9999.DAT"));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output(" Running on Node 9999"));
  door.type("QY ");
  EXPECT_EQ(door.wait_exit(), 0);
}

TEST(Startup, DroppedLineFreesTheNode) {
  GameDir dir;
  dir.write_local_config(1);
  DoorProcess door(dir, node(1));
  reach_title_menu(door);
  door.hang_up();
  // Which status it ends with is left open; what counts is that the door ends by itself and frees
  // the node.
  EXPECT_TRUE(door.wait_exit().has_value());
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

// A remote ANSI caller on stdin/stdout: the exact bytes of the title menu.
TEST(Startup, StdioCallerGetsTheTitleMenuInAnsiCodes) {
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  dir.write_door_sys(DoorSys{});
  StdioDoor door(dir, node(1));
  ASSERT_TRUE(door.wait_for_output("!|*\n\r"));  // the RIP reset goes to every caller
  // Code 1 only adds brightness to the current colour. Going back to dark takes a reset with 0 and
  // then the whole colour again, 34 on 40, which is why the longer code follows each bright part.
  ASSERT_TRUE(door.wait_for_output("[\x1b[1m More... \x1b[0;34;40m]"));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output(" Running on Node 1\n\r\n\r"));
  // The first colour of the menu depends on what the maintenance printed before it;
  // from there on every change is the difference to the colour before.
  ASSERT_TRUE(
      door.wait_for_output("(\x1b[1mE\x1b[0;34;40m)\x1b[1mnter the game\n\r"
                           "\x1b[0;34;40m(\x1b[1mL\x1b[0;34;40m)\x1b[1mist the players\n\r"
                           "\x1b[0;34;40m(\x1b[1mD\x1b[0;34;40m)\x1b[1mocumentation on the game\n\r"
                           "\x1b[0;34;40m(\x1b[1mQ\x1b[0;34;40m)\x1b[1muit back to the BBS\n\r"
                           "\n\r\x1b[35mWhat do you want to do\x1b[0;35;40m?\x1b[1;37m "));
  door.type("Q");
  ASSERT_TRUE(door.wait_for_output(
      "Q\x1b[0;37;40m\n\r\n\r\x1b[1;31mAre you sure you want to QUIT? (Y/N) "));
  door.type("Y");
  ASSERT_TRUE(
      door.wait_for_output("\x1b[1;34mPress Any Key to Return to \x1b[33mThe Rainy City...\n\r"));
  door.type(" ");
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
  // Remote callers are never shown the local-mode line.
  EXPECT_EQ(door.raw_output().find("Local mode detected"), std::string::npos);
}

// A caller whose terminal shows no colour: the intro comes as INTRO.ASC, the guide and
// every menu as plain text, and once the probes are done not one escape or AVATAR code
// reaches the line.
TEST(Startup, PlainCallerIsSentNoCodesAtAll) {
  GameDir dir;
  dir.write_config(1, {});
  DoorSys caller;
  caller.graphics = "NG";
  caller.ansi = false;
  dir.write_door_sys(caller);
  RunOptions options = node(1);
  // With the cursor query unanswered the door has no sign of ANSI from the terminal, in line with
  // the drop file.
  options.answers_cursor_query = false;
  StdioDoor door(dir, options);
  // The terminal is asked what it shows; it answers nothing, so it is plain text.
  ASSERT_TRUE(door.wait_for_output("ASCII accepted\n\r"));
  ASSERT_TRUE(door.wait_for_output("[ More... ]"));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("What do you want to do? "));
  door.type("D");
  ASSERT_TRUE(door.wait_for_output("Continue? [Y/n/=]"));
  // The = answers the Continue question for the rest of the guide, so the next stop is the More
  // prompt, which the space answers.
  door.type("= ");
  ASSERT_TRUE(door.wait_for_output("[ More... ]\n\r\n\r(E)nter the game"));
  door.type("L");
  ASSERT_TRUE(door.wait_for_output("What do you want to do? L"));
  // N declines to quit, so the door must still be there to take the second Q.
  door.type("QN");
  ASSERT_TRUE(door.wait_for_output("(Y/N) N"));
  door.type("QY ");
  EXPECT_EQ(door.wait_exit(), 0);
  const std::string& all = door.raw_output();
  // The probes sent before this line may hold escapes, so the search for codes begins after them.
  const std::string sent = all.substr(all.find("ASCII accepted\n\r"));
  EXPECT_NE(sent.find(dir.read("INTRO.ASC")), std::string::npos);
  // Only the first 200 characters are compared, because the Continue question breaks up the longer
  // text.
  EXPECT_NE(sent.find(dir.read("ONLINE.DOC").substr(0, 200)), std::string::npos);
  // One search for both lead bytes: 0x1b starts an ANSI sequence and 0x16 an AVATAR one.
  EXPECT_EQ(sent.find_first_of("\x1b\x16"), std::string::npos);
  EXPECT_NE(sent.find("Press Any Key to Return to "), std::string::npos);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

TEST(Startup, BadLanguageSwitchGivesTheUsageLines) {
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  dir.write_door_sys(DoorSys{});
  StdioDoor door(dir, e2e::with_args({"-N1", "-L7"}));
  ASSERT_TRUE(
      door.wait_for_output("The -L option needs to be used as follows:\n"
                           " -L0 ... would be Prude\n\r"
                           " -L1 ... would be Rude\n\r"
                           " -L2 ... would be Lewd\n\r"));
  ASSERT_TRUE(door.wait_for_output("Press Any Key to Return to "));
  door.type(" ");
  // The door ends with 0 although it never came to the title menu, unlike the refused node
  // numbers, which give 2.
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_EQ(door.raw_output().find("What do you want to do"), std::string::npos);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

TEST(Startup, BadLanguageSwitchOnTheConsole) {
  GameDir dir;
  DoorSys local;
  // The port COM0: and a speed of 0 mark a local caller, so the drop file alone brings the door up
  // on the console.
  local.com_port = "COM0:";
  local.baud = 0;
  dir.write_door_sys(local);
  DoorProcess door(dir, e2e::with_args({"-L7"}));
  ASSERT_TRUE(door.wait_for("The -L option needs to be used as follows:"));
  EXPECT_TRUE(door.wait_for(" -L2 ... would be Lewd"));
  door.type(" ");
  EXPECT_EQ(door.wait_exit(), 0);
}

TEST(Startup, NoDropFileAndNoLocalModeEndsWithAMessage) {
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  StdioDoor door(dir, node(1));
  const auto status = door.wait_exit();
  // Checked first, since reading the status of a door that has not ended would be undefined.
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_FALSE(door.error_output().empty());
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

}  // namespace

namespace {

// The kit's log is stamped with the door's own clock, here moved by libfaketime.
TEST(Startup, LogIsStampedWithTheDoorsClock) {
  GameDir dir;
  dir.write_local_config(1);
  RunOptions options = e2e::at_time("@1997-03-25 21:00:00", node(1));
  // A fixed zone keeps the hour in the stamp independent of the machine's own setting.
  options.env.emplace_back("TZ", "UTC0");
  DoorProcess door(dir, options);
  reach_title_menu(door);
  door.type("qy ");
  EXPECT_EQ(door.wait_exit(), 0);
  const std::string log = dir.read("DOOR.LOG");
  // The faked clock starts at 21:00:00 and runs on, so the comparison stops before the last digit
  // of the minutes: 21:00 to 21:09 all pass.
  EXPECT_EQ(log.rfind("1997-03-25 21:0", 0), 0u) << log;
}

}  // namespace
