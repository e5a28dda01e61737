// The far end of a socket pair whose near end a connection under test takes over: the
// test writes to it what the caller (or the BBS) sends, and reads back what the door
// sent. Knows no game.
#pragma once

#include <string>
#include <string_view>

class SocketPeer {
 public:
  SocketPeer();  // a connected pair of local stream sockets
  ~SocketPeer();
  SocketPeer(const SocketPeer&) = delete;
  SocketPeer& operator=(const SocketPeer&) = delete;

  // The near end, for the connection: it closes it itself.
  int door_end() const { return door_; }
  // Sends bytes to the door as they are.
  void wire(std::string_view bytes) const;
  // Everything the door has sent so far, without waiting.
  std::string from_door() const;
  // Closes the far end: the caller is gone.
  void close();

 private:
  int door_ = -1;
  int peer_ = -1;
};
