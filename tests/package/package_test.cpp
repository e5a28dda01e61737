// The Debian package and `make install` as a sysop meets them: what the package holds
// and says of itself, its programs unpacked into a temporary root (no root needed),
// `noctra-sysop init` from there for every BBS, and the installed door playing a call.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/run_program.h"
#include "e2e/support/scenes.h"
#include "output/screen_helpers.h"
#include "players/player_record.h"
#include "support/make_player.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSources = NOCTRA_SOURCE_DIR;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string succeeded(const std::vector<std::string>& argv) {
  const e2e::ProgramRun run = e2e::run_program(argv);
  EXPECT_EQ(run.status, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << "\n"
                           << run.output;
  return run.output;
}

std::string without_line_end(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string filled(std::string line, const std::string& mark, const std::string& by) {
  for (auto at = line.find(mark); at != std::string::npos; at = line.find(mark)) {
    line.replace(at, mark.size(), by);
  }
  return line;
}

const std::string& architecture() {
  static const std::string arch =
      without_line_end(succeeded({"/usr/bin/dpkg", "--print-architecture"}));
  return arch;
}

fs::path package() {
  return fs::path(NOCTRA_PACKAGE_DIR) / ("noctra_" NOCTRA_VERSION "_" + architecture() + ".deb");
}

std::string field(const std::string& name) {
  return without_line_end(succeeded({"/usr/bin/dpkg-deb", "-f", package().string(), name}));
}

// The files the shipped game directory holds, the sample configuration among them.
std::vector<std::string> shipped_names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kSources / "gamedir")) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The package unpacked as dpkg would install it, under a temporary root.
struct Unpacked {
  TempDir root{"noctra-package"};
  fs::path bin = root.path() / "usr" / "bin";
  fs::path shipped = root.path() / "usr" / "share" / "noctra";
  Unpacked() { succeeded({"/usr/bin/dpkg", "-x", package().string(), root.path().string()}); }
  e2e::ProgramRun sysop(std::vector<std::string> args) const {
    args.insert(args.begin(), (bin / "noctra-sysop").string());
    return e2e::run_program(args);
  }
};

TEST(Package, HoldsTheProgramsTheGameFilesTheGuidesAndTheManPages) {
  ASSERT_TRUE(fs::exists(package())) << package() << " (the package.build test makes it)";
  std::map<std::string, std::string> expected{
      {"./usr/bin/noctra", "-rwxr-xr-x"},
      {"./usr/bin/noctra-sysop", "-rwxr-xr-x"},
      {"./usr/share/doc/noctra/README.md", "-rw-r--r--"},
      {"./usr/share/doc/noctra/sysop-guide.md", "-rw-r--r--"},
      {"./usr/share/man/man6/noctra.6.gz", "-rw-r--r--"},
      {"./usr/share/man/man8/noctra-sysop.8.gz", "-rw-r--r--"},
  };
  for (const std::string& name : shipped_names()) {
    expected["./usr/share/noctra/" + name] = name == "dsz" ? "-rwxr-xr-x" : "-rw-r--r--";
  }
  // perms  owner/group  size  date  time  path
  std::map<std::string, std::string> listed;
  std::istringstream lines(succeeded({"/usr/bin/dpkg-deb", "--contents", package().string()}));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string perms, owner, size, date, time, path;
    words >> perms >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    if (perms[0] != 'd') listed[path] = perms;
  }
  EXPECT_EQ(listed, expected);

  EXPECT_EQ(field("Package"), "noctra");
  EXPECT_EQ(field("Version"), NOCTRA_VERSION);
  EXPECT_EQ(field("Architecture"), architecture());
  EXPECT_EQ(field("Section"), "games");
  // Worked out by dpkg-shlibdeps from the programs; libcrypto is loaded only for the
  // league, so it is recommended with the league's mailer and the icons' sender.
  EXPECT_NE(field("Depends").find("libc6 (>= "), std::string::npos) << field("Depends");
  EXPECT_EQ(field("Recommends").rfind("lrzsz, binkd, libssl", 0), 0u) << field("Recommends");
}

