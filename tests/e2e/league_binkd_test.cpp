// The league over a real FTN mailer: two boards, each with its own binkd on loopback,
// board A sends, binkd carries the packet, board B takes it in and ranks A's characters
// beside its own; a packet altered on the way is refused and changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/game_dir.h"
#include "support/league_support.h"
#include "support/make_player.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(20);

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Starts argv[0] in a process group of its own with its output in a file.
pid_t start(const std::vector<std::string>& argv, const fs::path& output) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

// True when the process ended before the deadline; it is reaped then.
bool wait_until(pid_t pid, Clock::time_point deadline, int& status) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, remaining_ms(deadline));
    ::close(fd);
  }
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

// One binkd, stopped (with everything it forked) when the object goes, on every path.
class Mailer {
 public:
  Mailer(const fs::path& config, const fs::path& output)
      : pid_(start({binkd_path(), config.string()}, output)) {}
  ~Mailer() { stop(); }
  Mailer(const Mailer&) = delete;
  Mailer& operator=(const Mailer&) = delete;
  void stop() {
    if (pid_ <= 0) return;
    int status = 0;
    ::kill(-pid_, SIGTERM);
    if (!wait_until(pid_, Clock::now() + std::chrono::seconds(5), status)) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    ::kill(-pid_, SIGKILL);  // a session child binkd left behind
    pid_ = -1;
  }
  static std::string binkd_path() {
    for (const char* p : {"/usr/sbin/binkd", "/usr/bin/binkd", "/usr/local/sbin/binkd"}) {
      if (::access(p, X_OK) == 0) return p;
    }
    return "binkd";
  }

 private:
  pid_t pid_;
};

int any_free_port() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(s);
  return ntohs(a.sin_port);
}

// A loopback port nothing listens on now, other than taken (the kernel may hand the same
// free port out twice in a row).
int free_port(int taken = 0) {
  for (;;) {
    const int port = any_free_port();
    if (port != taken) return port;
  }
}

fs::path packet_in(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".nlp") return e.path();
  }
  return {};
}

// Waits, by inotify on dir and never past the deadline, until done() holds.
bool wait_in(const fs::path& dir, const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kDeadline;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ::inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE);
  bool held = false;
  while (!(held = done()) && remaining_ms(deadline) > 0) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, remaining_ms(deadline));
    char events[4096];
    while (::read(fd, events, sizeof events) > 0) {
    }
  }
  ::close(fd);
  return held;
}

struct Board {
  char name;
  int port;
  TempDir mail{"noctra-mail"};
  e2e::GameDir game{false};
  fs::path out() const { return mail.path() / "outbound"; }
  fs::path in() const { return mail.path() / "inbound"; }

  void set_up(const Board& peer, const std::vector<PlayerRecord>& players) const {
    for (const char* d : {"outbound", "inbound", "insecure", "partial"}) {
      fs::create_directories(mail.path() / d);
    }
    game.write_players(players);
    game.write("NOCTRA01.CFG", league_config_lines(name, out(), in()));
    game.write("KEY.TXT", std::string(kLeagueKey) + "\n");
    const char* own = name == 'a' ? "2:250/1" : "2:250/2";
    const char* other = name == 'a' ? "2:250/2" : "2:250/1";
    write_file(mail.path() / "binkd.conf",
               "domain fidonet " + out().string() + " 2\naddress " + own +
                   "@fidonet\nsysname \"Board\"\nsysop \"Sysop\"\nlocation \"Loopback\"\n"
                   "nodeinfo 115200,TCP,BINKP\nlog " +
                   (mail.path() / "binkd.log").string() +
                   "\nloglevel 4\nconlog 0\nbindaddr 127.0.0.1\niport " + std::to_string(port) +
                   "\nrescan-delay 1\ncall-delay 1\ntry 100\nhold 1\ninbound " + in().string() +
                   "\ninbound-nonsecure " + (mail.path() / "insecure").string() +
                   "\ntemp-inbound " + (mail.path() / "partial").string() + "\npid-file " +
                   (mail.path() / "binkd.pid").string() + "\nnode " + other +
                   "@fidonet -md 127.0.0.1:" + std::to_string(peer.port) + " a-session-password\n");
  }

  // noctra-sysop league with these arguments on this board's game directory: exit
  // status and everything it printed.
  std::pair<int, std::string> league(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{NOCTRA_SYSOP_BINARY, "--dir", game.path().string(), "league"};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path output = mail.path() / "league.out";
    fs::remove(output);
    const pid_t pid = start(argv, output);
    int status = 0;
    if (!wait_until(pid, Clock::now() + kDeadline, status)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return {-1, "noctra-sysop did not finish"};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(output)};
  }

