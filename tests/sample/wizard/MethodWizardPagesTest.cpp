// The method wizard's pages offscreen: walked with their own Next and Back buttons, the summary
// check showing its explanation, the penetrometer combo, and what a missing page or target does.
#include "sample/wizard/HgPoroMethodWizard.h"
#include "support/FrameOverMainRig.h"

#include "core/storage/SubsetOptions.h"
#include "forms/fields/MMCheckField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/wizard/MethodView.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/wizard/FolderLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using NPlatform::ProcessUiEvents;

// A wizard whose page templates can be made to be missing.
class CTestWizard : public CHgPoroMethodWizard {
public:
    // The list of asked templates is not owned here; it must stay alive while pages are being
    // created. Open passes the fixture's own vector.
    CTestWizard(IMethodFileServices* services, UINT missing, std::vector<UINT>* asked)
        : CHgPoroMethodWizard(services), m_missing(missing), m_asked(asked) {}

protected:
    // Notes the id before answering, so a template reported as missing is in the list too. Other
    // ids still need the real wizard's agreement.
    bool HasPageTemplate(UINT templateId) const override {
        m_asked->push_back(templateId);
        return templateId != m_missing && CHgPoroMethodWizard::HasPageTemplate(templateId);
    }

private:
    UINT m_missing;
    std::vector<UINT>* m_asked;
};

class MethodWizardPagesTest : public CFrameOverMainTest<NCatalogueTest::CCatalogueTest, CTestWizard> {
protected:
    // The options in force are saved before the registration runs, so the destructor can bring
    // them back.
    MethodWizardPagesTest()
        : m_context(GetCurrentSubsetOptions()), library(NCatalogueTest::SpecOf(Folder()).GetPath()) {
        RegisterSampleDocuments();
    }
    // The start-up registration also installs the blank opener, which the other tests of this
    // program do not expect.
    ~MethodWizardPagesTest() override {
        RestoreCurrentSubsetOptions(m_context);
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    void SetUp() override { CreateMain(CRect(0, 0, 900, 700)); }
    // Clears the list first, since one test opens several wizards and compares the ids of each
    // alone. The default of 0 hides no page, as the wizard asks for 19103 to 19105. On failure the
    // wizard pointer is null and must not be used.
    bool Open(IMethodFileServices* services, UINT missing = 0) {
        asked.clear();
        wizard = new CTestWizard(services, missing, &asked);
        if (!wizard->Create()) {
            wizard = nullptr; // a frame that fails destroys itself
            return false;
        }
        wizard->ActivateFrame();
        NPlatform::ActivateForTest(wizard);
        Settle();
        return true;
    }
    std::vector<CMethodView*> Pages() const {
        std::vector<CMethodView*> pages;
        for (CMMFrameInterface* view : wizard->GetViews()) {
            if (auto* page = dynamic_cast<CMethodView*>(view))
                pages.push_back(page);
        }
        return pages;
    }
    // Gives the index of the page in front, or -1 if the current page is not one of the wizard's.
    int CurrentPage() const {
        const std::vector<CMethodView*> pages = Pages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (wizard->GetCurrentPage() == pages[i])
                return static_cast<int>(i);
        }
        return -1;
    }
    // Clicks a button on the current page. With no current page, -1 becomes a huge index and at()
    // throws instead of reading outside the vector.
    void Press(int controlId) {
        CMethodView* page = Pages().at(static_cast<std::size_t>(CurrentPage()));
        NPlatform::SimulateClick(page->GetDlgItem(controlId));
        Settle();
    }
    // Reads the control's own style bit rather than IsWindowVisible, which would also depend on
    // its parent windows being shown. A control that does not exist counts as hidden.
    bool Visible(CMethodView* page, int controlId) const {
        CWnd* control = page->GetDlgItem(controlId);
        return control && (control->GetStyle() & WS_VISIBLE) != 0;
    }
    // Images go to the folder named by the environment variable, or to the test's own home folder
    // when it is not set.
    void Screenshot(const std::string& name) {
        const char* folder = std::getenv("HGPORO_SCREENSHOTS");
        const std::string path = (folder ? std::string(folder) : home.Path()) + "/" + name;
        EXPECT_TRUE(wizard->SaveImage(path));
    }

    std::shared_ptr<CSubsetOptions> m_context;
    CFolderLibrary library;
    // The page templates the wizard looked for, in order.
    std::vector<UINT> asked;
};

TEST_F(MethodWizardPagesTest, NextAndBackWalkTheThreePages) {
    ASSERT_TRUE(Open(&library));
    ASSERT_EQ(Pages().size(), 3u);
    EXPECT_EQ(CurrentPage(), 0);
    // The first page has nothing before it, so it has no Back button at all.
    EXPECT_EQ(Pages()[0]->GetBackButton(), nullptr);
    EXPECT_TRUE(Pages()[0]->IsWindowVisible());
    EXPECT_FALSE(Pages()[1]->IsWindowVisible());
    EXPECT_FALSE(Pages()[2]->IsWindowVisible());
    Screenshot("method-wizard-1.png");
    // The whole page fits the frame: the navigation buttons can be reached.
    CRect client;
    wizard->GetClientRect(&client);
    CRect page;
    Pages()[0]->GetWindowRect(&page);
    // Only widths and heights are compared, because the two rectangles use different origins: one
    // is relative to the client area, the other to the screen.
    EXPECT_GE(client.Width(), page.Width());
    EXPECT_GE(client.Height(), page.Height());

    Press(CMethodView::kNextButtonId);
    EXPECT_EQ(CurrentPage(), 1);
    Screenshot("method-wizard-2.png");
    Press(CMethodView::kNextButtonId);
    EXPECT_EQ(CurrentPage(), 2);
    Screenshot("method-wizard-3.png");
    Press(CMethodView::kBackButtonId);
    EXPECT_EQ(CurrentPage(), 1);
    Press(CMethodView::kBackButtonId);
    EXPECT_EQ(CurrentPage(), 0);
}

