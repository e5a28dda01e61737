/*
 * Drives the sysop's side of a door through scripted connections and a fake clock: the chat, the
 * sysop's single keys and the status line. Keys are queued for both sides first and then one
 * kernel call works through them, so a whole chat runs inside that call. Results are read from the
 * bytes sent, from screens rebuilt out of those bytes, and from the session's minutes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/status_line.h"
#include "support/test_door.h"

namespace kit {
namespace {

using ::testing::HasSubstr;

// A remote caller with the sysop watching on a console of their own.
struct WatchedDoor : TestDoor {
  WatchedDoor() {
    // The door takes ownership of the console, so a plain pointer is kept first for the tests to
    // type on and read from.
    auto scripted = std::make_unique<ScriptedConnection>();
    console = scripted.get();
    door.use_sysop_console(std::move(scripted));
    door.hooks.before_exit = [this] { ++before_exit_calls; };
    door.hooks.before_chat = [this] { ++before_chat_calls; };
    door.hooks.after_chat = [this] { ++after_chat_calls; };
  }
  ScriptedConnection* console = nullptr;
  int before_exit_calls = 0;
  int before_chat_calls = 0;
  int after_chat_calls = 0;
};

std::string screen_text_of(std::string_view bytes) {
  ScreenModel model;
  model.feed(bytes);
  return model.text();
}

TEST(SysopChat, TheScreenBeforeIsRedrawnForTheCallerAndOnTheConsole) {
  struct Terminal {
    const char* name;
    bool ansi, avatar;
  };
  for (const Terminal& term : {Terminal{"ansi", true, false}, Terminal{"avatar", true, true},
                               Terminal{"plain", false, false}}) {
    SCOPED_TRACE(term.name);
    WatchedDoor t;
    t.door.session.ansi_on = term.ansi;
    t.door.session.avatar_on = term.avatar;
    t.door.printf("`bright red`The streets are wet.\n\r`cyan`What do you want to do? ");
    const std::string before = t.screen().text();
    // Row 0, column 4 is the s of streets in bright red, so a colour lost in the redraw shows even
    // when the text matches.
    const Cell red = t.screen().at(0, 4);
    const int row = t.screen().cursor_row();
    const int col = t.screen().cursor_col();
    const std::string console_before = screen_text_of(t.console->sent());

    t.types("hi there\r");
    t.console->type("Chello\r\x1b");  // C opens the chat, Esc ends it
    t.door.kernel();

    EXPECT_FALSE(t.door.chatting());
    EXPECT_EQ(t.before_chat_calls, 1);
    EXPECT_EQ(t.after_chat_calls, 1);
    EXPECT_EQ(t.screen().text(), before);
    EXPECT_EQ(t.screen().at(0, 4), red);
    EXPECT_EQ(t.screen().cursor_row(), row);
    EXPECT_EQ(t.screen().cursor_col(), col);
    EXPECT_THAT(t.text(), HasSubstr("hi there"));
    EXPECT_THAT(t.text(), HasSubstr("hello"));
    // What each terminal was sent leaves it showing the screen from before.
    EXPECT_EQ(screen_text_of(t.output()), before);
    EXPECT_EQ(console_before, before);
    EXPECT_EQ(screen_text_of(t.console->sent()), before);
    EXPECT_THAT(t.console->sent(), HasSubstr("hello"));
    // A terminal without ANSI must get neither ESC nor the 0x16 that leads AVATAR commands.
    if (!term.ansi) {
      EXPECT_EQ(t.output().find_first_of("\x1b\x16"), std::string::npos);
    }
    // This caller has ANSI on as well, so the check shows that AVATAR is used in its place.
    if (term.avatar) {
      EXPECT_EQ(t.output().find('\x1b'), std::string::npos);
    }
  }
}

// A sysop who takes a minute over every key while the chat is open.
class SlowSysop : public ScriptedConnection {
 public:
  SlowSysop(FakeClock& clock, const DoorKit& door) : clock_(clock), door_(door) {}
  std::optional<unsigned char> receive() override {
    auto key = ScriptedConnection::receive();
    // The C that opens the chat is read while chatting() is still false, so it takes no time.
    if (key && door_.chatting()) clock_.advance_seconds(60);
    return key;
  }

 private:
  FakeClock& clock_;
  const DoorKit& door_;
};

TEST(SysopChat, EachSideTypesInItsColourAndTheChatCostsNoTime) {
  TestDoor t;
  auto slow = std::make_unique<SlowSysop>(t.clock, t.door);
  SlowSysop* console = slow.get();
  t.door.use_sysop_console(std::move(slow));
  t.door.config.colours["CHATUSERCOLOUR"] = 0x0c;
  t.door.config.colours["CHATSYSOPCOLOUR"] = 0x1f;
  t.door.printf("menu");
  t.types("ab\bc");
  // After C come o, k, Enter and Esc, four keys at one minute each.
  console->type("Cok\r\x1b");
  t.door.kernel();
  EXPECT_EQ(t.clock.millis() / 60000, 4);  // the sysop took four minutes
  EXPECT_EQ(t.door.session.minutes_left, 60);
  t.door.kernel();
  EXPECT_EQ(t.door.session.minutes_left, 60);
  // The chat as the caller saw it, before the old screen was drawn again.
  const std::string& sent = t.output();
  ScreenModel chat;
  // The last clear sequence begins the redraw of the old screen, so everything before it is the
  // chat.
  chat.feed(sent.substr(0, sent.rfind("\x1b[0m\x1b[2J\x1b[H")));
  EXPECT_EQ(chat.row_text(0), "The sysop would like a word with you.");
  // The caller's b is rubbed out, leaving ac, and the sysop's ok follows on the same line.
  EXPECT_EQ(chat.row_text(2), "acok");
  EXPECT_EQ(chat.at(2, 0).attr, 0x0c);
  EXPECT_EQ(chat.at(2, 1).attr, 0x0c);
  EXPECT_EQ(chat.at(2, 2).attr, 0x1f);
  EXPECT_EQ(chat.cursor_row(), 3);
}

TEST(SysopChat, NoConsoleNoChat) {
  TestDoor t;
  t.door.printf("menu");
  t.door.chat();
  EXPECT_EQ(t.output(), "menu");
}

TEST(SysopKeys, TimeHangUpAndHelp) {
  WatchedDoor t;
  t.console->type("+++-");
  t.door.kernel();
  // Three steps up and one down net two, which takes 60 minutes to 70.
  EXPECT_EQ(t.door.session.minutes_left, 70);
  t.console->type("?");
  t.door.kernel();
  EXPECT_EQ(t.console->status(), kSysopKeysHelp);
  // The help gives way after a while; eleven seconds later the usual line is back.
  t.clock.advance_seconds(11);
  t.door.kernel();
  EXPECT_THAT(t.console->status(), HasSubstr("Test Caller"));
  EXPECT_THAT(t.console->status(), HasSubstr(" 70 min"));
  t.console->type("H");
  // H ends the door inside the kernel call, and run hands back the exit code.
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), kErrorlevelSysop);
  EXPECT_EQ(t.door.exit_reason(), ExitReason::Sysop);
  EXPECT_EQ(t.before_exit_calls, 1);
}

TEST(StatusLine, FullAndMinimalStyles) {
  DoorSession s;
  s.caller_name = "Jane Doe";
  s.caller_location = "Lyon";
  s.kit_node = 3;
  s.connect_speed = 38400;
  s.minutes_left = 42;
  EXPECT_EQ(status_style("minimal"), StatusStyle::Minimal);
  EXPECT_EQ(status_style(""), StatusStyle::Full);
  EXPECT_EQ(status_style("Standard"), StatusStyle::Full);
  EXPECT_EQ(status_text(StatusStyle::Minimal, s, " NOCTRA ", false), " Jane Doe  42 min");
  EXPECT_EQ(status_text(StatusStyle::Minimal, s, " NOCTRA ", true), " Jane Doe  42 min [CHAT]");
  EXPECT_EQ(status_text(StatusStyle::Full, s, " NOCTRA ", false),
            " Jane Doe             Lyon       Node 3    38400  42 min NOCTRA ");
  s.caller_location = "Lyon";
  EXPECT_EQ(status_text(StatusStyle::Full, s, " NOCTRA: Sanguelle v1.6 ", false).size(), 80u);
  s.caller_name = std::string(60, 'x');
  // Name and title alone come to 140 characters, so the line has to be cut to stay within one
  // 80-column row.
  EXPECT_LE(status_text(StatusStyle::Full, s, std::string(80, 't'), true).size(), 80u);
}

}  // namespace
}  // namespace kit
