#include "support/test_door.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
  char pattern[] = "/tmp/noctra-test-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr) throw std::runtime_error("mkdtemp failed for /tmp/noctra-test-XXXXXX");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TestDoor::TestDoor() {
  dir = temp_.path();
  auto scripted = std::make_unique<kit::ScriptedConnection>();
  line = scripted.get();
  door.use_connection(std::move(scripted));
  door.dir = dir;
  door.settings.read_door_information = false;
  door.settings.program_name = "NOCTRA";
  door.session.caller_name = "Test Caller";
  door.session.board_name = "Test BBS";
  door.session.kit_node = 1;
  door.session.connect_speed = 38400;
  door.session.ansi_on = true;
  door.session.minutes_left = 60;
  door.init();
}

std::string TestDoor::text() const {
  return strip_codes(output());
}

void TestDoor::write_file(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestDoor::read_file(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TestDoor::exists(std::string_view name) const {
  return std::filesystem::exists(path(name));
}

namespace {

class SocketLine : public kit::ScriptedConnection {
 public:
  explicit SocketLine(int fd) : fd_(fd) {}
  int child_stdio_fd() const override { return fd_; }

 private:
  int fd_;
};

}  // namespace

CallerSocket::CallerSocket(TestDoor& t) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  caller_ = ends[0];
  program_ = ends[1];
  fcntl(caller_, F_SETFL, O_NONBLOCK);
  auto line = std::make_unique<SocketLine>(program_);
  t.line = line.get();
  t.door.use_connection(std::move(line));
}

CallerSocket::~CallerSocket() {
  close(caller_);
  close(program_);
}

void CallerSocket::types(std::string_view keys) const {
  if (write(caller_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("the caller's keys did not fit in the socket");
  }
}

std::string CallerSocket::received() const {
  std::string bytes;
  char buffer[512];
  ssize_t n;
  while ((n = read(caller_, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  return bytes;
}

int count_of(std::string_view text, std::string_view what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string strip_codes(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
      continue;
    }
    if (c == 0x16 && i + 2 < bytes.size() && bytes[i + 1] == 0x01) {
      i += 2;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}
