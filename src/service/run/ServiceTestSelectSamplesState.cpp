/*
 * Turns the operator's choice into the test a run works on and moves the wizard on to the run. In
 * user diagnostics a chosen template is remembered and a file name proposed; pressing Next takes a
 * fresh name, creates the file, imports the template's settings and puts the result in slot 0. In
 * the other kinds slot 0 already holds the test. Both paths then meet: the page's texts are
 * committed, the script is trial-built, the test is saved and heads the recent list, and the go-on
 * event is sent. State and page hold plain pointers to each other, and each clears the other's
 * when it is destroyed.
 */
#include "service/run/ServiceTestSelectSamplesState.h"

#include "forms/views/MMViewFrame.h"
#include "forms/wizard/WizzardView.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/UserMessage.h"
#include "forms/views/MMPostErrorDlg.h"
#include "instrument/InstConfigT410.h"
#include "platform/window/Wnd.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/record/ScrScriptT410.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/document/ScrTestFiles.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

// Sample-information text 2 is the operator's; 3 and 4 are emptied with it in a new test.
constexpr int kOperatorTextIndex = 2;

} // namespace

CServiceTestSelectSamplesState::CServiceTestSelectSamplesState(
    CServiceTestWizard& wizard, std::shared_ptr<CServiceTestSamplesData> samples,
    std::shared_ptr<CInstConfigT410> config)
    : CWizzardState(&wizard), m_nameCounter(wizard.GetNameCounter()), m_config(std::move(config)),
      m_wizard(wizard), m_samples(std::move(samples)) {
    // The text outlives this state because it is static, so each new state empties it; otherwise
    // the last diagnostic's operator would appear on the new page.
    OperatorText() = CStr();
}

CServiceTestSelectSamplesState::~CServiceTestSelectSamplesState() {
    if (m_view)
        m_view->ForgetState();
}

// The pointer is compared first, so a page that goes late cannot unregister a newer one that has
// already called SetView.
void CServiceTestSelectSamplesState::ForgetView(const CServiceTestSelectSamplesStateView* view) {
    if (m_view == view)
        m_view = nullptr;
}

CStr& CServiceTestSelectSamplesState::OperatorText() {
    static CStr text;
    return text;
}

bool CServiceTestSelectSamplesState::IsUserDiagnostics() const {
    return m_wizard.GetKind() == CServiceTestWizard::KIND_USER_DIAG;
}

void CServiceTestSelectSamplesState::Enter() {
    CWizzardState::Enter();
    // An ended run leaves button 0 enabled, and the wizard's UpdateButtons sets just its text and
    // visibility for this state, so it is greyed here.
    SetButtonEnabled(0, 0);
}

void CServiceTestSelectSamplesState::Leave() {
    CWizzardState::Leave();
}

void CServiceTestSelectSamplesState::OnButton3() {
    // The wizard defers the event to a later turn of the loop, so this state still exists when the
    // call returns.
    m_wizard.OnEvent(CServiceTestWizard::kEventEnd);
}

CMMFrameInterface* CServiceTestSelectSamplesState::CreateView(CWizzardView* wizardView) {
    // A hook replaces the page entirely: its result is returned as it is, even null, and the frame
    // checks below are skipped.
    const auto& factory = m_wizard.GetViewHooks().createSelectView;
    if (factory)
        return factory(*this, wizardView);
    if (!wizardView || !wizardView->GetFrame() || !wizardView->GetFrame()->GetSafeHwnd())
        return nullptr;
    auto* view = new CServiceTestSelectSamplesStateView(this, wizardView);
    // Construction cannot return a failure, so the window handle tells. A view without one never
    // registered with this state, so the ForgetView call from its destructor changes nothing here.
    if (view->GetSafeHwnd())
        return view;
    delete view;
    return nullptr;
}

