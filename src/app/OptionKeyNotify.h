#pragma once
// Program-wide mode flags (indexes 0 to 25, all off at start) and the observers told of every
// change. Flag 6 is service mode. Observers are told newest first; setting a flag that is already
// set tells them again. An index outside 0..25 is ignored (and reads as 0).
#include "platform/runtime/WinTypes.h"

constexpr int kOptionKeyFlagCount = 26;
constexpr int kOptionKeyServiceMode = 6;

void SetOptionKeyFlag(int n);
void ClearOptionKeyFlag(int n);
BYTE GetOptionKeyFlag(int n);

class COptionKeyNotify {
public:
    // Joins the list at its head.
    COptionKeyNotify();
    // Leaves the list; an observer may be destroyed while the observers are being told, also
    // by one of them.
    virtual ~COptionKeyNotify();
    COptionKeyNotify(const COptionKeyNotify&) = delete;
    COptionKeyNotify& operator=(const COptionKeyNotify&) = delete;

    // state 0 or 1.
    virtual void OnOptionKey(int /*flag*/, int /*state*/) {}

private:
    friend void NotifyOptionKeyObservers(int flag, int state);
    COptionKeyNotify* m_next = nullptr;
};
