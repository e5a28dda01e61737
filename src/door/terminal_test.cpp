// The probes of a remote caller's terminal and the RIP icon offer, against terminals
// that answer (or not) each query as scripted.
#include "door/terminal.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "support/test_game.h"

namespace {

// Names each query by the code that sends it. The kit and the game both ask for a cursor report,
// so a script can answer one of them and leave the other without a reply.
enum class Query { KitAnsi, KitRip, GameRip, GameAnsi, IconFile };

// A caller's terminal: each query it recognises gets the next scripted reply for it.
class ProbedTerminal : public kit::ScriptedConnection {
 public:
  // Replies to the same query queue up and are used first in, first out, one for each time the
  // query is sent.
  void answer(Query query, std::string reply) { replies_[query].push_back(std::move(reply)); }
  // The bytes are recorded first, then the reply is typed within the same call, so it is already
  // waiting when the sender starts to read. A query with no reply left gets silence. Each call is
  // looked at by itself, so a query is recognised only when it arrives in one piece.
  void send(std::string_view bytes) override {
    kit::ScriptedConnection::send(bytes);
    if (auto query = recognise(bytes)) {
      std::deque<std::string>& queue = replies_[*query];
      if (!queue.empty()) {
        type(queue.front());
        queue.pop_front();
      }
    }
  }

