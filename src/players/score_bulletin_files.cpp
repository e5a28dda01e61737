// Writing the score bulletins: the records read under the player file's lock, each file
// put in place by a rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "game/game.h"
#include "output/game_log.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/maintenance.h"
#include "players/news_bulletin.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/score_bulletin.h"

std::vector<PlayerRecord> stored_players(Game& game) {
  // Taken before the file is opened and held until the records are decoded, so they are all of one
  // moment.
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_or_give_up(game, kPlayerFile, O_RDONLY, kWriteFailedLine, lock);
  if (!file.is_open()) return {};  // no game yet: an empty table
  return decode_records(read_whole_records(file));
}

namespace {

bool put_file(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  // The temporary file lies beside its target, as SCORES.ANS.new for SCORES.ANS, so the rename
  // stays within one directory and replaces the old file in one step. O_TRUNC empties one left by
  // an interrupted run.
  const std::filesystem::path temp = path.string() + ".new";
  FileHandle file = FileHandle::open(temp, O_WRONLY | O_CREAT | O_TRUNC);
  bool ok = file.is_open() && file.write_all(bytes.data(), bytes.size());
  // close() stands first so that it runs even after a failed write; its own failure also keeps the
  // file from being put in place.
  ok = file.close() && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  // The reason is read from errno before the unlink, which may set errno itself.
  error = "cannot write " + path.string() + ": " + std::strerror(errno);
  ::unlink(temp.c_str());
  return false;
}

}  // namespace

bool write_bulletins(Game& game, const std::filesystem::path& dir, int top, std::string& error,
                     const HtmlSection& more) {
  return write_bulletins_of(game, stored_players(game), dir, top, error, more);
}

bool write_bulletins_of(Game& game, const std::vector<PlayerRecord>& records,
                        const std::filesystem::path& dir, int top, std::string& error,
                        const HtmlSection& more) {
  // Read once, so that the scores and the news are of the same day.
  const std::time_t now = game.door.clock().now();
  const ScoreTable table = score_table(records, now, top);
  HtmlSection page = more;
  if (game.news_on) {
    const NewsDay day = news_day(game_news(game).events, now);
    if (!put_file(dir / "NEWS.ANS", news_ans(day), error) ||
        !put_file(dir / "NEWS.ASC", news_asc(day), error)) {
      return false;
    }
    const HtmlSection news = news_html_section(day);
    page.style += news.style;
    // The news goes above whatever the caller already wanted at the top.
    page.top = news.top + page.top;
  }
  // The && stops at the first failure. SCORES.HTML then keeps its old date, so the bulletins stay
  // due and the next start tries again.
  return put_file(dir / "SCORES.ANS", bulletin_ans(table), error) &&
         put_file(dir / "SCORES.ASC", bulletin_asc(table), error) &&
         put_file(dir / "SCORES.HTML", bulletin_html(table, page), error);
}

bool bulletin_dir_ready(const std::filesystem::path& dir, std::string& error) {
  std::error_code problem;
  if (std::filesystem::is_directory(dir, problem)) return true;
  // A web directory named for the first time is made; a mistyped path far from any
  // existing directory is not.
  const std::filesystem::path named = dir.has_filename() ? dir : dir.parent_path();
  // A bare name such as www has no parent path, so the current directory stands in for it; the
  // line before has already taken off a trailing slash.
  const std::filesystem::path parent = named.parent_path().empty() ? "." : named.parent_path();
  // Makes one level only: for a/b/c the directory a/b must exist. A plain file of that name is
  // refused too.
  if (!std::filesystem::exists(named, problem) && std::filesystem::is_directory(parent, problem) &&
      ::mkdir(named.c_str(), 0755) == 0) {
    return true;
  }
  error = "no directory " + dir.string();
  return false;
}

bool daily_bulletins_due(Game& game) {
  // An empty bulletin_dir means that no daily bulletins are wanted.
  if (game.bulletin_dir.empty()) return false;
  struct stat info {};
  // The HTML file is written last: when it is of today, all three are.
  return ::stat((game.dir / game.bulletin_dir / "SCORES.HTML").c_str(), &info) != 0 ||
         !same_local_day(info.st_mtime, game.door.clock().now());
}

void write_daily_bulletins(Game& game, const HtmlSection& more) {
  if (!daily_bulletins_due(game)) return;
  std::string error;
  // An absolute bulletin_dir replaces game.dir in this join; a relative one lies below it.
  if (!write_bulletins(game, game.dir / game.bulletin_dir, kDefaultBulletinTop, error, more)) {
    log_line(game, "score bulletins: " + error);
  }
}
