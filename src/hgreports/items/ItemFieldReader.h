#pragma once
// Reading an item's stored fields one after another: a field is read only while every field before
// it was, so that a short record leaves the flag false and the fields after the break at zero.
#include "core/data/ByteStream.h"

#include <istream>

template <typename T> T ReadNextField(std::istream& is, bool& ok) {
    T value{};
    ok = ok && NStream::Read(is, value);
    return value;
}