 private:
  // Both cursor queries begin with the same four bytes. The kit's goes on with a carriage return
  // and blanks, so it is matched by its start, while the game's must be the whole of what was
  // sent. Matching the game's by its start as well would blur the two.
  static std::optional<Query> recognise(std::string_view bytes) {
    if (bytes.starts_with("\x1b[6n\r")) return Query::KitAnsi;
    if (bytes.find("$RIPVER$") != std::string_view::npos) return Query::KitRip;
    if (bytes == "\x1b[!") return Query::GameRip;
    if (bytes == "\x1b[6n") return Query::GameAnsi;
    if (bytes.starts_with("!|1F")) return Query::IconFile;
    return std::nullopt;
  }
  std::map<Query, std::deque<std::string>> replies_;
};

// A TestGame whose connection is a ProbedTerminal. The door owns the connection; terminal only
// points at it and is valid as long as the door keeps it.
struct Caller : TestGame {
  Caller() {
    auto line = std::make_unique<ProbedTerminal>();
    // The pointer has to be taken before the move below, which leaves line empty.
    terminal = line.get();
    TestDoor::line = terminal;
    door.use_connection(std::move(line));
    // The kit skips its ANSI query when ansi_on is already set, so it starts off here to let the
    // whole probe run.
    door.session.ansi_on = false;
  }
  ProbedTerminal* terminal;
};

// The blanks overwrite a query that a plain terminal shows as text: four for the cursor query, and
// 24 for the RIP query, which is 24 characters long before its carriage return.
const std::string kKitQueries =
    "\x1b[6n\r    \r!|1K|10000$RIPVER$|#|#|#\r" + std::string(24, ' ') + "\r";

TEST(DetectTerminal, SettlesWhatTheTerminalAnswers) {
  struct Case {
    const char* what;
    bool rip_from_drop_file;
    std::map<Query, std::string> replies;
    bool rip, ansi;
    const char* verdict;
  };
  // A reply to the kit's cursor query alone is not enough: the kit turns ansi_on on, yet the
  // expected end is plain text because the game's own query got no answer. For the game's RIP
  // query, a capital S counts as a RIP reply and a small r does not.
  const Case cases[] = {
      {"drop file says RIP", true, {}, true, true, "RIP detected!\n\r"},
      {"RIP version reply",
       false,
       {{Query::KitRip, "RIPSCRIP015400"}},
       true,
       true,
       "RIP detected!\n\r"},
      {"RIP reply starting with R",
       false,
       {{Query::GameRip, "RIPSCRIP015400"}},
       true,
       true,
       "RIP detected!\n\r"},
      {"other RIP letters", false, {{Query::GameRip, "S"}}, true, true, "RIP detected!\n\r"},
      {"ANSI report", false, {{Query::GameAnsi, "\x1b[24;80R"}}, false, true, "ANSI detected!\n\r"},
      {"report without its ESC",
       false,
       {{Query::GameAnsi, "[24;80R"}},
       false,
       true,
       "ANSI detected!\n\r"},
      {"only the kit's first query",
       false,
       {{Query::KitAnsi, "\x1b[24;80R"}},
       false,
       false,
       "ASCII accepted\n\r"},
      {"a lower-case RIP letter",
       false,
       {{Query::GameRip, "r"}},
       false,
       false,
       "ASCII accepted\n\r"},
      {"no answer", false, {}, false, false, "ASCII accepted\n\r"},
  };
  // A new Caller for each case keeps replies, session flags and output from carrying over to the
  // next one.
  for (const Case& c : cases) {
    Caller t;
    t.door.session.rip_on = c.rip_from_drop_file;
    for (const auto& [query, reply] : c.replies) t.terminal->answer(query, reply);
    EXPECT_EQ(detect_terminal(t.game), c.rip) << c.what;
    EXPECT_EQ(t.door.session.rip_on, c.rip) << c.what;
    EXPECT_EQ(t.door.session.ansi_on, c.ansi) << c.what;
    const std::string text = t.text();
    EXPECT_EQ(text.rfind("Attempting to detect RIP graphics...\n\r", 0), 0u) << c.what;
    EXPECT_TRUE(text.ends_with(c.verdict)) << c.what << ": " << text;
    EXPECT_EQ(t.door.get_key(false), 0) << c.what << ": the answers are not left as keys";
  }
}

// terminal_known decides what silence means. When it is set, an unanswered query leaves ansi_on as
// it was; when it is not, ansi_on ends up off even if it started on. A reply that is no cursor
// report, such as "x", turns ANSI off in either state of the file's own setting.
TEST(DetectTerminal, NoAnswerLeavesWhatTheDropFileSaid) {
  struct Case {
    const char* what;
    bool file_says;  // the drop file has its terminal line
    bool ansi_from_file;
    std::map<Query, std::string> replies;
    bool ansi;
    const char* ending;
  };
  // In the first case the output stops at the query itself: with the file's answer kept, no
  // verdict line is printed.
  const Case cases[] = {
      {"ANSI, silent terminal", true, true, {}, true, "Attempting to detect ANSI...\n\r\x1b[6n"},
      {"plain, only the kit's query answered",
       true,
       false,
       {{Query::KitAnsi, "\x1b[24;80R"}},
       false,
       "\x1b[6nASCII accepted\n\r"},
      {"ANSI, a key that answers nothing",
       true,
       true,
       {{Query::GameAnsi, "x"}},
       false,
       "\x1b[6nASCII accepted\n\r"},
      {"plain, an ANSI report",
       true,
       false,
       {{Query::GameAnsi, "\x1b[1;1R"}},
       true,
       "ANSI detected!\n\r"},
      {"nothing said, silent terminal", false, true, {}, false, "\x1b[6nASCII accepted\n\r"},
  };
  for (const Case& c : cases) {
    Caller t;
    t.door.session.terminal_known = c.file_says;
    t.door.session.ansi_on = c.ansi_from_file;
    for (const auto& [query, reply] : c.replies) t.terminal->answer(query, reply);
    EXPECT_FALSE(detect_terminal(t.game)) << c.what;
    EXPECT_EQ(t.door.session.ansi_on, c.ansi) << c.what;
    EXPECT_FALSE(t.door.session.rip_on) << c.what;
    // The raw output is compared because some endings contain the query's escape sequence.
    EXPECT_TRUE(t.output().ends_with(c.ending)) << c.what << ": " << t.output();
  }
}

TEST(DetectTerminal, SilentTerminalGetsEveryQueryAndTheTwoSecondWaits) {
  Caller t;
  EXPECT_FALSE(detect_terminal(t.game));
  EXPECT_EQ(t.output(), "Attempting to detect RIP graphics...\n\r" + kKitQueries +
                            "\x1b[!Attempting to detect ANSI...\n\r\x1b[6nASCII accepted\n\r");
  // Two windows of 12 ticks, then two waits of two seconds (36 ticks).
  EXPECT_GE(t.clock.millis(), 2 * 12 * 1000 / 18.2 + 2 * 36 * 1000 / 18.2 - 2);
  // The waits come to 24 + 72 = 96 ticks, about 5275 ms. The limit leaves some 225 ms over,
  // roughly one 55 ms polling step for each of the four waits.
  EXPECT_LE(t.clock.millis(), 5500);
}

// A clock still at 0 shows that no wait was started, not merely that no query went out.
TEST(DetectTerminal, RipDropFileSendsNoQuery) {
  Caller t;
  t.door.session.rip_on = true;
  EXPECT_TRUE(detect_terminal(t.game));
  EXPECT_EQ(t.output(), "Attempting to detect RIP graphics...\n\rRIP detected!\n\r");
  EXPECT_EQ(t.clock.millis(), 0);
}

TEST(DetectTerminal, RipReplyResetsTwiceAndClearsTheScreen) {
  Caller t;
  t.terminal->answer(Query::GameRip, "RIPSCRIP015400");
  ASSERT_TRUE(detect_terminal(t.game));
  const std::string& out = t.output();
  // Skips the three bytes of the game's RIP query, so that only what follows the reply is
  // compared.
  const std::string after_probe = out.substr(out.find("\x1b[!") + 3);
  EXPECT_EQ(after_probe, "!|*\n\r!|*\n\r\x0cRIP detected!\n\r");
  EXPECT_EQ(out.find("Attempting to detect ANSI"), std::string::npos);
}

TEST(DetectTerminal, AnsiReplyClearsTheScreenFirst) {
  Caller t;
  t.terminal->answer(Query::GameAnsi, "\x1b[5;1R");
  ASSERT_FALSE(detect_terminal(t.game));
  const std::string& out = t.output();
  // The last match is the game's query; the kit's earlier one starts with the same four bytes.
  // Adding 4 steps past them.
  EXPECT_EQ(out.substr(out.rfind("\x1b[6n") + 4), "\x0c\x1b[1mANSI detected!\n\r");
}

// The icon check of a RIP caller, with a transfer program that notes what it was asked.
struct RipCaller : Caller {
  RipCaller() {
    door.session.rip_on = true;
    door.session.ansi_on = true;
    write_file("dsz", "#!/bin/sh\necho \"dsz $*\" >> dsz.log\n");
    std::filesystem::permissions(path("dsz"), std::filesystem::perms::owner_all);
  }
  // Gives nothing when the icon check returns to its caller, and the exit code when it ends the
  // door.
  std::optional<int> check() {
    return run([&] { check_rip_icons(game); });
  }
};

// One icon, trellis3.icn, is asked about on behalf of the whole set. The absent log shows that the
// transfer program was not started.
TEST(CheckRipIcons, TerminalThatHasTheIconIsLeftAlone) {
  RipCaller t;
  t.terminal->answer(Query::IconFile, "1\r");
  EXPECT_EQ(t.check(), std::nullopt);
  EXPECT_EQ(t.output(),
            "!|*\n\r!|*\x0c\x1b[2J\x1b[H\x1b[0;37;40m\n\r!|1F010000trellis3.icn\r1\r\n");
  EXPECT_FALSE(t.exists("dsz.log"));
}

// Both "0" and an empty line count as the icon missing, and Enter at the offer is taken as yes,
// shown as Y like the typed letter.
TEST(CheckRipIcons, MissingIconIsOfferedAndYesOrEnterSendsAllSeven) {
  struct Case {
    const char* reply;
    const char* key;
  };
  const Case cases[] = {{"0\r", "Y"}, {"\r", "y"}, {"0\r", "\r"}};
  for (const Case& c : cases) {
    RipCaller t;
    // The session counts ports from 0 and dsz from 1, so the value 1 appears as "port 2" in the
    // log.
    t.door.session.serial_port = 1;  // COM2
    // The answer to the query, then the caller's keys at the offer and its More prompt.
    t.terminal->answer(Query::IconFile, std::string(c.reply) + c.key + " ");
    EXPECT_EQ(t.check(), std::nullopt);
    const std::string text = t.text();
    EXPECT_NE(text.find("\n\rYou need the icon files necessary to properly view the intro "
                        "screen.\n\rIf you choose to download them now, they will be sent to "
                        "your term's icon\n\rdirectory.  If you choose not to download them at "
                        "this time, the game will end.\n\r\n\rDo you wish to continue? (Y/n) "
                        "Y\n\r\n\r"),
              std::string::npos)
        << c.reply << c.key;
    EXPECT_EQ(t.read_file("dsz.log"),
              "dsz port 2 sz noctra1.icn\ndsz port 2 sz noctra2.icn\n"
              "dsz port 2 sz trellis3.icn\ndsz port 2 sz trellis4.icn\n"
              "dsz port 2 sz ririzi1.icn\ndsz port 2 sz ririzi2.icn\n"
              "dsz port 2 sz menu2.icn\n");
    // Each search starts where the previous icon was found, so the order is checked along with the
    // presence.
    std::size_t at = 0;
    for (const char* icon : kRipIconFiles) {
      // The literal is split after \x1b because a hex escape takes in every hex digit that
      // follows, and the digits of "07020000" would become part of it.
      at = text.find(std::string("!|9\x1b") + "07020000" + icon + "<>\n\r", at);
      EXPECT_NE(at, std::string::npos) << icon;
    }
    EXPECT_TRUE(text.ends_with("[ More... ]\n\r")) << c.key;
  }
}

TEST(CheckRipIcons, DecliningEndsTheDoorWithoutATransfer) {
  RipCaller t;
  // The keys are, in turn, the "0" reply with its Enter, an "x" that the offer ignores, the "n"
  // that declines, and a space for the closing prompt.
  t.terminal->answer(Query::IconFile, "0\rxn ");
  EXPECT_EQ(t.check(), 0);
  const std::string text = t.text();
  EXPECT_NE(text.find("(Y/n) N\n\r\n\rPress Any Key to Return to Test BBS...\n\r"),
            std::string::npos);
  EXPECT_FALSE(t.exists("dsz.log"));
}

}  // namespace
