/*
 * Keeps one process-wide sink behind a mutex; installing swaps it, and each note goes to a copy.
 */
#include "platform/runtime/LogNote.h"

#include <mutex>
#include <utility>

namespace NPlatform {
namespace {

struct SSinkRegistry {
    std::mutex lock;
    TLogNoteSink sink;
};

SSinkRegistry& Registry() {
    static SSinkRegistry registry;
    return registry;
}

} // namespace

TLogNoteSink InstallLogNoteSink(TLogNoteSink sink) {
    SSinkRegistry& registry = Registry();
    const std::lock_guard<std::mutex> hold(registry.lock);
    // Another thread's LogNote may still call the old sink after this returns.
    return std::exchange(registry.sink, std::move(sink));
}

void LogNote(std::u16string_view text) {
    SSinkRegistry& registry = Registry();
    TLogNoteSink sink;
    {
        const std::lock_guard<std::mutex> hold(registry.lock);
        // Copied so the call runs unlocked: a sink that itself logs would otherwise deadlock on
        // this mutex.
        sink = registry.sink;
    }
    if (sink)
        sink(text);
}

} // namespace NPlatform