std::unique_ptr<CScrSample> CServiceTestSelectSamplesState::OpenTemplate() const {
    if (m_template.IsNull())
        return nullptr;
    std::unique_ptr<CCoordSubset> made =
        CreateCoordSubset(m_samples->GetTestFileType(), m_template, kTemplateOpenMode, true);
    // Ownership passes in two steps: while the cast or the IsBound check can still fail, made
    // deletes the object; after release the returned pointer is the sole owner.
    auto* test = dynamic_cast<CScrSample*>(made.get());
    if (!test || !test->IsBound())
        return nullptr;
    made.release();
    return std::unique_ptr<CScrSample>(test);
}

CServiceTestSelectSamplesState::STemplateFacts
CServiceTestSelectSamplesState::OnTemplateSelected(const CFileSpec& templateFile) {
    STemplateFacts facts;
    if (templateFile.IsNull())
        return facts;
    // Stored before anything else, since OpenTemplate and MakeNewTestName both read m_template. An
    // empty choice has returned above and leaves the earlier template and name in place.
    m_template = templateFile;
    if (std::unique_ptr<CScrSample> chosen = OpenTemplate()) {
        const CScrSampleInfo* info = chosen->GetInfo();
        facts.operatorText = info->GetIdentText(kOperatorTextIndex);
        // The page's edit field is bound to this static text, so the template's operator appears
        // there once the page refreshes the field.
        OperatorText() = facts.operatorText;
        facts.note = info->GetNotes();
        facts.testValue = info->TestValue;
        facts.confirmation = info->ConfirmationFlag != 0 ? CStr(kIdsConfirmation) : CStr(u" ");
    }
    MakeNewTestName();
    SetButtonEnabled(1, 1);
    m_samples->SetSamplesFlag(1);
    return facts;
}

void CServiceTestSelectSamplesState::MakeNewTestName() {
    // Emptied first, so each failure below leaves an empty name, which MakeTestFromTemplate takes
    // as a reason to stop.
    m_newTestFile = CFileSpec();
    std::unique_ptr<CScrSample> chosen = OpenTemplate();
    if (!chosen)
        return;
    WORD counter = static_cast<WORD>(m_nameCounter);
    const CStr serial = m_config ? m_config->GetSerial() : CStr();
    // The counter is worked on as a 16-bit copy and kept when a name was found; a failed search
    // leaves m_nameCounter as it was.
    if (MakeUniqueTestFileName(*chosen, m_newTestFile, counter, serial, CStr()))
        m_nameCounter = counter;
}

std::shared_ptr<CScrSample> CServiceTestSelectSamplesState::MakeTestFromTemplate() {
    // The name is taken again now: another unit or a scheduled copy may have taken it meanwhile.
    MakeNewTestName();
    if (m_newTestFile.IsNull())
        return nullptr;
    // Checked just before creation, so a file that has appeared under the name is reported and
    // left alone.
    if (m_newTestFile.FileExists()) {
        PostUserMessage(
            CStr(FormatFromResource(CServiceTestSamplesData::kIdsNotOpened) % m_newTestFile.GetFileName()));
        return nullptr;
    }
    std::unique_ptr<CCoordSubset> made =
        CreateCoordSubset(m_samples->GetTestFileType(), m_newTestFile, kNewTestOpenMode, true);
    auto* created = dynamic_cast<CScrSample*>(made.get());
    if (!created || !created->IsBound())
        return nullptr;
    made.release();
    std::shared_ptr<CScrSample> test(created);
    if (!test->ImportSettings(m_template, 0))
        PostFileErrorMessage(test->GetFileError(), m_newTestFile);
    CScrSampleInfo* info = test->GetInfo();
    // Text 2 is filled again when OnNext commits the page's operator text; 3 and 4 stay empty, so
    // the template's entries do not pass into the new test.
    for (int n : {kOperatorTextIndex, 3, 4})
        info->EditIdentText(n) = CStr();
    return test;
}

