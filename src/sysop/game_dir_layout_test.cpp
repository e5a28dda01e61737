// noctra-sysop init on a small set of shipped files: the directory it lays out for each
// BBS, what it refuses and keeps, the owner and mode it gives, and its command line.
#include "sysop/game_dir_layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/clock.h"
#include "kit/config.h"
#include "support/faulty_files.h"
#include "support/temp_dir.h"
#include "sysop/sysop.h"

namespace {

namespace fs = std::filesystem;
using sysop::BbsProfile;
using sysop::NodeArgument;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next step looks at it. Binary mode keeps \r\n as given.
void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as empty, so comparing with expected text also fails when the
// file is missing.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mask drops the file type but keeps the set-group-ID bit, so a file that wrongly took that
// bit from its directory would be noticed.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sorting is by byte value: digits come before capitals and capitals before small letters.
// Expected lists have to be written in that order.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An installation with a few of the game's files, the sample configuration among them.
struct Installed {
  // The order of these members matters: the paths below are built from root while the object is
  // being constructed. The game directory is not made here, and neither is the door program, so
  // the link made by a layout points at nothing and is checked by its target only.
  TempDir root{"noctra-init"};
  fs::path shipped = root.path() / "share";
  fs::path dir = root.path() / "game";
  sysop::Installation from{shipped, root.path() / "bin" / "noctra"};

  Installed() {
    write(shipped / "ONLINE.DOC", "the players' guide\n");
    write(shipped / "INTRO.ANS", "\x1b[1mNOCTRA\r\n");
    write(shipped / "3RDPARTY.DAT", "; other doors\r\n");
    write(shipped / "dsz", "#!/bin/sh\nexec sz \"$@\"\n");
    // This is the one shipped file with an execute bit, there to show that programs are given
    // other modes than plain files.
    fs::permissions(shipped / "dsz", fs::perms(0755));
    // The first line must vanish from each node's configuration, while the bare remark line and
    // MOVES 25 behind it must survive. BBSDir is commented out, so a directory read back can only
    // come from the BBS profile.
    write(shipped / "NOCTRA01.CFG", "; the shipped sample\n;\nMOVES 25\n;BBSDir /bbs/node1\n");
  }

  // The values are given by position and must follow the order of the fields in LayoutRequest. The
  // current dir is used, so a test may change it before asking for a request.
  sysop::LayoutRequest request(std::string_view bbs, int nodes = 1, bool force = false) const {
    return {dir, from, sysop::find_bbs_profile(bbs), nodes, force};
  }

