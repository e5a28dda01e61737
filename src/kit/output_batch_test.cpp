// Output gathered into one write: what is gathered, and that nothing stays held while
// the door waits for the caller or ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/test_door.h"

namespace kit {
namespace {

// The line is watched through a reference while the door owns it. Members are initialised in the
// order declared, so watch must stay before t: the reference has to be taken before the pointer is
// moved away.
struct WatchedDoor {
  WatchedDoor() : WatchedDoor(std::make_unique<WriteWatchingLine>()) {}
  explicit WatchedDoor(std::unique_ptr<WriteWatchingLine> line)
      : watch(*line), t(std::move(line)) {}
  WriteWatchingLine& watch;
  TestDoor t;
};

TEST(OutputBatch, EachPrintfIsOneWriteWhateverItsColours) {
  WatchedDoor d;
  // Drops whatever was written while the door was being set up, so that only the printf is
  // counted.
  d.watch.writes.clear();
  d.t.door.printf("`bright red`Blood `blue`and @\x0bwater`white`, %d\n\r", 3);
  ASSERT_EQ(d.watch.writes.size(), 1u);
  EXPECT_EQ(d.watch.writes[0], d.t.output());
  EXPECT_EQ(d.t.text(), "Blood and water, 3\n\r");
}

TEST(OutputBatch, GathersUntilTheOutermostBatchCloses) {
  WatchedDoor d;
  d.watch.writes.clear();
  {
    const OutputBatch screen(d.t.door);
    d.t.door.printf("`bright white`One\n\r");
    {
      const OutputBatch line(d.t.door);
      d.t.door.clear_screen();
      d.t.door.printf("Two\n\r");
    }
    // The inner batch has closed by now, yet nothing may have gone out, and attribute changes and
    // raw bytes are held like printed text.
    d.t.door.set_attrib(0x0c);
    d.t.door.send_raw("\x1b[s");
    EXPECT_TRUE(d.watch.writes.empty());
    EXPECT_EQ(d.t.output(), "");
  }
  ASSERT_EQ(d.watch.writes.size(), 1u);
  EXPECT_EQ(d.t.text(), "One\n\r\fTwo\n\r");
}

TEST(OutputBatch, AGatheredPromptIsSentBeforeTheKeyIsLookedFor) {
  struct Case {
    const char* what;
    const char* keys;
    std::function<void(DoorKit&)> ask;
  };
  const Case cases[] = {
      {"a key, waited for", "x", [](DoorKit& door) { door.get_key(true); }},
      {"a key if one is there", "", [](DoorKit& door) { door.get_key(false); }},
      {"an answer", "y", [](DoorKit& door) { door.get_answer("yn"); }},
      {"a typed line", "ab\r", [](DoorKit& door) { door.input_str(10, ' ', '~'); }},
      {"the kit's periodic work", "", [](DoorKit& door) { door.kernel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedDoor d;
    d.t.types(c.keys);
    // The batch stays open while the key is asked for, so the prompt can only have been sent by
    // the call itself. What had gone out at that moment is recorded by the line.
    const OutputBatch screen(d.t.door);
    d.t.door.printf("`bright blue`Your choice? ");
    c.ask(d.t.door);
    ASSERT_TRUE(d.watch.sent_when_keys_looked_for.has_value());
    EXPECT_EQ(strip_codes(*d.watch.sent_when_keys_looked_for), "Your choice? ");
  }
}

TEST(OutputBatch, GatheredOutputIsSentBeforeTheCallIsHungUp) {
  WatchedDoor d;
  // This batch is still open when exit() runs, so its closing cannot be what sends the farewell
  // before the hang-up.
  const OutputBatch screen(d.t.door);
  d.t.door.printf("Farewell.\n\r");
  EXPECT_TRUE(d.t.run([&] { d.t.door.exit(0, true); }).has_value());
  ASSERT_TRUE(d.watch.sent_at_hang_up.has_value());
  EXPECT_EQ(strip_codes(*d.watch.sent_at_hang_up), "Farewell.\n\r");
}

}  // namespace
}  // namespace kit
