#include "platform/runtime/Clock.h"

#include "platform/runtime/LoopHost.h"

#include <atomic>
#include <chrono>

namespace NPlatform {
namespace {

class CSystemClock : public IClock {
public:
    DWORD TickCount() const override {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        // Keeping the low 32 bits is exactly the wrap of the system tick count.
        return static_cast<DWORD>(static_cast<std::uint64_t>(ms));
    }
    std::time_t Now() const override {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    }
};

CSystemClock& SystemClock() {
    static CSystemClock clock;
    return clock;
}

// Worker threads read the tick count too, so the switch must be atomic.
std::atomic<IClock*> g_installed{nullptr};

} // namespace

IClock& CurrentClock() {
    IClock* clock = g_installed.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock();
}

IClock* InstallClock(IClock* clock) {
    IClock* previous = g_installed.exchange(clock, std::memory_order_acq_rel);
    RebaseTimers();
    return previous ? previous : &SystemClock();
}

} // namespace NPlatform
