/*
 * Checks the night's news from a single line up to the whole file on disk. The first tests turn
 * events into text and back and feed in damaged lines and configuration values, without touching a
 * news file. The later ones share a fixture with the news switched on and append, read and cut
 * NOCTRA.NWS in a test game's directory. Failures are forced by putting another file system under
 * the same calls, after which the file, the log and the leftovers are compared with what should
 * remain. Times are built as local times, because the lines hold local time.
 */
#include "players/news_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "players/maintenance.h"
#include "support/faulty_files.h"
#include "support/test_game.h"

namespace {

using ::testing::HasSubstr;

// Takes the month as 1 to 12 and the full year, while std::tm wants months from 0 and years from
// 1900: 2026 and 12 become 126 and 11. With tm_isdst at -1 mktime works out daylight saving
// itself; a fixed 0 would shift summer times by an hour in zones that have it.
std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Every expected "2026-12-24 21:05:13" in these tests is this moment. As it is built from local
// time, the text comes out the same in whatever time zone the tests run.
const std::time_t kChristmasEve = local_time(2026, 12, 24, 21, 5, 13);

// Leaves vampire and live false, so an untouched fight is written with "hunter" and "absent".
NewsEvent fight(std::string who, std::string whom, bool won, int32_t experience, int32_t money) {
  NewsEvent e;
  e.when = kChristmasEve;
  e.kind = NewsKind::Fight;
  e.who = std::move(who);
  e.whom = std::move(whom);
  e.won = won;
  e.experience = experience;
  e.money = money;
  return e;
}

NewsEvent about(NewsKind kind, std::string who, std::time_t when = kChristmasEve) {
  NewsEvent e;
  e.when = when;
  e.kind = kind;
  e.who = std::move(who);
  return e;
}

TEST(NewsLine, EveryKindIsOneLineThatReadsBackAsItWasWritten) {
  NewsEvent fled = about(NewsKind::Fled, "Fang");
  fled.vampire = true;
  fled.whom = "Helsing";
  NewsEvent dead = about(NewsKind::LeftForDead, "Mina");
  dead.experience = 9;
  dead.money = 42;
  NewsEvent level = about(NewsKind::Level, "Lucy");
  level.vampire = true;
  level.level = 12;
  NewsEvent live = fight("Crow", "Raven", false, 30, 0);
  live.live = true;
  live.vampire = true;
  // Each pair holds an event and its exact line. The live case is also a lost one with no money,
  // which shows that a zero is still written as a field and not left empty.
  const std::pair<NewsEvent, const char*> cases[] = {
      {fight("Crow", "Raven Of The Night", true, 5, 120),
       "2026-12-24 21:05:13|fight|Crow|hunter|Raven Of The Night|won|absent|5|120\n"},
      {live, "2026-12-24 21:05:13|fight|Crow|vampire|Raven|lost|live|30|0\n"},
      {about(NewsKind::NewCharacter, "Mina"), "2026-12-24 21:05:13|new|Mina|hunter\n"},
      {fled, "2026-12-24 21:05:13|fled|Fang|vampire|Helsing\n"},
      {dead, "2026-12-24 21:05:13|dead|Mina|hunter|9|42\n"},
      {level, "2026-12-24 21:05:13|level|Lucy|vampire|12\n"},
      {about(NewsKind::Ending, "Quincey"), "2026-12-24 21:05:13|ending|Quincey|hunter\n"},
      {about(NewsKind::Fallen, "Art"), "2026-12-24 21:05:13|fallen|Art|hunter\n"},
      {about(NewsKind::Visit, "Mina"), "2026-12-24 21:05:13|visit|Mina\n"},
  };
  for (const auto& [event, line] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(news_line(event), line);
    const std::string text = news_line(event);
    // The parser takes a line without its end, so the final newline is cut off first.
    const auto read = parse_news_line(std::string_view(text).substr(0, text.size() - 1));
    ASSERT_TRUE(read.has_value());
    // Writing the parsed event again stands in for comparing the two structs: a field lost or
    // changed in reading would show up as a different line.
    EXPECT_EQ(news_line(*read), line);
  }
}

TEST(NewsLine, AHandleNeverBreaksTheLine) {
  // A damaged record's handle: control bytes and the field separator become "?".
  EXPECT_EQ(news_line(fight("Bad\n|\x1b", "", true, 1, 1)),
            "2026-12-24 21:05:13|fight|Bad???|hunter|?|won|absent|1|1\n");
  // CP437 letters and markup characters are kept as they were typed.
  EXPECT_EQ(news_line(about(NewsKind::Visit, "\x84`bright red`@X")),
            "2026-12-24 21:05:13|visit|\x84`bright red`@X\n");
}

TEST(NewsLine, DamagedLinesAreNotRead) {
  // Each entry spoils one thing, such as a missing second, a thirteenth month, an unknown kind, a
  // field too many or too few, or 99999999999, which does not fit the 32 bits of money. The last
  // two literals deliberately have no comma between them, so the compiler joins them into one
  // line.
  const char* damaged[] = {
      "",
      "2026-12-24 21:05:13",
      "2026-12-24 21:05:13|",
      "2026-12-24 21:05|visit|Mina",
      "2026-13-24 21:05:13|visit|Mina",
      "2026-12-24T21:05:13|visit|Mina",
      "2026-12-24 21:05:13|visit|",
      "2026-12-24 21:05:13|visit|Mina|more",
      "2026-12-24 21:05:13|party|Mina",
      "2026-12-24 21:05:13|new|Mina|ghoul",
      "2026-12-24 21:05:13|fight|Crow|hunter|Raven|won|absent|5",
      "2026-12-24 21:05:13|fight|Crow|hunter|Raven|draw|absent|5|120",
      "2026-12-24 21:05:13|fight|Crow|hunter|Raven|won|absent|5x|120",
      "2026-12-24 21:05:13|fight|Crow|hunter|Raven|won|absent|5|99999999999",
      "2026-12-24 21:05:13|level|Lucy|vampire|",
      "2026-12-24 21:05:13|visit|Mi\x01na",
      "2026-12-24 21:05:13|visit|A handle far too long to be typed",
      "2026-12-24 21:0"
      "2026-12-24 21:05:13|visit|Mina",  // an unfinished line run into the next one
  };
  for (const char* line : damaged) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(parse_news_line(line).has_value());
  }
}

