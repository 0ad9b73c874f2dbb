#pragma once
// The controller of a unit's mass-initialisation monitor for one side: it owns the monitor for
// the life of the unit, opens the monitor's window at once when the monitor is active, and greys
// its command while the monitor is inactive and its side is busy with another operation. The
// window of an inactive monitor shows the status panel and the stop button only, and closes
// without sending anything.
#include "instrument/windows/InstrumentControllerBase.h"
#include "runs/service/MassInitWizzard.h"
#include "runs/service/ServiceFrame.h"

#include <memory>

class CMassInitFrame : public CServiceFrame {
public:
    CMassInitFrame(CInstrumentControllerBase* controller, CMassInitWizzard* monitor,
                   const SServiceUnit& unit);

    // Only an active monitor turns a close into its stop.
    bool WizardHoldsWindow() override;

private:
    CMassInitWizzard* m_monitor;
};

class CMassInitController : public CInstrumentControllerBase {
public:
    static constexpr SServiceFrameSize kFrameSize{3, 3};

    // Registers at once: an active monitor opens its window now.
    CMassInitController(const SServiceUnit& unit, bool highPressure);
    ~CMassInitController() override;

    CInstrumentSystemFrame* CreateFrame() override;
    void OnUpdate(UINT commandId) override;
    int GetPreferredWidth() const override;
    int GetPreferredHeight() const override;

    CMassInitWizzard& GetMonitor() const { return *m_monitor; }
    CMassInitFrame* GetMassInitFrame() const;

private:
    std::unique_ptr<CMassInitWizzard> m_monitor;
    SServiceUnit m_unit;
};
