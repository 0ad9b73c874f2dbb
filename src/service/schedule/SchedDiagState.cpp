#include "service/schedule/SchedDiagState.h"

#include "app/instlog/InstLogBase.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/DateTime.h"
#include "core/storage/FileSpec.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/schedule/SchedDiagWizard.h"
#include "service/schedule/SchedSkipOrRunDlg.h"

#include <boost/format.hpp>

#include <filesystem>
#include <system_error>

CSchedDiagState::CSchedDiagState(CSchedDiagWizard& wizard, const SAnalysisUnit& unit,
                                 std::shared_ptr<CServiceTestSamplesData> samples,
                                 std::vector<CFileSpec>* files, bool promptEnabled, int promptTimeout)
    : CWizzardState(&wizard), m_wizard(wizard), m_unit(unit), m_samples(std::move(samples)), m_files(files),
      m_promptEnabled(promptEnabled ? 1 : 0), m_promptTimeout(promptTimeout) {
    m_promptTimer.SetEventHandler(this);
}

CSchedDiagState::~CSchedDiagState() {
    m_promptTimer.Stop();
    // A prompt still open asks about a test of a state that is gone: it ends as a skip and
    // no longer reaches this state.
    if (m_prompt) {
        m_prompt->ForgetState();
        m_prompt->OnCancel();
    }
}

void CSchedDiagState::PostEvent(int event) {
    // The wizard makes the move on the loop's next turn, after Enter has returned.
    m_wizard.OnEvent(event);
}

bool CSchedDiagState::NeedsConfirmation(const CFileSpec& test, int variant) {
    if (test.IsNull() || !test.FileExists())
        return false;
    const WORD type = variant == 1 ? kScrSampleType067 : kScrSampleType;
    std::unique_ptr<CCoordSubset> made = CreateCoordSubset(type, test, kConfirmOpenMode, false);
    const auto* document = dynamic_cast<const CScrSample*>(made.get());
    return document && document->GetInfo() && document->GetInfo()->ConfirmationFlag != 0;
}

void CSchedDiagState::LogUnopenedTest(const CFileSpec& test) {
    if (!m_unit.eventLog)
        return;
    const UINT id =
        test.FileExists() ? CServiceTestSamplesData::kIdsNotOpened : CServiceTestSamplesData::kIdsFileMissing;
    m_unit.eventLog->AddAnalysisEntry(CDateTime(), CStr(FormatFromResource(id) % test.GetFileName()), 1);
}

void CSchedDiagState::Enter() {
    CWizzardState::Enter();
    m_wizard.OnStateChanged();
    m_samples->ReleaseSample(0);
    if (!m_files || m_files->empty()) {
        // The series is over.
        PostEvent(CServiceTestWizard::kEventEnd);
        return;
    }
    const CFileSpec test = m_files->front();
    const bool confirm = NeedsConfirmation(test, m_samples->GetVariant());
    m_samples->OpenSample(0, test, kSlotOpenMode, true, m_samples->GetTestFileType());
    m_files->erase(m_files->begin());
    if (!m_samples->GetTest()) {
        // The slot told the operator already; the rest of the series still runs.
        LogUnopenedTest(test);
        PostEvent(CServiceTestWizard::kEventBack);
        return;
    }
    // The prompt waits for the operator while the program goes on: the wizard may have left this
    // state meanwhile, and then nothing more of it is done.
    const std::weak_ptr<bool> alive = m_alive;
    const bool skip = confirm && (m_promptEnabled == 0 || !AskOperator(test));
    if (alive.expired())
        return;
    if (skip) {
        SkipTest(test);
        PostEvent(CServiceTestWizard::kEventBack);
        return;
    }
    CWizzardState::Enter();
    PostEvent(CServiceTestWizard::kEventGoOn);
}

void CSchedDiagState::SkipTest(const CFileSpec& test) {
    m_samples->ReleaseSample(0);
    if (m_unit.eventLog)
        m_unit.eventLog->AddAnalysisEntry(CDateTime(),
                                          CStr(FormatFromResource(kIdsSkipped) % test.GetFileName()), 1);
    // The copy was made for this run alone and holds nothing recorded; left behind it would read as a
    // test that never ended.
    std::error_code error;
    std::filesystem::remove(test.GetLocalPath(), error);
}

bool CSchedDiagState::AskOperator(const CFileSpec& test) {
    m_promptTimer.Start(static_cast<DWORD>(m_promptTimeout) * kMinuteMs);
    const CStr text(FormatFromResource(kIdsPrompt) % CStr(test.GetDisplayPath().Value() + u"\n"));
    CSchedSkipOrRunDlg prompt(this, text);
    m_prompt = &prompt;
    const std::weak_ptr<bool> alive = m_alive;
    prompt.DoModal();
    if (alive.expired())
        return false;
    m_prompt = nullptr;
    m_promptTimer.Stop();
    return !prompt.IsCancelled();
}

void CSchedDiagState::OnButton2() {
    PostEvent(CServiceTestWizard::kEventEnd);
}

void CSchedDiagState::OnTimeOut() {
    m_promptTimer.Stop();
    if (m_prompt)
        m_prompt->OnCancel();
}
