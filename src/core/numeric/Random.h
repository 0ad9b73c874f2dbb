#pragma once
// The program's own pseudo-random numbers (SplitMix64): the same seed gives the same sequence on
// every platform and library, which the simulated instrument's noise and synthetic data rely on
// under test. Not for anything secret.
#include <cstdint>

class CRandom {
public:
    explicit CRandom(std::uint64_t seed = 0) : m_state(seed) {}

    void Seed(std::uint64_t seed) { m_state = seed; }
    std::uint64_t Next();
    // Uniform in [0, 1).
    double NextUnit();
    // Uniform integer in [low, high); low when the range is empty.
    int NextInt(int low, int high);

private:
    std::uint64_t m_state;
};
