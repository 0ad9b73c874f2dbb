/*
 * Binds a mass-initialisation monitor to its window and its menu command. The controller builds
 * the monitor first, and whether that came up active decides the open flag set before
 * registration, whether CreateFrame enters it, and how the command is greyed. The frame works on
 * the controller's monitor through a plain pointer, so the window has to go before the monitor
 * does.
 */
#include "runs/service/MassInitController.h"

#include "app/zMenu.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "runs/service/ServiceWindowDesc.h"

namespace {

constexpr int kLPPanel = 3;
constexpr int kHPPanel = 4;

} // namespace

// The monitor must not be null: its side picks the status panel while the base class is being
// built.
CMassInitFrame::CMassInitFrame(CInstrumentControllerBase* controller, CMassInitWizzard* monitor,
                               const SServiceUnit& unit)
    : CServiceFrame(controller, monitor, unit, monitor->IsHighPressure() ? kHPPanel : kLPPanel,
                    CMassInitController::kFrameSize),
      m_monitor(monitor) {}

bool CMassInitFrame::WizardHoldsWindow() {
    return GetWizard() && m_monitor->IsActive();
}

CMassInitController::CMassInitController(const SServiceUnit& unit, bool highPressure)
    : CInstrumentControllerBase(unit.config,
                                highPressure ? NServiceWindows::kHPMassInit : NServiceWindows::kLPMassInit),
      m_monitor(std::make_unique<CMassInitWizzard>(unit, highPressure)), m_unit(unit) {
    // Has to come before Register, which opens the window of an active monitor.
    GetPlacement().SetOpen(m_monitor->IsActive());
    Register();
}

CMassInitController::~CMassInitController() {
    if (CInstrumentSystemFrame* frame = GetFrame()) {
        GetPlacement().Detach(true);
        frame->DestroyWindow();
    }
    m_monitor.reset();
}

CMassInitFrame* CMassInitController::GetMassInitFrame() const {
    return dynamic_cast<CMassInitFrame*>(GetFrame());
}

CInstrumentSystemFrame* CMassInitController::CreateFrame() {
    // A repeated command gets the existing window back, so the monitor is not given a second
    // frame.
    if (CInstrumentSystemFrame* frame = GetFrame())
        return frame;
    auto* frame = new CMassInitFrame(this, m_monitor.get(), m_unit);
    if (!m_monitor->IsActive())
        m_monitor->Enter();
    return frame;
}

// Each monitor greys on its own side's busy flag.
void CMassInitController::OnUpdate(UINT commandId) {
    zMenu* menu = CInstrumentSystemBase::GetMenuHost();
    if (!menu)
        return;
    const CInstConfigT410* config = m_unit.config.get();
    const bool busy = config && (m_monitor->IsHighPressure() ? config->IsHPBusy() : config->IsLPBusy());
    // An active monitor has set the busy flag itself, so testing the flag alone would grey its own
    // command. Without a config the side counts as not busy.
    const bool enable = m_monitor->IsActive() || !busy;
    menu->EnableMenuItem(commandId, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

int CMassInitController::GetPreferredWidth() const {
    return kFrameSize.MinWidth();
}

int CMassInitController::GetPreferredHeight() const {
    return kFrameSize.MinHeight(m_unit.IsFourPort());
}
