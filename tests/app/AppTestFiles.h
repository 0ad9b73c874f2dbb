#pragma once
// File helpers of the application tests: paths in the test's program folder, and raw bytes.
#include "core/storage/FileSpec.h"
#include "platform/runtime/TextCodec.h"

#include <fstream>
#include <iterator>
#include <string>

inline CFileSpec SpecOf(const std::string& localPath) {
    return CFileSpec(CStr(NPlatform::Utf8ToUtf16(localPath)));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// UTF-16LE bytes of an ASCII or UTF-16 text.
inline std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

inline const std::string kByteOrderMark("\xFF\xFE", 2);
