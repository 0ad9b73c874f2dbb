#pragma once
// Messages by number, the user-interface thread's posted-message queue, timers and idle
// processing. The queue and the timers are plain C++ so that tests drive them by hand
// (PumpMessages, RunDueTimers, RunIdle); CAppHost connects them to Qt's event loop.
#include "platform/runtime/WinTypes.h"

#include <functional>

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

namespace NPlatform {

// Anything that receives messages by number. A target is its own window handle (HWND).
// Destroying a target drops the messages still posted to it and kills its timers, so nothing
// is ever delivered to a dead target.
class CMsgTarget {
public:
    CMsgTarget();
    virtual ~CMsgTarget();
    CMsgTarget(const CMsgTarget&) = delete;
    CMsgTarget& operator=(const CMsgTarget&) = delete;

    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// Delivers every posted message, those posted meanwhile included. A handler that keeps
// posting would never let the queue run dry, so delivery stops after 100000 messages and the
// answer is false; true when the queue is empty.
bool PumpMessages();

// Fires every timer that is due by the current clock, each at most once however late it is;
// answers how many fired.
int RunDueTimers();

// The application's idle handler: called with a count that starts at 0 after each burst of
// messages and rises by one per call; answers TRUE while it wants to be called again.
void SetIdleHandler(std::function<BOOL(LONG idleCount)> handler);

// One idle period as the loop runs it when its queue is empty: calls the handler with 0, 1,
// 2, ... while it answers TRUE (at most 100000 times). Answers how many calls were made.
LONG RunIdle();

} // namespace NPlatform

// Appends to the user-interface thread's queue; callable from any thread. Fails (FALSE) for
// no target, a destroyed one, or when 10000 messages are already waiting.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Calls the target at once, on the calling thread; 0 for no target or a destroyed one.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

using TIMERPROC = void (*)(HWND hWnd, UINT msg, UINT_PTR id, DWORD tick);

// User-interface thread only. Without a window the timer is a thread timer: a fresh id is
// returned (the given one only counts when it names a thread timer that already runs, which
// is then reset) and `proc` is called with (nullptr, WM_TIMER, id, tick); a thread timer needs
// a procedure. With a window the timer is known by (window, id); without a procedure the
// window gets WM_TIMER with wParam = id. Periods below 10 ms count as 10 ms. Returns 0 on
// failure.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);
