// The board's keys as text: its private key file (PKCS#8 PEM, the form `openssl genpkey
// -algorithm ed25519` writes, so the sysop's own tools can read it) and the one-line
// public keys that the other boards' configurations carry.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "league/signature.h"

namespace league {

// 44 characters of base64.
std::string public_key_text(const PublicKey& key);
std::optional<PublicKey> parse_public_key(std::string_view text);

// The private key as a PEM file's text. The text holds the key: the caller wipes it.
std::string private_key_pem(const PrivateKey& key);
std::optional<PrivateKey> parse_private_key_pem(std::string_view text);

// Writes a new key file readable only by its owner (0600), whole or not at all; refused
// when the file exists. False with the reason, which never holds the key.
bool write_new_key_file(const std::filesystem::path& path, const PrivateKey& key,
                        std::string& error);
// The key of the file; false with the reason (never the file's text).
bool read_key_file(const std::filesystem::path& path, PrivateKey& key, std::string& error);

}  // namespace league
