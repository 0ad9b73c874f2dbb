/*
 * Runs a penetrometer calibration as one state of a wizard: the state is its monitor's hooks
 * object, supplying the script and receiving the run's events. The unit's channel tells whether
 * the script runs, while the hold is kept separately in m_held; buttons, prompt ticks and the
 * restart check are worked out from these. Enter hands the header its commands and fills the port
 * display before the monitor starts, and Leave takes both back. Most data hooks are empty because
 * no points are kept.
 */
#include "runs/states/PenCalState.h"

#include "app/instlog/InstLogBase.h"
#include "core/data/ByteStream.h"
#include "core/runtime/DateTime.h"
#include "forms/views/MMViewFrame.h"
#include "forms/wizard/WizardHeader.h"
#include "forms/wizard/WizzardStateMgr.h"
#include "forms/wizard/WizzardView.h"
#include "link/CommOperation.h"
#include "link/ManualStatus.h"
#include "link/RecordBytes.h"
#include "runs/RunStrings.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/samples/AnalysisSamplesData.h"
#include "runs/samples/SamplesPromptSource.h"
#include "runs/types/AnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/runs/AnalysisDownloads.h"

#include <boost/format.hpp>

#include <istream>
#include <ostream>
#include <string>

namespace {

// The header's dialog of button 2.
constexpr UINT kButton2Prompt = 2178;

} // namespace

CPenCalState::CPenCalState(CWizzardStateMgr* wizard, CWizardHeader* header,
                           std::shared_ptr<CPenCalWizardData> data,
                           std::shared_ptr<CAnalysisSamplesData> samples, const SAnalysisUnit& unit,
                           const TAnalysisRunMonitorFactory& monitorFactory)
    : CWizzardState(wizard), CUnitRunState(unit), CScrStateNotify(unit.lpScript), m_data(std::move(data)),
      m_samples(std::move(samples)), m_promptSource(std::make_shared<CSamplesPromptSource>(m_samples)) {
    // Without a factory the state has no monitor, so every later use of m_monitor tests it for
    // null.
    if (monitorFactory)
        m_monitor = monitorFactory(*this, wizard);
    CScrStateNotify::Register();
    SetHeader(header);
}

// The view and the header both hold pointers to this state, so each is told to drop them before
// the object goes.
CPenCalState::~CPenCalState() {
    if (m_view)
        m_view->ForgetState();
    if (m_header)
        m_header->ClearRunState();
}

void CPenCalState::SetHeader(CWizardHeader* header) {
    m_header = header;
    if (!m_header)
        return;
    m_header->SetRunState(this, m_promptSource);
    UpdateButtons();
}

// With no channel the unit counts as idle, which keeps button A off and makes QueryEnd return
// false.
std::int8_t CPenCalState::RunState() const {
    CScrCommTransport* channel = Channel();
    return channel ? channel->GetRunState() : NScrStatus::kIdle;
}

// --- wizard state ---------------------------------------------------------------------------

void CPenCalState::SetPortTexts(bool shown) {
    if (!m_unit.operation)
        return;
    const UINT ports = CAnalysisWizardType::PortCountFor(m_unit.ModelCode(), false);
    for (UINT port = 0; port < ports; ++port) {
        // Each port is written, not only those with a file, so old text cannot remain. With four
        // ports and two texts, ports 2 and 3 get an empty string; the size test comes first and
        // guards the index.
        const CStr text = shown && port < m_data->m_text.size() && m_data->HasPortFile(port)
                              ? m_data->m_text[port]
                              : CStr();
        // A penetrometer has no sample: its volumes are shown in millilitres.
        m_unit.operation->SetPortMass(false, static_cast<WORD>(port), 0.0);
        m_unit.operation->SetLPPortText(static_cast<WORD>(port), text);
    }
}

void CPenCalState::Enter() {
    OnStateChanged();
    // Leave clears the header's run state but keeps m_header, so a state entered again must hand
    // itself over anew.
    SetHeader(m_header);
    SetPortTexts(true);
    CWizzardState::Enter();
    if (m_monitor)
        m_monitor->Enter();
}

void CPenCalState::Leave() {
    if (m_header) {
        m_header->CloseActionPrompt();
        m_header->ClearRunState();
    }
    SetPortTexts(false);
    CWizzardState::Leave();
    OnStateChanged();
}

