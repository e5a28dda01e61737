/*
 * Makes Ed25519 keys, signs and verifies through function pointers looked up in libcrypto at run
 * time. The first use loads the library, once per process, and the outcome is kept in one table:
 * either all its pointers are set or problem says why not. The functions that return an optional
 * therefore look at problem before they touch a pointer, and return nothing when it is set.
 * OpenSSL's objects are held by unique_ptrs that free them through the same table.
 */
#include "league/signature.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace league {
namespace {

// The functions the league uses, with the prototypes of OpenSSL's own headers.
struct Crypto {
  // decltype takes only the type, so nothing here needs libcrypto at link time; a direct call to
  // an EVP function would.
  decltype(&::EVP_PKEY_new_raw_private_key) new_private = nullptr;
  decltype(&::EVP_PKEY_new_raw_public_key) new_public = nullptr;
  decltype(&::EVP_PKEY_get_raw_public_key) get_public = nullptr;
  decltype(&::EVP_PKEY_free) free_key = nullptr;
  decltype(&::EVP_MD_CTX_new) new_context = nullptr;
  decltype(&::EVP_MD_CTX_free) free_context = nullptr;
  decltype(&::EVP_DigestSignInit) sign_init = nullptr;
  decltype(&::EVP_DigestSign) sign = nullptr;
  decltype(&::EVP_DigestVerifyInit) verify_init = nullptr;
  decltype(&::EVP_DigestVerify) verify = nullptr;
  decltype(&::RAND_priv_bytes) random = nullptr;
  // Empty when all the pointers above can be called.
  std::string problem;
};

// F comes from the pointer passed in, so the cast gives the symbol that member's type. Nothing
// checks that the name matches the member; the caller has to pair them.
template <typename F>
bool find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

Crypto load() {
  Crypto c;
  void* library = nullptr;
  // RTLD_NOW makes unresolved symbols fail here and not in the middle of a signature. The handle
  // is never closed, since the pointers are used until the process ends.
  for (const char* name : {"libcrypto.so.3", "libcrypto.so"}) {
    if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  }
  if (library == nullptr) {
    // Describes the last name tried. dlerror may return null, which must not be added to a
    // std::string.
    const char* why = ::dlerror();
    c.problem = std::string("the league's signatures need OpenSSL's libcrypto (libssl3): ") +
                (why != nullptr ? why : "not found");
    return c;
  }
  // Stops at the first function missing and leaves the later pointers null, so problem has to rule
  // out the whole table.
  const bool all =
      find(library, "EVP_PKEY_new_raw_private_key", c.new_private) &&
      find(library, "EVP_PKEY_new_raw_public_key", c.new_public) &&
      find(library, "EVP_PKEY_get_raw_public_key", c.get_public) &&
      find(library, "EVP_PKEY_free", c.free_key) &&
      find(library, "EVP_MD_CTX_new", c.new_context) &&
      find(library, "EVP_MD_CTX_free", c.free_context) &&
      find(library, "EVP_DigestSignInit", c.sign_init) && find(library, "EVP_DigestSign", c.sign) &&
      find(library, "EVP_DigestVerifyInit", c.verify_init) &&
      find(library, "EVP_DigestVerify", c.verify) && find(library, "RAND_priv_bytes", c.random);
  if (!all) c.problem = "the libcrypto found has no Ed25519 (OpenSSL 1.1.1 or later is needed)";
  return c;
}

const Crypto& crypto() {
  // Initialised once, even with several threads. A failure is kept as well: a library installed
  // later is noticed only by a new process.
  static const Crypto loaded = load();
  return loaded;
}

struct KeyFree {
  // unique_ptr skips the deleter for null, so this runs only for a key that the loaded library
  // made.
  void operator()(EVP_PKEY* key) const { crypto().free_key(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { crypto().free_context(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Call only when problem is empty. The result holds null when OpenSSL refuses the key, so callers
// test it.
Key private_key(const PrivateKey& key) {
  return Key(crypto().new_private(EVP_PKEY_ED25519, nullptr, key.seed().data(), kSeedSize));
}

}  // namespace

PrivateKey::PrivateKey(std::span<const unsigned char, kSeedSize> seed) {
  std::memcpy(seed_.data(), seed.data(), kSeedSize);
}

// A plain memset could be optimised away here, as nothing reads the array afterwards.
PrivateKey::~PrivateKey() {
  ::explicit_bzero(seed_.data(), seed_.size());
}

// Moving an array copies its bytes, so the source has to be wiped to leave one seed.
PrivateKey::PrivateKey(PrivateKey&& other) noexcept : seed_(other.seed_) {
  ::explicit_bzero(other.seed_.data(), other.seed_.size());
}

PrivateKey& PrivateKey::operator=(PrivateKey&& other) noexcept {
  // Without this test, a move onto itself would wipe the only seed.
  if (this != &other) {
    seed_ = other.seed_;
    ::explicit_bzero(other.seed_.data(), other.seed_.size());
  }
  return *this;
}

bool signing_available(std::string& why) {
  why = crypto().problem;
  return why.empty();
}

std::optional<PrivateKey> new_private_key() {
  const Crypto& c = crypto();
  if (!c.problem.empty()) return std::nullopt;
  std::array<unsigned char, kSeedSize> seed{};
  std::optional<PrivateKey> key;
  // key stays empty when the generator fails; the local seed is wiped either way.
  if (c.random(seed.data(), static_cast<int>(seed.size())) == 1) key.emplace(seed);
  ::explicit_bzero(seed.data(), seed.size());
  return key;
}

std::optional<PublicKey> public_key_of(const PrivateKey& key) {
  if (!crypto().problem.empty()) return std::nullopt;
  const Key pkey = private_key(key);
  PublicKey out{};
  std::size_t size = out.size();
  // size goes in as the room available and comes back as the length written.
  if (!pkey || crypto().get_public(pkey.get(), out.data(), &size) != 1 || size != out.size()) {
    return std::nullopt;
  }
  return out;
}

std::optional<Signature> sign(std::span<const unsigned char> bytes, const PrivateKey& key) {
  const Crypto& c = crypto();
  if (!c.problem.empty()) return std::nullopt;
  const Key pkey = private_key(key);
  // Without a key no context is made, so the test of context below covers both failures.
  const Context context(pkey ? c.new_context() : nullptr);
  Signature out{};
  std::size_t size = out.size();
  // Ed25519 hashes the message itself: no digest is named.
  if (!context || c.sign_init(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1 ||
      c.sign(context.get(), out.data(), &size, bytes.data(), bytes.size()) != 1 ||
      size != out.size()) {
    return std::nullopt;
  }
  return out;
}

// Three outcomes: nothing when the check could not be made, false when the signature does not
// hold, true when it does. A caller must look inside the optional, as one holding false still
// converts to true.
std::optional<bool> signed_by(std::span<const unsigned char> bytes,
                              std::span<const unsigned char, kSignatureSize> signature,
                              const PublicKey& key) {
  const Crypto& c = crypto();
  if (!c.problem.empty()) return std::nullopt;
  const Key pkey(c.new_public(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  const Context context(pkey ? c.new_context() : nullptr);
  if (!context || c.verify_init(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return std::nullopt;
  }
  // OpenSSL returns 1 for a match and 0 or a negative number otherwise, so a plain test for
  // non-zero would accept errors.
  return c.verify(context.get(), signature.data(), signature.size(), bytes.data(), bytes.size()) ==
         1;
}

}  // namespace league
