#pragma once
// Reading a run of stored numbers whose count the stream states but cannot vouch for.
#include "core/numeric/NumArray.h"

#include <cstdint>
#include <iosfwd>

// count values without a count before them (a row of a stored matrix) into out. The count is
// not trusted: storage grows with the values that arrive, so a stream that cannot tell how much
// it holds costs memory for the bytes it has, not for the count it claims. A short stream fails
// and leaves out as it was.
template <class T> bool ReadNumValues(std::istream& is, std::uint32_t count, TNumArray<T>& out);

extern template bool ReadNumValues(std::istream&, std::uint32_t, TNumArray<double>&);
extern template bool ReadNumValues(std::istream&, std::uint32_t, TNumArray<std::uint16_t>&);
extern template bool ReadNumValues(std::istream&, std::uint32_t, TNumArray<std::int32_t>&);
