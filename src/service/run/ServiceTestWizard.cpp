#include "service/run/ServiceTestWizard.h"

#include "app/RunOnceEntry.h"
#include "app/instlog/InstLogBase.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/data/ByteStream.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileLinks.h"
#include "instrument/InstConfigT410.h"
#include "platform/runtime/DeleteLater.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesState.h"

#include <boost/format.hpp>

#include <istream>
#include <ostream>

namespace {

// The destination a new wizard starts with: the screen, with the report switched on.
CReportDest MakeServiceTestDest() {
    return CReportDest(kDestScreen, CFileSpec(), 1, 1, 0, 1);
}

} // namespace

// The wizard's record in the unit's state file: the choice, the destination, the name counter,
// the state id and, while a run is current, the run's own part.
class CServiceTestWizard::CRecord : public CSubsetItem {
public:
    explicit CRecord(CServiceTestWizard& wizard) : m_wizard(wizard) {}

    WORD GetSubsetType() const override { return m_wizard.GetSubsetType(); }
    BYTE GetVersion() const override { return kRecordVersion; }
    void Clear() override { m_wizard.Clear(); }
    std::size_t GetSize() const override { return m_wizard.GetRecordSize(); }

protected:
    WORD ReadBody(std::istream& is) override {
        // An older record says nothing this wizard can resume.
        if (GetVersionByte() < kRecordVersion)
            return 1;
        if (m_wizard.m_samples->Read(is) == 0 || m_wizard.m_reportDest.Read(is) == 0)
            return 0;
        WORD counter = 0;
        WORD id = 0;
        if (!NStream::Read(is, counter) || !NStream::Read(is, id))
            return 0;
        m_wizard.m_nameCounter = counter;
        if (id != kRunState)
            return 1;
        if (!m_wizard.RestoreState(kRunState, is))
            return 0;
        return 1;
    }

    WORD WriteBody(std::ostream& os) override {
        const WORD id = m_wizard.RecordedId();
        if (m_wizard.m_samples->Write(os) == 0 || m_wizard.m_reportDest.Write(os) == 0)
            return 0;
        NStream::Write(os, m_wizard.m_nameCounter);
        NStream::Write(os, id);
        if (id == kRunState)
            m_wizard.GetCurrentState()->Save(os);
        return os ? 1 : 0;
    }

private:
    CServiceTestWizard& m_wizard;
};

CServiceTestWizard::CServiceTestWizard(int kind, const SAnalysisUnit& unit, CScrCommTransport* channel,
                                       bool start)
    : m_kind(kind), m_unit(unit), m_channel(channel), m_reportDest(MakeServiceTestDest()) {
    SetRecord(std::make_unique<CRecord>(*this));
    SetState(nullptr, 0, 0);
    AddTransition(0, kEventRepeat, kSelectState);
    AddTransition(kSelectState, kEventEnd, 0);
    AddTransition(kSelectState, kEventGoOn, kRunState);
    AddTransition(kRunState, kEventGoOn, kSelectState);
    AddTransition(kRunState, kEventBack, kSelectState);
    AddTransition(kRunState, kEventRepeat, kRunState);
    AddTransition(kRunState, kEventEnd, 0);
    if (start)
        Initialise();
}

CServiceTestWizard::~CServiceTestWizard() {
    HoldSaves(true);
    *m_alive = false;
}

void CServiceTestWizard::Initialise() {
    m_samples = std::make_shared<CServiceTestSamplesData>(GetSubsetType(), kUnitScriptVariant);
    Clear();
    if (!ReadRecord() && GetCurrentState())
        SetState(nullptr, 0, 0);
    if (GetCurrentState() && QueryEnd() && IsActive())
        AcquireRunOnceEntry();
    HoldSaves(false);
    OnStateChanged();
}

void CServiceTestWizard::SetHeader(CWizardHeader* header) {
    CUnitRecordWizard::SetHeader(header);
    if (auto* run = dynamic_cast<CServiceTestAnalysisState*>(GetCurrentState()))
        run->AttachHeader(header);
}

void CServiceTestWizard::Clear() {
    if (m_samples)
        m_samples->Clear();
    m_reportDest = MakeServiceTestDest();
    m_nameCounter = 0;
}

void CServiceTestWizard::PointDestinationAtUserFolder() {
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return;
    CFileSpec spec = m_reportDest.GetFileSpec();
    spec.SetFolder(files->FindSelectorInfo(kUserDiagFolderEntry).GetFolder());
    m_reportDest.SetFileSpec(spec);
}

void CServiceTestWizard::SetBusy(bool busy) {
    if (!m_unit.config)
        return;
    if (busy) {
        m_unit.config->SetBusy();
        m_markedBusy = 1;
        return;
    }
    // Only a marking of its own is taken back: a stored run dropped at start-up must not free a
    // unit whose other side another window's restored run holds.
    if (!m_markedBusy)
        return;
    m_unit.config->ClearBusy();
    m_markedBusy = 0;
}

// --- buttons, events and states -------------------------------------------------------------

void CServiceTestWizard::OnButton1() {
    if (GetCurrentStateId() == kSelectState && !m_samples->CloseSampleEditors())
        return;
    OnEvent(kEventGoOn);
}

void CServiceTestWizard::OnButton3() {
    m_samples->Clear();
    OnStateChanged();
    OnEvent(kEventEnd);
}

