#pragma once
// The shared state of a user-defined report: five script slots, the five outputs of the last
// run and the scripts list. A report type supplies its own slots through GetConfigs.
#include "udr/run/SubReport.h"
#include "udr/run/UDRScripts.h"

#include <array>
#include <memory>

// The part of a script slot that the run reads.
struct SUDRConfigBase {
    virtual ~SUDRConfigBase() = default;
    int hasScript = 0;
    short optionFlag = 0;
    int scriptId = 0;
    CStr name;
    BYTE interactive = 0; // set while an interactive editor works on the slot; never stored
};

constexpr int kUDRSlotCount = 5;

using TUDRConfigs = std::array<std::shared_ptr<SUDRConfigBase>, kUDRSlotCount>;

struct SUDRState {
    explicit SUDRState(int scriptCapacity);
    virtual ~SUDRState() = default;
    virtual void GetConfigs(TUDRConfigs& configs) const = 0;

    std::array<std::shared_ptr<TSubReportList>, kUDRSlotCount> outputs;
    std::shared_ptr<CUDRScripts> scripts;
};
