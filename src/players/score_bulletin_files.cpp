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
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/score_bulletin.h"

namespace {

std::vector<PlayerRecord> stored_players(Game& game) {
  std::vector<PlayerRecord> records;
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) return records;  // no game yet: an empty table
  const std::vector<unsigned char> bytes = read_whole_records(file);
  for (std::size_t at = 0; at < bytes.size(); at += kPlayerRecordSize) {
    records.push_back(decode_player(bytes.data() + at));
  }
  return records;
}

bool put_file(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  const std::filesystem::path temp = path.string() + ".new";
  FileHandle file = FileHandle::open(temp, O_WRONLY | O_CREAT | O_TRUNC);
  bool ok = file.is_open() &&
            write_all(file, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ok = file.close() && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  error = "cannot write " + path.string() + ": " + std::strerror(errno);
  ::unlink(temp.c_str());
  return false;
}

bool same_day(std::time_t a, std::time_t b) {
  std::tm x{};
  std::tm y{};
  localtime_r(&a, &x);
  localtime_r(&b, &y);
  return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

}  // namespace

bool write_bulletins(Game& game, const std::filesystem::path& dir, int top, std::string& error) {
  const std::time_t now = game.door.clock().now();
  const ScoreTable table = score_table(stored_players(game), now, top);
  return put_file(dir / "SCORES.ANS", bulletin_ans(table), error) &&
         put_file(dir / "SCORES.ASC", bulletin_asc(table), error) &&
         put_file(dir / "SCORES.HTML", bulletin_html(table), error);
}

void write_daily_bulletins(Game& game) {
  if (game.bulletin_dir.empty()) return;
  const std::filesystem::path dir = game.dir / game.bulletin_dir;
  struct stat info {};
  // The HTML file is written last: when it is of today, all three are.
  if (::stat((dir / "SCORES.HTML").c_str(), &info) == 0 &&
      same_day(info.st_mtime, game.door.clock().now())) {
    return;
  }
  std::string error;
  if (!write_bulletins(game, dir, kDefaultBulletinTop, error)) {
    game.door.log().write(game.door.clock().now(), "score bulletins: " + error);
  }
}
