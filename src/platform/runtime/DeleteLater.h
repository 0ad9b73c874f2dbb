#pragma once
// Objects that must go away from inside their own call-backs (a window destroyed while it
// handles a message, a dialog that deletes itself) are deleted later, as the toolkit's own
// deferred delete does: once the loop that was turning when they were let go (or an outer one)
// turns again, never inside a box or dialog opened meanwhile, whose code below may still use them.
//
// While a message handler of a window or message target runs, every deferred delete waits until
// the outermost handler on the stack has returned, and then goes as above. A box or dialog a
// handler opens turns a loop of its own, and whatever is let go in it (a unit lost under the box,
// with its windows) would otherwise go there, under the handler that still runs in one of them.
#include <functional>

namespace NPlatform {

// Runs deleter once the current message has been handled (the next turn of whichever loop runs,
// or the next PumpMessages).
void RunLater(std::function<void()> deleter);

// Runs deleter as a deferred delete: on the next turn of the loop that is running now or of an
// outer one (a nested modal loop started meanwhile does not run it); with no loop running, as
// RunLater does. Inside a message handler, once the outermost handler has returned.
void RunDeferredDelete(std::function<void()> deleter);

template <class T> void DeleteLater(T* object) {
    if (object)
        RunDeferredDelete([object] { delete object; });
}

// Marks a message handler running on this thread for as long as it lives: whatever the platform
// delivers to a window or target (a message sent or posted, a timer, an event of the toolkit)
// runs inside one.
class CHandlerScope {
public:
    CHandlerScope();
    ~CHandlerScope();
    CHandlerScope(const CHandlerScope&) = delete;
    CHandlerScope& operator=(const CHandlerScope&) = delete;
};

} // namespace NPlatform
