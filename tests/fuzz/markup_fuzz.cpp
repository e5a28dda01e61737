// The colour markup of everything printed, with caller text among the arguments: the
// parser, the colour words, the typed-text guard and the codes sent for each attribute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_input.h"
#include "kit/markup.h"
#include "support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TestDoor* t = new TestDoor();
  FuzzInput in(data, size);
  const int last = static_cast<int>(in.byte()) - 1;  // -1: nothing sent yet
  const auto next = in.byte();
  const std::string_view words = in.piece();
  const std::string typed(in.piece());
  const std::string markup(in.rest());

  kit::attribute_from_words(words);
  kit::ansi_attribute_codes(last, next);
  kit::avatar_attribute_codes(last, next);
  // Text shown as typed comes out byte for byte: no colour word or attribute is read in it.
  std::string shown;
  for (const auto& piece : kit::parse_markup(kit::as_typed(typed))) {
    if (piece.is_attribute) std::abort();
    shown += piece.text;
  }
  if (shown.size() != kit::as_typed(typed).size()) std::abort();

  kit::parse_markup(markup);
  t->clear_output();
  t->door.session.avatar_on = (next & 1) != 0;
  t->door.session.ansi_on = (next & 2) != 0;
  t->door.printf("%s", markup.c_str());
  t->door.printf("`bright white`%-25s`grey` %s\n\r", kit::as_typed(typed).c_str(), markup.c_str());
  return 0;
}
