#include "kit/telnet_connection.h"

#include <libtelnet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/fd_io.h"

namespace kit {
namespace {

// What the door does and asks for: it echoes (the caller's terminal must not), both
// sides send 8-bit bytes unchanged (CP437 and AVATAR codes), and no go-aheads.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

TelnetConnection::TelnetConnection(int fd) : fd_(fd) {
  telnet_ = telnet_init(kOptions, &TelnetConnection::on_event, 0, this);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
}

TelnetConnection::~TelnetConnection() {
  if (telnet_ != nullptr) telnet_free(telnet_);
  if (fd_ >= 0) ::close(fd_);
}

void TelnetConnection::on_event(telnet_t*, telnet_event_t* event, void* self) {
  auto* line = static_cast<TelnetConnection*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      line->received_data(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      line->write_wire(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_ERROR:
      // A peer that breaks the protocol beyond repair is treated as gone.
      line->open_ = false;
      break;
    default:
      // Commands, negotiations (answered by libtelnet from kOptions) and
      // sub-negotiations are the terminal's business, never the caller's keys.
      break;
  }
}

void TelnetConnection::received_data(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (after_cr_ && (c == '\0' || c == '\n')) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = c == '\r';
    keys_.push_back(c);
  }
}

void TelnetConnection::write_wire(const char* bytes, std::size_t size) {
  if (open_ && !write_all(fd_, std::string_view(bytes, size))) open_ = false;
}

void TelnetConnection::send(std::string_view bytes) {
  if (open_) telnet_send(telnet_, bytes.data(), bytes.size());
}

std::optional<unsigned char> TelnetConnection::receive() {
  while (keys_.empty() && open_) {
    const long n = read_waiting(fd_, buffer_.data(), buffer_.size());
    if (n < 0) open_ = false;
    if (n <= 0) break;
    telnet_recv(telnet_, reinterpret_cast<const char*>(buffer_.data()),
                static_cast<std::size_t>(n));
  }
  if (keys_.empty()) return std::nullopt;
  const unsigned char c = keys_.front();
  keys_.pop_front();
  return c;
}

void TelnetConnection::hang_up() {
  if (fd_ < 0) return;
  ::shutdown(fd_, SHUT_RDWR);
  open_ = false;
}

}  // namespace kit
