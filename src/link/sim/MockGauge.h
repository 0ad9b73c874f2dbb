#pragma once
// The manifold's pressure gauge: a valve node whose pressure follows, half way per tick, the mean
// of the open sources it reaches.
#include "link/sim/MockValve.h"

class CMockGauge : public CMockValve {
public:
    static constexpr double kInitialPressure = 14.7;

    explicit CMockGauge(int id);

    void Update();
};
