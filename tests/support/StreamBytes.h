#pragma once
// Byte strings for stream tests, written as the byte values a file would hold.
#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}