TEST(Package, ItsProgramsPrintItsVersionAndTheirHelp) {
  Unpacked u;
  const std::string version = field("Version");
  EXPECT_EQ(succeeded({(u.bin / "noctra").string(), "--version"}), "noctra " + version + "\n");
  EXPECT_EQ(succeeded({(u.bin / "noctra-sysop").string(), "--version"}),
            "noctra-sysop " + version + "\n");
  EXPECT_NE(succeeded({(u.bin / "noctra").string(), "--help"}).find("usage: noctra [-N<node>]"),
            std::string::npos);
  // Every command the tool lists has its entry in the man page.
  const std::string page = filled(read(kSources / "docs/man/noctra-sysop.8.in"), "\\-", "-");
  std::istringstream help(succeeded({(u.bin / "noctra-sysop").string(), "--help"}));
  int commands = 0;
  bool listing = false;
  for (std::string line; std::getline(help, line);) {
    if (line == "Commands:") listing = true;
    if (line.empty()) listing = false;
    if (!listing || line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    ++commands;
    EXPECT_TRUE(page.find("\n.TP\n.B " + name + "\n") != std::string::npos ||
                page.find("\n.TP\n.BR " + name + " ") != std::string::npos ||
                page.find("\n.TP\n.BI " + name + " ") != std::string::npos)
        << "noctra-sysop(8) has no entry for " << name;
  }
  EXPECT_GE(commands, 12);
}

struct Profile {
  const char* bbs;
  const char* bbs_dir;             // the configuration's last line, "" for none
  std::vector<std::string> setup;  // lines of the set-up ({door}, {dir}, {script} filled in)
};

TEST(Package, InitLaysOutAGameForEachBbsFromTheUnpackedPackage) {
  const Profile profiles[] = {
      {"synchronet",
       "",
       {"    Start-up Directory         {dir}", "    Command Line               {dir}/noctra -N%#",
        "    I/O Method                 Standard       (or Socket)"}},
      {"mystic", "BBSDir /mystic/temp{node}", {"    Data      {dir}/noctra -N%N"}},
      {"enigma",
       "BBSDir /opt/enigma-bbs/drop/node{node}",
       {"        cmd: {dir}/noctra", "        args: [ \"-N{node}\" ]", "        cwd: {dir}",
        "        io: stdio"}},
      {"wwiv",
       "BBSDir /opt/wwiv/e/{node}/temp",
       {"    Filename      {dir}/noctra -N%N", "    Exec Mode     STDIO"}},
      {"magicka",
       "BBSDir /opt/magicka/node{node}",
       {"    command = {dir}/noctra.sh", "    stdio = false"}},
      {"talisman", "", {"    {dir}/noctra -N<node>"}},
      {"none", "", {"    {dir}/noctra -N%n"}},
  };
  Unpacked u;
  for (const Profile& p : profiles) {
    SCOPED_TRACE(p.bbs);
    const fs::path dir = u.root.path() / "srv" / p.bbs;
    const auto r = u.sysop({"init", dir.string(), "--nodes", "2", "--bbs", p.bbs});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const std::string& line : p.setup) {
      const std::string shown = filled(line, "{dir}", dir.string());
      EXPECT_NE(r.output.find("\n" + shown + "\n"), std::string::npos) << shown << "\n" << r.output;
    }
    EXPECT_EQ(fs::read_symlink(dir / "noctra"), u.bin / "noctra");
    for (const std::string& name : shipped_names()) {
      if (name == "NOCTRA01.CFG") continue;  // the sample: each node gets its own
      EXPECT_EQ(read(dir / name), read(u.shipped / name)) << name;
    }
    for (const char* config : {"NOCTRA01.CFG", "NOCTRA02.CFG"}) {
      const std::string text = read(dir / config);
      const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
      if (*p.bbs_dir) {
        EXPECT_EQ(last, std::string(p.bbs_dir) + "\n") << config;
      }
      EXPECT_NE(text.find("\nNews On\n"), std::string::npos) << "the sample turns the news on";
      EXPECT_EQ(text.find("\nBBSDir "),
                *p.bbs_dir ? text.size() - last.size() - 1 : std::string::npos)
          << "one BBSDir, the package's";
    }
    EXPECT_FALSE(fs::exists(dir / "NOCTRA03.CFG"));
    EXPECT_EQ(u.sysop({"init", dir.string(), "--bbs", p.bbs}).status, 1) << "a game is there now";
  }
}

// Mina, who has played today, so the call goes straight to the main menu: kept under the
// name the node's configuration takes from the drop file (real name or alias).
void seat_mina(const fs::path& game, const fs::path& drop_dir, const std::string& known_as) {
  const e2e::DoorSys caller;  // Mina Harker, alias Mina
  write(drop_dir / "DOOR.SYS", caller.text());
  PlayerRecord r = make_player(known_as, "Mina");
  set_text(r.last_played, stamp_of(std::time(nullptr)));
  const PlayerBytes bytes = encode_player(r);
  write(game / "NOCTRA.PLR", std::string(bytes.begin(), bytes.end()));
}

