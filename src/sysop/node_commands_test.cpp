// nodes and clear-stale beside a node that is really running.
#include <gtest/gtest.h>

#include <ctime>

#include "support/sysop_support.h"
#include "sysop/sysop.h"

namespace {

TEST(SysopNodes, TellsRunningNodesFromFilesLeftBehind) {
  TestGame t;
  t.clock.set_now(std::time(nullptr));
  RunningNode playing(t, 1, 2);
  RunningNode title(t, 2, -1);
  t.write_file("NODE0007.DAT", "0");
  t.write_file("FITE0007.DAT", std::string(84, '\0'));
  t.write_file("NOCTRA.PLX", "");
  age_file(t, "NOCTRA.PLX", 120);
  const SysopRun r = sysop_run(t, {"nodes"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_NE(r.out.find("NODE0001.DAT  node 1  slot 2  running\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NODE0002.DAT  node 2  at the title menu  running\n"), std::string::npos);
  EXPECT_NE(r.out.find("NODE0007.DAT  node 7  slot 0  left behind: no running node holds it\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("FITE0007.DAT  a fight message for node 7 (not running)"),
            std::string::npos);
  EXPECT_NE(r.out.find("NOCTRA.PLX  the player file's lock, taken "), std::string::npos);
  EXPECT_NE(r.out.find(" s ago (left behind)\n"), std::string::npos) << r.out;
  TestGame empty;
  EXPECT_EQ(sysop_run(empty, {"nodes"}).out, "no presence files: no node is running\n");
}

TEST(SysopClearStale, RemovesOnlyWhatNoRunningNodeHolds) {
  TestGame t;
  t.clock.set_now(std::time(nullptr));
  RunningNode node(t, 1, 0);
  age_file(t, "NODE0001.DAT", 3600);  // a long call: old, but held
  t.write_file("NODE0003.DAT", "4");  // a crash an hour ago
  age_file(t, "NODE0003.DAT", 3600);
  t.write_file("NODE0005.DAT", "");   // just created: perhaps a door between create and lock
  t.write_file("FITE0001.DAT", "x");  // for the running node
  age_file(t, "FITE0001.DAT", 3600);
  t.write_file("FITE0003.DAT", "x");  // for the crashed node
  age_file(t, "FITE0003.DAT", 3600);
  t.write_file("NOCTRA.PLX", "");
  age_file(t, "NOCTRA.PLX", 90);
  t.write_file("NODE00x1.DAT", "9");  // not a presence file's name
  age_file(t, "NODE00x1.DAT", 3600);

  const SysopRun r = sysop_run(t, {"clear-stale"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_EQ(r.out,
            "removed NODE0003.DAT (slot 4; no running node held it)\n"
            "removed NOCTRA.PLX (a lock older than a minute)\n"
            "removed FITE0003.DAT (for node 3, which is not running)\n");
  EXPECT_TRUE(t.exists("NODE0001.DAT"));
  EXPECT_EQ(t.read_file("NODE0001.DAT"), "0");
  EXPECT_TRUE(t.exists("FITE0001.DAT"));
  EXPECT_TRUE(t.exists("NODE0005.DAT"));
  EXPECT_TRUE(t.exists("NODE00x1.DAT"));
  EXPECT_FALSE(t.exists("NODE0003.DAT"));
  EXPECT_FALSE(t.exists("FITE0003.DAT"));
  EXPECT_FALSE(t.exists("NOCTRA.PLX"));

  t.write_file("NOCTRA.PLX", "");  // a lock just taken
  EXPECT_EQ(sysop_run(t, {"clear-stale"}).out, "nothing stale\n");
  EXPECT_TRUE(t.exists("NOCTRA.PLX"));
}

}  // namespace
