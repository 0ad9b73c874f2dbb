#include "service/run/ServiceTestAnalysisState.h"

#include "app/MainFrameBase.h"
#include "app/instlog/InstLogBase.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/wizard/WizardHeader.h"
#include "instrument/InstConfigT410.h"
#include "instrument/system/ScrLogMonitor.h"
#include "link/ScrCommTransport.h"
#include "reportsys/output/BatchOutputs.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/samples/SamplesPromptSource.h"
#include "sample/log/SampleLog.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisStateView.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <boost/format.hpp>

#include <string>

namespace {

// Own texts of what goes wrong while the unit records.
constexpr UINT kIdsTestSaveFailed = 7620;
constexpr UINT kIdsTestRecordsDropped = 7621;
constexpr UINT kIdsTestBlocksSkipped = 7622;
constexpr UINT kIdsTestUnsavedQuestion = 7632;
constexpr UINT kIdsTestSavedElsewhere = 7634;
constexpr UINT kIdsTestReportWaits = 7638;
constexpr std::size_t kToldSave = 0;
constexpr std::size_t kToldDropped = 1;
constexpr std::size_t kToldSkipped = 2;

CStr ServiceTestNumber(long long value) {
    CStr text;
    text = std::to_string(value);
    return text;
}

// Writes the unit's log records of the run into the test's log.
class CServiceTestLogSink : public IScrSampleLog {
public:
    explicit CServiceTestLogSink(std::weak_ptr<CSampleLog> log) : m_log(std::move(log)) {}
    void AddEntry(const CDateTime& time, const CStr& text) override {
        if (auto log = m_log.lock())
            log->AddEntry(time, text);
    }

private:
    std::weak_ptr<CSampleLog> m_log;
};

// While the test is saved, what the file reports of its own is held back: a file that fails on
// every block of a days-long run would otherwise put up one box per block. The run tells of the
// failure once itself; the held texts go to the program's log.
class CServiceTestSaveMessages : public IUserMessageService {
public:
    CServiceTestSaveMessages() : m_previous(InstallUserMessageService(this)) {}
    ~CServiceTestSaveMessages() override {
        InstallUserMessageService(m_previous);
        for (const CStr& text : m_held)
            PostLogMessage(text);
    }
    CServiceTestSaveMessages(const CServiceTestSaveMessages&) = delete;
    CServiceTestSaveMessages& operator=(const CServiceTestSaveMessages&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        m_held.push_back(text);
        return UnshownAnswer(kind);
    }

private:
    IUserMessageService* m_previous;
    std::vector<CStr> m_held;
};

} // namespace

CServiceTestAnalysisState::CServiceTestAnalysisState(CServiceTestWizard& wizard, CWizardHeader* header,
                                                     std::shared_ptr<CServiceTestSamplesData> samples,
                                                     CReportDest& reportDest, CScrCommTransport* channel,
                                                     const SAnalysisUnit& unit, int kind)
    : CSamplesRunState(&wizard, samples, unit), m_wizard(wizard), m_reportDest(reportDest),
      m_testSamples(std::move(samples)), m_channel(channel), m_kind(kind) {
    std::shared_ptr<CInstConfigBase> config = unit.config;
    m_monitor = MakeAnalysisRunMonitorFactory(
        channel, config, std::shared_ptr<CAnalysisSamplesData>(m_testSamples))(*this, &wizard);
    m_header = header;
}

CServiceTestAnalysisState::~CServiceTestAnalysisState() {
    // The monitor goes first: it must not call into a state that is half gone.
    m_monitor.reset();
    ShowsTheTest(false);
    LetResultViewGo();
    DetachHeader();
    DetachSampleLogs();
}

std::shared_ptr<CScrSample> CServiceTestAnalysisState::Test() const {
    return m_testSamples->GetTest();
}

CScrSample* CServiceTestAnalysisState::GetResultTest() const {
    return Test().get();
}

CStr CServiceTestAnalysisState::TestPath() const {
    const auto test = Test();
    return test ? test->GetFileSpec().GetDisplayPath() : CStr();
}