// Walks to each page before clicking its controls, then reads the answers once events have
// settled. The graphs and summaryPreset answers both start out true; the summary check is left
// alone here, so it must still be true.
TEST_F(MethodWizardPagesTest, ControlsCarryTheAnswers) {
    ASSERT_TRUE(Open(&library));
    const std::vector<CMethodView*> pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    NPlatform::SimulateClick(pages[0]->GetDlgItem(3125));
    Press(CMethodView::kNextButtonId);
    NPlatform::SimulateClick(pages[1]->GetDlgItem(3128));
    NPlatform::SimulateClick(pages[1]->GetDlgItem(3130));
    NPlatform::SimulateClick(pages[1]->GetDlgItem(3131));
    NPlatform::SimulateClick(pages[1]->GetDlgItem(3132));
    Press(CMethodView::kNextButtonId);
    NPlatform::SimulateClick(pages[2]->GetDlgItem(3134));
    Settle();
    const SMethodWizardAnswers& answers = wizard->Answers();
    EXPECT_EQ(answers.morphology, 5);
    EXPECT_EQ(answers.macroporeType, 1);
    EXPECT_EQ(answers.mesoporeType, 1);
    EXPECT_TRUE(answers.extrusionRow);
    EXPECT_TRUE(answers.reverberiReport);
    EXPECT_FALSE(answers.graphs);
    EXPECT_TRUE(answers.summaryPreset);
}

TEST_F(MethodWizardPagesTest, SummaryCheckShowsAndHidesItsExplanation) {
    ASSERT_TRUE(Open(&library));
    CMethodView* page = wizard->GetReportPage();
    ASSERT_NE(page, nullptr);
    Press(CMethodView::kNextButtonId);
    Press(CMethodView::kNextButtonId);
    // These three controls make up the explanation. They must be visible before the first click,
    // or finding them hidden afterwards would prove nothing.
    for (const int id : {3135, 3136, 3139})
        EXPECT_TRUE(Visible(page, id)) << id;
    NPlatform::SimulateClick(page->GetDlgItem(CHgPoroMethodWizard::kSummaryCheck));
    Settle();
    EXPECT_FALSE(wizard->Answers().summaryPreset);
    for (const int id : {3135, 3136, 3139})
        EXPECT_FALSE(Visible(page, id)) << id;
    Screenshot("method-wizard-3-no-summary.png");
    // The second click shows that the change works both ways and that the controls were hidden,
    // not removed.
    NPlatform::SimulateClick(page->GetDlgItem(CHgPoroMethodWizard::kSummaryCheck));
    Settle();
    for (const int id : {3135, 3136, 3139})
        EXPECT_TRUE(Visible(page, id)) << id;
}

TEST_F(MethodWizardPagesTest, PenetrometerComboStartsWithNoFile) {
    ASSERT_TRUE(Open(&library));
    ASSERT_NE(wizard->GetPenetrometerCombo(), nullptr);
    const CStr none(CHgPoroMethodWizard::kNoPenetrometerString);
    EXPECT_EQ(wizard->Answers().penetrometerPath, none);
    // Calls the change handler with nothing chosen: the answer must keep the text that stands for
    // no file rather than become an empty or made-up path.
    wizard->OnPenetrometerFileChanged();
    EXPECT_EQ(wizard->Answers().penetrometerPath, none);
}

struct SMissingCase {
    UINT missing;
    std::vector<UINT> asked;
};

// The wizard asks for templates in order and stops at the first one missing. Without 19104 it asks
// for 19103 and 19104 but never 19105. Even when just the last is missing, creation as a whole
// fails.
TEST_F(MethodWizardPagesTest, MissingTemplateLeavesOutItsPageAndEveryLaterOne) {
    for (const SMissingCase& c : {SMissingCase{19103, {19103}}, SMissingCase{19104, {19103, 19104}},
                                  SMissingCase{19105, {19103, 19104, 19105}}}) {
        // Page creation then reports false, and the frame goes.
        EXPECT_FALSE(Open(&library, c.missing)) << c.missing;
        // Lets pending events from the failed frame run before the next wizard is opened.
        Settle();
        EXPECT_EQ(asked, c.asked) << c.missing;
    }
}

// Having no method folder differs from a missing template: the frame is still created, but it
// holds no pages and no template is asked for. Press cannot be used on such a wizard.
TEST_F(MethodWizardPagesTest, NoTargetFileBuildsNoPages) {
    CFolderLibrary empty{CStr()};
    ASSERT_TRUE(Open(&empty));
    EXPECT_TRUE(Pages().empty());
    EXPECT_TRUE(asked.empty());
}

} // namespace
