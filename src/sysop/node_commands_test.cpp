// nodes and clear-stale beside a node that is really running.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>

#include "players/file_claim.h"
#include "support/sysop_support.h"
#include "sysop/sysop.h"

namespace {

// The seconds a file's age came to, blotted out: the test's own steps take time.
std::string without_ages(const std::string& out) {
  // Both forms shrink to N: "5 s old" loses number and word together, and the JSON key goes with
  // its number. A line such as "taken 120 s ago, left behind" therefore reads "taken N, left
  // behind", and an expected text can be compared whole.
  return std::regex_replace(out, std::regex("[0-9]+ s (old|ago)|\"age_seconds\": [0-9]+"), "N");
}

TEST(SysopNodes, TellsRunningNodesFromFilesLeftBehind) {
  // An age is the test clock less the file's modification time, which the file system sets from
  // real time. The clock has to stand at the real time, or every age below would be off.
  TestGame t;
  t.clock.set_now(std::time(nullptr));
  // Node 1 plays slot 2. Node 2 is given -1, no slot, and so shows as being at the title menu.
  RunningNode playing(t, 1, 2);
  RunningNode title(t, 2, -1);
  // Slot 0 is a real player, so the JSON must give 0 here and keep null for an empty file.
  t.write_file("NODE0007.DAT", "0");
  age_file(t, "NODE0007.DAT", 3600);
  t.write_file("NODE0008.DAT", "");  // just made: a door that is starting, perhaps
  // The listing takes only the name of a fight file, so the bytes inside do not matter.
  t.write_file("FITE0007.DAT", std::string(84, '\0'));
  t.write_file("NOCTRA.PLX", "");
  // For nodes the age of a lock is only shown; whether it counts as left behind rests on a running
  // copy holding it.
  age_file(t, "NOCTRA.PLX", 120);
  const SysopRun r = sysop_run(t, {"nodes"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  EXPECT_NE(r.out.find("NODE0001.DAT  node 1  slot 2  running\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NODE0002.DAT  node 2  at the title menu  running\n"), std::string::npos);
  EXPECT_NE(r.out.find("NODE0007.DAT  node 7  slot 0  left behind: no running node holds it\n"),
            std::string::npos);
  EXPECT_NE(without_ages(r.out).find(
                "NODE0008.DAT  node 8  at the title menu  held by no running node yet, N: a door "
                "that is starting makes its file a moment before it holds it, so the file is "
                "kept until it is a minute old\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("FITE0007.DAT  a fight message for node 7 (not running)"),
            std::string::npos);
  EXPECT_NE(r.out.find("NOCTRA.PLX  the player file's lock, taken "), std::string::npos);
  EXPECT_NE(r.out.find(" s ago, left behind: no running copy holds it\n"), std::string::npos)
      << r.out;
  // The same for a script.
  const SysopRun json = sysop_run(t, {"nodes", "--json"});
  ASSERT_EQ(json.status, sysop::kDone) << json.err;
  // Comparing the whole text pins the order by node, the commas between entries and the closing
  // brackets, which searches for single parts would miss.
  EXPECT_EQ(without_ages(json.out),
            "{\"presence\": [\n"
            "  {\"file\": \"NODE0001.DAT\", \"node\": 1, \"readable\": true, \"slot\": 2, "
            "\"running\": true, N, \"left_behind\": false, \"kept_until_a_minute_old\": false},\n"
            "  {\"file\": \"NODE0002.DAT\", \"node\": 2, \"readable\": true, \"slot\": null, "
            "\"running\": true, N, \"left_behind\": false, \"kept_until_a_minute_old\": false},\n"
            "  {\"file\": \"NODE0007.DAT\", \"node\": 7, \"readable\": true, \"slot\": 0, "
            "\"running\": false, N, \"left_behind\": true, \"kept_until_a_minute_old\": false},\n"
            "  {\"file\": \"NODE0008.DAT\", \"node\": 8, \"readable\": true, \"slot\": null, "
            "\"running\": false, N, \"left_behind\": false, \"kept_until_a_minute_old\": true}\n"
            "],\n"
            " \"lock\": {\"file\": \"NOCTRA.PLX\", N, \"held_by_running_copy\": false, "
            "\"left_behind\": true},\n"
            " \"fight_messages\": [\n"
            "  {\"file\": \"FITE0007.DAT\", \"node\": 7, \"node_running\": false}\n"
            "]}\n");
  std::filesystem::remove(t.path("NOCTRA.PLX"));
  FileClaim holder;  // a copy that holds the lock, stopped in a debugger for two minutes
  ASSERT_EQ(holder.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::Claimed);
  // At 120 s the lock is past the one-minute limit yet still held, so this shows that being held
  // decides the wording and age does not.
  age_file(t, "NOCTRA.PLX", 120);
  EXPECT_NE(sysop_run(t, {"nodes"}).out.find(" s ago, held by a running copy\n"),
            std::string::npos);
  // With nothing to list, the arrays close on the line they open on, and a missing lock is null.
  TestGame empty;
  EXPECT_EQ(sysop_run(empty, {"nodes"}).out, "no presence files: no node is running\n");
  EXPECT_EQ(sysop_run(empty, {"nodes", "--json"}).out,
            "{\"presence\": [],\n \"lock\": null,\n \"fight_messages\": []}\n");
}

TEST(SysopClearStale, RemovesOnlyWhatNoRunningNodeHolds) {
  TestGame t;
  t.clock.set_now(std::time(nullptr));
  RunningNode node(t, 1, 0);
  // Past the minute the file is offered for removal, and only the node's hold on it keeps it
  // there. No "kept" line appears, since that is printed for young files alone.
  age_file(t, "NODE0001.DAT", 3600);  // a long call: old, but held
  t.write_file("NODE0003.DAT", "4");  // a crash an hour ago
  age_file(t, "NODE0003.DAT", 3600);
  t.write_file("NODE0005.DAT", "");   // just created: perhaps a door between create and lock
  // At an hour old its age would allow removal; that node 1 is running is what spares it.
  t.write_file("FITE0001.DAT", "x");  // for the running node
  age_file(t, "FITE0001.DAT", 3600);
  t.write_file("FITE0003.DAT", "x");  // for the crashed node
  age_file(t, "FITE0003.DAT", 3600);
  t.write_file("NOCTRA.PLX", "");
  age_file(t, "NOCTRA.PLX", 90);
  // The x stands where a digit must be, so the file is never considered, though it is old enough.
  t.write_file("NODE00x1.DAT", "9");  // not a presence file's name
  age_file(t, "NODE00x1.DAT", 3600);

  const SysopRun r = sysop_run(t, {"clear-stale"});
  ASSERT_EQ(r.status, sysop::kDone) << r.err;
  // The order is fixed: presence files by node, then the lock, then fight messages. Files spared
  // because their node runs get no line at all.
  EXPECT_EQ(without_ages(r.out),
            "removed NODE0003.DAT (slot 4; no running node held it)\n"
            "kept NODE0005.DAT (held by no running node yet, N: a door that is starting "
            "makes its file a moment before it holds it, so the file is kept until it is a "
            "minute old)\n"
            "removed NOCTRA.PLX (a lock older than a minute that no running copy held)\n"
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
  // Without this the young file would again earn a "kept" line, and the output would not be
  // "nothing stale" alone.
  std::filesystem::remove(t.path("NODE0005.DAT"));
  EXPECT_EQ(sysop_run(t, {"clear-stale"}).out, "nothing stale\n");
  EXPECT_TRUE(t.exists("NOCTRA.PLX"));
  std::filesystem::remove(t.path("NOCTRA.PLX"));
  FileClaim holder;  // held for long by a running copy: it is that copy's still
  ASSERT_EQ(holder.claim(t.path("NOCTRA.PLX")), FileClaim::Outcome::Claimed);
  // An hour passes the age check, so the outcome rests on the lock being held.
  age_file(t, "NOCTRA.PLX", 3600);
  EXPECT_EQ(sysop_run(t, {"clear-stale"}).out, "nothing stale\n");
  EXPECT_TRUE(t.exists("NOCTRA.PLX"));
}

}  // namespace
