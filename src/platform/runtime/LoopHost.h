#pragma once
// Between the message queue and the event loop that runs it (CAppHost); nothing outside
// src/platform/ needs this.
#include "platform/runtime/WinTypes.h"

#include <cstddef>
#include <optional>

namespace NPlatform {

class ILoopHost {
public:
    virtual ~ILoopHost() = default;
    // A message was posted while none was waiting to be delivered. Any thread.
    virtual void Wake() = 0;
    // A timer was set or killed. User-interface thread.
    virtual void TimersChanged() = 0;
};

// Connects the loop (nullptr disconnects it). When messages are already waiting the host is
// woken at once.
void SetLoopHost(ILoopHost* host);

// Delivers at most `limit` posted messages; true when the queue is then empty.
bool DeliverPosted(std::size_t limit);
bool HasPostedMessages();

// Milliseconds by the current clock until the next timer is due (0 when one is overdue);
// nothing when no timer runs.
std::optional<DWORD> TimeToNextTimer();

// Starts every timer's period afresh on the current clock; called when a clock is installed.
void RebaseTimers();

// The real loop's idle period runs one call per turn: `IdleStep` calls the handler once when
// the period is still open and answers whether it wants another call. `ResetIdle` opens a new
// period at count 0; delivered messages and fired timers do so themselves.
bool IdleStep();
void ResetIdle();

} // namespace NPlatform
