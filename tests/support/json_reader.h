// A strict reader of one JSON document, for tests of what the sysop's tool prints with
// --json: it fails on anything a JSON parser would refuse.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's value (UTF-8), or a number as written
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  bool is_null() const { return kind == Kind::Null; }
  // The member of an object; throws when there is none.
  const Json& operator[](std::string_view key) const;
  const Json& operator[](std::size_t index) const;
};

// Throws std::runtime_error, naming the offset, when text is not exactly one JSON value.
Json parse_json(std::string_view text);
