// HMAC-SHA256 from OpenSSL's libcrypto, loaded the first time a packet is signed or
// checked instead of at every start of the door: a door starts once per call, and of
// all a start does only the league's once-a-day packet needs it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace league {

inline constexpr std::size_t kHmacSize = 32;
using Hmac = std::array<unsigned char, kHmacSize>;

// True when libcrypto is there to sign and check; false with why otherwise.
bool hmac_available(std::string& why);
// The HMAC-SHA256 of bytes with key; nothing when libcrypto cannot be loaded.
std::optional<Hmac> hmac_sha256(std::span<const unsigned char> bytes, std::string_view key);
// Whether the first kHmacSize bytes of a and b are equal, in a time that does not tell
// where they differ.
bool same_hmac(const unsigned char* a, const unsigned char* b);

}  // namespace league
