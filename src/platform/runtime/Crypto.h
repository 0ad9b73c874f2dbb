#pragma once
// The few cryptographic primitives the program needs to keep passwords out of its files. Bytes
// travel in std::string; nothing here is text.
#include <cstddef>
#include <string>
#include <string_view>

namespace NPlatform {

// 32 bytes.
std::string Sha256(std::string_view data);
// 32 bytes; keys of any length.
std::string HmacSha256(std::string_view key, std::string_view data);
// The PBKDF2 key derivation with HMAC-SHA-256; empty for 0 iterations or length 0.
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, unsigned iterations,
                         std::size_t length);
// From the system's cryptographically secure generator.
std::string RandomBytes(std::size_t count);
// Compares without leaking through the time taken where the two differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);
// Two lowercase hex digits a byte, for keeping digests and salts in text.
std::string ToHex(std::string_view bytes);

} // namespace NPlatform
