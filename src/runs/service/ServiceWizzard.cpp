/*
 * Takes a service operation through idle, set-up and running, and keeps that state in the unit's
 * wizard-state file. Initialise restores the record and resumes a run only if the unit still runs
 * a script. Enter takes the side, OnButton0 builds and sends the script, and OnRunState calls
 * Leave once the unit is idle. The busy flag is held from Enter to Leave, the run-once entry only
 * while running. Derived wizards supply the script's records, the views and their own data.
 */
#include "runs/service/ServiceWizzard.h"

#include "app/RunOnceEntry.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/StateFileRecord.h"
#include "core/storage/SubsetFileLinks.h"
#include "forms/fields/MMField.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "forms/views/MMBaseView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "link/CommOperation.h"
#include "runs/service/ServiceRunEnd.h"
#include "runs/service/ServiceWindowDesc.h"
#include "scripts/record/ScrDownload.h"
#include "scripts/record/ScrScriptT410.h"

#include <istream>
#include <ostream>

namespace {

// Service scripts go out under this script id.
constexpr INT kServiceScriptId = 0xFFFF;
// The operation state code of a side in a mass initialisation.
constexpr UINT kMassInitCode = 1;

} // namespace

bool SServiceUnit::IsFourPort() const {
    return config && IsFourPortModel(config->GetModelCode());
}

SServiceUnit MakeServiceUnit(CInstrumentSystemBase& system) {
    SServiceUnit unit;
    unit.config = system.GetConfig();
    unit.log = system.GetSharedLog();
    // Without a poller the channels stay null; a wizard then reads state code 0, finds no running
    // script and cannot get past set-up.
    if (CInstrument* poller = system.GetPoller()) {
        unit.manual = poller->GetManual();
        unit.operation = poller->GetOperation();
        unit.lpScript = poller->GetScriptA();
        unit.hpScript = poller->GetScriptB();
    }
    return unit;
}

// The wizard's subset of the unit's wizard-state file.
class CServiceWizzard::CRecord : public CSubsetItem {
public:
    // The record keeps no copy of the data: it reads and writes the wizard's own members, so it
    // must not outlive the wizard, which owns it.
    CRecord(CServiceWizzard& wizard, BYTE version) : m_wizard(wizard), m_version(version) {}

    WORD GetSubsetType() const override { return m_wizard.m_subsetId; }
    BYTE GetVersion() const override { return m_version; }
    void Clear() override {
        m_wizard.m_state = kIdle;
        m_wizard.ClearData();
    }
    // The 3 is one version byte plus the two bytes of the state, so a wizard with 10 bytes of its
    // own has a record of 13. GetDataSize has to agree with what WriteData writes.
    std::size_t GetSize() const override { return 3 + m_wizard.GetDataSize(); }

protected:
    WORD ReadBody(std::istream& is) override {
        WORD state = 0;
        if (!NStream::Read(is, state))
            return 0;
        // Set before the wizard's data is read, so a record that breaks off later leaves the state
        // changed; Initialise clears it after a failed read.
        m_wizard.m_state = state;
        return m_wizard.ReadData(is, GetVersionByte()) && is ? 1 : 0;
    }
    WORD WriteBody(std::ostream& os) override {
        NStream::Write(os, m_wizard.m_state);
        return m_wizard.WriteData(os) && os ? 1 : 0;
    }

private:
    CServiceWizzard& m_wizard;
    BYTE m_version;
};

CServiceWizzard::CServiceWizzard(const SServiceUnit& unit, bool highPressure, WORD subsetId,
                                 BYTE recordVersion)
    : CScrStateNotify(unit.ScriptOf(highPressure)), m_unit(unit), m_highPressure(highPressure),
      m_subsetId(subsetId), m_record(std::make_unique<CRecord>(*this, recordVersion)) {}

CServiceWizzard::~CServiceWizzard() {
    // Leaves the script channel first, so that no run state reaches a wizard that is being taken
    // apart.
    Unregister();
}

void CServiceWizzard::Initialise() {
    if (!ReadRecord())
        m_record->Clear();
    m_saving = WriteRecord();
    CScrCommTransport* channel = GetChannel();
    const bool scriptRuns = channel && channel->GetRunState() != 0;
    const UINT code = !m_unit.operation ? 0
                      : m_highPressure  ? m_unit.operation->GetHPStateCode()
                                        : m_unit.operation->GetLPStateCode();
    // A side in a mass initialisation belongs to its monitor, whatever the record says.
    if (m_state == kRunning && scriptRuns && code != kMassInitCode) {
        // Takes the same things that Enter and OnButton0 take in a fresh run, so that Leave finds
        // them to release when the run ends.
        CWizzardStateMgr::QueryEnd();
        SetSideBusy(true);
        AcquireRunOnceEntry();
        SetButtonEnabled(0, 0);
    } else {
        // Also covers a saved set-up state: a form that was open when the program ended is not
        // brought back.
        m_state = kIdle;
    }
    SetButtonVisible(1, 0);
    SetButtonVisible(2, 0);
    SetButtonText(0, CStr(NServiceWindows::kIdsStart));
    SetButtonText(3, CStr(NServiceWindows::kIdsStop));
    // Joining comes last because the replayed state goes to OnRunState, which acts on m_state; a
    // resumed run that has already finished gets its abort at once.
    Register();
}

bool SServiceUnit::IsSideBusy(bool highPressure) const {
    if (!config)
        return false;
    return highPressure ? config->IsHPBusy() : config->IsLPBusy();
}