TEST(NewsSettings, TheKeywordsOfANodesConfiguration) {
  struct Case {
    const char* keyword;
    const char* value;
    bool on;
    int16_t days;
    const char* why;
  };
  // Each case starts from a fresh game, where the news is off and the days are 7; a row therefore
  // also shows that the other setting stays as it was. The fourteen-digit value must be read as
  // too large and brought down to 3650, not refused as no number.
  const Case cases[] = {
      {"NEWS", "On", true, 7, ""},
      {"NEWS", "on", true, 7, ""},
      {"NEWS", "OFF", false, 7, ""},
      {"NEWS", "Yes", false, 7, "News \"Yes\" is neither On nor Off; the news is off"},
      {"NEWS", "", false, 7, "News \"\" is neither On nor Off; the news is off"},
      {"NEWSDAYS", "3", false, 3, ""},
      {"NEWSDAYS", "0", false, 0, ""},
      {"NEWSDAYS", "-2", false, 7, "NewsDays \"-2\" is not a number of days; kept at 7"},
      {"NEWSDAYS", "4d", false, 7, "NewsDays \"4d\" is not a number of days; kept at 7"},
      {"NEWSDAYS", "", false, 7, "NewsDays \"\" is not a number of days; kept at 7"},
      {"NEWSDAYS", "3651", false, kMostNewsDays, "NewsDays 3651 is more than 3650; read as 3650"},
      {"NEWSDAYS", "99999999999999", false, kMostNewsDays,
       "NewsDays 99999999999999 is more than 3650; read as 3650"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
    TestGame t;
    // Starts with text in it so that the rows with an accepted value prove that why is emptied,
    // not merely left alone.
    std::string why = "stale";
    EXPECT_TRUE(apply_news_setting(t.game, c.keyword, c.value, why));
    EXPECT_EQ(t.game.news_on, c.on);
    EXPECT_EQ(t.game.news_days, c.days);
    EXPECT_EQ(why, c.why);
  }
  TestGame t;
  std::string why;
  EXPECT_FALSE(apply_news_setting(t.game, "MOVES", "On", why));
  EXPECT_FALSE(t.game.news_on);
}

class NewsFile : public ::testing::Test {
 protected:
  // record_news and cut_game_news do nothing while the news is off, so the tests that go through
  // the game need this. append_news, read_news and cut_news take the path directly and do not look
  // at it.
  void SetUp() override { t.game.news_on = true; }
  std::filesystem::path file() const { return t.path("NOCTRA.NWS"); }
  TestGame t;
};

TEST_F(NewsFile, AppendedLinesAreReadBackInOrderAndDamagedOnesCounted) {
  FileSystem& files = real_file_system();
  ASSERT_TRUE(append_news(files, file(), fight("Crow", "Raven", true, 5, 120)));
  // Puts the bad line between two good ones, so the read has to go on past it and still keep the
  // order.
  t.write_file("NOCTRA.NWS", t.read_file("NOCTRA.NWS") + "rubbish\n");
  ASSERT_TRUE(append_news(files, file(), about(NewsKind::Visit, "Raven")));
  const NewsRead read = read_news(files, file());
  ASSERT_EQ(read.events.size(), 2u);
  EXPECT_EQ(read.events[0].kind, NewsKind::Fight);
  EXPECT_EQ(read.events[0].whom, "Raven");
  EXPECT_EQ(read.events[1].kind, NewsKind::Visit);
  EXPECT_EQ(read.damaged, 1);
  EXPECT_FALSE(read.failed);
  // A file that does not exist is an empty night, not a failed read.
  EXPECT_TRUE(read_news(files, t.path("NONE.NWS")).events.empty());
  EXPECT_FALSE(read_news(files, t.path("NONE.NWS")).failed);
}

TEST_F(NewsFile, ALineLeftUnfinishedDoesNotSwallowTheNextOne) {
  t.write_file("NOCTRA.NWS", "2026-12-24 21:0");  // a write the disk cut short
  // The append has to end the torn line with a newline before its own text. The fragment then
  // counts as one damaged line and Mina's visit survives.
  ASSERT_TRUE(append_news(real_file_system(), file(), about(NewsKind::Visit, "Mina")));
  EXPECT_EQ(t.read_file("NOCTRA.NWS"), "2026-12-24 21:0\n2026-12-24 21:05:13|visit|Mina\n");
  const NewsRead read = read_news(real_file_system(), file());
  ASSERT_EQ(read.events.size(), 1u);
  EXPECT_EQ(read.damaged, 1);
}

// Stands for a cut on another node that replaces the file at the moment an append is
// waiting for its lock.
class CutWhileLocking : public RealFileSystem {
 public:
  explicit CutWhileLocking(std::filesystem::path file) : file_(std::move(file)) {}
  // Swaps the file before passing the lock on, so the descriptor being locked already belongs to
  // the replaced file. An append that wrote there would put its line into a file that no longer
  // has a name; it has to notice the change and open the new one.
  int lock(int fd, int command, struct flock* range) override {
    if (!cut_done_) {
      // Only the first lock triggers the swap. Doing it again on the retry would replace the file
      // each time and the append would never find a settled one.
      cut_done_ = true;
      std::FILE* f = std::fopen((file_.string() + ".new").c_str(), "w");
      std::fputs("2026-12-24 20:00:00|visit|Lucy\n", f);
      std::fclose(f);
      std::rename((file_.string() + ".new").c_str(), file_.c_str());
    }
    return RealFileSystem::lock(fd, command, range);
  }

 private:
  std::filesystem::path file_;
  bool cut_done_ = false;
};

TEST_F(NewsFile, AnAppendWaitingOnACutLandsInTheNewFile) {
  t.write_file("NOCTRA.NWS", "2020-01-01 00:00:00|visit|Old\n");
  CutWhileLocking files(file());
  ASSERT_TRUE(append_news(files, file(), about(NewsKind::Visit, "Mina")));
  EXPECT_EQ(t.read_file("NOCTRA.NWS"),
            "2026-12-24 20:00:00|visit|Lucy\n2026-12-24 21:05:13|visit|Mina\n");
}

TEST_F(NewsFile, AFailedAppendIsLoggedAndTheGameGoesOn) {
  // The three faults stop the append at different points: nothing written, part of a line written,
  // and the file not opened at all.
  const FirstCallFault faults[] = {
      {"full disk", FileOp::Write, "NOCTRA.NWS", Fault::NoSpace},
      {"short write", FileOp::Write, "NOCTRA.NWS", Fault::ShortWrite},
      {"no file", FileOp::Open, "NOCTRA.NWS", Fault::Denied},
  };
  for (const FirstCallFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    TestGame g;
    g.game.news_on = true;
    FaultyFileSystem files;
    files.fail(fault);
    g.game.file_system = &files;
    EXPECT_EQ(g.run([&] { record_news(g.game, about(NewsKind::Visit, "Mina")); }), std::nullopt);
    EXPECT_THAT(g.read_file("DOOR.LOG"), HasSubstr("news: cannot add to NOCTRA.NWS: "));
    // Reads through the real file system, so the planted fault cannot colour the result. After the
    // short write, whatever is left must not pass for an event.
    EXPECT_EQ(read_news(real_file_system(), g.path("NOCTRA.NWS")).events.size(), 0u);
    EXPECT_EQ(g.output(), "") << "the caller is told nothing";
  }
}

TEST_F(NewsFile, WithoutNewsOnNothingIsWrittenNorCut) {
  t.game.news_on = false;
  record_news(t.game, about(NewsKind::Visit, "Mina"));
  EXPECT_FALSE(t.exists("NOCTRA.NWS"));
  // A line that a cut would drop as damaged, so finding it unchanged proves that no cut took
  // place.
  t.write_file("NOCTRA.NWS", "rubbish\n");
  cut_game_news(t.game);
  EXPECT_EQ(t.read_file("NOCTRA.NWS"), "rubbish\n");
}

TEST_F(NewsFile, TheCutKeepsTheLastDaysAndTheFilesMode) {
  // Noon matters here. Seven times 24 hours back is noon on the 17th, which would lose the line of
  // 00:00:01 that day; counting from local midnight keeps it and drops the one two seconds older,
  // at 23:59:59 on the 16th.
  const std::time_t now = local_time(2026, 12, 24, 12, 0, 0);
  // The cut goes by the time at the start of a line, so a kind that parse_news_line refuses is
  // still kept, as is a date in the future. The lines are not in order of date, which shows that
  // the cut leaves their order alone.
  const std::string kept =
      "2026-12-17 00:00:01|visit|Seven days\n"
      "2026-12-24 11:00:00|visit|Today\n"
      "2026-12-25 09:00:00|visit|A clock ahead\n"
      "2026-12-20 10:00:00|party|A kind this copy does not know\n";
  // The first kept line is 37 bytes long with its newline, so the rubbish and the empty line go in
  // right behind it. Together with the eight-day-old line and the unfinished last one that makes
  // the four dropped lines.
  t.write_file("NOCTRA.NWS", "2026-12-16 23:59:59|visit|Eight days\n" + kept.substr(0, 37) +
                                 "rubbish\n\n" + kept.substr(37) +
                                 "2026-12-24 11:30:00|visit|unfini");
  ::chmod(file().c_str(), 0660);
  const NewsCut cut = cut_news(real_file_system(), file(), t.path("NOCTRA.NWT"), now, 7);
  EXPECT_TRUE(cut.ok);
  EXPECT_EQ(cut.kept, 4);
  EXPECT_EQ(cut.dropped, 4);
  EXPECT_EQ(t.read_file("NOCTRA.NWS"), kept);
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0660u);
  EXPECT_FALSE(t.exists("NOCTRA.NWT"));

  // Nothing more to drop: the file is left as it is, not written again.
  const ino_t before = info.st_ino;
  // A rewrite would go through a new file renamed into place and give another inode number, so the
  // same number shows that the file was not replaced.
  const NewsCut again = cut_news(real_file_system(), file(), t.path("NOCTRA.NWT"), now, 7);
  EXPECT_EQ(again.dropped, 0);
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_ino, before);
  // NewsDays 0 keeps today's news only.
  EXPECT_EQ(cut_news(real_file_system(), file(), t.path("NOCTRA.NWT"), now, 0).kept, 2);
}

