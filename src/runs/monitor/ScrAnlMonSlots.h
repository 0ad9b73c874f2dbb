#pragma once
// What the run monitor reads of the station's samples: which ports hold a sample and the per-port
// state word (0 reset, 1 running, 2 held, 3 ended after a stop, 4 ended, 5 end-of-run work done).
// The monitor writes the words only through its run state (IAnalysisRunHooks::SetPortState).
#include "platform/runtime/WinTypes.h"

class IScrAnlMonSlots {
public:
    virtual ~IScrAnlMonSlots() = default;
    virtual UINT GetSlotCount() const = 0;
    virtual bool HasSample(UINT slot) const = 0;
    // 0 for a slot out of range.
    virtual WORD GetSampleState(UINT slot) const = 0;
};
