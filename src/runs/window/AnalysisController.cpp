/*
 * Joins one wizard to the window that shows it. CreateAnalysisController builds the wizard for a
 * kind, and the constructor marks the placement open or closed from the wizard's state before it
 * registers. CreateFrame later makes the window and starts a wizard that is not yet active, and
 * the destructor takes the two down in the opposite order. The questions about runs and samples go
 * through AnalysisWizard(), which is null for the calibration, so each of them has an answer for
 * that case.
 */
#include "runs/window/AnalysisController.h"

#include "app/instlog/InstLog.h"
#include "app/zMenu.h"
#include "core/runtime/UserMessage.h"
#include "forms/wizard/WizardHeader.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "runs/monitor/InstallRunMonitor.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/AnalysisWizardData.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "runs/window/AnalysisFrame.h"
#include "runs/window/AnalysisWindowDesc.h"

#include <boost/format.hpp>

namespace {

// The unit as the wizard header names it in its prompts.
class CHeaderUnit : public IInstrumentUnit {
public:
    explicit CHeaderUnit(CStr name) : m_name(std::move(name)) {}
    CStr GetName() const override { return m_name; }
    // The analysis header has no run-controller button to select a port with.
    int GetPortNumber() const override { return 0; }

private:
    CStr m_name;
};

// The base class needs a reference, so a kind without a table row falls back to row 0 instead of
// failing.
const SAnalysisWindowDesc& DescFor(const CAnalysisWizardBase& wizard) {
    const SAnalysisWindowDesc* desc = NAnalysisWindows::DescOf(wizard.GetKind());
    return desc ? *desc : NAnalysisWindows::kTable[0];
}

} // namespace

// The descriptor is read from *wizard while the parameter still owns it: bases are initialised
// before members, and m_wizard takes the wizard over only after that.
CAnalysisController::CAnalysisController(std::unique_ptr<CAnalysisWizardBase> wizard,
                                         CInstrumentSystemBase& system, std::shared_ptr<CInstLog> eventLog)
    : CInstrumentControllerBase(system.GetConfig(), DescFor(*wizard)), m_wizard(std::move(wizard)),
      m_system(system), m_eventLog(std::move(eventLog)) {
    // Only a wizard restored in the middle of its run brings its window back; a placement left
    // open at the last program end does not.
    GetPlacement().SetOpen(m_wizard->IsActive());
    // Comes last because registering can open the window at once, and that needs the wizard, the
    // system and the placement already set.
    Register();
}

CAnalysisController::~CAnalysisController() {
    // The window holds the wizard's views and header: it goes while the wizard still stands.
    if (CInstrumentSystemFrame* frame = GetFrame()) {
        GetPlacement().Detach(true);
        frame->DestroyWindow();
    }
    // An explicit reset lets the wizard go while m_eventLog still holds its share of the log. Left
    // to the member order, the log's share would be dropped first, as it is declared after the
    // wizard.
    m_wizard.reset();
}

CStr CAnalysisController::DescribeRun() const {
    if (!m_wizard->IsRunning())
        return CStr();
    // Stays empty when the analysis has no data or samples yet; the run is then described without
    // port files.
    std::vector<SRunPort> ports;
    if (const auto* analysis = dynamic_cast<const CAnalysisWizard*>(m_wizard.get())) {
        if (const auto data = analysis->GetWizardData(); data && data->GetSamplesData())
            ports = data->GetSamplesData()->GetRunPorts();
    } else if (const auto* penCal = dynamic_cast<const CPenCalWizard*>(m_wizard.get())) {
        const CPenCalWizardData& data = *penCal->GetPenCalData();
        // Ports count from 0 here but from 1 in the description, and ports without a file are left
        // out: files at indexes 0 and 2 give ports 1 and 3.
        for (UINT port = 0; port < data.GetPortCount(); ++port)
            if (data.HasPortFile(port))
                ports.push_back({port + 1, data.m_file[port]});
    }
    return DescribeRunOnPorts(ports);
}

// False for the calibration even while DescribeRun reports it as running, because there is no
// analysis wizard to ask.
bool CAnalysisController::IsRunGoing() const {
    const CAnalysisWizard* wizard = AnalysisWizard();
    return wizard && wizard->IsInRun();
}

CUnsavedRunSamples::EAnswer CAnalysisController::AskAboutHeldData() {
    CAnalysisWizard* wizard = AnalysisWizard();
    if (!wizard)
        return CUnsavedRunSamples::EAnswer::Kept;
    // Done before the question, so a run in progress has been saved whatever the operator answers.
    if (wizard->IsInRun())
        wizard->SaveRunNow();
    const CUnsavedRunSamples::EAnswer answer = CUnsavedRunSamples(GetHeldSamples()).Ask();
    // A Save As done meanwhile shows on the window, whether the close goes on or not.
    wizard->ShowHeldData();
    return answer;
}

std::shared_ptr<CAnalysisSamplesData> CAnalysisController::GetHeldSamples() const {
    const CAnalysisWizard* wizard = AnalysisWizard();
    return wizard ? wizard->GetType().GetSamplesData() : nullptr;
}

void CAnalysisController::AskAsTheProgramEnds() {
    CUnsavedRunSamples(GetHeldSamples()).AskAsTheProgramEnds();
}

