/*
 * Two connected local sockets carry bytes both ways, and reading takes only what has already
 * arrived.
 */
#include "support/socket_peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

SocketPeer::SocketPeer() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) throw std::runtime_error("socketpair");
  door_ = fds[0];
  peer_ = fds[1];
}

SocketPeer::~SocketPeer() {
  close();
}

void SocketPeer::wire(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t n = ::write(peer_, bytes.data(), bytes.size());
    if (n <= 0) throw std::runtime_error("the door's end of the socket is gone");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string SocketPeer::from_door() const {
  std::string out;
  char buffer[256];
  pollfd p{peer_, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    const ssize_t n = ::read(peer_, buffer, sizeof buffer);
    // Once the door closes its end, poll keeps reporting the socket readable and read returns 0,
    // so this ends the loop.
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

void SocketPeer::close() {
  if (peer_ >= 0) ::close(peer_);
  // Makes a second close, such as the destructor's, do nothing.
  peer_ = -1;
}
