#pragma once
// Objects that must go away from inside their own call-backs (a window destroyed while it
// handles a message, a dialog that deletes itself) are deleted later, as the toolkit's own
// deferred delete does: once the loop that was turning when they were let go (or an outer one)
// turns again, never inside a box or dialog opened meanwhile, whose code below may still use them.
#include <functional>

namespace NPlatform {

// Runs deleter once the current message has been handled (the next turn of whichever loop runs,
// or the next PumpMessages).
void RunLater(std::function<void()> deleter);

// Runs deleter as a deferred delete: on the next turn of the loop that is running now or of an
// outer one (a nested modal loop started meanwhile does not run it); with no loop running, as
// RunLater does.
void RunDeferredDelete(std::function<void()> deleter);

template <class T> void DeleteLater(T* object) {
    if (object)
        RunDeferredDelete([object] { delete object; });
}

} // namespace NPlatform
