/*
 * Turns a password into a self-describing text and checks an entry against such a text.
 * HashPassword derives a key from the password and a random salt and writes scheme, iteration
 * count, salt and key separated by '$'. VerifyPassword parses that text, derives a key from the
 * entry with the stored salt and count, and compares the two keys.
 */
#include "app/PasswordHash.h"

#include "platform/runtime/Crypto.h"
#include "platform/runtime/TextCodec.h"

#include <optional>
#include <string>

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
// Used for new hashes only; a check takes the count from the stored text, so changing this leaves
// existing hashes usable.
constexpr unsigned kIterations = 100'000;
// A stored count above this would stall every check; such a text is not taken as a hash.
constexpr unsigned long kMaxIterations = 10'000'000;
constexpr std::size_t kSaltBytes = 16;
// Also the length Parse demands. After a change here older hashes are no longer recognised, and
// ReadStoredPassword would take their text for a clear password and hash it again.
constexpr std::size_t kKeyBytes = 32;

struct SPasswordHash {
    unsigned iterations = 0;
    std::string salt;
    std::string key;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two digits make one byte, high digit first: "4f" gives 4 * 16 + 15 = 79. An odd length or a
// character that is no hex digit fails the whole text; an empty text gives empty bytes, which
// Parse refuses.
std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::optional<unsigned> ParseIterations(const std::string& text) {
    // At most eight digits keep the value below 100,000,000, so stoul cannot overflow or throw;
    // eight are also just enough for kMaxIterations.
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long count = std::stoul(text);
    if (count == 0 || count > kMaxIterations)
        return std::nullopt;
    return static_cast<unsigned>(count);
}

std::optional<SPasswordHash> Parse(const CStr& stored) {
    const std::string text = NPlatform::Utf16ToUtf8(stored.Value());
    const std::string prefix = std::string(kScheme) + '$';
    if (text.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    // In a text made by HashPassword the prefix takes 14 characters and the count "100000" six, so
    // this '$' is at 20; 32 salt digits follow, the next '$' is at 53 and the 64 key digits start
    // at 54.
    const std::size_t saltStart = text.find('$', prefix.size());
    if (saltStart == std::string::npos)
        return std::nullopt;
    const std::size_t keyStart = text.find('$', saltStart + 1);
    if (keyStart == std::string::npos)
        return std::nullopt;
    const auto iterations = ParseIterations(text.substr(prefix.size(), saltStart - prefix.size()));
    const auto salt = FromHex(text.substr(saltStart + 1, keyStart - saltStart - 1));
    // The key runs to the end of the text, so anything appended, even another '$', makes it
    // invalid.
    const auto key = FromHex(text.substr(keyStart + 1));
    if (!iterations || !salt || salt->empty() || !key || key->size() != kKeyBytes)
        return std::nullopt;
    return SPasswordHash{*iterations, *salt, *key};
}

std::string Derive(const CStr& password, const std::string& salt, unsigned iterations) {
    return NPlatform::Pbkdf2Sha256(NPlatform::Utf16ToUtf8(password.Value()), salt, iterations, kKeyBytes);
}

} // namespace

CStr HashPassword(const CStr& password) {
    const std::string salt = NPlatform::RandomBytes(kSaltBytes);
    const std::string text = std::string(kScheme) + '$' + std::to_string(kIterations) + '$' +
                             NPlatform::ToHex(salt) + '$' +
                             NPlatform::ToHex(Derive(password, salt, kIterations));
    CStr stored;
    stored = text;
    return stored;
}

bool IsPasswordHash(const CStr& stored) {
    return Parse(stored).has_value();
}

bool VerifyPassword(const CStr& entered, const CStr& stored) {
    const std::optional<SPasswordHash> hash = Parse(stored);
    // A text that does not parse gives false without deriving a key. The constant-time comparison
    // does not show by its duration how many leading bytes agree.
    return hash && NPlatform::ConstantTimeEqual(Derive(entered, hash->salt, hash->iterations), hash->key);
}