  struct Run {
    int status;
    std::string out, err;
  };
  // Each run gets fresh streams, so the texts returned belong to that run alone. Tests that need
  // failures or records of calls pass their own file system.
  Run lay_out(const sysop::LayoutRequest& r, FileSystem& files = real_file_system()) const {
    std::ostringstream out, err;
    const int status = sysop::lay_out_game_dir(files, r, out, err);
    return {status, out.str(), err.str()};
  }
};

// Reading the file back through the configuration reader shows which setting takes effect, which a
// search of the text could not, as the profile's lines follow those of the sample.
kit::KitConfig read_by_the_door(const fs::path& config) {
  kit::KitConfig read_back;
  EXPECT_TRUE(kit::read_config_file(config, read_back, nullptr));
  return read_back;
}

TEST(GameDirLayout, EveryBbsGetsItsConfigurationsAndTheLinesToPaste) {
  // Every profile gets an installation of its own, so nothing laid out for one BBS can be taken
  // for the work of another.
  for (const BbsProfile& bbs : sysop::bbs_profiles()) {
    SCOPED_TRACE(bbs.name);
    Installed t;
    const auto r = t.lay_out(t.request(bbs.name, 3));
    ASSERT_EQ(r.status, sysop::kDone) << r.err;
    const bool scripted = bbs.node == NodeArgument::BareFirst;
    std::vector<std::string> expected{"3RDPARTY.DAT", "INTRO.ANS",  "NOCTRA01.CFG", "NOCTRA02.CFG",
                                      "NOCTRA03.CFG", "ONLINE.DOC", "dsz",          "noctra"};
    // The script's name is the link's name with an ending, so it sorts right behind it and can
    // simply be added at the end.
    if (scripted) expected.push_back(sysop::kStartScript);
    EXPECT_EQ(names_in(t.dir), expected);
    EXPECT_EQ(fs::read_symlink(t.dir / sysop::kDoorLink), t.from.door);
    EXPECT_EQ(read(t.dir / "dsz"), read(t.shipped / "dsz"));
    for (int node = 1; node <= 3; ++node) {
      const fs::path config = t.dir / ("NOCTRA0" + std::to_string(node) + ".CFG");
      const std::string text = read(config);
      // Searching backwards from position 0 can only match at the very start, so this tests that
      // the text begins with the node's own header.
      EXPECT_EQ(text.rfind("; NOCTRA: Sanguelle v" NOCTRA_VERSION " -- configuration for node " +
                               std::to_string(node) + "\n",
                           0),
                0u)
          << text;
      EXPECT_EQ(text.find("the shipped sample"), std::string::npos) << "the sample's first line";
      EXPECT_NE(text.find("\n;\nMOVES 25\n"), std::string::npos) << "the sample's settings";
      const kit::KitConfig read_back = read_by_the_door(config);
      // This holds for profiles without a directory too: no BBSDir line is written for them, and
      // the value read back must be empty.
      EXPECT_EQ(read_back.bbs_dir, bbs.bbs_dir);
      // Synchronet's two drop files name a user differently; its nodes take the alias.
      EXPECT_EQ(read_back.caller_name_is_handle, bbs.name == "synchronet");
    }
    // What the BBS is to run, in full: the start script or the link to the door.
    const fs::path door = t.dir / (scripted ? sysop::kStartScript : sysop::kDoorLink);
    EXPECT_NE(r.out.find("\n" + std::string(bbs.where) + "\n\n    "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(door.string()), std::string::npos) << r.out;
    // The door learns its node from -N: on the BBS's line, or from the script.
    EXPECT_TRUE(scripted || std::string(bbs.setup).find("-N") != std::string::npos);
    // A placeholder left in the output would be pasted into the BBS as it stands, so neither may
    // remain after the paths are filled in.
    EXPECT_EQ(r.out.find("{door}"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("{dir}"), std::string::npos) << r.out;
  }
}

TEST(GameDirLayout, MagickasWrapperStartsTheDoorInTheGameDirectoryWithTheNode) {
  Installed t;
  // The apostrophe and the space would break an unquoted cd. In the script the name must read
  // 'it'\''s here', and the backslash is doubled below only for the C++ string.
  t.dir = t.root.path() / "it's here";
  ASSERT_EQ(t.lay_out(t.request("magicka")).status, sysop::kDone);
  const std::string script = read(t.dir / sysop::kStartScript);
  EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
  EXPECT_NE(script.find("\ncd '" + t.root.path().string() +
                        "/it'\\''s here' || exit 1\n"
                        "exec ./noctra -N\"$1\"\n"),
            std::string::npos)
      << script;
}

TEST(GameDirLayout, RefusesADirectoryWithAGameUnlessForced) {
  struct Case {
    const char* there;
    bool refused;
  };
  // The accepted names each miss one part of a node configuration's name: NOCTRA.CFG has no
  // digits, NOCTRA01.CFG.old has another ending, and NOCTRAxy.CFG has letters where the digits
  // belong. DOOR.LOG alone does not make a directory a game.
  const Case cases[] = {
      {"NOCTRA.PLR", true},  {"NOCTRA07.CFG", true},      {"NOCTRA123.CFG", true},
      {"NOCTRA.CFG", false}, {"NOCTRA01.CFG.old", false}, {"NOCTRAxy.CFG", false},
      {"DOOR.LOG", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.there);
    Installed t;
    write(t.dir / c.there, "kept\n");
    const auto r = t.lay_out(t.request("none"));
    if (!c.refused) {
      EXPECT_EQ(r.status, sysop::kDone) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, sysop::kRefused);
    EXPECT_EQ(r.err, "noctra-sysop: init: " + t.dir.string() + " already holds " + c.there +
                         "; --force lays it out again (NOCTRA.PLR is never touched)\n");
    // The refusal must come before any writing, so the file put there is still the only one.
    EXPECT_EQ(names_in(t.dir), std::vector<std::string>{c.there}) << "nothing written";
  }
}

TEST(GameDirLayout, ForceLeavesThePlayerFileAndTheSysopsFilesAndKeepsOldConfigurations) {
  Installed t;
  const std::string players(3 * 172, '\x5a');
  write(t.dir / "NOCTRA.PLR", players);
  write(t.dir / "NOCTRA01.CFG", "LeagueName The Sysop's Own\n");
  write(t.dir / "INTRO.ANS", "the sysop's own intro\r\n");
  // A configuration that is a link to a file elsewhere: replaced, never written through.
  write(t.root.path() / "elsewhere.cfg", "not the game's\n");
  fs::create_symlink(t.root.path() / "elsewhere.cfg", t.dir / "NOCTRA02.CFG");

  // The force flag is needed because the player file and both configurations each mark the
  // directory as holding a game.
  const auto r = t.lay_out(t.request("synchronet", 2, true));
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_EQ(read(t.dir / "NOCTRA.PLR"), players);
  EXPECT_EQ(read(t.dir / "INTRO.ANS"), "the sysop's own intro\r\n");
  EXPECT_EQ(read(t.dir / "NOCTRA01.CFG.old"), "LeagueName The Sysop's Own\n");
  EXPECT_NE(read(t.dir / "NOCTRA01.CFG").find("Synchronet"), std::string::npos);
  EXPECT_EQ(read(t.root.path() / "elsewhere.cfg"), "not the game's\n");
  EXPECT_FALSE(fs::is_symlink(t.dir / "NOCTRA02.CFG"));
  EXPECT_NE(r.out.find("  kept as they were: INTRO.ANS\n"), std::string::npos) << r.out;
  // NOCTRA02.CFG is listed as well, since its old text is read through the link and differs from
  // the new one. INTRO.ANS appears under the kept files instead, because shipped files never
  // replace what is there.
  EXPECT_NE(r.out.find("  replaced, the old one kept as .old: NOCTRA01.CFG NOCTRA02.CFG\n"),
            std::string::npos)
      << r.out;

  // Laid out again the same way: nothing differs, so no .old is made.
  fs::remove(t.dir / "NOCTRA01.CFG.old");
  ASSERT_EQ(t.lay_out(t.request("synchronet", 2, true)).status, sysop::kDone);
  EXPECT_FALSE(fs::exists(t.dir / "NOCTRA01.CFG.old"));
}

// Records whom each written file is given to, and gives it as the system would.
class OwnerRecorder : public RealFileSystem {
 public:
  // The call is noted and then passed on with its real result, so the layout runs as usual while
  // the test learns the owner asked for, even where the system would change nothing.
  int fchown(int fd, uid_t owner, gid_t group) override {
    given.emplace_back(owner, group);
    return RealFileSystem::fchown(fd, owner, group);
  }
  std::vector<std::pair<uid_t, gid_t>> given;
};

TEST(GameDirLayout, FilesTakeTheDirectorysOwnerGroupAndModeButNeverWriteForOthers) {
  struct Case {
    mode_t dir, file, program;
  };
  // A plain file takes the directory's mode without the execute bits and without write for others:
  // 0777 gives 0664, and a program keeps its execute bits at 0775. The 02770 case shows that the
  // set-group-ID bit is not handed on, with 0660 and 0770.
  for (const Case& c : {Case{0750, 0640, 0750}, Case{02770, 0660, 0770}, Case{0777, 0664, 0775},
                        Case{0700, 0600, 0700}}) {
    SCOPED_TRACE(c.dir);
    Installed t;
    fs::create_directory(t.dir);
    // The mode is set by a call of its own because the umask would take bits from the mode given
    // at creation, and 0777 could not be relied on.
    ASSERT_EQ(::chmod(t.dir.c_str(), c.dir), 0);
    struct stat dir {};
    ASSERT_EQ(::stat(t.dir.c_str(), &dir), 0);
    OwnerRecorder files;
    ASSERT_EQ(t.lay_out(t.request("magicka"), files).status, sysop::kDone);
    for (const char* name : {"ONLINE.DOC", "NOCTRA01.CFG", "3RDPARTY.DAT"}) {
      EXPECT_EQ(mode_of(t.dir / name), c.file) << name;
    }
    EXPECT_EQ(mode_of(t.dir / "dsz"), c.program);
    EXPECT_EQ(mode_of(t.dir / sysop::kStartScript), c.program);
    // Each regular file must have been given away exactly once. The door link is in the listing
    // but never goes through fchown, hence one less.
    ASSERT_EQ(files.given.size(), names_in(t.dir).size() - 1) << "every file but the link";
    for (const auto& [owner, group] : files.given) {
      EXPECT_EQ(owner, dir.st_uid);
      EXPECT_EQ(group, dir.st_gid);
    }
  }
}

TEST(GameDirLayout, AFailedWriteIsReportedAndLeavesTheOldFileInPlace) {
  Installed t;
  // This text differs from what would be written, so the run has a real replacement to make, and
  // the file's presence is why the request has to be forced.
  write(t.dir / "NOCTRA01.CFG", "MOVES 40\n");
  FaultyFileSystem files;
  // Only the first rename for this name fails. The error must name the final file, the old
  // contents must stay readable under that name, and no .init file may be left over.
  files.fail(FileOp::Rename, "NOCTRA01.CFG", 1, Fault::NoSpace);
  const auto r = t.lay_out(t.request("none", 1, true), files);
  EXPECT_EQ(r.status, sysop::kFileError);
  EXPECT_EQ(r.err, "noctra-sysop: init: cannot write " + (t.dir / "NOCTRA01.CFG").string() +
                       ": No space left on device\n");
  EXPECT_EQ(read(t.dir / "NOCTRA01.CFG"), "MOVES 40\n");
  EXPECT_FALSE(fs::exists(t.dir / "NOCTRA01.CFG.init"));
}

TEST(GameDirLayout, NoDirectoryWhereAFileIsAndNoGameInTheInstalledFiles) {
  Installed t;
  write(t.dir, "a file\n");
  auto r = t.lay_out(t.request("none"));
  EXPECT_EQ(r.status, sysop::kFileError);
  EXPECT_EQ(r.err, "noctra-sysop: init: " + t.dir.string() + " is not a directory\n");
  // The installed files include NOCTRA01.CFG, so this directory would also be refused as holding a
  // game. The message checked below shows that the test for the installed files comes first.
  t.dir = t.shipped;
  r = t.lay_out(t.request("none"));
  EXPECT_EQ(r.status, sysop::kRefused);
  EXPECT_NE(r.err.find(" holds the installed game files; "), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(t.shipped / "NOCTRA01.CFG.old"));
}

TEST(GameDirLayout, FindsTheGameFilesBesideTheProgramOrInTheSources) {
  TempDir root("noctra-install");
  const fs::path bin = root.path() / "usr" / "bin";
  std::string looked;
  // Nothing has been created yet, not even bin: the places are worked out from the path alone, and
  // looked must name both in the order they were tried.
  EXPECT_FALSE(sysop::find_installation(bin / "noctra-sysop", looked));
  const fs::path installed = (bin / NOCTRA_SHIPPED_FROM_BIN).lexically_normal();
  const fs::path sources = (bin / ".." / "gamedir").lexically_normal();
  EXPECT_EQ(looked, installed.string() + " and " + sources.string());

  write(sources / "ONLINE.DOC", "guide\n");
  auto found = sysop::find_installation(bin / "noctra-sysop", looked);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->shipped, sources);
  // Both places now hold the marker file, and the answer must change from the sources to the
  // installed files.
  write(installed / "ONLINE.DOC", "guide\n");
  found = sysop::find_installation(bin / "noctra-sysop", looked);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->shipped, installed);
  EXPECT_EQ(found->door, bin / "noctra");
}

TEST(SysopInit, CommandLine) {
  TempDir dir("noctra-init-line");
  kit::FakeClock clock;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const std::string game = (dir.path() / "game").string();
  // All cases share one target directory. The refused ones come first and the only one that lays
  // out a game is last, so no earlier case can leave a game that would make it refuse.
  const Case cases[] = {
      {{"init"}, sysop::kUsage, "usage: noctra-sysop init DIR [--nodes N] [--bbs NAME] [--force]"},
      {{"init", game, "--nodes", "0"}, sysop::kUsage, "--nodes takes a number from 1 to 9999\n"},
      {{"init", game, "--nodes", "10000"}, sysop::kUsage, "--nodes takes a number from 1 to 9999"},
      {{"init", game, "--nodes", "2x"}, sysop::kUsage, "--nodes takes a number from 1 to 9999"},
      {{"init", game, "--nodes", "-3"}, sysop::kUsage, "--nodes takes a number from 1 to 9999"},
      {{"init", game, "--bbs", "renegade"},
       sysop::kUsage,
       "no BBS called \"renegade\"; --bbs takes synchronet mystic enigma wwiv magicka talisman "
       "none\n"},
      {{"init", game, "--top", "3"}, sysop::kUsage, "init does not take --top"},
      {{"--version"}, sysop::kDone, "noctra-sysop " NOCTRA_VERSION "\n"},
      // From the build directory the game files are the sources' own.
      {{"init", game, "--nodes", "2", "--bbs", "enigma"}, sysop::kDone, "for ENiGMA, 2 nodes:\n"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    std::ostringstream out, err;
    EXPECT_EQ(sysop::run(c.args, clock, out, err), c.status) << err.str();
    // Successful runs speak on the output stream and failed ones on the error stream, so the text
    // is looked for in the one that fits the expected status.
    const std::string said = c.status == sysop::kDone ? out.str() : err.str();
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  // These files come from the last case with its 2 nodes: one configuration for each node and none
  // beyond.
  EXPECT_TRUE(fs::exists(dir.path() / "game" / "NOCTRA02.CFG"));
  EXPECT_FALSE(fs::exists(dir.path() / "game" / "NOCTRA03.CFG"));
}

}  // namespace
