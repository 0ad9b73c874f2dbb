#pragma once
// What the run states that follow a script for the station's samples share (the analysis run and
// the service test's run): a wizard state over the samples and the header (the common state
// part), the unit's side and its script channel's commands (the unit run part), the slot state
// words the monitor reports, which decide the header's buttons and the default ticks of its
// prompts, and the state itself as the header's command interface.
#include "forms/wizard/WizzardState.h"
#include "runs/states/HgPoroStateCommon.h"
#include "runs/states/UnitRunState.h"

#include <memory>

class CAnalysisSamplesData;
class CWizzardStateMgr;

class CSamplesRunState : public CWizzardState, public CHgPoroStateCommon, public CUnitRunState {
public:
    // IAnalysisRunHooks: the slot's word, after which the header's buttons follow.
    void SetPortState(UINT slot, WORD word) override;
    // Kind 0 (stop): running or held; 1 and 3: running; 2 (resume): held.
    bool IsPortInState(int kind, UINT slot) const;

protected:
    CSamplesRunState(CWizzardStateMgr* wizard, std::shared_ptr<CAnalysisSamplesData> samples,
                     const SAnalysisUnit& unit);

    CAnalysisStateInterface* GetCommandInterface() override { return this; }
};
