// A door kit on a scripted caller, a fake clock and a fresh temporary directory, so a
// test of the kit can drive any operation and look at what the caller saw. Knows no game.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/door_kit.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

class TestDoor {
 public:
  TestDoor();
  // On a line of the test's own making (one that watches every key read, say).
  explicit TestDoor(std::unique_ptr<kit::ScriptedConnection> scripted);
  TestDoor(const TestDoor&) = delete;
  TestDoor& operator=(const TestDoor&) = delete;

 private:
  TempDir temp_;

 public:
  kit::FakeClock clock;
  kit::DoorKit door{clock};
  kit::ScriptedConnection* line = nullptr;  // owned by door
  std::filesystem::path dir;

  // The caller presses these keys (queued; read as the door asks for them).
  void types(std::string_view keys) { line->type(keys); }
  // Every byte sent to the caller so far.
  const std::string& output() const { return line->sent(); }
  // The output without ANSI and AVATAR codes.
  std::string text() const;
  void clear_output() { line->clear_sent(); }
  const kit::ScreenModel& screen() const { return door.screen(); }

  // Runs f; returns the errorlevel if the door ended inside it, nullopt if f returned.
  template <typename F>
  std::optional<int> run(F&& f) {
    try {
      f();
    } catch (const kit::DoorExit& done) {
      return done.errorlevel;
    }
    return std::nullopt;
  }

  // Files of the directory.
  std::filesystem::path path(std::string_view name) const { return dir / std::string(name); }
  void write_file(std::string_view name, std::string_view bytes) const;
  std::string read_file(std::string_view name) const;
  bool exists(std::string_view name) const;
};

// A line that keeps each write the door makes apart, and what the caller had been sent
// when a key was first looked for and when the call was hung up.
class WriteWatchingLine : public kit::ScriptedConnection {
 public:
  void send(std::string_view bytes) override {
    writes.emplace_back(bytes);
    ScriptedConnection::send(bytes);
  }
  std::optional<unsigned char> receive() override {
    if (!sent_when_keys_looked_for) sent_when_keys_looked_for = sent();
    return ScriptedConnection::receive();
  }
  void hang_up() override { sent_at_hang_up = sent(); }
  std::vector<std::string> writes;
  std::optional<std::string> sent_when_keys_looked_for;
  std::optional<std::string> sent_at_hang_up;
};

// A line that hands the programs the door starts a socket of their own, as a telnet
// line does: the test holds the caller's end, to type to them and read what they wrote.
class CallerSocket {
 public:
  // Puts a scripted line with the socket into t (t.line follows it).
  explicit CallerSocket(TestDoor& t);
  ~CallerSocket();
  CallerSocket(const CallerSocket&) = delete;
  CallerSocket& operator=(const CallerSocket&) = delete;
  // Keys waiting for the next program that reads its standard input.
  void types(std::string_view keys) const;
  // What programs wrote on their standard output so far.
  std::string received() const;

 private:
  int caller_ = -1;
  int program_ = -1;
};
