#pragma once
// The record executor of a simulated unit: the model records (types 0 to 33) of a script reach it
// one by one from the script channel end that runs the script (all but the script's waits, 22 and
// 23, which the end keeps itself), or all at once from a manual command. Each record is i32 type,
// i32 payload length, then the payload, little-endian. The executor also reads the unit's
// recorded variables for the script ends.
#include "platform/runtime/WinTypes.h"

class CScrCommTransportSim;

class CScrSimT410 {
public:
    static constexpr int kLastModelRecord = 33;

    virtual ~CScrSimT410() = default;

    // Types 0 to 33 go to OnRecord; every other type is ignored.
    void Dispatch(CScrCommTransportSim& end, int type, UINT length, const BYTE* payload);

    // Whether the next record may run (false while the unit plays an analysis back).
    virtual bool IsIdle() const { return true; }
    // A store-recording record (0x7FFC) for `array`: true when the executor stored the point.
    virtual bool StoreRecordingHook(CScrCommTransportSim& /*end*/, UINT /*array*/) { return false; }
    // The present value of a recorded variable (1 and up; the script end counts variable 0, the
    // time, itself); 0 for one the unit does not measure.
    virtual float ReadVariable(UINT /*variable*/) { return 0.0f; }
    // A run held by its operation (`record` 13, 14 or 15, or 0 for one the unit started itself)
    // ended by a stop or an abort: the operation ends with it.
    virtual void EndHeldOperation(CScrCommTransportSim& /*end*/, int /*record*/) {}
    // The end's script was cleared by an abort.
    virtual void OnScriptCleared(CScrCommTransportSim& /*end*/) {}

protected:
    // `payload` holds `length` bytes; a handler reads only what lies inside them.
    virtual void OnRecord(CScrCommTransportSim& /*end*/, int /*type*/, UINT /*length*/,
                          const BYTE* /*payload*/) {}
};