void SServiceUnit::SetSideBusy(bool highPressure, bool busy) const {
    if (!config)
        return;
    if (highPressure)
        busy ? config->SetHPBusy() : config->ClearHPBusy();
    else
        busy ? config->SetLPBusy() : config->ClearLPBusy();
}

bool CServiceWizzard::IsSideBusy() const {
    return m_unit.IsSideBusy(m_highPressure);
}

void CServiceWizzard::SetSideBusy(bool busy) {
    m_unit.SetSideBusy(m_highPressure, busy);
}

void CServiceWizzard::Enter() {
    CWizzardStateMgr::Enter();
    SetButtonEnabled(0, 0);
    SetSideBusy(true);
    // Has to be set before the refresh, since CreateView picks the form by it, and before Start is
    // enabled, since OnButton0 ignores a press in any other state.
    m_state = kSetUp;
    SetButtonEnabled(0, 1);
    RefreshView();
    SaveIfSaving();
}

void CServiceWizzard::Leave() {
    SetSideBusy(false);
    // Leaving from set-up has no entry to give back, because only a started or resumed run takes
    // one. The test needs the old state, so it precedes the reset.
    if (m_state == kRunning)
        ReleaseRunOnceEntry();
    m_state = kIdle;
    CWizzardHandler::Leave();
    // Saves the idle state, so that the next start of the program does not look for this run.
    SaveIfSaving();
}

void CServiceWizzard::CommitSetUpFields() {
    auto* form = dynamic_cast<CMMBaseView*>(GetCurrentView());
    if (!form)
        return;
    for (int i = 0; i < form->GetFieldCount(); ++i) {
        CMMField* field = form->GetFieldAt(i);
        if (field && field->IsDirty())
            field->CommitChange();
    }
}

void CServiceWizzard::OnButton0() {
    // Presses can arrive as posted messages, so a second one may come after the first has started
    // the run; it must not send the script again.
    if (m_state != kSetUp)
        return;
    CommitSetUpFields();
    CScrScriptT410 script(CScrScriptBase::kWizardScriptSize);
    BeginScript(script);
    BuildScript(script);
    CScrCommTransport* channel = GetChannel();
    // A missing channel counts as a refusal and ends in the same message as a failed download.
    const EScrDownload sent =
        channel ? ScrDownloadScript(script, *channel, kServiceScriptId) : EScrDownload::kChannelRefused;
    // Only a script that went out whole starts the run: the unit never reports the end of one
    // it did not get.
    if (sent != EScrDownload::kSent) {
        PostUserMessageId(NServiceWindows::kIdsScriptNotSent);
        // The wizard stays in set-up with its side still held, so the operator can press Start
        // again.
        return;
    }
    // The new state comes before the refresh and the save, because the first picks the running
    // view by it and the second writes it to the file.
    m_state = kRunning;
    AcquireRunOnceEntry();
    SetButtonEnabled(0, 0);
    RefreshView();
    SaveIfSaving();
    OnStarted();
}

void CServiceWizzard::BeginScript(CScrScriptT410& script) {
    script.AddPhaseMarker(1);
}

void CServiceWizzard::OnButton3() {
    // Before the start nothing runs on the unit, so the button closes the wizard directly. During
    // a run it only asks for the stop, and Leave follows when the unit reports idle.
    if (m_state != kRunning) {
        Leave();
        return;
    }
    if (CScrCommTransport* channel = GetChannel())
        channel->SendStop();
}

void CServiceWizzard::OnRunState(std::int8_t state) {
    // The wizards and the monitor of one side share its script channel, so reports about another's
    // run can arrive here. Acting on them would call Leave and clear a busy flag that the other
    // one holds.
    if (m_state != kRunning)
        return;
    if (NServiceRun::FollowRunEnd(state, GetChannel()))
        Leave();
}

void CServiceWizzard::SetStartEnabled(bool hasErrors) {
    SetButtonEnabled(0, hasErrors ? 0 : 1);
}

CMMFrameInterface* CServiceWizzard::CreateView(CWizzardView* wizardView) {
    auto* frame = wizardView ? dynamic_cast<CInstrumentSystemFrame*>(wizardView->GetFrame()) : nullptr;
    if (!frame)
        return nullptr;
    switch (m_state) {
    case kSetUp:
        return CreateSetUpView(frame);
    case kRunning:
        return CreateRunningView(frame);
    default:
        return nullptr;
    }
}

RECT CServiceWizzard::PageRectOf(CInstrumentSystemFrame* frame) {
    return frame ? static_cast<RECT>(frame->GetPageRect()) : RECT{};
}

std::size_t CServiceWizzard::GetRecordSize() const {
    return m_record->GetSize();
}

bool CServiceWizzard::WriteRecordTo(std::ostream& os) {
    return m_record->Write(os) != 0;
}

bool CServiceWizzard::ReadRecordFrom(std::istream& is) {
    return m_record->Read(is) != 0;
}

void CServiceWizzard::SaveIfSaving() {
    if (m_saving)
        WriteRecord();
}

bool CServiceWizzard::ReadRecord() {
    const CFileSpec spec = m_unit.config ? m_unit.config->GetStateFileSpec() : CFileSpec();
    // Any result other than kRead makes Initialise start from a cleared record.
    return ReadStateFileRecord(spec, *m_record) == EStateRecordRead::kRead;
}

bool CServiceWizzard::WriteRecord() {
    const CFileSpec spec = m_unit.config ? m_unit.config->GetStateFileSpec() : CFileSpec();
    return WriteStateFileRecord(spec, *m_record);
}