  Mailer mailer() const { return Mailer(mail.path() / "binkd.conf", mail.path() / "binkd.stdout"); }
  std::string mailer_log() const { return read_file(mail.path() / "binkd.log"); }
};

// Both boards' mailers run until a packet has landed in to's inbound and from's mailer
// has closed the session (its .flo file is gone: what it listed was acknowledged, so it
// is not sent again); they are stopped before this returns.
bool carry(const Board& from, const Board& to) {
  const Mailer receiving = to.mailer();
  const Mailer sending = from.mailer();
  const fs::path flo = from.out() / "00fa0002.flo";
  return wait_in(to.in(), [&] { return !packet_in(to.in()).empty(); }) &&
         wait_in(from.out(), [&] { return !fs::exists(flo); });
}

PlayerRecord player(const char* handle, bool vampire, int16_t experience) {
  PlayerRecord r = make_player(std::string("Caller ") + handle, handle, vampire);
  r.experience = experience;
  return r;
}

// The order in which the texts stand in text, or a failure naming the first one missing.
::testing::AssertionResult in_order(const std::string& text,
                                    const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "\"" << part << "\" not found in order in\n" << text;
    }
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

TEST(LeagueOverBinkd, APacketCarriedByBinkdIsRankedOnBoardBAndAnAlteredOneIsRefused) {
  Board a{'a', free_port()};
  Board b{'b', free_port(a.port)};
  a.set_up(b, {player("Van Helsing", false, 300), player("Dracula", true, 2000)});
  b.set_up(a, {player("Lucy", true, 50), player("Mina", false, 1000)});

  auto [sent, sent_text] = a.league({"send"});
  ASSERT_EQ(sent, 0) << sent_text;
  ASSERT_TRUE(fs::exists(a.out() / "00fa0002.flo"));
  ASSERT_TRUE(carry(a, b)) << a.mailer_log() << b.mailer_log();
  auto [taken, taken_text] = b.league({"receive"});
  ASSERT_EQ(taken, 0) << taken_text;
  EXPECT_NE(taken_text.find("1 taken, 0 refused"), std::string::npos) << taken_text;
  ASSERT_EQ(b.league({"bulletin"}).first, 0);
  const std::string table = b.game.read("LEAGUE.ASC");
  EXPECT_TRUE(in_order(
      table, {"1 Dracula",     "Board A", "Vampire", "2000",    "2 Mina",  "Board B", "1000",
              "3 Van Helsing", "Board A", "300",     "4 Lucy",  "Board B", "50",      "Board B",
              "2:250/2",       "1",       "1",       "Board A", "2:250/1", "1",       "1"}));
  const std::string page = b.game.read("SCORES.HTML");
  EXPECT_TRUE(in_order(
      page, {"<table id=\"scores\">", "Mina", "Lucy", "</table>", "<section class=\"league\"",
             "Dracula<span class=\"board\">Board A", "Mina<span class=\"board\">Board B",
             "Van Helsing", "Lucy", "</section>", "</main>"}));

  // The next packet is changed in A's outbound before the mailer sends it.
  ASSERT_EQ(a.league({"send"}).first, 0);
  std::string listed = read_file(a.out() / "00fa0002.flo");
  ASSERT_EQ(listed.front(), '^');
  const fs::path packet = listed.substr(1, listed.find('\n') - 1);
  std::string bytes = read_file(packet);
  bytes[124 + 30] ^= 0x01;  // a character's experience
  write_file(packet, bytes);
  ASSERT_TRUE(carry(a, b)) << a.mailer_log() << b.mailer_log();
  auto [refused, refused_text] = b.league({"receive"});
  ASSERT_EQ(refused, 0) << refused_text;
  EXPECT_NE(refused_text.find("0 taken, 1 refused"), std::string::npos) << refused_text;
  EXPECT_NE(refused_text.find("HMAC does not match"), std::string::npos) << refused_text;
  EXPECT_NE(b.game.read("LEAGUE.LOG").find("HMAC does not match"), std::string::npos);
  EXPECT_TRUE(packet_in(b.in()).empty());
  ASSERT_EQ(b.league({"bulletin"}).first, 0);
  EXPECT_EQ(b.game.read("LEAGUE.ASC"), table);
}

}  // namespace
