#pragma once
// The shared state of the porosimetry user-defined report: the run's outputs and scripts list with
// five porosimetry slots.
#include "udr/hgporo/UDRConfig.h"
#include "udr/run/UDRState.h"

#include <array>
#include <memory>

struct SUDRHgPoroState : SUDRState {
    static constexpr int kScriptCapacity = 10;

    SUDRHgPoroState();
    void GetConfigs(TUDRConfigs& out) const override;

    std::array<std::shared_ptr<NHgPoro::SUDRConfig>, kUDRSlotCount> configs;
};
