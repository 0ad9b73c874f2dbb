// The pages of the test choice in a wizard frame, offscreen: page 1130 for a service test and
// page 1221 for user diagnostics, driven through their controls.
#include "ServiceTestWizardRig.h"

#include "forms/files/FileSelectComboField.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "service/document/ScrSampleInfo.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"
#include "service/run/ServiceTestWizard.h"
#include "service/run/UserDiagWizard.h"

#include <gtest/gtest.h>

namespace {

using NServiceRunTest::Text;

// Drives the page where a test is chosen, through the wizard, its state and the page's own
// controls, and checks what the operator would read and could press. Open puts a wizard into the
// frame, Choice finds its current state, and Page the view of that state, from which the controls
// are fetched by id. After a change the tests call Settle before they read the page. The user
// diagnostics test goes on through Next to the written file, while the service test stops at the
// filled page.
class ServiceTestSelectPageTest : public NServiceRunTest::CServiceTestWindowRig {
protected:
    ServiceTestSelectPageTest() {
        templateFile = NCatalogueTest::SpecOf(FolderOf(5) + "/QuickCheck.SVT");
        EXPECT_TRUE(WriteQuickCheck(catalogue, templateFile.GetPath()));
        FolderOf(CServiceTestWizard::kUserDiagFolderEntry);
    }
    void Open(std::unique_ptr<CServiceTestWizard> made) { EnterInFrame(std::move(made)); }
    CServiceTestSelectSamplesState* Choice() const {
        return dynamic_cast<CServiceTestSelectSamplesState*>(wizard->GetCurrentState());
    }
    // Null as soon as the wizard stands on another state, since the cast in Choice then fails. The
    // page is looked up anew at each call, so no pointer to a view is kept across a change of
    // state.
    CServiceTestSelectSamplesStateView* Page() const { return Choice() ? Choice()->GetView() : nullptr; }
    CStr TextOf(int id) const {
        CWnd* item = Page() ? Page()->GetDlgItem(id) : nullptr;
        // A missing page or control gives a text of its own, so that it cannot pass for a control
        // that is there but empty.
        return item ? CStr(item->GetWindowText().c_str()) : CStr(u"<none>");
    }
    void Picture(const char* name) {
        const std::string path = home.Path() + "/../" + name;
        // A failed ASSERT leaves only this helper; the test that called it is marked failed but
        // runs on.
        ASSERT_TRUE(frame->SaveImage(path));
    }

    CFileSpec templateFile;
};

TEST_F(ServiceTestSelectPageTest, TheUserDiagnosticsPageNamesTheNewTestAndTakesTheOperatorsText) {
    Open(std::make_unique<CUserDiagWizard>(unit, &lpChannel));
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->GetPageId(), CServiceTestSelectSamplesStateView::kUserDiagPage);
    // No template until the operator picks one, so no Next.
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    EXPECT_FALSE(Page()->GetDlgItem(CServiceTestSelectSamplesStateView::kNoteEdit)->IsWindowEnabled());
    EXPECT_FALSE(Page()->GetDlgItem(CServiceTestSelectSamplesStateView::kTestValueEdit)->IsWindowEnabled());

    ASSERT_NE(Page()->GetTemplateCombo(), nullptr);
    // What the combo's choice hands on.
    Page()->ShowTemplate(templateFile);
    Settle();
    const CFileSpec proposed = Choice()->GetNewTestFile();
    ASSERT_FALSE(proposed.IsNull());
    EXPECT_EQ(TextOf(CServiceTestSelectSamplesStateView::kNewNameStatic), proposed.GetFileName());
    EXPECT_EQ(TextOf(CServiceTestSelectSamplesStateView::kTestValueEdit), CStr(u"60"));
    // At this point the name is only a proposal; the file comes with Next.
    EXPECT_FALSE(proposed.FileExists());
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);

    // The report switch of the wizard's destination is the page's check box.
    auto* reportBox = Page()->GetDlgItem(CServiceTestSelectSamplesStateView::kDestButton);
    ASSERT_NE(reportBox, nullptr);
    EXPECT_EQ(reportBox->SendMessage(BM_GETCHECK, 0, 0), BST_CHECKED);
    // The box was checked, so one click clears it and the wizard's switch has to read 0.
    NPlatform::SimulateClick(reportBox);
    Settle();
    EXPECT_EQ(wizard->GetReportDest().GetReportSwitch(), 0);
    // The text has to be in the edit before Next, which writes it into the new test.
    Page()->GetDlgItem(CServiceTestSelectSamplesStateView::kOperatorEdit)->SetWindowText(u"Operator B");
    Settle();
    Picture("service-test-page-1221.png");
    wizard->OnButton(1);
    ASSERT_TRUE(proposed.FileExists());
    EXPECT_EQ(ReopenTest(proposed)->GetInfo()->GetIdentText(2), CStr(u"Operator B"));
    // The template is read again to show that the operator's text went into the new test alone.
    EXPECT_NE(ReopenTest(templateFile)->GetInfo()->GetIdentText(2), CStr(u"Operator B"));
}

TEST_F(ServiceTestSelectPageTest, TheServiceTestPageFollowsTheChosenTest) {
    const CFileSpec test = MakeTest("svc.SVT");
    Open(std::make_unique<CServiceTestWizard>(CServiceTestWizard::KIND_SERVICE, unit, &lpChannel));
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->GetPageId(), CServiceTestSelectSamplesStateView::kServicePage);
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    // The file goes straight into slot 0, past the page's controls, so the page is refreshed
    // before its text and the Next button are checked.
    ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, test));
    Page()->RefreshAll();
    Settle();
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
    EXPECT_EQ(TextOf(750), test.GetDisplayPath());
    Picture("service-test-page-1130.png");
}

} // namespace
