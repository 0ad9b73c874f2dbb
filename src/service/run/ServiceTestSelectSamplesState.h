#pragma once
// The choice of the test a service-test wizard runs (its state 1). Service and degas tests are
// chosen as test files; a user diagnostic is chosen from the templates, and the run works on a new
// test made from the template under a free name, so the template itself is never changed. Before
// the run starts the test's script is built once to check that it fits the unit's run buffer.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/wizard/WizzardState.h"

#include <memory>

class CInstConfigT410;
class CMMPostErrorDlg;
class CScrSample;
class CServiceTestSamplesData;
class CServiceTestSelectSamplesStateView;
class CServiceTestWizard;

class CServiceTestSelectSamplesState : public CWizzardState {
public:
    static constexpr UINT kIdsScriptTooLarge = 2385;
    static constexpr UINT kIdsTooManyRecordings = 2390;
    static constexpr UINT kIdsNoSteps = 2640;
    static constexpr UINT kIdsConfirmation = 2168;
    static constexpr int kTemplateOpenMode = 3;
    static constexpr int kNewTestOpenMode = 4;

    // What the template shows on the user-diagnostics page.
    struct STemplateFacts {
        CStr operatorText;
        CStr note;
        WORD testValue = 0;
        // String 2168 when the template asks for confirmation, else " ".
        CStr confirmation;
    };

    CServiceTestSelectSamplesState(CServiceTestWizard& wizard,
                                   std::shared_ptr<CServiceTestSamplesData> samples,
                                   std::shared_ptr<CInstConfigT410> config);
    ~CServiceTestSelectSamplesState() override;

    // The operator text of the user-diagnostics page, one for the program.
    static CStr& OperatorText();

    // CWizzardState
    void Enter() override;
    void Leave() override;
    void OnButton1() override { OnNext(); }
    void OnButton3() override;
    // The page of the wizard's kind, unless the wizard's hook makes another.
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;

    // A template was chosen (empty: none): its facts for the page, the new test's name at once.
    STemplateFacts OnTemplateSelected(const CFileSpec& templateFile);
    // The free name of the new test for the chosen template; empty when none is chosen or free.
    void MakeNewTestName();
    // A new test from the chosen template under the new name; a file that exists already is never
    // taken over. Null when none was made.
    std::shared_ptr<CScrSample> MakeTestFromTemplate();
    // Button 1: the test is made (user diagnostics) or taken, its script checked, the run started.
    // False when the state stays.
    bool OnNext();
    // Whether button 1 may be pressed: a test loaded (page 1130) or a template chosen (page 1221).
    bool CanGoOn() const;
    // The page's operator text goes into the loaded test.
    void CommitOperatorText();

    // The page tells the state when it comes and goes.
    void SetView(CServiceTestSelectSamplesStateView* view) { m_view = view; }
    void ForgetView(const CServiceTestSelectSamplesStateView* view);
    CServiceTestSelectSamplesStateView* GetView() const { return m_view; }

    // The error dialog of a test without steps while it is open; null otherwise.
    CMMPostErrorDlg* GetNoStepsDialog() const;

    bool IsUserDiagnostics() const;
    const CFileSpec& GetTemplate() const { return m_template; }
    const CFileSpec& GetNewTestFile() const { return m_newTestFile; }
    WORD GetNameCounter() const { return static_cast<WORD>(m_nameCounter); }
    CServiceTestWizard& GetWizard() const { return m_wizard; }
    const std::shared_ptr<CServiceTestSamplesData>& GetSamples() const { return m_samples; }

private:
    std::unique_ptr<CScrSample> OpenTemplate() const;
    // The script of the test fits the run buffer and has steps; false (told) otherwise.
    bool CheckScript(CScrSample& test);
    // The page's texts into the test (or the operator text alone without a page).
    void CommitFromPage();

    DWORD m_nameCounter;
    std::shared_ptr<CInstConfigT410> m_config;
    CServiceTestWizard& m_wizard;
    std::shared_ptr<CServiceTestSamplesData> m_samples;
    CFileSpec m_template;
    CFileSpec m_newTestFile;
    CServiceTestSelectSamplesStateView* m_view = nullptr;
    // The handle, looked up before each use: the dialog deletes itself when it is closed.
    HWND m_noStepsDialog = nullptr;
};