void CPenCalState::OnButton2() {
    if (m_header)
        m_header->OpenPrompt(0, kButton2Prompt);
}

CMMFrameInterface* CPenCalState::CreateView(CWizzardView* wizardView) {
    CMMViewFrame* frame = wizardView ? wizardView->GetFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    return new CPenCalStateView(frame, this, CRect());
}

// Only the monitor and the version are passed on, not m_held. Load must read the same layout, and
// kSavedSize must change with it.
void CPenCalState::Save(std::ostream& os) {
    SaveRecordHead(m_monitor.get(), os, kSavedVersion);
}

void CPenCalState::Load(std::istream& is) {
    LoadRecordHead(m_monitor.get(), is, kSavedVersion);
}

bool CPenCalState::QueryEnd() {
    if (!m_monitor || RunState() == NScrStatus::kIdle)
        return false;
    if (!m_monitor->QueryEnd())
        return false;
    // The port texts come back only once the monitor follows the run again; on a false return the
    // display is left alone.
    SetPortTexts(true);
    return true;
}

// --- the run ------------------------------------------------------------------------------

void CPenCalState::BuildRunScript(CScrScriptT410& script) {
    const bool fourPorts = CAnalysisWizardType::PortCountFor(m_unit.ModelCode(), false) == 4;
    NAnalysisDownload::BuildPenCalRunScript(
        script, fourPorts, static_cast<float>(CLPAnalysisWizardType::SettingsAtmosphericPressure()));
}

void CPenCalState::OnRunStarted() {}

bool CPenCalState::OnDataBlock(const BYTE* /*block*/, UINT /*length*/, UINT /*first*/) {
    return true;
}

void CPenCalState::AttachSampleLogs() {}

void CPenCalState::DetachSampleLogs() {}

void CPenCalState::OnRunEnded(std::int8_t /*lastRunState*/) {}

void CPenCalState::SaveSamples() {}

void CPenCalState::OnBlocksSkipped(UINT /*array*/, WORD /*firstBlock*/, WORD /*count*/) {}

void CPenCalState::OnRunFinished() {
    if (m_unit.eventLog)
        m_unit.eventLog->AddAnalysisEntry(CDateTime(),
                                          CStr(FormatFromResource(kIdsCalibrationDone) % m_unit.name), 0);
    if (CScrCommTransport* channel = Channel())
        channel->ClearTextNumber();
    // Tasks still pending hold back the wizard's event, though the log entry is already made and
    // the text number cleared.
    if (m_monitor && m_monitor->GetPendingTasks() != 0)
        return;
    if (CWizzardStateMgr* wizard = GetParent())
        wizard->OnEvent(0);
}

void CPenCalState::SetHeld(bool held) {
    // Stored first, since UpdateButtons reads it.
    m_held = held ? 1 : 0;
    UpdateButtons();
}

void CPenCalState::UpdateButtons() {
    if (!m_header)
        return;
    const bool held = m_held != 0;
    // An idle unit that is not held gives A off, B on, C off; a running one that is held gives
    // only C.
    m_header->EnableActionA(RunState() == NScrStatus::kRunning && !held);
    m_header->EnableActionB(!held);
    m_header->EnableActionC(held);
}

void CPenCalState::OnStep(WORD current, WORD /*highest*/) {
    UpdateButtons();
    // Only a report of exactly this step copies the temperature; a repeated report overwrites it
    // with the current reading.
    if (current == kMercuryFillStep)
        m_data->m_temperature.SetValue(m_temperature);
}

// --- commands of the header's prompts ---------------------------------------------------------

bool CPenCalState::IsPortInState(int kind) const {
    const bool running = RunState() == NScrStatus::kRunning;
    const bool held = m_held != 0;
    switch (kind) {
    case 0:
        return running || held;
    case 1:
    case 3:
        return running;
    case 2:
        return running && held;
    default:
        return false;
    }
}

// The slot is ignored because the script runs all ports together, so they share one tick.
BYTE CPenCalState::GetDefaultTick(int kind, int /*slot*/) {
    return IsPortInState(kind) ? 1 : 0;
}
