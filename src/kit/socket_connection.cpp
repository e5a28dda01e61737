/*
 * Sends until a write fails or hang_up() shuts the socket down; the descriptor itself stays open
 * until the destructor.
 */
#include "kit/socket_connection.h"

#include <sys/socket.h>
#include <unistd.h>

namespace kit {

SocketConnection::~SocketConnection() {
  if (fd_ >= 0) ::close(fd_);
}

void SocketConnection::send(std::string_view bytes) {
  if (open_ && !write_all(fd_, bytes)) open_ = false;
}

void SocketConnection::hang_up() {
  if (fd_ < 0) return;
  ::shutdown(fd_, SHUT_RDWR);
  open_ = false;
}

}  // namespace kit