bool CServiceTestSelectSamplesState::CanGoOn() const {
    if (IsUserDiagnostics())
        return !m_template.IsNull();
    return m_samples->GetSample(0) != nullptr;
}

void CServiceTestSelectSamplesState::CommitOperatorText() {
    const auto test = m_samples->GetTest();
    // Service and degas tests keep the operator text stored in their file, because the shared text
    // belongs to the user-diagnostics page.
    if (test && IsUserDiagnostics())
        test->GetInfo()->SetIdentText(kOperatorTextIndex, OperatorText());
}

CMMPostErrorDlg* CServiceTestSelectSamplesState::GetNoStepsDialog() const {
    if (!m_noStepsDialog || !IsWindow(m_noStepsDialog))
        return nullptr;
    // The cast gives null if the handle has meanwhile come to belong to a window of another class.
    return dynamic_cast<CMMPostErrorDlg*>(CWnd::FromHandle(m_noStepsDialog));
}

bool CServiceTestSelectSamplesState::CheckScript(CScrSample& test) {
    const CScrAnlScript& script = test.GetConditions()->GetScript();
    if (script.GetCount() == 0) {
        // Modeless: it deletes itself when the operator closes it.
        auto* dialog = new CMMPostErrorDlg(
            AfxGetMainWnd(), CStr(FormatFromResource(kIdsNoSteps) % test.GetFileSpec().GetDisplayPath()),
            true, false);
        if (!dialog->CreateModeless(AfxGetMainWnd())) {
            delete dialog;
            return false;
        }
        m_noStepsDialog = dialog->GetSafeHwnd();
        return false;
    }
    // A trial build: the buffer is dropped on return and just its flags matter. Overflow is asked
    // first, so a script with both flags set gets the too-large message alone.
    auto buffer = std::make_unique<CScrScriptT410>(CScrScriptBase::kRunScriptSize);
    script.BuildScript(*buffer);
    if (buffer->HasOverflow()) {
        PostUserMessage(CStr(kIdsScriptTooLarge));
        return false;
    }
    if (buffer->HasError()) {
        PostUserMessage(CStr(kIdsTooManyRecordings));
        return false;
    }
    return true;
}

void CServiceTestSelectSamplesState::CommitFromPage() {
    if (m_view)
        m_view->CommitOperatorText();
    else
        CommitOperatorText();
}

bool CServiceTestSelectSamplesState::OnNext() {
    if (IsUserDiagnostics()) {
        m_samples->ReleaseSamples();
        std::shared_ptr<CScrSample> test = MakeTestFromTemplate();
        if (!test)
            return false;
        test->WriteToFile(CFileSpec::NullSpec());
        // The test must be in the slot before CommitFromPage, which finds it through GetTest and
        // would otherwise have nothing to write into.
        m_samples->SetEntry(0, test);
        CommitFromPage();
        // Until here the counter has advanced in this state alone. Handing it back lets the next
        // select state, which starts from the wizard's value, carry on after the name just used.
        m_wizard.SetNameCounter(static_cast<WORD>(m_nameCounter));
    } else {
        // An editor that refuses to close keeps the wizard on this page, with nothing committed or
        // saved.
        if (!m_samples->CloseSampleEditors())
            return false;
        CommitFromPage();
    }
    const auto test = m_samples->GetTest();
    if (!test || !CheckScript(*test))
        return false;
    // Saved after the commit and the script check, so the file holds the operator text entered on
    // the page.
    test->WriteToFile(CFileSpec::NullSpec());
    std::vector<CStr>& recent = GetRecentTestList(m_samples->GetVariant());
    const CStr path = test->GetFileSpec().GetPath();
    // Removing the path before inserting it keeps it from being listed twice: with A, B, C and a
    // run of B the list becomes B, A, C; with a new D it becomes D, A, B, C.
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    recent.insert(recent.begin(), path);
    m_wizard.OnEvent(CServiceTestWizard::kEventGoOn);
    return true;
}