void CServiceTestAnalysisState::PostEvent(int event) {
    // The wizard makes the move on the loop's next turn.
    m_wizard.OnEvent(event);
}

void CServiceTestAnalysisState::AddEventLogEntry(const CStr& text) {
    if (m_unit.eventLog)
        m_unit.eventLog->AddAnalysisEntry(CDateTime(), text, 1);
}

void CServiceTestAnalysisState::SetStatusScript(bool set) {
    const auto& hook = m_wizard.GetViewHooks().setStatusScript;
    if (!hook)
        return;
    const auto test = Test();
    if (set && test)
        hook(test->GetFileSpec().GetCompactPath(kTitleChars), &test->GetConditions()->GetScript());
    else
        hook(CStr(), nullptr);
}

void CServiceTestAnalysisState::CloseEntryViews() {
    if (m_resultView)
        m_resultView->CloseEntryViews();
}

void CServiceTestAnalysisState::ShowsTheTest(bool shows) {
    // The next state sets its own once this one has left; a state that goes later takes back only
    // its own.
    if (shows == m_showsTest)
        return;
    m_showsTest = shows;
    m_testSamples->SetBeforeLetGo(shows ? std::function<void()>([this] { CloseEntryViews(); }) : nullptr);
}

void CServiceTestAnalysisState::LetResultViewGo() {
    // The page may outlive this state (its window goes with the frame): it must not call back.
    if (m_resultView)
        m_resultView->ForgetHost();
    m_resultView = nullptr;
}

void CServiceTestAnalysisState::AttachHeader() {
    m_header->SetSamplesData(m_promptSource);
}

void CServiceTestAnalysisState::AttachHeader(CWizardHeader* header) {
    SetHeader(header);
    // A header that comes while the unit runs or holds shows the run's buttons at once.
    UpdateButtons();
}

// --- wizard state ---------------------------------------------------------------------------

void CServiceTestAnalysisState::Enter() {
    m_runEnded = 0;
    m_told.assign(m_told.size(), false);
    m_testSamples->SetEventLog(m_unit.sharedEventLog);
    m_testSamples->ReleaseSamples();
    m_testSamples->OpenSamples(kRunOpenMode);
    const auto test = Test();
    if (!test) {
        m_testSamples->ReleaseSamples();
        PostEvent(CServiceTestWizard::kEventEnd);
        return;
    }
    // The file as it is before the test, which records let go unsaved give back; the result
    // page's views of the test close before it goes.
    m_testSamples->NoteRunStart(0);
    ShowsTheTest(true);
    const CStr text(FormatFromResource(kIdsStarted) % TestPath());
    test->AddLogEntry(CDateTime(), text);
    AddEventLogEntry(text);
    CWizzardState::Enter();
    SetStatusScript(true);
    OnStateChanged();
    SetHeader(m_header);
    if (m_monitor)
        m_monitor->Enter();
    // The unit keeps no outcomes of conditional steps: there is nothing to copy into the test.
    test->SetStatus(kStatusRunning);
    SaveTest();
    m_wizard.UpdateButtons(CServiceTestWizard::kRunState);
}

void CServiceTestAnalysisState::Leave() {
    ShowsTheTest(false);
    LetResultViewGo();
    if (m_header) {
        DetachHeader();
        m_header->ClearSamplesData();
    }
    CWizzardState::Leave();
    OnStateChanged();
}

CMMFrameInterface* CServiceTestAnalysisState::CreateView(CWizzardView* wizardView) {
    const auto& hook = m_wizard.GetViewHooks().createRunView;
    if (hook)
        return hook(*this, wizardView);
    return CServiceTestAnalysisStateView::Create(this, wizardView, m_wizard.GetReportDest());
}

void CServiceTestAnalysisState::OnButton0() {
    const auto ended = Test();
    if (!ended)
        return;
    const CFileSpec own = ended->GetFileSpec();
    // The new run clears the records: those the disk refused are asked about first, as Another and
    // Finish ask, and the report of the run that ended goes once they are saved.
    if (!MayLetTestGo())
        return;
    // Records let go took the report with them; the next run's end asks for its own.
    m_reportDue = false;
    TakeOwnFileAgain(own);
    // Let go, the file holds the test as it was before the run, which the new run takes as it is.
    if (const auto test = Test()) {
        test->ClearForNewRun();
        SaveTest();
    }
    PostEvent(CServiceTestWizard::kEventRepeat);
}

