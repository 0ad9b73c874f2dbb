#pragma once
// The counted array of doubles that the model files, gas tables and imported pore data store:
// u32 count and capacity with the values, streamed as a u32 count and that many f64. It is the
// numeric tools' own array of doubles, so the two never need converting.
#include "core/numeric/NumArray.h"

#include <cstddef>

using CDoubleArray = CNumArray;

// Bytes of the array's stream form.
inline std::size_t DoubleArrayStreamSize(const CDoubleArray& array) {
    return 4 + 8 * static_cast<std::size_t>(array.GetCount());
}
