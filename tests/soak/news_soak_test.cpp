// Sixteen processes append to NOCTRA.NWS at once while a seventeenth cuts it again and
// again, as the start-up maintenance of many nodes would: afterwards every line is whole
// and every line of every writer is there, in its writer's order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "players/news_file.h"
#include "support/temp_dir.h"

namespace {

constexpr int kWriters = 16;
constexpr int kLinesEach = 1000;
constexpr int kCutsAtMost = 40;

// Forks a child that waits for the start (every write end of the pipe closed) and then
// runs work; returns its process number.
template <class Work>
pid_t start_child(const int (&start)[2], Work&& work) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(start[1]);
  char byte = 0;
  while (::read(start[0], &byte, 1) > 0) {
  }
  _exit(work() ? 0 : 1);
}

NewsEvent line_of(int writer, int n, std::time_t now) {
  NewsEvent e;
  e.when = now;
  e.kind = NewsKind::Fight;
  e.who = "Writer " + std::to_string(writer);
  e.whom = "Lines Of Its Own To Write";
  e.money = n;
  return e;
}

TEST(NewsSoak, SixteenWritersAndACutLeaveEveryLineWhole) {
  TempDir dir("noctra-news-soak");
  const std::filesystem::path file = dir.path() / "NOCTRA.NWS";
  const std::filesystem::path temp = dir.path() / "NOCTRA.NWT";
  const std::filesystem::path done = dir.path() / "writers-done";
  const std::time_t now = std::time(nullptr);
  ASSERT_TRUE(append_news(real_file_system(), file, line_of(0, -1, now)));
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> writers;
  for (int w = 1; w <= kWriters; ++w) {
    writers.push_back(start_child(start, [&, w] {
      for (int n = 0; n < kLinesEach; ++n) {
        if (!append_news(real_file_system(), file, line_of(w, n, now))) {
          std::perror("append");
          return false;
        }
      }
      return true;
    }));
  }
  // The cutter adds a damaged line each time, so that every cut has something to drop
  // and replaces the file under the writers. Each cut syncs the whole file while the
  // writers wait, so a slow disk would stretch an unbounded run to minutes: a few dozen
  // cuts under the writers show the same.
  const pid_t cutter = start_child(start, [&] {
    int cuts = 0;
    int while_writing = 0;
    for (bool writing = true; (writing && cuts < kCutsAtMost) || cuts == 0;) {
      writing = !std::filesystem::exists(done);
      std::FILE* f = std::fopen(file.c_str(), "a");
      std::fputs("rubbish\n", f);
      std::fclose(f);
      const NewsCut cut = cut_news(real_file_system(), file, temp, now, 7);
      if (!cut.ok) return false;
      cuts += cut.dropped > 0 ? 1 : 0;
      while_writing += writing && cut.dropped > 0 ? 1 : 0;
    }
    std::printf("news soak: %d cuts while %d writers appended %d lines each\n", while_writing,
                kWriters, kLinesEach);
    std::fflush(stdout);
    return true;
  });
  ::close(start[0]);
  ::close(start[1]);  // all of them go
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  std::FILE* flag = std::fopen(done.c_str(), "w");
  std::fclose(flag);
  int status = 0;
  ASSERT_EQ(::waitpid(cutter, &status, 0), cutter);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cutter failed";

  const NewsRead read = read_news(real_file_system(), file);
  EXPECT_FALSE(read.failed);
  EXPECT_LE(read.damaged, 1) << "only the cutter's last damaged line may be left";
  std::map<std::string, int> next;  // each writer's next line
  for (const NewsEvent& e : read.events) {
    ASSERT_EQ(e.whom, "Lines Of Its Own To Write");
    if (e.money < 0) continue;  // the first line, before the writers
    EXPECT_EQ(e.money, next[e.who]) << e.who << " out of order or a line lost";
    next[e.who] = e.money + 1;
  }
  ASSERT_EQ(next.size(), static_cast<std::size_t>(kWriters));
  for (const auto& [who, count] : next) EXPECT_EQ(count, kLinesEach) << who;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "every cut kept the file's mode";
}

}  // namespace
