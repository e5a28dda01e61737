// The door on a telnet socket the BBS accepted and named in DOOR32.SYS, as BBSes that
// hand a door the raw client socket run it. The test is the BBS (listener, accept)
// and the caller's telnet client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"

namespace {

using e2e::DoorProcess;
using e2e::GameDir;
using e2e::StdioDoor;

// The caller's telnet client: negotiations answered by libtelnet, data kept.
class TelnetClient {
 public:
  explicit TelnetClient(int fd) : fd_(fd) {
    static const telnet_telopt_t kOptions[] = {{TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
                                               {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
                                               {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
                                               {-1, 0, 0}};
    telnet_ = telnet_init(kOptions, &TelnetClient::event, 0, this);
  }
  ~TelnetClient() {
    telnet_free(telnet_);
    close();
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void type(const std::string& keys) { telnet_send(telnet_, keys.data(), keys.size()); }
  // Bytes on the wire as they are, telnet commands among them.
  void wire(const std::string& bytes) {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  ::testing::AssertionResult wait_for(const std::string& text, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (data_.find(text, from_) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || fd_ < 0) {
        return ::testing::AssertionFailure() << "no \"" << text << "\" in: " << data_.substr(from_);
      }
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        close();
        continue;
      }
      wire_.append(buffer, static_cast<std::size_t>(n));
      telnet_recv(telnet_, buffer, static_cast<std::size_t>(n));
    }
    from_ = data_.find(text, from_) + text.size();
    return ::testing::AssertionSuccess();
  }
  const std::string& data() const { return data_; }
  const std::string& wire_bytes() const { return wire_; }
  std::size_t position() const { return from_; }

 private:
  static void event(telnet_t*, telnet_event_t* ev, void* self) {
    auto* client = static_cast<TelnetClient*>(self);
    if (ev->type == TELNET_EV_DATA) client->data_.append(ev->data.buffer, ev->data.size);
    if (ev->type == TELNET_EV_SEND && client->fd_ >= 0) {
      (void)!::write(client->fd_, ev->data.buffer, ev->data.size);
    }
  }
  int fd_;
  telnet_t* telnet_;
  std::string data_;
  std::string wire_;
  std::size_t from_ = 0;
};

// A BBS that accepted a caller: the client's socket and the accepted one.
struct Accepted {
  int client = -1;
  int door = -1;
};

Accepted accept_a_caller() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  Accepted a;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return a;
  }
  a.client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(a.client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    a.door = accept(listener, nullptr, nullptr);  // inherited by the door: no CLOEXEC
  }
  ::close(listener);
  return a;
}

void write_door32(const GameDir& dir, int handle) {
  dir.write("DOOR32.SYS", "2\r\n" + std::to_string(handle) +
                              "\r\n115200\r\nA Test BBS 1.0\r\n7\r\nMina Harker\r\nMina\r\n"
                              "50\r\n60\r\n1\r\n1\r\n");
}

// Escape sequences out, to read what the caller sees.
std::string visible(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
      continue;
    }
    out.push_back(bytes[i]);
  }
  return out;
}

class TelnetDoor : public ::testing::Test {
 protected:
  TelnetDoor() : accepted_(accept_a_caller()), client_(accepted_.client) {
    dir_.write_config(1, {"SystemName The Rainy City"});
    write_door32(dir_, accepted_.door);
    door_ = std::make_unique<StdioDoor>(dir_, e2e::with_args({"-N1"}));
    ::close(accepted_.door);  // the door has its own copy now
  }
  void reach_title_menu() {
    ASSERT_TRUE(client_.wait_for("More..."));
    client_.type(" ");
    ASSERT_TRUE(client_.wait_for(" Running on Node 1"));
    ASSERT_TRUE(client_.wait_for("What do you want to do"));
  }
  Accepted accepted_;
  GameDir dir_;
  TelnetClient client_;
  std::unique_ptr<StdioDoor> door_;
};