void CServiceTestAnalysisState::TakeOwnFileAgain(const CFileSpec& own) {
    const auto test = Test();
    if (!test || test->GetFileSpec() == own)
        return;
    // Saved under another name, the ended run stays there with its report; the test runs again in
    // its own file. One that no longer opens is told, and the wizard ends with no test to run.
    CloseEntryViews();
    m_testSamples->TakeOwnFileAgain(0, own, kRunOpenMode);
}

void CServiceTestAnalysisState::OnButton1() {
    if (!MayLetTestGo())
        return;
    CloseEntryViews();
    m_testSamples->ReleaseSamples();
    PostEvent(CServiceTestWizard::kEventGoOn);
}

void CServiceTestAnalysisState::OnButton2() {
    if (!m_header)
        return;
    m_header->EnableActionA(false);
    m_header->EnableActionB(false);
    m_header->EnableActionC(false);
    m_header->OpenPrompt(0, kIdsStopTitle);
}

void CServiceTestAnalysisState::OnButton3() {
    if (!MayLetTestGo())
        return;
    CloseEntryViews();
    m_testSamples->ReleaseSamples();
    PostEvent(CServiceTestWizard::kEventEnd);
}

void CServiceTestAnalysisState::Save(std::ostream& os) {
    SaveMonitorRecord(m_monitor.get(), os);
}

void CServiceTestAnalysisState::Load(std::istream& is) {
    LoadMonitorRecord(m_monitor.get(), is);
}

bool CServiceTestAnalysisState::QueryEnd() {
    if (!m_channel || m_channel->GetRunState() == 0)
        return false;
    m_testSamples->SetEventLog(m_unit.sharedEventLog);
    m_testSamples->ReleaseSamples();
    if (!m_testSamples->OpenSamples(kRunOpenMode) || !m_monitor || !m_monitor->QueryEnd())
        return false;
    if (!Test())
        return false;
    m_channel->SetStepIndex(GetScriptId());
    ShowsTheTest(true);
    SetStatusScript(true);
    CWizzardState::QueryEnd();
    m_testSamples->SetSampleState(0, CAnalysisSamplesData::SLOT_RUNNING);
    return true;
}

// --- the monitor's hooks --------------------------------------------------------------------

CStr CServiceTestAnalysisState::GetPromptTitle() {
    return m_unit.config ? m_unit.config->GetDisplayName() : CStr();
}

CStr CServiceTestAnalysisState::GetPromptText(UINT /*flags*/, WORD textIndex) {
    const auto test = Test();
    return test ? test->GetConditions()->GetScript().GetText(textIndex) : CStr();
}

void CServiceTestAnalysisState::BuildRunScript(CScrScriptT410& script) {
    if (const auto test = Test())
        test->GetConditions()->GetScript().BuildScript(script);
}

WORD CServiceTestAnalysisState::GetScriptId() {
    const auto test = Test();
    return test ? test->GetConditions()->GetScript().GetCount() : 0;
}

void CServiceTestAnalysisState::OnRunStarted() {
    if (const auto test = Test())
        test->GetRecordedData()->SetStartTime(CDateTime());
    SetPortState(0, CAnalysisSamplesData::SLOT_RUNNING);
}

void CServiceTestAnalysisState::AfterDownload() {
    const auto test = Test();
    if (!test)
        return;
    const int unitNumber = m_unit.config ? m_unit.config->GetUnitNumber() : 0;
    const CStr serial = m_unit.config ? m_unit.config->GetSerial() : CStr();
    test->GetRecordedData()->SetInstrumentText(
        CStr(FormatFromResource(kIdsInstrument) % ServiceTestNumber(unitNumber) % serial));
}

