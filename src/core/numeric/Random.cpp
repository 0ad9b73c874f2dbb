/*
 * Adds a fixed odd constant to the state and scrambles a copy, so one 64-bit state carries the
 * whole sequence.
 */
#include "core/numeric/Random.h"

std::uint64_t CRandom::Next() {
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double CRandom::NextUnit() {
    // The top 53 bits fill a double's mantissa exactly.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

int CRandom::NextInt(int low, int high) {
    if (high <= low)
        return low;
    // Widened first, since high - low can overflow int: -2000000000 to 2000000000 spans
    // 4000000000.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    return static_cast<int>(low + static_cast<std::int64_t>(Next() % span));
}
