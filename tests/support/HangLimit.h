#pragma once
// How long a test waits for another thread, a child or the event loop to bring what it waits for.
// A busy machine (a build beside the tests, a sanitised run) may take many times the usual while;
// only a hang should reach this limit, so a test waits on its condition, never a count of turns.
#include <chrono>

namespace NHangLimit {

inline constexpr std::chrono::minutes kLimit{5};

// Started when made; passed once the limit has gone by.
class CDeadline {
public:
    CDeadline() { Restart(); }
    void Restart() { m_end = std::chrono::steady_clock::now() + kLimit; }
    bool Passed() const { return std::chrono::steady_clock::now() > m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

} // namespace NHangLimit
