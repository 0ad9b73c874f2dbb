#pragma once
// Objects that must go away from inside their own call-backs (a window destroyed while it
// handles a message, a dialog that deletes itself) are deleted on the next turn of the loop.
#include <functional>

namespace NPlatform {

// Runs deleter once the current message has been handled (the loop's next turn, or the next
// PumpMessages).
void RunLater(std::function<void()> deleter);

template <class T> void DeleteLater(T* object) {
    if (object)
        RunLater([object] { delete object; });
}

} // namespace NPlatform
