// The league over a real FTN mailer: a hub and two members, each with its own binkd on
// loopback and a key pair of its own made by league keygen. Every board ends with the
// same table; a member's packet claiming the other member, and a forwarded packet
// altered on the way, are refused and change nothing; a forward held back by a busy
// mailer arrives at a later run; league status --json names each board's last sequence.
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
#include <memory>
#include <sstream>

#include "e2e/support/door_process.h"
#include "league/key_file.h"
#include "support/game_dir.h"
#include "support/json_reader.h"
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
pid_t start_process(const std::vector<std::string>& argv, const fs::path& output) {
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
      : pid_(start_process({binkd_path(), config.string()}, output)) {}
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

int packets_in(const fs::path& dir) {
  int count = 0;
  for (const auto& e : fs::directory_iterator(dir)) count += e.path().extension() == ".nlp";
  return count;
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

// The league's settings of one board: which board it is and what it knows of the others.
struct Board {
  std::string address;  // "2:250/1"
  std::string name;
  int port;
  TempDir mail{"noctra-mail"};
  e2e::GameDir game{false};
  std::string public_key{};  // as league keygen printed it
  fs::path out() const { return mail.path() / "outbound"; }
  fs::path in() const { return mail.path() / "inbound"; }
  // The .flo file of binkd's outbound for that board (all are nodes of net 250).
  fs::path flo_for(const Board& to) const { return out() / (outbound_name(to) + ".flo"); }
  fs::path busy_for(const Board& to) const { return out() / (outbound_name(to) + ".bsy"); }
  static std::string outbound_name(const Board& to) {
    char name[16];
    std::snprintf(name, sizeof name, "00fa%04x", std::stoi(to.address.substr(6)));
    return name;
  }

  // The directories, the players, and a key pair made by the sysop's tool.
  void start(const std::vector<PlayerRecord>& players) {
    for (const char* d : {"outbound", "inbound", "insecure", "partial"}) {
      fs::create_directories(mail.path() / d);
    }
    game.write_players(players);
    game.write("NOCTRA01.CFG", "LeagueAddress " + address + "\n");
    auto [status, text] = league({"keygen"});
    EXPECT_EQ(status, 0) << text;
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(last.substr(0, address.size() + 1), address + " ") << text;
    public_key = last.substr(address.size() + 1, 44);
  }

  // The league settings (the hub forwards to its peers; a member sends to the hub and
  // knows the other members) and binkd's, with a node line for each other board.
  void join(const std::string& role_lines, const std::vector<const Board*>& others) const {
    game.write("NOCTRA01.CFG", "LeagueName Sanguelle League\nLeagueAddress " + address +
                                   "\nLeagueBoardName " + name + "\n" + role_lines +
                                   "LeagueOutbound " + out().string() + "\nLeagueInbound " +
                                   in().string() + "\n");
    std::string nodes;
    for (const Board* b : others) {
      nodes += "node " + b->address + "@fidonet -md 127.0.0.1:" + std::to_string(b->port) +
               " a-session-password\n";
    }
    write_file(mail.path() / "binkd.conf",
               "domain fidonet " + out().string() + " 2\naddress " + address +
                   "@fidonet\nsysname \"Board\"\nsysop \"Sysop\"\nlocation \"Loopback\"\n"
                   "nodeinfo 115200,TCP,BINKP\nlog " +
                   (mail.path() / "binkd.log").string() +
                   "\nloglevel 4\nconlog 0\nbindaddr 127.0.0.1\niport " + std::to_string(port) +
                   "\nrescan-delay 1\ncall-delay 1\ntry 100\nhold 1\ninbound " + in().string() +
                   "\ninbound-nonsecure " + (mail.path() / "insecure").string() +
                   "\ntemp-inbound " + (mail.path() / "partial").string() + "\npid-file " +
                   (mail.path() / "binkd.pid").string() + "\n" + nodes);
  }
  std::string line_for(const char* keyword) const {
    return std::string(keyword) + " " + address + " " + public_key + "\n";
  }

  // noctra-sysop league with these arguments on this board's game directory: exit
  // status and everything it printed.
  std::pair<int, std::string> league(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{NOCTRA_SYSOP_BINARY, "--dir", game.path().string(), "league"};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path output = mail.path() / "league.out";
    fs::remove(output);
    const pid_t pid = start_process(argv, output);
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
  // LEAGUE.ASC without its date line, which is the same only on the same day.
  std::string table() const {
    const std::string t = game.read("LEAGUE.ASC");
    const auto second = t.find('\n') + 1;
    return t.substr(0, second) + t.substr(t.find('\n', second) + 1);
  }
};

// True when the mailer of one holds no session flag for other: a mailer stopped while
// it held one would leave it behind, and the next would find that board busy.
bool session_closed(const Board& one, const Board& other) {
  const fs::path base = one.out() / Board::outbound_name(other);
  return !fs::exists(base.string() + ".bsy") && !fs::exists(base.string() + ".csy");
}

// The mailers of from and of every board of to run until each of those has `packets`
// packets in its inbound and from's mailer has closed each session (the board's .flo
// file is gone: what it listed was acknowledged, so it is not sent again, and neither
// side's session flag is left); they are all stopped before this returns.
bool carry(const Board& from, const std::vector<const Board*>& to, int packets = 1) {
  std::vector<std::unique_ptr<Mailer>> receiving;
  for (const Board* b : to) {
    receiving.push_back(
        std::make_unique<Mailer>(b->mail.path() / "binkd.conf", b->mail.path() / "binkd.stdout"));
  }
  const Mailer sending = from.mailer();
  for (const Board* b : to) {
    if (!wait_in(b->in(), [&] { return packets_in(b->in()) >= packets; }) ||
        !wait_in(from.out(), [&] { return !fs::exists(from.flo_for(*b)); }) ||
        !wait_in(from.out(), [&] { return session_closed(from, *b); }) ||
        !wait_in(b->out(), [&] { return session_closed(*b, from); })) {
      return false;
    }
  }
  return true;
}

std::string logs(const std::vector<const Board*>& boards) {
  std::string all;
  for (const Board* b : boards) all += b->address + ":\n" + b->mailer_log();
  return all;
}

PlayerRecord player(const char* handle, bool vampire, int16_t experience, int16_t level = 1) {
  PlayerRecord r = make_player(std::string("Caller ") + handle, handle, vampire);
  r.experience = experience;
  r.level = level;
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

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The sequence of the board's last packet, as its own status says.
std::string own_sequence(const Board& b) {
  auto [status, text] = b.league({"status", "--json"});
  EXPECT_EQ(status, 0) << text;
  return parse_json(text)["this_board"]["last_sequence"].text;
}

TEST(LeagueOverBinkd, AHubAndTwoMembersEachWithItsOwnKeyEndWithOneTableAndRefuseForgeries) {
  Board hub{"2:250/1", "The Hub", free_port()};
  Board a{"2:250/2", "Board A", free_port(hub.port)};
  Board b{"2:250/3", "Board B", free_port(a.port)};
  while (b.port == hub.port) b.port = free_port(a.port);
  // Three characters of 5,400 experience at level 5: ranked by board address.
  hub.start({player("Van Helsing", false, 300), player("Quincey", false, 5400, 5)});
  a.start({player("Dracula", true, 2000), player("Mina", false, 5400, 5)});
  b.start({player("Lucy", true, 50), player("Arthur", false, 5400, 5)});
  hub.join("LeagueForward\n" + a.line_for("LeaguePeer") + b.line_for("LeaguePeer"), {&a, &b});
  a.join(hub.line_for("LeagueHub") + b.line_for("LeagueMember"), {&hub, &b});
  b.join(hub.line_for("LeagueHub") + a.line_for("LeagueMember"), {&hub, &a});
  const std::vector<const Board*> all{&hub, &a, &b};

  // The members send to the hub.
  for (const Board* m : {&a, &b}) {
    auto [sent, text] = m->league({"send"});
    ASSERT_EQ(sent, 0) << text;
    ASSERT_TRUE(carry(*m, {&hub})) << logs(all);
  }
  // The hub takes both; its mailer is busy with B, so what goes to B waits in the queue.
  write_file(hub.busy_for(b), "binkd\n");
  auto [taken, taken_text] = hub.league({"receive"});
  ASSERT_EQ(taken, 0) << taken_text;
  EXPECT_TRUE(has(taken_text, "2 taken, 0 refused")) << taken_text;
  EXPECT_TRUE(has(taken_text, "not sent to 2:250/3 yet: the mailer is busy")) << taken_text;
  ASSERT_EQ(hub.league({"send"}).first, 0);
  EXPECT_FALSE(fs::exists(hub.flo_for(b)));
  ASSERT_TRUE(carry(hub, {&a}, 2)) << logs(all);  // the hub's own packet and B's

  // A later run, the mailer free again, hands B what waited.
  fs::remove(hub.busy_for(b));
  auto [later, later_text] = hub.league({"receive"});
  ASSERT_EQ(later, 0) << later_text;
  EXPECT_TRUE(has(later_text, "0 taken, 0 refused")) << later_text;
  ASSERT_TRUE(carry(hub, {&b}, 2)) << logs(all);
  for (const Board* m : {&a, &b}) {
    auto [got, text] = m->league({"receive"});
    ASSERT_EQ(got, 0) << text;
    EXPECT_TRUE(has(text, "2 taken, 0 refused")) << text;
  }
  for (const Board* board : all) ASSERT_EQ(board->league({"bulletin"}).first, 0);
  const std::string table = hub.table();
  EXPECT_TRUE(
      in_order(table, {"1 Quincey",     "The Hub", "5400",    "2 Mina",    "Board A", "5400",
                       "3 Arthur",      "Board B", "5400",    "4 Dracula", "Board A", "2000",
                       "5 Van Helsing", "The Hub", "300",     "6 Lucy",    "Board B", "50",
                       "The Hub",       "2:250/1", "Board A", "2:250/2",   "Board B", "2:250/3"}));
  EXPECT_EQ(a.table(), table);
  EXPECT_EQ(b.table(), table);

  // The hub's status names the last sequence of each member, as each member says it sent.
  auto [shown, status_text] = hub.league({"status", "--json"});
  ASSERT_EQ(shown, 0) << status_text;
  const Json status = parse_json(status_text);
  ASSERT_EQ(status["boards"].items.size(), 2u);
  EXPECT_EQ(status["boards"][0]["address"].text, "2:250/2");
  EXPECT_EQ(status["boards"][0]["last_sequence"].text, own_sequence(a));
  EXPECT_EQ(status["boards"][1]["address"].text, "2:250/3");
  EXPECT_EQ(status["boards"][1]["last_sequence"].text, own_sequence(b));
  EXPECT_TRUE(status["queued"].items.empty());

  // A's sysop sends a packet claiming B: a copy of A's settings with B's address, signed
  // with A's key. The hub and B itself each refuse it.
  std::string forged = a.game.read("NOCTRA01.CFG");
  forged.replace(forged.find("LeagueAddress 2:250/2"), 21, "LeagueAddress 2:250/3");
  forged.replace(forged.find("LeagueMember 2:250/3"), 20, "LeagueMember 2:250/9");
  a.game.write("FORGED.CFG", forged);
  auto [faked, faked_text] = a.league({"send", "--config", "FORGED.CFG"});
  ASSERT_EQ(faked, 0) << faked_text;
  const std::string listed = read_file(a.flo_for(hub));
  const fs::path packet = listed.substr(1, listed.find('\n') - 1);
  fs::copy_file(packet, a.mail.path() / "to-b.nlp");
  write_file(a.flo_for(b), "^" + (a.mail.path() / "to-b.nlp").string() + "\n");
  ASSERT_TRUE(carry(a, {&hub, &b})) << logs(all);
  auto [hub_refused, hub_text] = hub.league({"receive"});
  EXPECT_EQ(hub_refused, 6) << hub_text;
  EXPECT_TRUE(has(hub_text, "its signature is not that of 2:250/3")) << hub_text;
  auto [b_refused, b_text] = b.league({"receive"});
  EXPECT_EQ(b_refused, 6) << b_text;
  EXPECT_TRUE(has(b_text, "claims this board's address")) << b_text;

  // A's next packet is altered in the hub's outbound on its way to B: B checks it
  // against A's own key.
  ASSERT_EQ(a.league({"send"}).first, 0);
  ASSERT_TRUE(carry(a, {&hub})) << logs(all);
  ASSERT_EQ(hub.league({"receive"}).first, 0);
  const std::string to_b = read_file(hub.flo_for(b));
  const fs::path forwarded = to_b.substr(1, to_b.find('\n') - 1);
  std::string bytes = read_file(forwarded);
  bytes[128 + 30] ^= 0x01;  // a character's experience
  write_file(forwarded, bytes);
  ASSERT_TRUE(carry(hub, {&b})) << logs(all);
  auto [altered, altered_text] = b.league({"receive"});
  EXPECT_EQ(altered, 6) << altered_text;
  EXPECT_TRUE(has(altered_text, "0 taken, 1 refused")) << altered_text;
  EXPECT_TRUE(has(b.game.read("LEAGUE.LOG"), "its signature is not that of 2:250/2"));
  for (const Board* board : all) ASSERT_EQ(board->league({"bulletin"}).first, 0);
  for (const Board* board : all) EXPECT_EQ(board->table(), table) << board->address;
}

// Whether the running process has libcrypto mapped.
bool has_libcrypto(pid_t pid) {
  return read_file("/proc/" + std::to_string(pid) + "/maps").find("libcrypto") != std::string::npos;
}

// A door starts once per call: libcrypto is loaded only by the start that signs the
// day's packet, never by the others.
TEST(LeagueOverBinkd, OnlyTheDoorStartThatSignsTheDaysPacketLoadsLibcrypto) {
  Board board{"2:250/2", "Board A", 0};
  board.start({});
  const std::string settings =
      "LeagueName Sanguelle League|LeagueAddress 2:250/2|LeagueBoardName Board A|"
      "LeagueHub 2:250/1 " +
      league::public_key_text(league_public_key('a')) + "|LeagueOutbound " + board.out().string() +
      "|LeagueInbound " + board.in().string() + "|LeagueDailySend";
  std::vector<std::string> lines{"LocalMode", "SysopName Abraham Van Helsing"};
  for (std::size_t at = 0, bar = 0; bar != std::string::npos; at = bar + 1) {
    bar = settings.find('|', at);
    lines.push_back(settings.substr(at, bar - at));
  }
  board.game.write_config(1, lines);
  for (bool due : {true, false}) {
    SCOPED_TRACE(due ? "the day's first start" : "a later start");
    e2e::DoorProcess door(board.game, e2e::with_args({"-N1"}));
    ASSERT_TRUE(door.wait_for_output("More..."));
    door.type(" ");
    ASSERT_TRUE(door.wait_for_output("What do you want to do"));  // the daily work is done
    EXPECT_EQ(has_libcrypto(door.pid()), due);
    door.type("qy ");
    EXPECT_EQ(door.wait_exit(), 0);
  }
  const std::string log = board.game.read("DOOR.LOG");
  const auto sent = log.find("league: sent ");
  ASSERT_NE(sent, std::string::npos) << log;
  EXPECT_EQ(log.find("league: sent ", sent + 1), std::string::npos) << "one send\n" << log;
  EXPECT_TRUE(has(log, "league: handed nl000200fa00020000-")) << log;
}

}  // namespace