bool CServiceTestAnalysisState::OnDataBlock(const BYTE* block, UINT length, UINT /*first*/) {
    const auto test = Test();
    if (!test)
        return false;
    EScrBlockAppend result = EScrBlockAppend::Malformed;
    {
        // The append writes the block's records into the open test at once; a failure there
        // fails the save that follows, which tells of it.
        CServiceTestSaveMessages held;
        result = test->GetRecordedData()->AppendRecordingBlock(block, length);
    }
    if (result == EScrBlockAppend::RecordsDropped)
        TellOnce(kToldDropped, CStr(FormatFromResource(kIdsTestRecordsDropped) % TestPath()), false);
    SaveTest();
    return result != EScrBlockAppend::Malformed;
}

void CServiceTestAnalysisState::AttachSampleLogs() {
    const auto test = Test();
    CScrLogMonitor* monitor = m_unit.LogMonitor(m_channel == m_unit.hpScript && m_channel);
    if (!test || !test->GetSampleLog())
        return;
    m_logSink = std::make_shared<CServiceTestLogSink>(test->GetSampleLog());
    if (monitor)
        monitor->SetSampleLog(0, m_logSink);
}

void CServiceTestAnalysisState::DetachSampleLogs() {
    // The monitor holds the sink weakly: letting it go detaches this state's log only. A state
    // that goes after the next run attached its own (a repeat) leaves that run's log in place.
    m_logSink.reset();
}

void CServiceTestAnalysisState::OnRunEnded(std::int8_t /*lastRunState*/) {
    if (const auto test = Test())
        test->GetRecordedData()->SetEndTime(CDateTime());
}

void CServiceTestAnalysisState::OnRunFinished() {
    m_runEnded = 1;
    const auto test = Test();
    if (test) {
        const CStr text(FormatFromResource(kIdsEnded) % TestPath());
        test->AddLogEntry(CDateTime(), text);
        AddEventLogEntry(text);
        // A run that was stopped or lost records says so where its results are read.
        if (const WORD marks = test->GetRecordedData()->GetRunMarks())
            test->AddLogEntry(CDateTime(), ScrRunMarksText(marks));
    }
    if (m_kind != CServiceTestWizard::KIND_SCHEDULED) {
        m_wizard.SetButtonVisible(0, 1);
        m_wizard.SetButtonVisible(1, 1);
        m_wizard.SetButtonText(1, CStr(CServiceTestWizard::kIdsAnother));
        m_wizard.UpdateButtons(CServiceTestWizard::kRunState);
    }
    SetStatusScript(false);
    if (test) {
        test->SetStatus(kStatusEnded);
        SaveTest();
    }
    SetPortState(0, CAnalysisSamplesData::SLOT_DONE);
    OnStateChanged();
    if (m_channel)
        m_channel->ClearTextNumber();
    if (m_kind == CServiceTestWizard::KIND_SCHEDULED || !test || m_reportDest.GetReportSwitch() == 0)
        return;
    m_reportDue = true;
    if (!SendDueReport())
        return;
    if (m_reportDue)
        PostUserNotice(CStr(FormatFromResource(kIdsTestReportWaits) % TestPath()));
}

bool CServiceTestAnalysisState::SendDueReport() {
    const auto test = Test();
    // The report reads the test's file: while records are held outside it, it would show part of
    // the run, no end and a pass over readings it never saw.
    if (!m_reportDue || !test || HoldsUnsavedData())
        return true;
    m_reportDue = false;
    // A box the report shows turns the program's loop: the wizard, and this state with it, may go
    // before it returns. So does the question before the report goes over an earlier one. A
    // repeat clears the test's recorded data, so the report of the run before it is all that is
    // left of that run: also one named after the test is asked about, and kept without an answer.
    const std::weak_ptr<bool> alive = m_alive;
    const CFileSpec spec = test->GetFileSpec();
    const CReportDest destination = KeepEveryEarlierReportFile(m_reportDest, spec);
    if (alive.expired())
        return false;
    OpenSampleFileAndApply(spec, destination, false);
    return !alive.expired();
}