CAnalysisFrame* CAnalysisController::GetAnalysisFrame() const {
    return dynamic_cast<CAnalysisFrame*>(GetFrame());
}

// A unit without a configuration counts as not four-port, which also decides the height of the
// status panel.
bool CAnalysisController::IsFourPort() const {
    const auto& config = m_system.GetConfig();
    return config && IsFourPortModel(config->GetModelCode());
}

CInstrumentSystemFrame* CAnalysisController::CreateFrame() {
    if (CInstrumentSystemFrame* frame = GetFrame())
        return frame;
    auto* frame = new CAnalysisFrame(this, m_system, m_wizard->IsHighPressure() ? 2 : 1);
    // A wizard restored in its run is already active and must keep its state; entering is for one
    // that has not started.
    if (!m_wizard->IsActive())
        m_wizard->Enter();
    return frame;
}

void CAnalysisController::OnUpdate(UINT commandId) {
    zMenu* menu = CInstrumentSystemBase::GetMenuHost();
    if (!menu)
        return;
    // The wizard's own activity is tested first, so its command stays enabled whatever the state
    // of the pressure side. An inactive wizard on a busy side gives false || false and is greyed.
    const bool enable = m_wizard->IsActive() || !m_wizard->IsSideBusy();
    menu->EnableMenuItem(commandId, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CAnalysisController::OnWindowCreated(bool restored) {
    if (restored)
        return;
    const auto& config = m_system.GetConfig();
    // The null test must stay in front, as the other two tests read the configuration.
    // Demonstration units and units with their dates get no message.
    if (!config || config->IsDemoSerial() || config->HasCalibrationDates())
        return;
    PostUserMessage(CStr(FormatFromResource(kIdsMissingCalibration) % config->GetDisplayName()));
}

int CAnalysisController::GetPreferredWidth() const {
    return CAnalysisFrame::MinWidth(*m_wizard, m_wizard->IsHighPressure() ? 2 : 1);
}

int CAnalysisController::GetPreferredHeight() const {
    const int kind = m_wizard->IsHighPressure() ? 2 : 1;
    // MinHeight covers just the status panel and the wizard's content, so the header and button
    // pane are added here. A panel of 120, content of 300, a header of 48 and buttons of 45 make
    // 513.
    return CAnalysisFrame::HeaderHeight() + CAnalysisFrame::MinHeight(*m_wizard, kind, IsFourPort()) +
           CAnalysisFrame::ButtonPaneHeight();
}

// The index is kept here and not in the schematic, so a newly built schematic view can start on
// the same widget. After 3 and then -1 it is still 3.
void CAnalysisController::SetActiveWidget(int index) {
    if (index >= 0)
        m_activeWidget = index;
}

CWizardHeader* CAnalysisController::CreateHeader(CAnalysisFrame* frame) {
    m_wizard->SetHeader(nullptr);
    auto* header =
        new CWizardHeader(frame, std::make_shared<CHeaderUnit>(m_system.GetUnitName()), m_eventLog);
    // The wizard holds this header until it is given another or the frame's OnDestroyHook sets it
    // back to null.
    m_wizard->SetHeader(header);
    header->ShowWindow(SW_SHOW);
    return header;
}

std::unique_ptr<CAnalysisController>
CreateAnalysisController(int kind, CInstrumentSystemBase& system, std::shared_ptr<CInstLog> eventLog,
                         CAnalysisWizard::TSelectStateFactory selectStateFactory) {
    const SAnalysisUnit unit = MakeAnalysisUnit(system);
    std::shared_ptr<CAnalysisWizardType> type;
    switch (kind) {
    case NAnalysisWindows::kLPAnalysis:
    case NAnalysisWindows::kLPReference:
        type = std::make_shared<CLPAnalysisWizardType>(kind, unit);
        break;
    case NAnalysisWindows::kHPAnalysis:
    case NAnalysisWindows::kHPReference:
        // The high-pressure type counts its kinds from 0, so 2 becomes 0 and 3 becomes 1. The
        // low-pressure kinds already are 0 and 1 and pass unchanged.
        type = std::make_shared<CHPAnalysisWizardType>(kind - NAnalysisWindows::kHPAnalysis, unit);
        break;
    // Returns from inside the switch because this wizard is not built on a CAnalysisWizardType;
    // the selection state factory plays no part here.
    case NAnalysisWindows::kPenCalibration: {
        // The monitor exists before the wizard reads its saved record: a restored run follows at once.
        auto wizard = std::make_unique<CPenCalWizard>(
            unit, [&unit](const std::shared_ptr<CHgPoroSamplesData>& samples) {
                return MakeAnalysisRunMonitorFactory(unit.lpScript, unit.config, samples);
            });
        return std::make_unique<CAnalysisController>(std::move(wizard), system, std::move(eventLog));
    }
    // Leaves before a wizard or controller exists, so an unknown kind registers nothing.
    default:
        return nullptr;
    }
    // Before the wizard reads its saved record: a restored run needs its monitor at once.
    InstallRunMonitor(*type);
    auto wizard = std::make_unique<CAnalysisWizard>(std::move(type), std::move(selectStateFactory));
    return std::make_unique<CAnalysisController>(std::move(wizard), system, std::move(eventLog));
}