TEST_F(NewsFile, ACutThatCannotBeWrittenLeavesTheFileAsItWas) {
  // Follows the cut step by step: opening the temporary file, writing it, syncing it and renaming
  // it. The rename is matched by the name it would take, NOCTRA.NWS.
  const FirstCallFault faults[] = {
      {"no temporary file", FileOp::Open, "NOCTRA.NWT", Fault::NoSpace},
      {"full disk", FileOp::Write, "NOCTRA.NWT", Fault::NoSpace},
      {"not on disk", FileOp::Sync, "NOCTRA.NWT", Fault::IoError},
      {"no new name", FileOp::Rename, "NOCTRA.NWS", Fault::Denied},
  };
  // The line from 2020 gives the cut something to drop; without it the file would be left alone
  // and none of the faults would be met.
  const std::string old = "2020-01-01 00:00:00|visit|Old\n2026-12-24 11:00:00|visit|Today\n";
  for (const FirstCallFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    TestGame g;
    g.game.news_on = true;
    g.clock.set_now(kChristmasEve);
    g.write_file("NOCTRA.NWS", old);
    FaultyFileSystem files;
    files.fail(fault);
    g.game.file_system = &files;
    cut_game_news(g.game);
    EXPECT_EQ(g.read_file("NOCTRA.NWS"), old);
    // A failed cut must also clear away its half-made temporary file.
    EXPECT_FALSE(g.exists("NOCTRA.NWT"));
    EXPECT_THAT(g.read_file("DOOR.LOG"), HasSubstr("news: cannot cut NOCTRA.NWS"));
  }
}

TEST_F(NewsFile, TheStartUpMaintenanceCutsTheNews) {
  t.clock.set_now(kChristmasEve);
  t.write_players({make_player("Caller", "Mina")});
  t.write_file("NOCTRA.NWS", "2020-01-01 00:00:00|visit|Old\n2026-12-24 11:00:00|visit|Today\n");
  // With 30 days the limit falls on 24 November 2026, between the two lines.
  t.game.news_days = 30;
  run_maintenance(t.game);
  EXPECT_EQ(t.read_file("NOCTRA.NWS"), "2026-12-24 11:00:00|visit|Today\n");
}

}  // namespace