void CServiceTestAnalysisState::EndInterrupted() {
    if (m_runEnded)
        return;
    m_runEnded = 1;
    const auto test = Test();
    if (!test)
        return;
    const CDateTime now;
    // What the unit recorded after the last fetch is not in the test.
    test->GetRecordedData()->SetEndTime(now);
    test->GetRecordedData()->MarkRun(CScrCollectedData::kRecordsMissing);
    const CStr text(FormatFromResource(kIdsInterrupted) % TestPath());
    test->AddLogEntry(now, text);
    test->AddLogEntry(now, ScrRunMarksText(test->GetRecordedData()->GetRunMarks()));
    AddEventLogEntry(text);
    test->SetStatus(kStatusEnded);
    // What does not save now is asked about once the close is certain, or goes with the test's
    // samples when nobody can be asked; either way the logs say so.
    SaveTest();
}

void CServiceTestAnalysisState::SetHeld(bool held) {
    const WORD word = m_testSamples->GetSampleState(0);
    if (word == CAnalysisSamplesData::SLOT_RUNNING || word == CAnalysisSamplesData::SLOT_HELD)
        SetPortState(0, held ? CAnalysisSamplesData::SLOT_HELD : CAnalysisSamplesData::SLOT_RUNNING);
}

void CServiceTestAnalysisState::SaveSamples() {
    SaveTest();
}

void CServiceTestAnalysisState::OnBlocksSkipped(UINT array, WORD firstBlock, WORD count) {
    if (count == 0)
        return;
    if (const auto test = Test())
        test->GetRecordedData()->MarkRun(CScrCollectedData::kRecordsMissing);
    TellOnce(kToldSkipped,
             CStr(FormatFromResource(kIdsTestBlocksSkipped) % ServiceTestNumber(array) %
                  ServiceTestNumber(firstBlock) %
                  ServiceTestNumber(static_cast<long long>(firstBlock) + count - 1)),
             true);
}

bool CServiceTestAnalysisState::SaveTest() {
    const auto test = Test();
    if (!test)
        return false;
    if (m_testSamples->SaveRunSample(0))
        return true;
    TellOnce(kToldSave,
             CStr(FormatFromResource(kIdsTestSaveFailed) % test->GetFileSpec().GetFileName() %
                  m_testSamples->GetUnsavedReason(0)),
             true);
    return false;
}

bool CServiceTestAnalysisState::HoldsUnsavedData() const {
    const auto test = Test();
    return test && (m_testSamples->IsUnsaved(0) || test->GetRecordedData()->HoldsUnsavedRecords());
}

bool CServiceTestAnalysisState::MayLetTestGo() {
    const CUnsavedRunSamples::EAnswer answer = AskAboutHeldRecords();
    if (answer == CUnsavedRunSamples::EAnswer::LetGo)
        m_testSamples->LetGoUnsaved(0);
    // Saved at last, here or under another name: the report the end could not send goes now.
    if (answer == CUnsavedRunSamples::EAnswer::Kept && !SendDueReport())
        return false;
    return answer != CUnsavedRunSamples::EAnswer::Stay;
}

CUnsavedRunSamples::EAnswer CServiceTestAnalysisState::AskAboutHeldRecords() {
    if (!HoldsUnsavedData() || SaveTest())
        return CUnsavedRunSamples::EAnswer::Kept;
    const int answer = AskAboutUnsavedRecords(true);
    if (answer == 0)
        return SaveTestElsewhere() ? CUnsavedRunSamples::EAnswer::Kept : CUnsavedRunSamples::EAnswer::Stay;
    return answer == 1 ? CUnsavedRunSamples::EAnswer::LetGo : CUnsavedRunSamples::EAnswer::Stay;
}

void CServiceTestAnalysisState::AskAsTheProgramEnds() {
    if (!HoldsUnsavedData())
        return;
    if (AskAboutUnsavedRecords(false) == 0 && SaveTestElsewhere())
        return;
    m_testSamples->LetGoUnsaved(0);
}

int CServiceTestAnalysisState::AskAboutUnsavedRecords(bool withCancel) const {
    const auto test = Test();
    const CStr question(FormatFromResource(kIdsTestUnsavedQuestion) % test->GetFileSpec().GetDisplayPath() %
                        m_testSamples->GetUnsavedReason(0));
    if (withCancel)
        return AskUserYesNoCancel(question);
    return AskUserYesNo(question).IsYes() ? 0 : 1;
}

