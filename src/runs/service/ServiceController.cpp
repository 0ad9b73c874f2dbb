/*
 * Ties a service wizard to its window and its menu command. Each concrete class hands a finished
 * wizard from MakeWizzard to the shared base, which then steers by the wizard's state: whether the
 * window opens at registration, whether CreateFrame enters the wizard, whether the command is
 * greyed and what DescribeRun returns. The window borrows the wizard that the controller owns, so
 * it is destroyed first.
 */
#include "runs/service/ServiceController.h"

#include "app/zMenu.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "runs/service/EvacuateLPWizzard.h"
#include "runs/service/GenerateWizzard.h"
#include "runs/service/ServiceWindowDesc.h"

namespace {

constexpr int kLPPanel = 3;
constexpr int kHPPanel = 4;

// The evacuation form is the tallest: nine panel rows under the panel; the generate forms three.
constexpr SServiceFrameSize kEvacuateSize{4, 9};
constexpr SServiceFrameSize kGenerateLPSize{3, 3};
constexpr SServiceFrameSize kGenerateHPSize{4, 3};

template <class TWizzard> std::unique_ptr<CServiceWizzard> MakeWizzard(const SServiceUnit& unit) {
    auto wizard = std::make_unique<TWizzard>(unit);
    // Initialise calls the wizard's own data methods, such as ReadData and WriteData, so it has to
    // wait until the derived object is complete and cannot run in the base constructor.
    wizard->Initialise();
    return wizard;
}

} // namespace

CServiceController::CServiceController(const SUnitWindowDesc& desc, std::unique_ptr<CServiceWizzard> wizard,
                                       const SServiceUnit& unit, const SServiceFrameSize& size)
    : CInstrumentControllerBase(unit.config, desc), m_wizard(std::move(wizard)), m_unit(unit), m_size(size) {
    // Only a wizard resumed in its run brings its window back.
    GetPlacement().SetOpen(m_wizard->GetState() != CServiceWizzard::kIdle);
    Register();
}

CServiceController::~CServiceController() {
    if (CInstrumentSystemFrame* frame = GetFrame()) {
        GetPlacement().Detach(true);
        frame->DestroyWindow();
    }
    m_wizard.reset();
}

CServiceFrame* CServiceController::GetServiceFrame() const {
    return dynamic_cast<CServiceFrame*>(GetFrame());
}

CInstrumentSystemFrame* CServiceController::CreateFrame() {
    // An open window is reused, which also keeps the wizard from being entered twice.
    if (CInstrumentSystemFrame* frame = GetFrame())
        return frame;
    const int panel = m_wizard->IsHighPressure() ? kHPPanel : kLPPanel;
    auto* frame = new CServiceFrame(this, m_wizard.get(), m_unit, panel, m_size);
    // Entering takes the side and shows the set-up form. A wizard resumed in its run skips this,
    // since Enter would put it back into set-up.
    if (m_wizard->GetState() == CServiceWizzard::kIdle)
        m_wizard->Enter();
    return frame;
}

void CServiceController::OnUpdate(UINT commandId) {
    zMenu* menu = CInstrumentSystemBase::GetMenuHost();
    if (!menu)
        return;
    // A wizard in set-up or running holds the busy flag itself, so its own command has to stay
    // enabled to reach its window.
    const bool enable = m_wizard->GetState() != CServiceWizzard::kIdle || !m_wizard->IsSideBusy();
    menu->EnableMenuItem(commandId, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

int CServiceController::GetPreferredWidth() const {
    return m_size.MinWidth();
}

// On a two-port unit the evacuation form asks for 1 + 9 = 10 panel heights, a generate form for 1
// + 3 = 4.
int CServiceController::GetPreferredHeight() const {
    return m_size.MinHeight(m_unit.IsFourPort());
}

CStr CServiceController::DescribeRun() const {
    // In set-up nothing has been sent to the unit yet, so that state gives an empty text just as
    // idle does.
    return m_wizard->GetState() == CServiceWizzard::kRunning ? DescribeRunOnPorts({}) : CStr();
}

CEvacuateLP::CEvacuateLP(const SServiceUnit& unit)
    : CServiceController(NServiceWindows::kEvacuateLP, MakeWizzard<CEvacuateLPWizzard>(unit), unit,
                         kEvacuateSize) {}

CGenerateLP::CGenerateLP(const SServiceUnit& unit)
    : CServiceController(NServiceWindows::kGenerateLP, MakeWizzard<CGenerateLPWizzard>(unit), unit,
                         kGenerateLPSize) {}

CGenerateHP::CGenerateHP(const SServiceUnit& unit)
    : CServiceController(NServiceWindows::kGenerateHP, MakeWizzard<CGenerateHPWizzard>(unit), unit,
                         kGenerateHPSize) {}
