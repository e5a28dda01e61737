/*
 * Wires a door kit to a scripted line and a temporary directory, then lets a test type keys and
 * inspect output and files. The session is filled in by hand before init(), since reading door
 * information is switched off. CallerSocket later swaps in a line backed by a socket pair, for
 * programs the door starts.
 */
#include "support/test_door.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

TestDoor::TestDoor() : TestDoor(std::make_unique<kit::ScriptedConnection>()) {}

TestDoor::TestDoor(std::unique_ptr<kit::ScriptedConnection> scripted) {
  dir = temp_.path();
  // Taken before the move below empties scripted; the door owns the line from then on.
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

// A file that cannot be opened reads as an empty string, so use exists() to tell a missing file
// from an empty one.
std::string TestDoor::read_file(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TestDoor::exists(std::string_view name) const {
  return std::filesystem::exists(path(name));
}

namespace {

// Lends the descriptor without owning it; CallerSocket closes it.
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
  // Only the caller's end is non-blocking: received() stops when nothing is waiting and types()
  // throws instead of hanging on a full socket, while a program can still wait for keys.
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
