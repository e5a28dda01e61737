/*
 * Pins down the byte layout of numbers and text fields as they stand in a file. Writes go into
 * buffers with 0xAA guard bytes on both sides, so one that strays past its field is caught, and
 * the stored bytes are compared before the value is read back. Both kinds of buffer, char and
 * unsigned char, are covered.
 */
#include "kit/coding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {
namespace {

using Bytes = std::vector<unsigned char>;

// Each number is written into a buffer of marked bytes, so a write past its width shows,
// then read back at its own type.
template <typename T>
void expect_stored(T value, const Bytes& expected) {
  SCOPED_TRACE(std::to_string(value));
  std::array<unsigned char, sizeof(T) + 2> buffer;
  buffer.fill(0xAA);
  put_le<T>(buffer.data() + 1, value);
  // The bytes are checked on their own, since a write and a read that shared the same wrong order
  // would still agree.
  EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.end() - 1), expected);
  EXPECT_EQ(buffer.front(), 0xAA);
  EXPECT_EQ(buffer.back(), 0xAA);
  EXPECT_EQ(get_le<T>(buffer.data() + 1), value);
}

TEST(Coding, NumbersAreStoredLowByteFirstInExactlyTheirWidth) {
  expect_stored<int16_t>(0x1234, {0x34, 0x12});
  expect_stored<int16_t>(-2, {0xFE, 0xFF});
  expect_stored<int16_t>(INT16_MIN, {0x00, 0x80});
  expect_stored<uint16_t>(0xFFFF, {0xFF, 0xFF});
  expect_stored<int32_t>(0x01020304, {0x04, 0x03, 0x02, 0x01});
  // In two's complement -150 is 0xFFFFFF6A, and its low byte 0x6A comes first.
  expect_stored<int32_t>(-150, {0x6A, 0xFF, 0xFF, 0xFF});
  expect_stored<int32_t>(INT32_MIN, {0x00, 0x00, 0x00, 0x80});
  expect_stored<uint32_t>(0xFFFFFFFE, {0xFE, 0xFF, 0xFF, 0xFF});
  expect_stored<int64_t>(0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 1});
  expect_stored<int64_t>(-1, Bytes(8, 0xFF));
  expect_stored<int64_t>(INT64_MIN, {0, 0, 0, 0, 0, 0, 0, 0x80});
  expect_stored<uint64_t>(0xFEDCBA9876543210, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE});
}

TEST(Coding, TheSameBytesReadAsSignedOrUnsignedFromEitherKindOfBuffer) {
  const unsigned char raw[8] = {0xFF, 0x80, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00};
  // The length is given because the bytes hold NULs, at which a plain literal would end.
  const std::string text("\xFF\x80\x00\x80\x01\x00\x00\x00", 8);
  EXPECT_EQ(get_le<int16_t>(raw), -32513);
  EXPECT_EQ(get_le<uint16_t>(raw), 0x80FF);
  // 0x80FF is 33023, and 33023 - 65536 gives -32513. A char of 0xFF may be negative, so without
  // the pass through unsigned char its sign bits would spill into the high byte.
  EXPECT_EQ(get_le<int16_t>(text.data()), -32513);
  EXPECT_EQ(get_le<int32_t>(raw), static_cast<int32_t>(0x800080FF));
  EXPECT_EQ(get_le<uint32_t>(text.data()), 0x800080FFu);
  // The fifth byte, 0x01, lies above bit 31, so a read of only 32 bits would lose it.
  EXPECT_EQ(get_le<int64_t>(text.data()), 0x01800080FF);

  std::string written(2, '\0');
  put_le<uint16_t>(written.data(), 0x80FF);
  EXPECT_EQ(written, text.substr(0, 2));
}

TEST(Coding, TextOfAFieldEndsAtItsFirstNulOrItsWidth) {
  struct Case {
    std::string field;
    std::string text;
  };
  const Case cases[] = {
      {std::string("Mina\0Lucy", 9), "Mina"},  // what follows the NUL is not text
      {std::string("\0abc", 4), ""},
      {"Harker", "Harker"},  // no NUL: the whole width
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(get_text(c.field.data(), c.field.size()), c.text);
    const Bytes bytes(c.field.begin(), c.field.end());
    EXPECT_EQ(get_text(bytes.data(), bytes.size()), c.text);
  }
}

TEST(Coding, TextWrittenIsCutToLeaveItsNulAndClearsTheRestOfTheField) {
  struct Case {
    std::string text;
    Bytes field;  // a field of 6 bytes
  };
  const Case cases[] = {
      {"ab", {'a', 'b', 0, 0, 0, 0}},
      {"abcde", {'a', 'b', 'c', 'd', 'e', 0}},
      {"abcdefgh", {'a', 'b', 'c', 'd', 'e', 0}},
      {"", {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes buffer(8, 0xAA);
    put_text(buffer.data() + 1, 6, c.text);
    EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.end() - 1), c.field);
    EXPECT_EQ(buffer.front(), 0xAA);
    EXPECT_EQ(buffer.back(), 0xAA);
    // Five characters are the most that come back, as the sixth byte is kept for the NUL.
    EXPECT_EQ(get_text(buffer.data() + 1, 6), c.text.substr(0, 5));
  }
  char one[1] = {'x'};
  put_text(one, 1, "abc");
  EXPECT_EQ(one[0], '\0') << "a field of one byte holds only its NUL";
}

}  // namespace
}  // namespace kit
