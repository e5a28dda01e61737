/*
 * Plays the caller's side of a telnet call and makes the connected sockets for it. wait_for()
 * keeps the bytes it reads in wire_ and hands them to libtelnet, which calls event() with plain
 * data for data_ and with bytes to send. Reading happens only inside wait_for(), so negotiations
 * are answered only while a test waits.
 */
#include "e2e/support/telnet_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace e2e {

TelnetClient::TelnetClient(int fd) : fd_(fd) {
  // libtelnet keeps a pointer to this table, so it has to be static. The row of -1 ends it.
  static const telnet_telopt_t kOptions[] = {{TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
                                             {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
                                             {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
                                             {-1, 0, 0}};
  telnet_ = telnet_init(kOptions, &TelnetClient::event, 0, this);
}

TelnetClient::~TelnetClient() {
  telnet_free(telnet_);
  close();
}

void TelnetClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TelnetClient::type(const std::string& keys) {
  // telnet_send doubles a 0xFF byte, which would otherwise start a command, and sends through
  // event(); wire() bypasses both.
  telnet_send(telnet_, keys.data(), keys.size());
}

void TelnetClient::wire(const std::string& bytes) {
  ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

::testing::AssertionResult TelnetClient::wait_for(const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (data_.find(text, from_) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || fd_ < 0) {
      return ::testing::AssertionFailure() << "no \"" << text << "\" in: " << data_.substr(from_);
    }
    pollfd p{fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the clock decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      // Leaves fd_ at -1, so the next pass fails at once instead of waiting out the time.
      close();
      continue;
    }
    wire_.append(buffer, static_cast<std::size_t>(n));
    telnet_recv(telnet_, buffer, static_cast<std::size_t>(n));
  }
  from_ = data_.find(text, from_) + text.size();
  return ::testing::AssertionSuccess();
}

void TelnetClient::event(telnet_t*, telnet_event_t* ev, void* self) {
  auto* client = static_cast<TelnetClient*>(self);
  if (ev->type == TELNET_EV_DATA) client->data_.append(ev->data.buffer, ev->data.size);
  if (ev->type == TELNET_EV_SEND && client->fd_ >= 0) {
    (void)!::write(client->fd_, ev->data.buffer, ev->data.size);
  }
}

Accepted accept_a_caller() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0: the kernel picks a free one, and getsockname fills it in for connect().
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
    // The listen queue completes the connection, so one thread can connect first and accept
    // afterwards.
    a.door = accept(listener, nullptr, nullptr);
  }
  ::close(listener);
  return a;
}

}  // namespace e2e