TEST_F(TelnetDoor, PlaysToTheTitleMenuAndBackWithTelnetCommandsNeverTakenForKeys) {
  ASSERT_GE(accepted_.door, 0);
  reach_title_menu();
  EXPECT_TRUE(dir_.exists("NODE0001.DAT"));
  const std::size_t prompt = client_.position();
  // Negotiations and a sub-negotiation whose bytes are menu keys (E, L, D), a NOP,
  // and a doubled IAC: none of it may answer the menu.
  static constexpr char kCommands[] =
      "\xff\xfb"
      "E"
      "\xff\xfd"
      "L"
      "\xff\xfa\x18\x00"
      "EDL"
      "\xff\xf0"
      "\xff\xf1"
      "\xff\xff";
  client_.wire(std::string(kCommands, sizeof kCommands - 1));
  client_.type("q");
  ASSERT_TRUE(client_.wait_for("Are you sure you want to QUIT? (Y/N) "));
  EXPECT_EQ(visible(client_.data().substr(prompt)),
            "? Q\n\r\n\rAre you sure you want to QUIT? (Y/N) ");
  client_.type("y");
  ASSERT_TRUE(client_.wait_for("Press Any Key to Return to "));
  ASSERT_TRUE(client_.wait_for("The Rainy City..."));
  client_.type("\r\n");
  EXPECT_EQ(door_->wait_exit(), 0);
  EXPECT_FALSE(dir_.exists("NODE0001.DAT"));
  EXPECT_EQ(door_->raw_output(), "");  // everything went to the socket
  // The door asked for binary transmission and offered to echo.
  EXPECT_NE(client_.wire_bytes().find("\xff\xfb\x01"), std::string::npos);
  EXPECT_NE(client_.wire_bytes().find(std::string("\xff\xfd\x00", 3)), std::string::npos);
}

TEST_F(TelnetDoor, ClosingTheClientEndsTheDoorAndFreesTheNode) {
  ASSERT_GE(accepted_.door, 0);
  reach_title_menu();
  EXPECT_TRUE(dir_.exists("NODE0001.DAT"));
  client_.close();
  EXPECT_EQ(door_->wait_exit(), 1);
  EXPECT_FALSE(dir_.exists("NODE0001.DAT"));  // before_exit ran
  EXPECT_NE(dir_.read("DOOR.LOG").find("exit (carrier lost), errorlevel 1"), std::string::npos);
}

// The door started from a terminal (the pty stands in for the sysop's) with the
// caller on the socket: the terminal is the sysop's console.
TEST(SysopConsole, WatchesTheCallerChatsAndHangsUp) {
  Accepted accepted = accept_a_caller();
  ASSERT_GE(accepted.door, 0);
  TelnetClient client(accepted.client);
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  write_door32(dir, accepted.door);
  DoorProcess console(dir, e2e::with_args({"-N1"}));
  ::close(accepted.door);
  ASSERT_TRUE(client.wait_for("More..."));
  client.type(" ");
  ASSERT_TRUE(client.wait_for("What do you want to do"));
  ASSERT_TRUE(console.wait_for("What do you want to do"));
  ASSERT_TRUE(console.wait_for("Mina Harker"));
  EXPECT_NE(console.row(24).find("Node 1"), std::string::npos) << console.row(24);

  console.type("c");
  ASSERT_TRUE(client.wait_for("The sysop would like a word with you."));
  ASSERT_TRUE(console.wait_for("The sysop would like a word with you."));
  client.type("good evening\r");
  ASSERT_TRUE(console.wait_for("good evening"));
  console.type("welcome");
  ASSERT_TRUE(client.wait_for("welcome"));
  console.type("\x1b");
  ASSERT_TRUE(client.wait_for("What do you want to do"));  // the screen from before
  ASSERT_TRUE(console.wait_for("(E)nter the game"));
  EXPECT_EQ(console.screen_text().find("good evening"), std::string::npos);

  console.type("h");
  EXPECT_EQ(console.wait_exit(), 5);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
  EXPECT_NE(dir.read("DOOR.LOG").find("exit (ended by the sysop), errorlevel 5"),
            std::string::npos);
}

TEST(TelnetDoorStart, AHandleThatIsNoSocketIsRefused) {
  GameDir dir;
  write_door32(dir, 250);
  StdioDoor door(dir, e2e::with_args({"-N1"}));
  EXPECT_EQ(door.wait_exit(), 2);
  EXPECT_NE(door.error_output().find("DOOR32.SYS names socket 250, which is no open socket"),
            std::string::npos)
      << door.error_output();
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

}  // namespace
