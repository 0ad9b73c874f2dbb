/*
 * Guards the virtual OnRecord, so that Dispatch passes it types 0 to 33 only.
 */
#include "link/sim/ScrSimT410.h"

void CScrSimT410::Dispatch(CScrCommTransportSim& end, int type, UINT length, const BYTE* payload) {
    if (type < 0 || type > kLastModelRecord)
        return;
    OnRecord(end, type, length, payload);
}
