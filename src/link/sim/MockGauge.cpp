/*
 * Pulls the reading towards the average of the open sources reached: with 50.0 and 14.7 reached,
 * 14.7 becomes 23.525.
 */
#include "link/sim/MockGauge.h"

CMockGauge::CMockGauge(int id) : CMockValve("Gauge", id) {
    SetPressure(kInitialPressure);
}

void CMockGauge::Update() {
    TSet reached;
    Collect(reached);
    double sum = 0.0;
    int count = 0;
    for (const auto& [id, valve] : reached) {
        if (valve->IsOpen() && valve->IsSource()) {
            sum += valve->GetPressure();
            ++count;
        }
    }
    // With no open source reached, the last reading stays.
    if (count > 0)
        SetPressure((sum / count + GetPressure()) / 2.0);
}
