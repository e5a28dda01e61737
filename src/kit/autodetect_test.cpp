/*
 * Runs the kit's autodetect against a scripted terminal on a fake clock, and checks the flags it
 * sets, the bytes it sends and the time it waits. The detect helper builds a new door for each
 * call and gathers all of these in one Detected.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/door_kit.h"

namespace kit {
namespace {

// A terminal that answers the kit's queries as a real one would.
class AnsweringTerminal : public ScriptedConnection {
 public:
  AnsweringTerminal(std::string ansi_reply, std::string rip_reply)
      : ansi_reply_(std::move(ansi_reply)), rip_reply_(std::move(rip_reply)) {}
  // The reply is typed while the query is being sent. autodetect clears the key buffer before each
  // query, so a reply queued any earlier would be lost.
  void send(std::string_view bytes) override {
    ScriptedConnection::send(bytes);
    if (bytes.find("\x1b[6n") != std::string_view::npos) type(ansi_reply_);
    if (bytes.find("$RIPVER$") != std::string_view::npos) type(rip_reply_);
  }

 private:
  std::string ansi_reply_;
  std::string rip_reply_;
};

struct Detected {
  bool ansi;
  bool rip;
  std::string sent;
  int64_t waited_ms;
};

Detected detect(std::string ansi_reply, std::string rip_reply, bool ansi_on = false,
                bool rip_on = false) {
  FakeClock clock;
  DoorKit door(clock);
  door.settings.read_door_information = false;
  door.config.disable_logging = true;
  door.session.connect_speed = 38400;
  door.session.ansi_on = ansi_on;
  door.session.rip_on = rip_on;
  auto line = std::make_unique<AnsweringTerminal>(std::move(ansi_reply), std::move(rip_reply));
  // Kept because the door takes over the connection, while the sent bytes and leftover keys are
  // read from it afterwards.
  AnsweringTerminal* terminal = line.get();
  door.use_connection(std::move(line));
  door.autodetect();
  EXPECT_FALSE(terminal->keys_left()) << "replies are not left for the game";
  return {door.session.ansi_on, door.session.rip_on, terminal->sent(), clock.waited_ms()};
}

TEST(Autodetect, ReadsTheTerminalsReplies) {
  struct Case {
    std::string ansi_reply, rip_reply;
    bool ansi, rip;
  };
  // The kit compares only the latest bytes, two for ANSI and three for RIP, so junk in front of a
  // reply does no harm. "[\x1b" has the right bytes in the wrong order and never matches.
  const Case cases[] = {
      {"\x1b[24;80R", "RIPSCRIP015400", true, true},
      {"\x1b[24;80R", "", true, false},
      {"", "", false, false},
      {"[\x1b", "RI", false, false},  // wrong order, short reply
      {"junk\x1b[1;1R", "xxRIP", true, true},
  };
  for (const Case& c : cases) {
    Detected d = detect(c.ansi_reply, c.rip_reply);
    EXPECT_EQ(d.ansi, c.ansi) << c.ansi_reply;
    EXPECT_EQ(d.rip, c.rip) << c.rip_reply;
  }
}

TEST(Autodetect, SendsBothQueriesWithTheirEchoBlanked) {
  Detected d = detect("", "");
  EXPECT_EQ(d.sent, "\x1b[6n\r    \r!|1K|10000$RIPVER$|#|#|#\r" + std::string(24, ' ') + "\r");
  // No answer: each query waits its twelve ticks (about 0.66 s) and no more.
  EXPECT_GE(d.waited_ms, 2 * 12 * 1000 / 18.2 - 1);
  // Two windows of 12 ticks make about 1319 ms; the limit of 1600 ms allows for the last polling
  // step of each.
  EXPECT_LE(d.waited_ms, 2 * 800);
}

// Replies are scripted even for the queries that should be skipped. With both flags set nothing is
// sent, so they are never typed; with only ansi_on set, the RIP query still goes out and is
// answered.
TEST(Autodetect, SkipsWhatIsAlreadyKnown) {
  Detected both = detect("\x1b[", "RIP", true, true);
  EXPECT_EQ(both.sent, "");
  Detected rip_only = detect("\x1b[", "RIP", true, false);
  EXPECT_EQ(rip_only.sent.find("\x1b[6n"), std::string::npos);
  EXPECT_TRUE(rip_only.rip);
}

}  // namespace
}  // namespace kit
