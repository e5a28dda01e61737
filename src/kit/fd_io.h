// Writing to and reading from a descriptor of the caller's line, shared by the
// connections: EINTR retried, a full line waited out, a dead one reported.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kit {

// Writes every byte, waiting while the line is full. False once the line is gone (a
// write error such as EPIPE, or no progress for kWriteStallMs).
bool write_all(int fd, std::string_view bytes);

// Reads what is waiting, without blocking. The count read; 0 when nothing waits; -1
// at end of input or on an error that means the line is gone.
long read_waiting(int fd, unsigned char* buffer, std::size_t size);

// The caller's bytes one at a time, read from the descriptor a buffer at a time.
class BufferedReader {
 public:
  // The next byte if one is waiting; sets open false once the line is gone.
  std::optional<unsigned char> next(int fd, bool& open);

 private:
  std::array<unsigned char, 256> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t next_ = 0;
};

inline constexpr int kWriteStallMs = 30000;  // a caller that takes no output this long is gone

}  // namespace kit