::testing::AssertionResult plays_to_the_main_menu_and_back(e2e::StdioDoor& door) {
  if (auto r = e2e::enter_main_menu(door); !r) return r;
  door.type("Q");
  if (auto r = door.wait_for_output("Are you sure you want to QUIT? (Y/N) "); !r) return r;
  door.type("Y");
  if (auto r = e2e::return_to_bbs(door); !r) return r;
  if (const auto status = door.wait_exit(); status != 0) {
    return ::testing::AssertionFailure() << "the door ended with " << status.value_or(-1);
  }
  return ::testing::AssertionSuccess();
}

// Each as its BBS starts it: the link or the start script init wrote, from the BBS's own
// directory or from the game directory, the drop file where that BBS leaves it.
TEST(Package, TheInstalledDoorPlaysACallAsEachBbsStartsIt) {
  struct Call {
    const char* bbs;
    const char* runs;               // in the game directory
    std::vector<std::string> args;  // as the BBS gives them
    bool from_the_bbs;              // started in the BBS's directory, not the game's
    const char* drop_dir;           // under the BBS's directory; "" for the start directory
    const char* known_as;           // the name the player file keeps her by
  };
  const Call calls[] = {
      {"none", "noctra", {"-N1"}, true, "", "Mina Harker"},
      {"synchronet", "noctra", {"-N1"}, false, "node1", "Mina"},  // SBBSNODE; CallerName Handle
      {"magicka", "noctra.sh", {"1", "5"}, true, "node1", "Mina Harker"},  // BBSDir
                                                                           // <bbs>/node{node}
  };
  Unpacked u;
  for (const Call& c : calls) {
    SCOPED_TRACE(c.bbs);
    e2e::GameDir bbs(false);
    const fs::path game = bbs.path() / "doors" / "the game's dir";
    const auto r = u.sysop({"init", game.string(), "--bbs", c.bbs});
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path drop = bbs.path() / c.drop_dir;
    fs::create_directories(drop);
    seat_mina(game, drop, c.known_as);
    e2e::RunOptions options = e2e::with_args(c.args);
    options.program = (game / c.runs).string();
    options.start_dir = (c.from_the_bbs ? bbs.path() : game).string();
    if (std::string(c.bbs) == "synchronet")
      options.env.emplace_back("SBBSNODE", drop.string() + "/");
    if (std::string(c.bbs) == "magicka") {
      // Where this Magicka keeps its nodes, as the sysop is told to set it.
      std::string config = read(game / "NOCTRA01.CFG");
      config = filled(config, "BBSDir /opt/magicka/", "BBSDir " + bbs.path().string() + "/");
      write(game / "NOCTRA01.CFG", config);
    }
    e2e::StdioDoor door(bbs, options);
    ASSERT_TRUE(plays_to_the_main_menu_and_back(door)) << door.error_output();
    EXPECT_NE(read(game / "DOOR.LOG").find(std::string("caller ") + c.known_as + ","),
              std::string::npos)
        << read(game / "DOOR.LOG");
    EXPECT_EQ(read(game / "NOCTRA.PLR").size(), kPlayerRecordSize);
    EXPECT_FALSE(fs::exists(game / "NODE0001.DAT"));
    for (const auto& e : fs::directory_iterator(bbs.path())) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "doors" || name == "DOOR.SYS" || name == c.drop_dir)
          << name << ": nothing of the game's is written where the BBS starts it";
    }
  }
}

// make install, below DESTDIR or under another prefix, and init from what it installed.
TEST(Install, HonoursDestdirAndThePrefix) {
  TempDir temp("noctra-install");
  struct Case {
    std::vector<std::string> command;
    fs::path root;
  };
  const Case cases[] = {
      {{"/usr/bin/env", "DESTDIR=" + (temp.path() / "staged").string(), NOCTRA_CMAKE, "--install",
        NOCTRA_BUILD_DIR},
       temp.path() / "staged" / fs::path(NOCTRA_INSTALL_PREFIX).relative_path()},
      {{NOCTRA_CMAKE, "--install", NOCTRA_BUILD_DIR, "--prefix", (temp.path() / "opt").string()},
       temp.path() / "opt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    succeeded(c.command);
    for (const char* file : {"bin/noctra", "bin/noctra-sysop", "share/noctra/ONLINE.DOC",
                             "share/noctra/dsz", "share/doc/noctra/sysop-guide.md",
                             "share/man/man6/noctra.6.gz", "share/man/man8/noctra-sysop.8.gz"}) {
      EXPECT_TRUE(fs::exists(c.root / file)) << file;
    }
    const fs::path game = c.root / "game";
    const auto r =
        e2e::run_program({(c.root / "bin/noctra-sysop").string(), "init", game.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("game files copied from " + (c.root / "share/noctra").string() + ": "),
              std::string::npos)
        << r.output;
  }
}

}  // namespace
