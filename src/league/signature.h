// Ed25519 signatures from OpenSSL's libcrypto, loaded the first time a key is made or a
// packet is signed or checked instead of at every start of the door: a door starts once
// per call, and of all a start does only the league's once-a-day packet needs it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace league {

inline constexpr std::size_t kPublicKeySize = 32;
inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kSeedSize = 32;
using PublicKey = std::array<unsigned char, kPublicKeySize>;
using Signature = std::array<unsigned char, kSignatureSize>;

// A board's private key: the 32-byte seed Ed25519 derives everything from. Wiped from
// memory when it goes; it can be moved but never copied, so no stray copy outlives it.
class PrivateKey {
 public:
  PrivateKey() = default;
  explicit PrivateKey(std::span<const unsigned char, kSeedSize> seed);
  ~PrivateKey();
  PrivateKey(PrivateKey&& other) noexcept;
  PrivateKey& operator=(PrivateKey&& other) noexcept;
  PrivateKey(const PrivateKey&) = delete;
  PrivateKey& operator=(const PrivateKey&) = delete;
  std::span<const unsigned char, kSeedSize> seed() const { return seed_; }

 private:
  std::array<unsigned char, kSeedSize> seed_{};
};

// True when libcrypto is there to sign and check; false with why otherwise.
bool signing_available(std::string& why);
// A new key from libcrypto's generator for private values; nothing without libcrypto.
std::optional<PrivateKey> new_private_key();
std::optional<PublicKey> public_key_of(const PrivateKey& key);
std::optional<Signature> sign(std::span<const unsigned char> bytes, const PrivateKey& key);
// Whether signature is key's over bytes; nothing when libcrypto cannot be loaded.
std::optional<bool> signed_by(std::span<const unsigned char> bytes,
                              std::span<const unsigned char, kSignatureSize> signature,
                              const PublicKey& key);

}  // namespace league
