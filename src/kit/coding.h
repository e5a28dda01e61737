// The bytes of the binary files a door reads and writes: little-endian numbers of 16, 32
// and 64 bits, and text fields of a fixed width, NUL-terminated when shorter. Written
// and read byte by byte, so a file is the same on any machine.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kit {

namespace coding {

// A file's bytes come as char (a std::string of them) or as unsigned char.
template <typename B>
inline constexpr bool kFileByte = std::is_same_v<std::remove_const_t<B>, char> ||
                                  std::is_same_v<std::remove_const_t<B>, unsigned char>;

template <typename T>
inline constexpr bool kFixedWidth = sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8;

// The bytes spelled out one by one (no loop), which the compiler turns into a single
// load or store.
template <typename B, typename Bits, std::size_t... I>
constexpr void put_bytes(B* out, Bits bits, std::index_sequence<I...>) {
  ((out[I] = static_cast<B>((bits >> (8 * I)) & 0xff)), ...);
}

template <typename Bits, typename B, std::size_t... I>
constexpr Bits get_bytes(const B* in, std::index_sequence<I...>) {
  return static_cast<Bits>(
      ((static_cast<Bits>(static_cast<unsigned char>(in[I])) << (8 * I)) | ...));
}

}  // namespace coding

template <typename B>
concept FileByte = coding::kFileByte<B>;

template <typename T>
concept FixedNumber = std::integral<T> && coding::kFixedWidth<T>;

// The number's type names its width and sign, and is always written out
// (put_le<int16_t>): a width taken from the value's type would let an int promoted
// from a short write four bytes where two were meant.
template <FixedNumber T, FileByte B>
constexpr void put_le(B* out, std::type_identity_t<T> value) {
  coding::put_bytes(out, static_cast<std::make_unsigned_t<T>>(value),
                    std::make_index_sequence<sizeof(T)>{});
}

template <FixedNumber T, FileByte B>
constexpr T get_le(const B* in) {
  return static_cast<T>(
      coding::get_bytes<std::make_unsigned_t<T>>(in, std::make_index_sequence<sizeof(T)>{}));
}

// The text of a field of width bytes: up to its first NUL, or all of it when it has
// none. The bytes after the NUL mean nothing.
template <FileByte B>
std::string_view get_text(const B* in, std::size_t width) {
  if (width == 0) return {};  // in may then be null, which memchr must not see
  const auto* start = static_cast<const char*>(static_cast<const void*>(in));
  const auto* end = static_cast<const char*>(std::memchr(start, '\0', width));
  return {start, end == nullptr ? width : static_cast<std::size_t>(end - start)};
}

// Writes text into a field of width bytes (at least 1), cut to width - 1 so that a NUL
// always ends it, and clears the rest of the field.
template <FileByte B>
void put_text(B* out, std::size_t width, std::string_view text) {
  const std::size_t n = text.size() < width ? text.size() : width - 1;
  if (n > 0) std::memcpy(out, text.data(), n);
  std::memset(out + n, 0, width - n);
}

}  // namespace kit