bool CServiceTestAnalysisState::SaveTestElsewhere() {
    // What the logs say of a test saved under its own name.
    constexpr UINT kIdsTestSavedInPlace = 7636;
    const auto test = Test();
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    if (!test || !frame)
        return false;
    const CFileSpec own = test->GetFileSpec();
    const CFileSpec chosen = frame->ChooseSaveAsFile(*test);
    if (chosen.IsNull())
        return false;
    const NPlatform::SFileIdentity chosenFile = NPlatform::FileIdentityOf(chosen.GetLocalPath());
    const bool inPlace = chosen.GetPath() == own.GetPath() ||
                         (chosenFile.known && chosenFile == NPlatform::FileIdentityOf(own.GetLocalPath()));
    // The whole test, every record of it, goes to the file chosen and the test moves there; its own
    // file gets back what it held before the test. Its own name saves it in place.
    if (!m_testSamples->SaveUnsavedAs(0, chosen) || test->GetRecordedData()->HoldsUnsavedRecords()) {
        const CSubsetFile* file = test->GetSubsetFile();
        if (!inPlace && (!file || !file->IsLastErrorReported()))
            PostFileErrorMessage(test->GetWriteError(), chosen);
        return false;
    }
    const CStr text = inPlace ? CStr(FormatFromResource(kIdsTestSavedInPlace) % own.GetDisplayPath())
                              : CStr(FormatFromResource(kIdsTestSavedElsewhere) % own.GetDisplayPath() %
                                     chosen.GetDisplayPath());
    AddEventLogEntry(text);
    PostLogMessage(text);
    return true;
}

void CServiceTestAnalysisState::TellOnce(std::size_t kind, const CStr& text, bool logToTest) {
    const auto test = Test();
    // Every skipped range stays in the test's log; the operator hears of it once.
    if (logToTest && test && (kind == kToldSkipped || !m_told[kind])) {
        test->AddLogEntry(CDateTime(), text);
        // Into the file at once; a failing save tells of itself, once.
        if (kind != kToldSave)
            SaveTest();
    }
    if (m_told[kind])
        return;
    m_told[kind] = true;
    AddEventLogEntry(text);
    // A notice, not a box: the run goes on while the operator reads it.
    PostUserNotice(text);
}

// --- the header's commands ------------------------------------------------------------------

void CServiceTestAnalysisState::Stop() {
    // What the run recorded up to here cannot pass the test; the mark goes into the file at once.
    if (const auto test = Test()) {
        test->GetRecordedData()->MarkRun(CScrCollectedData::kRunStopped);
        SaveTest();
    }
    if (m_header) {
        m_header->EnableActionA(false);
        m_header->EnableActionB(false);
        m_header->EnableActionC(false);
    }
    if (m_channel)
        m_channel->SendStop();
}

void CServiceTestAnalysisState::Hold() {
    if (m_header) {
        m_header->EnableActionA(false);
        m_header->EnableActionB(false);
        m_header->EnableActionC(true);
    }
    if (m_channel)
        m_channel->SendHold();
}

void CServiceTestAnalysisState::Resume() {
    if (m_header) {
        m_header->EnableActionA(true);
        m_header->EnableActionB(true);
        m_header->EnableActionC(false);
    }
    if (m_channel)
        m_channel->SendResume();
}

void CServiceTestAnalysisState::SendCommand6() {
    if (m_channel)
        m_channel->SendMessage6();
}

UINT CServiceTestAnalysisState::GetPromptTitleId(int kind) {
    switch (kind) {
    case 0:
        return kIdsStopTitle;
    case 3:
        return kIdsCommand6Title;
    default:
        return 0;
    }
}

UINT CServiceTestAnalysisState::GetActionLogTextId(int kind) {
    switch (kind) {
    case 0:
        return kIdsStoppedLog;
    case 3:
        return kIdsCommand6Log;
    default:
        return 0;
    }
}

BYTE CServiceTestAnalysisState::GetDefaultTick(int kind, int slot) {
    // The test runs on the one slot.
    return slot == 0 && IsPortInState(kind, 0) ? 1 : 0;
}
