/*
 * Parses by recursive descent over one view of the text, with at_ as the only position. document
 * reads one value through next, which picks the reader by the first character; object and array
 * call next again for what they hold. Whatever does not fit goes to fail, which throws with the
 * current offset, so no half-read value is ever returned. The finished Json owns its strings and
 * does not need the source text afterwards.
 */
#include "support/json_reader.h"

#include <stdexcept>

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Json document() {
    Json value = next();
    // Blanks may follow the value, but nothing else. This also catches what a shorter match leaves
    // behind: 01 is read as 0 with a 1 left over, and nullx as null with an x.
    blanks();
    if (at_ != text_.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error("not JSON at offset " + std::to_string(at_) + ": " + why);
  }
  void blanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }
  // Skips blanks first and fails at the end of the text, so callers always get a real character,
  // with at_ standing on it.
  char peek() {
    blanks();
    if (at_ == text_.size()) fail("the text ends");
    return text_[at_];
  }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++at_;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  Json next() {
    Json v;
    const char c = peek();
    if (c == '{') return object();
    if (c == '[') return array();
    if (c == '"') {
      v.kind = Json::Kind::String;
      v.text = string();
    } else if (word("null")) {
      v.kind = Json::Kind::Null;
    } else if (word("true")) {
      v.kind = Json::Kind::Bool;
      v.boolean = true;
    } else if (word("false")) {
      v.kind = Json::Kind::Bool;
    } else {
      // Anything not recognised above lands here too, and number fails on it with "expected a
      // value".
      v.kind = Json::Kind::Number;
      v.text = number();
    }
    return v;
  }

  Json object() {
    Json v;
    v.kind = Json::Kind::Object;
    expect('{');
    if (peek() == '}') {
      ++at_;
      return v;
    }
    do {
      if (peek() != '"') fail("expected a member's name");
      std::string key = string();
      // The increment is there to step over the comma; its result is never zero, so the comma
      // alone decides. After a trailing comma the next round finds '}' where a name must start,
      // and fails.
      expect(':');
      v.members.emplace_back(std::move(key), next());
    } while (peek() == ',' && ++at_);
    expect('}');
    return v;
  }

  Json array() {
    Json v;
    v.kind = Json::Kind::Array;
    expect('[');
    if (peek() == ']') {
      ++at_;
      return v;
    }
    do {
      // In [1,] this call meets the ']' and ends in number, which refuses it.
      v.items.push_back(next());
    } while (peek() == ',' && ++at_);
    expect(']');
    return v;
  }

  std::string number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // Takes a run of at least one digit, so "-", "1." and "1e" all fail.
    auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == from) fail("expected a value");
    };
    // A leading zero stands alone as the whole part; digits after it are not taken.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else {
      digits();
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      digits();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      digits();
    }
    return std::string(text_.substr(start, at_ - start));
  }

  // Takes codes up to 0xffff, all that four hex digits can hold, so three bytes are enough. For
  // example 0xe9 becomes c3 a9, and 0x20ac becomes e2 82 ac.
  void utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }

  std::string string() {
    expect('"');
    std::string out;
    while (true) {
      if (at_ == text_.size()) fail("the string has no end");
      // Unsigned, so that bytes of 0x80 and up do not turn negative and fail the control byte test
      // below.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("a control byte in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ == text_.size()) fail("the string has no end");
      const char e = text_[at_++];
      // The two strings run in step: the place of the escape letter in simple is the place of its
      // byte in meant.
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const auto i = simple.find(e); i != std::string_view::npos) {
        // The length is tested first because substr would quietly return fewer than 4 characters.
        // The digit test keeps out signs and blanks, which stoul would accept.
        out += meant[i];
      } else if (e == 'u' && at_ + 4 <= text_.size() &&
                 text_.substr(at_, 4).find_first_not_of("0123456789abcdefABCDEF") ==
                     std::string_view::npos) {
        utf8(out,
             static_cast<unsigned>(std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16)));
        at_ += 4;
      } else {
        fail("a bad escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const Json& Json::operator[](std::string_view key) const {
  // With a repeated name the first member wins. A value that is not an object has no members, so
  // it throws like a missing name.
  for (const auto& [name, value] : members) {
    if (name == key) return value;
  }
  throw std::runtime_error("no member \"" + std::string(key) + "\"");
}

const Json& Json::operator[](std::size_t index) const {
  if (index >= items.size()) throw std::runtime_error("no item " + std::to_string(index));
  return items[index];
}

Json parse_json(std::string_view text) {
  return Reader(text).document();
}
