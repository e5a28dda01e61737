// The telnet caller's byte stream, any bytes (commands, options, subnegotiations cut off
// anywhere): every byte the line yields is read until the caller is gone.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/telnet_connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The door ignores SIGPIPE: an answer to an option the caller sent after hanging up
  // must fail as a write, not end the program.
  static const bool ignored = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)ignored;
  if (size > 60000) return -1;  // one socket buffer, so the write below never blocks
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fds[1], data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fds[1]);  // the caller hangs up after the last byte
  {
    kit::TelnetConnection line(fds[0]);
    std::size_t got = 0;
    for (std::size_t tries = 0; line.carrier() && tries < 2 * size + 16; ++tries) {
      if (line.receive()) ++got;
    }
    if (got > size) std::abort();  // never more bytes out than came in
  }
  return 0;
}
