/*
 * Checks how the kit starts a door: which source wins for node, caller, time, board name and line,
 * and how a start that cannot go on ends. A test writes a configuration and drop files into a
 * temporary directory, sets up a DoorKit, mostly with a scripted line, runs init() and then reads
 * the session, the log, stderr or the bytes sent. init() works only once per kit, so tests with
 * several cases build a fresh one for each. The environment and the working directory belong to
 * the whole process, so tests that change them put them back or clear them for the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "kit/door_kit.h"
#include "support/socket_peer.h"
#include "support/temp_dir.h"

namespace kit {
namespace {

// A kit started the way main starts it, in a temporary directory, on a scripted line.
class KitStart : public ::testing::Test {
 protected:
  KitStart() {
    door.dir = dir_;
    door.settings.program_name = "NOCTRA";
    door.settings.config_file = "NOCTRA03.CFG";
    // With this node the fixture's {node} and log lines read 3 unless TASK, the Node keyword or a
    // drop file says otherwise.
    door.session.kit_node = 3;  // from the command line
    door.hooks.on_config_line = [this](const std::string& k, const std::string& v,
                                       const ConfigPlace&) { config_lines.push_back(k + "=" + v); };
    door.hooks.before_exit = [this] { ++before_exit_calls; };
    // Late settings choose the paging hours by the local weekday; noon UTC stays on Wednesday in
    // zones less than twelve hours from UTC.
    clock.set_now(1766577600);  // 2025-12-24 12:00 UTC, a Wednesday
    // settle_node() puts TASK before the configuration and the command line, so one inherited from
    // the shell would change the node in these tests.
    unsetenv("TASK");
  }
  ~KitStart() override { unsetenv("TASK"); }

  // Creates the parent directories too, so a name such as "bbs/node3/DOOR.SYS" works. Binary mode
  // keeps the line ends exactly as given.
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A file that does not exist reads as an empty string, so a search for text in a log that was
  // never written fails instead of throwing.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void door_sys(const std::string& name, const std::string& node, const std::string& minutes) {
    std::string text = "COM1:\r\n38400\r\n8\r\n" + node + "\r\n";
    for (int line = 5; line <= 9; ++line) text += "Y\r\n";
    text += "Jane Doe\r\nLyon\r\n";
    for (int line = 12; line <= 18; ++line) text += "\r\n";
    text += minutes + "\r\nGR\r\n24\r\n";
    write(name, text);
  }
  // Starts the kit; the errorlevel when it ended the door, nullopt when it started.
  std::optional<int> start() {
    auto scripted = std::make_unique<ScriptedConnection>();
    // Ownership goes to the kit below, so only this plain pointer is left to look at the line.
    // With inject_line false the scripted line dies when start() returns, and the pointer must not
    // be used after that.
    line = scripted.get();
    // Keys are queued before init(), because init() itself may already ask the caller for a name.
    line->type(typed);
    // Without an injected line connection_ stays empty, and choose_connection() has to find the
    // line from the session and the configuration.
    if (inject_line) door.use_connection(std::move(scripted));
    try {
      door.init();
    } catch (const DoorExit& done) {
      // Here leaving the door throws DoorExit rather than ending the process, which lets a test
      // look at the errorlevel, the log and the hooks afterwards.
      return done.errorlevel;
    }
    return std::nullopt;
  }

  TempDir temp_;
  // Members are built in the order they are declared: temp_ must come before dir_, which takes its
  // path, and clock before door, which is built on it.
  std::filesystem::path dir_ = temp_.path();
  FakeClock clock;
  DoorKit door{clock};
  ScriptedConnection* line = nullptr;
  bool inject_line = true;
  std::string typed;
  std::vector<std::string> config_lines;
  int before_exit_calls = 0;
};

// BBSDir makes "drop" the only place searched. The drop file then gives 45 minutes, and the late
// settings, applied after it, cut them to 30 and put in the configured board and sysop names.
TEST_F(KitStart, ConfigurationThenDropFileThenLateSettings) {
  write("NOCTRA03.CFG",
        "BBSDir drop\nSystemName The Rainy City\nSysopName Night Owl\nMOVES 40\n"
        "WednesdayPagingHours 9:00 22:30\nThursdayPagingHours 1 2\n"
        "InactivityTimeout 0\nPageDuration 9\nMaximumDoorTime 30\n");
  door_sys("drop/DOOR.SYS", "5", "45");
  ASSERT_EQ(start(), std::nullopt);
  EXPECT_EQ(door.session.caller_name, "Jane Doe");
  EXPECT_EQ(door.session.kit_node, 5);  // the drop file's node wins
  EXPECT_EQ(door.session.board_name, "The Rainy City");
  EXPECT_EQ(door.session.sysop_name, "Night Owl");
  EXPECT_EQ(door.session.minutes_left, 30);
  // Only a timeout above 0 is copied, so "InactivityTimeout 0" leaves the 200 seconds already
  // there.
  EXPECT_EQ(door.times.inactivity_seconds, 200);
  EXPECT_EQ(door.times.page_seconds, 9);
  // Minutes since midnight: 9:00 is 9 * 60 = 540 and 22:30 is 22 * 60 + 30 = 1350. Thursday's
  // hours are there to show that the weekday is looked at.
  EXPECT_EQ(door.times.paging_today.start, 540);
  EXPECT_EQ(door.times.paging_today.end, 1350);
  EXPECT_EQ(&door.connection(), line);  // the injected line wins
  // A keyword of the game's own reaches it through the on_config_line hook, with name and value
  // apart.
  EXPECT_NE(std::find(config_lines.begin(), config_lines.end(), "MOVES=40"), config_lines.end());
}

// The limit counts only from 1 to 1440 and only ever lowers the time. 0 and 1441 are out of range
// and 60 and 1440 are above the 45 minutes left, so 45 stays; 44 and 1 do cut it.
TEST_F(KitStart, MaximumDoorTimeCutsOnlyWithinADay) {
  struct Case {
    std::string maximum;
    int16_t minutes;
  };
  for (const Case& c : {Case{"0", 45}, Case{"1441", 45}, Case{"60", 45}, Case{"1", 1},
                        Case{"1440", 45}, Case{"44", 44}}) {
    FakeClock fresh_clock;
    DoorKit fresh(fresh_clock);
    fresh.dir = dir_;
    fresh.settings.config_file = "NOCTRA03.CFG";
    fresh.use_connection(std::make_unique<ScriptedConnection>());
    write("NOCTRA03.CFG", "MaximumDoorTime " + c.maximum + "\n");
    door_sys("DOOR.SYS", "3", "45");
    fresh.init();
    EXPECT_EQ(fresh.session.minutes_left, c.minutes) << c.maximum;
  }
}

// An empty TASK counts as not set, so the command line's 2 stands. "Node 0" does count as set: it
// wins over the command line's 3 and is then raised to 1, the lowest node.
TEST_F(KitStart, NodeComesFromTaskThenConfigurationThenCommandLine) {
  struct Case {
    const char* task;  // nullptr: not set
    std::string config;
    int16_t command_line;
    int16_t node;
  };
  const Case cases[] = {
      {"7", "Node 4\n", 3, 7}, {nullptr, "Node 4\n", 3, 4},
      {nullptr, "", 3, 3},     {nullptr, "", 0, 1},
      {"", "", 2, 2},          {nullptr, "Node 0\n", 3, 1},
  };
  for (const Case& c : cases) {
    if (c.task)
      setenv("TASK", c.task, 1);
    else
      unsetenv("TASK");
    FakeClock fresh_clock;
    DoorKit fresh(fresh_clock);
    fresh.dir = dir_;
    fresh.settings.config_file = "NOCTRA03.CFG";
    // No drop file is written here; reading door information would end the start, and a node in
    // such a file would replace the one being checked.
    fresh.settings.read_door_information = false;
    fresh.session.kit_node = c.command_line;
    fresh.use_connection(std::make_unique<ScriptedConnection>());
    write("NOCTRA03.CFG", c.config);
    fresh.init();
    EXPECT_EQ(fresh.session.kit_node, c.node) << (c.task ? c.task : "-") << " " << c.config;
  }
}

TEST_F(KitStart, BoardNameDefaultsWhenNothingGivesOne) {
  door_sys("DOOR.SYS", "3", "45");
  ASSERT_EQ(start(), std::nullopt);
  EXPECT_EQ(door.session.board_name, "the BBS");
}

// The drop file is looked for before init() opens the log, so end_for_missing_drop_file() opens it
// itself; otherwise the reason would reach stderr only.
TEST_F(KitStart, MissingDropFileEndsWithAMessageAndTheLog) {
  ::testing::internal::CaptureStderr();
  const std::optional<int> level = start();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(level, kErrorlevelNoDropFile);
  EXPECT_EQ(door.exit_reason(), ExitReason::NoDropFile);
  EXPECT_EQ(before_exit_calls, 1);
  EXPECT_NE(err.find("NOCTRA: cannot start: no usable door information file"), std::string::npos)
      << err;
  EXPECT_NE(err.find("LocalMode in NOCTRA03.CFG"), std::string::npos) << err;
  const std::string log = read("DOOR.LOG");
  EXPECT_NE(log.find("cannot start"), std::string::npos) << log;
  EXPECT_NE(log.find("exit (no door information), errorlevel 2"), std::string::npos) << log;
}

// Local mode returns before any search for a drop file, so none is written. The sysop's name
// serves as the caller's, and only when it is empty does the kit ask.
TEST_F(KitStart, LocalModeTakesTheSysopOrAsksForAName) {
  write("NOCTRA03.CFG", "LocalMode\nSysopName Night Owl\n");
  ASSERT_EQ(start(), std::nullopt);
  EXPECT_EQ(door.session.connect_speed, 0);
  EXPECT_EQ(door.session.caller_name, "Night Owl");
  // Nothing sent means that no question for a name was put.
  EXPECT_EQ(line->sent(), "");

  FakeClock long_clock;
  DoorKit long_name(long_clock);
  long_name.dir = dir_;
  long_name.settings.config_file = "NOCTRA05.CFG";
  const std::string name39 = "Abraham Van Helsing of Amsterdam Univer";
  write("NOCTRA05.CFG", "LocalMode\nSysopName " + name39 + "\n");
  long_name.use_connection(std::make_unique<ScriptedConnection>());
  long_name.init();
  EXPECT_EQ(long_name.session.sysop_name, name39);
  // The session keeps all 39 characters as the sysop's name, while the caller's is cut to 35 and
  // ends in "Amsterdam Un".
  EXPECT_EQ(long_name.session.caller_name, name39.substr(0, 35));

  FakeClock fresh_clock;
  DoorKit asked(fresh_clock);
  asked.dir = dir_;
  asked.settings.config_file = "NOCTRA04.CFG";
  write("NOCTRA04.CFG", "LocalMode\n");
  auto scripted = std::make_unique<ScriptedConnection>();
  ScriptedConnection* console = scripted.get();
  // The first return gives an empty name and the loop asks again; the second answer loses its
  // blanks at both ends and becomes "Jane Doe".
  console->type("\r  Jane Doe \r");  // an empty name is asked again
  asked.use_connection(std::move(scripted));
  asked.init();
  EXPECT_EQ(asked.session.caller_name, "Jane Doe");
  EXPECT_EQ(asked.session.connect_speed, 0);
  EXPECT_NE(console->sent().find("Please enter your name: "), std::string::npos);
}

TEST_F(KitStart, LogHasStartCallerAndExitLines) {
  write("NOCTRA03.CFG", "LogFileName NOCTRA.LOG\n");
  door_sys("DOOR.SYS", "3", "45");
  ASSERT_EQ(start(), std::nullopt);
  EXPECT_THROW(door.exit(0, false), DoorExit);
  const std::string log = read("NOCTRA.LOG");
  EXPECT_NE(log.find("NOCTRA  node 3  start\n"), std::string::npos) << log;
  // Every line names the node: the nodes of one game directory share the log.
  EXPECT_NE(log.find("NOCTRA  node 3  exit (normal exit), errorlevel 0\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("caller Jane Doe, 38400 bps, from "), std::string::npos) << log;
  EXPECT_NE(log.find("exit (normal exit), errorlevel 0\n"), std::string::npos) << log;
  // LogFileName replaces the default name, so no second log may appear beside it.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DOOR.LOG"));
}

TEST_F(KitStart, DisableLoggingWritesNoLog) {
  write("NOCTRA03.CFG", "DisableLogging\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start(), kErrorlevelNoDropFile);  // even the failure is not logged
  ::testing::internal::GetCapturedStderr();
  // Written only now, so the first start above found no drop file and failed, while this second
  // kit gets through to a normal exit. The one check at the end covers both.
  door_sys("DOOR.SYS", "3", "45");
  FakeClock fresh_clock;
  DoorKit fresh(fresh_clock);
  fresh.dir = dir_;
  fresh.settings.config_file = "NOCTRA03.CFG";
  fresh.use_connection(std::make_unique<ScriptedConnection>());
  fresh.init();
  EXPECT_THROW(fresh.exit(0, false), DoorExit);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DOOR.LOG"));
}

TEST_F(KitStart, DoorDirBecomesTheWorkingDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(dir_ / "game");
  // The trailing slash is there on purpose: change_to_door_dir() takes it off before changing
  // directory.
  write("NOCTRA03.CFG", "DoorDir " + (dir_ / "game").string() + "/\n");
  door_sys("DOOR.SYS", "3", "45");
  const std::optional<int> level = start();
  const std::filesystem::path after = std::filesystem::current_path();
  // Put back before the first ASSERT, which returns from the test when it fails and would leave
  // later tests in a directory about to be removed.
  std::filesystem::current_path(before);
  ASSERT_EQ(level, std::nullopt);
  // The system reports the working directory with symbolic links resolved, so the expected path is
  // resolved as well.
  EXPECT_EQ(after, std::filesystem::canonical(dir_ / "game"));
  // After the change the game's directory is the current one, and paths built from dir must not
  // add the old path again.
  EXPECT_EQ(door.dir, ".");
}

// A BBS that starts the door in the node's directory with the drop file, the game's
// files elsewhere.
TEST_F(KitStart, DropFileInTheStartDirectoryBeforeTheGameDirectory) {
  struct Case {
    const char* config;
    bool in_start;
    bool in_game;
    std::string caller;  // empty: none found
  };
  const Case cases[] = {
      {"", true, false, "From Start"},
      {"", true, true, "From Start"},
      {"", false, true, "From Game"},
      {"BBSDir bbs\n", true, true, "From Bbs"},  // BBSDir names the only place
      {"BBSDir nowhere\n", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + (c.in_start ? " start" : "") + (c.in_game ? " game" : ""));
    TempDir temp;
    // This name hides the fixture's start(), so the test calls init() and catches DoorExit itself.
    const std::filesystem::path start = temp.path() / "node3";
    const std::filesystem::path game = temp.path() / "game";
    for (const auto& d : {start, game, game / "bbs"}) std::filesystem::create_directories(d);
    auto drop = [](const std::filesystem::path& file, const std::string& name) {
      std::ofstream(file) << "COM1:\n38400\n8\n3\nY\nY\nY\nY\nY\n" << name << "\n";
    };
    // Lower case here and upper case in the game's directory: both spellings have to be found.
    if (c.in_start) drop(start / "door.sys", "From Start");
    if (c.in_game) drop(game / "DOOR.SYS", "From Game");
    drop(game / "bbs" / "DOOR.SYS", "From Bbs");
    std::ofstream(game / "NOCTRA03.CFG") << c.config;
    FakeClock fresh_clock;
    DoorKit fresh(fresh_clock);
    fresh.dir = game;
    fresh.start_dir = start;
    fresh.settings.config_file = "NOCTRA03.CFG";
    fresh.use_connection(std::make_unique<ScriptedConnection>());
    ::testing::internal::CaptureStderr();
    std::optional<int> level;
    try {
      fresh.init();
    } catch (const DoorExit& done) {
      level = done.errorlevel;
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(level, c.caller.empty() ? std::optional<int>(kErrorlevelNoDropFile) : std::nullopt);
    if (!c.caller.empty()) {
      EXPECT_EQ(fresh.session.caller_name, c.caller);
    }
    // The log belongs in the game's directory even when the drop file came from the start
    // directory.
    EXPECT_FALSE(std::filesystem::exists(start / "DOOR.LOG"));
  }
}

// A BBS that names the caller's socket on the door's command line and writes a drop file
// of comm type 0 for every caller.
TEST_F(KitStart, SocketNamedOnTheCommandLineMakesTheCallRemote) {
  struct Case {
    const char* file;
    std::string text;
    const char* config;
    int socket;
    int comm_type;
    int32_t speed;
  };
  // Comm type 0 makes the session local with speed 0, despite the 115200 on the third line. A
  // named socket then turns the 0 into the assumed 38400, while the 19200 of the DOOR.SYS case is
  // kept.
  const std::string door32 = "0\n4\n115200\nA Test BBS\n7\nJane Doe\nJane\n50\n45\n1\n3\n";
  const std::string door_sys_text = "COM1:\n19200\n8\n3\n";
  const Case cases[] = {
      {"door32.sys", door32, "", 7, 2, 38400},  // the file's "local" is not this call's
      {"door32.sys", door32, "", -1, 0, 0},
      {"DOOR.SYS", door_sys_text + "Y\nY\nY\nY\nY\nJane Doe\n", "", 7, 2, 19200},
      {"door32.sys", door32, "LocalMode\nSysopName Night Owl\n", 7, -1, 0},  // the sysop's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " socket " + std::to_string(c.socket) + " " + c.config);
    TempDir temp;
    std::ofstream(temp.path() / c.file) << c.text;
    std::ofstream(temp.path() / "NOCTRA03.CFG") << c.config;
    FakeClock fresh_clock;
    DoorKit fresh(fresh_clock);
    fresh.dir = temp.path();
    fresh.settings.config_file = "NOCTRA03.CFG";
    fresh.settings.caller_socket = c.socket;
    // With a line injected the socket's number is only recorded and never checked, so 7 need not
    // be open.
    fresh.use_connection(std::make_unique<ScriptedConnection>());
    fresh.init();
    EXPECT_EQ(fresh.session.comm_type, c.comm_type);
    EXPECT_EQ(fresh.session.comm_handle, c.comm_type == 2 ? c.socket : -1);
    EXPECT_EQ(fresh.session.connect_speed, c.speed);
  }
}

TEST_F(KitStart, SocketNamedOnTheCommandLineMustBeOpen) {
  write("door32.sys", "0\n4\n115200\nA Test BBS\n7\nJane Doe\nJane\n50\n45\n1\n3\n");
  // Above 1, so it counts as a line of its own, and expected not to be open in the test process,
  // so fstat() fails. The drop file itself is accepted; the check that ends the start is the one
  // in choose_connection().
  door.settings.caller_socket = 250;
  inject_line = false;
  ::testing::internal::CaptureStderr();
  const std::optional<int> level = start();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(level, kErrorlevelNoDropFile);
  EXPECT_NE(err.find("NOCTRA: cannot start: the command line names socket 250, which is no open "
                     "socket of the door."),
            std::string::npos)
      << err;
  EXPECT_NE(read("DOOR.LOG").find("the command line names socket 250"), std::string::npos);
}

TEST_F(KitStart, BBSDirWithTheNodeThenTheBBSNodeDirectoryThenTheDoorDirectory) {
  door_sys("bbs/node3/DOOR.SYS", "3", "45");
  // {node} becomes the settled node, 3 from the fixture, which leads to bbs/node3.
  write("NOCTRA03.CFG", "BBSDir bbs/node{node}\nCallerName Handle\n");
  ASSERT_EQ(start(), std::nullopt);
  EXPECT_EQ(door.session.caller_name, "Jane Doe");  // the file gives no handle
  EXPECT_TRUE(door.config.caller_name_is_handle);

  struct Case {
    const char* sbbsnode;  // relative to the test's directory; nullptr: not set
    std::string name;
  };
  door_sys("DOOR.SYS", "3", "45");
  std::string other = read("DOOR.SYS");
  other.replace(other.find("Jane Doe"), 8, "From Node Dir");
  write("sbbs/node3/door.sys", other);
  // A node directory without a drop file is no error: the search goes on to the door's own
  // directory and finds Jane Doe there.
  for (const Case& c : {Case{"sbbs/node3/", "From Node Dir"}, Case{"sbbs/empty/", "Jane Doe"},
                        Case{nullptr, "Jane Doe"}}) {
    if (c.sbbsnode)
      setenv("SBBSNODE", (dir_ / c.sbbsnode).c_str(), 1);
    else
      unsetenv("SBBSNODE");
    std::filesystem::create_directories(dir_ / "sbbs/empty");
    FakeClock fresh_clock;
    DoorKit fresh(fresh_clock);
    // The configuration written above is not named for this kit: its BBSDir would be the only
    // place searched, and SBBSNODE would not be looked at.
    fresh.dir = dir_;
    fresh.use_connection(std::make_unique<ScriptedConnection>());
    fresh.init();
    EXPECT_EQ(fresh.session.caller_name, c.name) << (c.sbbsnode ? c.sbbsnode : "-");
  }
  unsetenv("SBBSNODE");
}

// The socket a DOOR32.SYS names: telnet unless its BBS speaks telnet to the caller
// itself (Synchronet), the Telnet keyword deciding over both.
TEST_F(KitStart, TheDoor32SocketSpeaksTelnetAsItsBbsDoes) {
  struct Case {
    const char* bbs;
    const char* keyword;  // nullptr: none
    bool telnet;
  };
  const Case cases[] = {
      {"Synchronet BBS for Linux  Version 3.22a", nullptr, false},
      {"Mystic BBS v1.12 A48", nullptr, true},
      {"Magicka 0.9", nullptr, true},
      {"Synchronet BBS for Linux  Version 3.22a", "Telnet Yes", true},
      {"Mystic BBS v1.12 A48", "Telnet No", false},
      {"A Test BBS", "Telnet maybe", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bbs) + " / " + (c.keyword ? c.keyword : "-"));
    SocketPeer caller;
    // A real open socket is needed, because unusable_line() refuses a drop file whose descriptor
    // is not one.
    const int handle = caller.door_end();
    // Descriptor numbers can come round again, so a log left by an earlier case could satisfy the
    // search below.
    std::filesystem::remove(dir_ / "DOOR.LOG");
    write("NOCTRA03.CFG", c.keyword ? std::string(c.keyword) + "\n" : "");
    write("DOOR32.SYS", "2\n" + std::to_string(handle) + "\n38400\n" + c.bbs +
                            "\n1\nJane Doe\nJD\n10\n30\n1\n3\n");
    FakeClock fresh_clock;
    DoorKit fresh(fresh_clock);
    fresh.dir = dir_;
    fresh.settings.config_file = "NOCTRA03.CFG";
    // Only the sysop's console is scripted. The caller's line is left to choose_connection(),
    // whose choice is what this test checks.
    fresh.use_sysop_console(std::make_unique<ScriptedConnection>());
    fresh.init();
    fresh.printf("\xff");
    EXPECT_THROW(fresh.exit(0, false), DoorExit);
    const std::string wire = caller.from_door();
    // Telnet offers its options first and doubles the 0xFF of the text.
    EXPECT_EQ(wire.ends_with("\xff\xff"), c.telnet) << wire;
    // Without telnet the wire holds this one byte and nothing else, so even a single option offer
    // would show.
    EXPECT_EQ(wire == "\xff", !c.telnet) << wire;
    EXPECT_NE(read("DOOR.LOG")
                  .find(c.telnet ? "on telnet socket " + std::to_string(handle)
                                 : "on socket " + std::to_string(handle) + " without telnet"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kit