void CServiceTestWizard::OnEvent(int event) {
    // The state that asks is still on the stack: the move waits for the loop's next turn, when
    // the table is read against the state current then.
    std::weak_ptr<bool> alive = m_alive;
    NPlatform::RunLater([this, alive, event] {
        const std::shared_ptr<bool> living = alive.lock();
        if (living && *living)
            CWizzardHandler::OnEvent(event);
    });
}

void CServiceTestWizard::ClearOnLeave() {
    m_samples->Clear();
}

CWizzardState* CServiceTestWizard::CreateState(int id) {
    CWizzardState* state = nullptr;
    switch (id) {
    case kSelectState:
        m_samples->Clear();
        state = new CServiceTestSelectSamplesState(*this, m_samples, m_unit.config);
        break;
    case kRunState:
        state = new CServiceTestAnalysisState(*this, m_header, m_samples, m_reportDest, m_channel, m_unit,
                                              m_kind);
        break;
    default:
        return nullptr;
    }
    UpdateButtons(id);
    return state;
}

void CServiceTestWizard::UpdateButtons(int id) {
    if (id == kSelectState) {
        SetButtonText(0, CStr(kIdsRepeat));
        SetButtonText(1, CStr(kIdsNext));
        SetButtonText(3, CStr(kIdsCancel));
        for (int button : {0, 1, 3})
            SetButtonVisible(button, 1);
        SetButtonVisible(2, 0);
        SetButtonEnabled(1, m_samples->CountLoadedSamples() != 0 ? 1 : 0);
        SetButtonEnabled(3, 1);
        return;
    }
    if (id != kRunState)
        return;
    const auto* run = dynamic_cast<const CServiceTestAnalysisState*>(GetCurrentState());
    if (run && run->IsRunEnded()) {
        SetButtonEnabled(0, 1);
        SetButtonEnabled(1, 1);
        SetButtonEnabled(2, 0);
        SetButtonEnabled(3, 1);
        return;
    }
    SetButtonText(2, CStr(kIdsStop));
    SetButtonVisible(2, 1);
    SetButtonEnabled(0, 0);
    SetButtonEnabled(1, 0);
    SetButtonEnabled(2, 1);
    SetButtonEnabled(3, 0);
}

bool CServiceTestWizard::QueryEnd() {
    CWizzardState* state = GetCurrentState();
    if (!state)
        return false;
    if (state->QueryEnd()) {
        SetBusy(true);
        CWizzardStateMgr::QueryEnd();
        return true;
    }
    SetBusy(false);
    SetState(nullptr, 0, 0);
    NoteDroppedRun();
    return false;
}

void CServiceTestWizard::NoteDroppedRun() {
    const CFileSpec spec = m_samples->GetSlotFile(0);
    if (spec.IsNull())
        return;
    const CStr text(FormatFromResource(kIdsRunDropped) % spec.GetDisplayPath());
    m_samples->ReleaseSamples();
    std::shared_ptr<CScrSample> test;
    if (spec.FileExists()) {
        m_samples->OpenSample(0, spec, CServiceTestSamplesData::kOpenModeEdit, true, 0);
        test = m_samples->GetTest();
        // Only a test this run left running was dropped: one that ended, or was chosen or run
        // again meanwhile, has nothing to tell.
        if (test && test->GetStoredStatus() != CServiceTestAnalysisState::kStatusRunning) {
            m_samples->ReleaseSamples();
            return;
        }
    }
    if (m_unit.eventLog)
        m_unit.eventLog->AddAnalysisEntry(CDateTime(), text, 1);
    PostUserNotice(text);
    if (test) {
        test->AddLogEntry(CDateTime(), text);
        // What the unit recorded after the last save is not in the test: it cannot pass.
        test->GetRecordedData()->MarkRun(CScrCollectedData::kRecordsMissing);
        test->SetStatus(CServiceTestAnalysisState::kStatusEnded);
    }
    bool failed = false;
    int writeError = 0;
    if (test) {
        // The failure is told once, by the box below, and only after the wizard's own work is
        // done: nothing of this wizard is used once its box has let the program's loop turn.
        const CHeldErrorReports held(test->GetSubsetFile());
        failed = !test->WriteToFile(CFileSpec::NullSpec());
        writeError = failed ? test->GetWriteError() : 0;
    }
    test.reset();
    m_samples->ReleaseSamples();
    if (failed)
        PostFileErrorMessage(writeError, spec);
}

void CServiceTestWizard::EndRunWithTheProgram() {
    auto* run = dynamic_cast<CServiceTestAnalysisState*>(GetCurrentState());
    if (!run || run->IsRunEnded() || !m_unit.IsSimulated())
        return;
    run->EndInterrupted();
    // The scheduled series keeps no record; any other wizard's record stops naming the run.
    if (m_kind != KIND_SCHEDULED)
        WriteRecord();
}

// --- the record -----------------------------------------------------------------------------

WORD CServiceTestWizard::RecordedId() const {
    // A run that has ended leaves nothing to follow at the next start.
    const auto* run = dynamic_cast<const CServiceTestAnalysisState*>(GetCurrentState());
    if (run && run->IsRunEnded())
        return kNoState;
    return RecordedStateId(kRunState);
}

std::size_t CServiceTestWizard::GetRecordSize() const {
    std::size_t size = 5 + m_samples->GetSize() + m_reportDest.GetSize();
    if (RecordedId() == kRunState)
        size += static_cast<std::size_t>(GetCurrentState()->GetSaveSize());
    return size;
}
