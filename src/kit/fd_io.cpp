/*
 * Moves bytes over a descriptor with poll guarding both directions: write_all works through
 * partial writes and waits only when the descriptor reports itself full, while BufferedReader
 * refills through read_waiting, which polls with a zero timeout.
 */
#include "kit/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kit {
namespace {

bool wait_writable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  int n;
  do {
    n = poll(&p, 1, kWriteStallMs);
  } while (n < 0 && errno == EINTR);
  // On a hang-up poll can return 1 with POLLHUP alone; taking that for writable would send
  // write_all round its loop again.
  return n > 0 && (p.revents & POLLOUT) != 0;
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd)) {
      continue;
    } else {
      return false;  // EPIPE, EIO after a hang-up, or a line that takes nothing
    }
  }
  return true;
}

long read_waiting(int fd, unsigned char* buffer, std::size_t size) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return 0;
  const ssize_t n = ::read(fd, buffer, size);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  if (n <= 0) return -1;  // end of input, or EIO from a pty whose other side hung up
  return static_cast<long>(n);
}

std::optional<unsigned char> BufferedReader::next(int fd, bool& open) {
  // Bytes already buffered are still handed out after open has turned false.
  if (next_ < buffered_) return buffer_[next_++];
  if (!open) return std::nullopt;
  const long n = read_waiting(fd, buffer_.data(), buffer_.size());
  if (n < 0) open = false;
  if (n <= 0) return std::nullopt;
  buffered_ = static_cast<std::size_t>(n);
  // Byte 0 is returned right here, so after a read of 3 bytes the next two calls are served from
  // the buffer.
  next_ = 1;
  return buffer_[0];
}

}  // namespace kit
