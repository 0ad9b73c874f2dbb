#pragma once
// The signals by which the system or the user asks the program to close: SIGTERM (kill, a logout,
// a shutdown), SIGINT (Ctrl+C in the terminal that started it) and SIGHUP (that terminal gone).
// They are no crash. Their handler only notes the signal on a pipe; the user-interface thread hears
// it from its event loop (the nested loop of a modal dialog too) and calls the close callback with
// the signal's number, once per signal received. Destroying the object puts back the actions that
// were in place before.
#include <functional>
#include <memory>

namespace NPlatform {

class CCloseSignals {
public:
    using TCloseCallback = std::function<void(int signal)>;

    explicit CCloseSignals(TCloseCallback callback);
    ~CCloseSignals();
    CCloseSignals(const CCloseSignals&) = delete;
    CCloseSignals& operator=(const CCloseSignals&) = delete;

    // Whether the handlers are in place (false when the pipe could not be made).
    bool IsInstalled() const;
    // "SIGTERM", "SIGINT", "SIGHUP", else "signal".
    static const char* SignalName(int signal);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

// Runs action from the outermost event loop: an open menu is closed and every modal dialog or
// message box, however nested, is ended as Cancel would end it, the innermost first, and action
// waits until their loops have returned, so that nothing it destroys is still on the stack below
// it. A dialog of the program's own is asked as its Cancel button asks it; one that has not ended a
// few turns later (its check refused) is ended regardless, so that action follows within a second.
void RunInOuterLoop(std::function<void()> action);

} // namespace NPlatform
