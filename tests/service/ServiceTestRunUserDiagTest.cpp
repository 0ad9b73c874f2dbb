// User diagnostics end to end in the running program, from the unit's menu: without templates the
// command is grey and refused; with the installed templates the window opens on page 1221, the
// choice of QuickCheck.SVT names the new test at once and writes nothing, the operator's text goes
// into the new test only, Next makes the test in the user-diagnostics folder and runs it, the
// template stays byte for byte, the next choice names the next test from the stored counter, and a
// file made under the proposed name meanwhile is left alone.
#include "ServiceTestControllerProgram.h"

#include "forms/fields/MMButtonField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstrumentSystemT300.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSampleInfo.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using NServiceTestProgram::kUserDiagOffset;
using Page = CServiceTestSelectSamplesStateView;

constexpr DWORD kUserDiagLimitMs = 10 * 60'000;
constexpr int kTemplateEntry = 5;
constexpr int kUserDiagEntry = 4;

std::string UserDiagBytes(const CFileSpec& spec) {
    std::ifstream in(spec.GetLocalPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ServiceTestRunUserDiagTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    CServiceTestWizard& Wizard() const { return ServiceController(kUserDiagOffset)->GetWizard(); }
    Page* ChoicePage() const {
        CScrWindowFrame* window = ServiceFrame(kUserDiagOffset);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        return view ? dynamic_cast<Page*>(view->GetViewWindow()) : nullptr;
    }
    CServiceTestSelectSamplesState* Choice() const {
        return dynamic_cast<CServiceTestSelectSamplesState*>(Wizard().GetCurrentState());
    }
    bool RunEnded() const {
        auto* run = dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
        return run && run->IsRunEnded();
    }
    CStr TextOf(int id) const {
        CWnd* item = ChoicePage() ? ChoicePage()->GetDlgItem(id) : nullptr;
        return item ? CStr(item->GetWindowText().c_str()) : CStr(u"<none>");
    }
    void ClickWizardButton(int button) { ClickButtonOf(Wizard(), button); }
    // The template picked in combo 1668 with the keys, as the operator picks it from the list (the
    // rows show the templates' titles, in the order of their paths).
    void ChooseTemplate(const char16_t* fileName) {
        ASSERT_NE(ChoicePage(), nullptr);
        CFileSelectComboField* field = ChoicePage()->GetTemplateCombo();
        ASSERT_NE(field, nullptr);
        const std::vector<CStr>& paths = field->GetPaths();
        int row = -1;
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (paths[i].Find(CStr(fileName)) >= 0)
                row = static_cast<int>(i);
        ASSERT_GE(row, 0) << "the combo lists the template";
        CWnd* combo = ChoicePage()->GetDlgItem(Page::kTemplateCombo);
        ASSERT_NE(combo, nullptr);
        combo->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_HOME);
        for (int i = 0; i < row; ++i)
            NPlatform::SimulateKey(VK_DOWN);
        Settle();
    }
    std::vector<std::string> UserDiagFiles() const {
        std::vector<std::string> names;
        const std::string folder = FileIn(kUserDiagEntry, "x").GetLocalPath();
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(folder).parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ServiceTestRunUserDiagTest, WithoutTemplatesTheCommandIsGreyAndRefused) {
    ASSERT_TRUE(StartProgram(false));
    EXPECT_FALSE(IsCommandEnabled(kUserDiagOffset));
    messages->shown.clear();
    Command(kUserDiagOffset);
    EXPECT_EQ(ServiceFrame(kUserDiagOffset), nullptr);
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
    bool refused = false;
    for (const auto& [kind, text] : messages->shown)
        refused = refused || text == CStr(CInstrumentControllerBase::kIdsUnavailable);
    EXPECT_TRUE(refused);
}

TEST_F(ServiceTestRunUserDiagTest, ATemplateMakesANewTestThatRunsAndTheTemplateStaysAsItWas) {
    // No service mode needed.
    privateLines = "";
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(IsCommandEnabled(kUserDiagOffset));
    Command(kUserDiagOffset);
    ASSERT_NE(ServiceFrame(kUserDiagOffset), nullptr);
    ASSERT_NE(ChoicePage(), nullptr);
    EXPECT_EQ(ChoicePage()->GetPageId(), Page::kUserDiagPage);
    EXPECT_EQ(Wizard().GetButtonEnabled(1), 0);
    const CFileSpec quickCheck = FileIn(kTemplateEntry, "QuickCheck.SVT");
    const std::string templateBytes = UserDiagBytes(quickCheck);
    ASSERT_FALSE(templateBytes.empty());
    const std::vector<std::string> before = UserDiagFiles();

    // The choice names the new test at once; nothing is written yet.
    ChooseTemplate(u"QuickCheck.SVT");
    ASSERT_NE(Choice(), nullptr);
    ASSERT_EQ(Choice()->GetTemplate(), quickCheck);
    const CFileSpec first = Choice()->GetNewTestFile();
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(TextOf(Page::kNewNameStatic), first.GetFileName());
    EXPECT_EQ(first.GetFolder(), FileIn(kUserDiagEntry, "x").GetFolder());
    EXPECT_FALSE(first.FileExists());
    EXPECT_EQ(UserDiagFiles(), before);
    EXPECT_EQ(Wizard().GetButtonEnabled(1), 1);

    // The operator's text, typed on the page.
    CWnd* operatorEdit = ChoicePage()->GetDlgItem(Page::kOperatorEdit);
    ASSERT_NE(operatorEdit, nullptr);
    operatorEdit->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    NPlatform::SimulateKey(VK_HOME, true);
    NPlatform::SimulateTyping(u"Operator C");
    Settle();

    ClickWizardButton(1);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    ASSERT_TRUE(first.FileExists());
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kUserDiagLimitMs));
    {
        CScrSample made(0, GetFileCatalogue(), first, HUB_READ, true);
        ASSERT_TRUE(made.IsBound());
        EXPECT_EQ(made.GetInfo()->GetIdentText(2), CStr(u"Operator C"));
        EXPECT_EQ(made.GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
        EXPECT_EQ(made.GetConditions()->GetScript().GetCount(), 4);
    }
    {
        CScrSample original(0, GetFileCatalogue(), quickCheck, HUB_READ, true);
        EXPECT_NE(original.GetInfo()->GetIdentText(2), CStr(u"Operator C"));
    }
    EXPECT_EQ(UserDiagBytes(quickCheck), templateBytes) << "the template is never written";
    const WORD counter = Wizard().GetNameCounter();

    // Another test: the next name comes from the counter the wizard kept.
    ClickWizardButton(1);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kSelectState);
    ASSERT_NE(Choice(), nullptr);
    EXPECT_EQ(Choice()->GetNameCounter(), counter);
    ChooseTemplate(u"QuickCheck.SVT");
    const CFileSpec proposed = Choice()->GetNewTestFile();
    ASSERT_FALSE(proposed.IsNull());
    EXPECT_NE(proposed, first);
    EXPECT_FALSE(proposed.FileExists());
    EXPECT_EQ(TextOf(Page::kNewNameStatic), proposed.GetFileName());

    // Another unit takes the proposed name before Next: its file stays, the test gets the next name.
    std::ofstream(proposed.GetLocalPath(), std::ios::binary) << "another unit's test";
    ClickWizardButton(1);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_EQ(UserDiagBytes(proposed), "another unit's test");
    const CFileSpec used = Wizard().GetSamplesData()->GetSlotFile(0);
    EXPECT_NE(used, proposed);
    EXPECT_NE(used, first);
    EXPECT_TRUE(used.FileExists());
    EXPECT_EQ(used.GetFolder(), first.GetFolder());
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kUserDiagLimitMs));
    EXPECT_EQ(UserDiagBytes(proposed), "another unit's test");
    EXPECT_EQ(UserDiagBytes(quickCheck), templateBytes);

    ClickWizardButton(3);
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
    EXPECT_EQ(ServiceFrame(kUserDiagOffset), nullptr);
}

} // namespace
