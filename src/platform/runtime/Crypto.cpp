/*
 * Puts Qt's hashing, keyed hashing and random generator behind std::string and std::string_view,
 * so callers handle no Qt types. Inputs are copied into a QByteArray on the way in and digests are
 * copied back out. Key derivation runs the keyed hash block by block, while the random, comparison
 * and hex functions do their own byte work.
 */
#include "platform/runtime/Crypto.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace NPlatform {

namespace {

QByteArray ToBytes(std::string_view data) {
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

std::string FromBytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Most significant byte first, as PBKDF2 requires: index 1 gives the bytes 0, 0, 0, 1.
QByteArray BlockIndex(std::uint32_t index) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((index >> (8 * (3 - i))) & 0xFF);
    return bytes;
}

// One block of the derived key: U1 = HMAC(P, S || INT(i)), Un = HMAC(P, Un-1), T = U1 ^ ... ^ Uc.
QByteArray DeriveBlock(QMessageAuthenticationCode& mac, const QByteArray& salt, unsigned iterations,
                       std::uint32_t index) {
    // A reset drops the message but keeps the key, so one object serves all blocks of a password.
    mac.reset();
    mac.addData(salt);
    mac.addData(BlockIndex(index));
    QByteArray u = mac.result();
    QByteArray block = u;
    // block still shares its buffer with u here; the non-const data() detaches it, so the XOR
    // below leaves u intact.
    char* const sum = block.data();
    const qsizetype size = block.size();
    for (unsigned n = 1; n < iterations; ++n) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        const char* const next = u.constData();
        for (qsizetype i = 0; i < size; ++i)
            sum[i] = static_cast<char>(sum[i] ^ next[i]);
    }
    return block;
}

} // namespace

std::string Sha256(std::string_view data) {
    return FromBytes(QCryptographicHash::hash(ToBytes(data), QCryptographicHash::Sha256));
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    return FromBytes(
        QMessageAuthenticationCode::hash(ToBytes(data), ToBytes(key), QCryptographicHash::Sha256));
}

std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, unsigned iterations,
                         std::size_t length) {
    if (iterations == 0 || length == 0)
        return {};
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, ToBytes(password));
    const QByteArray saltBytes = ToBytes(salt);
    std::string key;
    key.reserve(length);
    // Block numbers start at 1. For a length of 40, block 1 gives 32 bytes and block 2 is cut to
    // the remaining 8.
    for (std::uint32_t index = 1; key.size() < length; ++index) {
        const QByteArray block = DeriveBlock(mac, saltBytes, iterations, index);
        const std::size_t take =
            std::min<std::size_t>(length - key.size(), static_cast<std::size_t>(block.size()));
        key.append(block.constData(), take);
    }
    return key;
}

std::string RandomBytes(std::size_t count) {
    // Rounded up to whole words: 5 bytes need 2 words, and the fifth byte is the lowest byte of
    // the second.
    std::vector<quint32> words((count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    return bytes;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR over the whole length, without stopping at the first, so
    // the position of a mismatch does not show in the time.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        // The cast keeps a negative char from being sign-extended: byte 0xAF becomes "af".
        hex += kDigits[(static_cast<unsigned char>(byte) >> 4) & 0xF];
        hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
    }
    return hex;
}

} // namespace NPlatform
