// The method wizard: pages turned by their own back and next buttons, finishing on the last page,
// the frame fitted to a page, and the choice of a new method file.
#include "FormTestSupport.h"
#include "support/FrameOverMainRig.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMButtonField.h"
#include "forms/wizard/MethodView.h"
#include "forms/wizard/MethodWizard.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/MdiFrameWnd.h"
#include "res/wizards.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using NPlatform::ProcessUiEvents;

// Given to the wizard at construction and expected back unchanged when it opens the chosen method
// file.
constexpr WORD kMethodFileType = 625;

// The first page has no back button; the others have one.
class CTestMethodWizard : public CMethodWizard {
public:
    // The close count lives in the fixture behind a pointer, because tests read it after the
    // wizard has closed.
    CTestMethodWizard(int pageCount, int* closes, IMethodFileServices* services = nullptr)
        : CMethodWizard(kMethodFileType, services), m_pageCount(pageCount), m_closes(closes) {}

    // Builds the pages in order and starts on the first. The page count must be from 1 to 8:
    // front() needs a page, and each page's edit field is bound to its own entry of m_texts.
    bool OnCreateChild() override {
        for (int i = 0; i < m_pageCount; ++i) {
            auto* page = new CMethodView(this, i == 0 ? IDD_TEST_METHOD_PAGE_NO_BACK : IDD_TEST_METHOD_PAGE);
            page->AddField(new CMMTextEditField(IDC_TEST_METHOD_TEXT, &m_texts[i]));
            page->AttachFields();
            // Only the first page starts visible; the paging tests check that turning swaps which
            // page shows.
            if (i > 0)
                page->ShowWindow(SW_HIDE);
            pages.push_back(page);
        }
        SetActiveView(pages.front());
        FitToPage(pages.front());
        return true;
    }
    // Counts every request and answers as the test has set, so a refusal can be told from never
    // having been asked.
    bool Finish() override {
        ++*finishes;
        return finishAnswer;
    }
    bool CanFinish() override { return canFinish; }
    void OnCloseHook() override { ++*m_closes; }

    std::vector<CMethodView*> pages;
    bool finishAnswer = false;
    bool canFinish = true;
    // Null until Open() points it at the fixture's counter; Finish() writes through it unchecked.
    int* finishes = nullptr;

private:
    int m_pageCount;
    int* m_closes;
    CStr m_texts[8];
};

// Answers the wizard's questions about method libraries from plain fields and records what it is
// asked to open. Both vectors grow together, so opened[i] goes with types[i].
class CFakeMethodFiles : public IMethodFileServices {
public:
    bool UsesShellLibraries() const override { return libraries; }
    std::vector<CStr> GetLibraryFolders(int descriptorId) const override {
        askedDescriptor = descriptorId;
        return folders;
    }
    void OpenDocumentFile(const CFileSpec& spec, WORD fileType) override {
        opened.push_back(spec);
        types.push_back(fileType);
    }

    bool libraries = true;
    std::vector<CStr> folders;
    // Mutable so that the const query can record its argument. It stays -1 as long as the library
    // folders are never asked for.
    mutable int askedDescriptor = -1;
    std::vector<CFileSpec> opened;
    std::vector<WORD> types;
};

class MethodWizardTest : public CFrameOverMainTest<testing::Test, CTestMethodWizard> {
protected:
    void SetUp() override { CreateMain(CRect(0, 0, 800, 600)); }
    // The counters are wired before Create(). The fixture's pointer is raw, so a test that lets
    // the wizard close must set it to null.
    void Open(int pages) {
        wizard = new CTestMethodWizard(pages, &closes, &files);
        wizard->finishes = &finishes;
        ASSERT_TRUE(wizard->Create());
        wizard->ActivateFrame();
        NPlatform::ActivateForTest(wizard);
    }
    // For clicks that leave the wizard open. Where the click closes it, tests fetch the control
    // themselves and clear the wizard pointer before clicking.
    void Press(int pageIndex, int controlId) {
        NPlatform::SimulateClick(wizard->pages[pageIndex]->GetDlgItem(controlId));
        ProcessUiEvents();
    }
    // Gives the index of the current page, or -1 when it is none of the wizard's pages.
    int CurrentPage() const {
        for (std::size_t i = 0; i < wizard->pages.size(); ++i) {
            if (wizard->GetCurrentPage() == wizard->pages[i])
                return static_cast<int>(i);
        }
        return -1;
    }

    CFakeMethodFiles files;
    int closes = 0;
    int finishes = 0;
};

TEST_F(MethodWizardTest, BackAndNextTurnThePages) {
    Open(3);
    EXPECT_EQ(CurrentPage(), 0);
    // Back on the first page does nothing.
    wizard->ShowPreviousPage();
    EXPECT_EQ(CurrentPage(), 0);

    Press(0, CMethodView::kNextButtonId);
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_FALSE(wizard->pages[0]->IsWindowVisible());
    EXPECT_TRUE(wizard->pages[1]->IsWindowVisible());

    Press(1, CMethodView::kBackButtonId);
    EXPECT_EQ(CurrentPage(), 0);
    EXPECT_TRUE(wizard->pages[0]->IsWindowVisible());
    EXPECT_FALSE(wizard->pages[1]->IsWindowVisible());
}

// Three presses on the last page: Finish() refuses (count 1, still open), CanFinish() refuses
// (count stays 1), then both agree (count 2, closed once).
TEST_F(MethodWizardTest, NextOnTheLastPageFinishesOnlyWhenFinishAgrees) {
    Open(2);
    Press(0, CMethodView::kNextButtonId);
    ASSERT_EQ(CurrentPage(), 1);

    Press(1, CMethodView::kNextButtonId);
    Settle();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(CurrentPage(), 1);

    // Finish() would now agree, so the unchanged count shows that CanFinish() is asked first and
    // blocks it.
    wizard->canFinish = false;
    wizard->finishAnswer = true;
    Press(1, CMethodView::kNextButtonId);
    Settle();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(closes, 0);

    wizard->canFinish = true;
    // Fetched while the wizard pointer is still set, since the next line clears it.
    CWnd* next = wizard->pages[1]->GetDlgItem(CMethodView::kNextButtonId);
    wizard = nullptr; // it closes on the loop's next turn
    NPlatform::SimulateClick(next);
    Settle();
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(closes, 1);
}

TEST_F(MethodWizardTest, CloseButtonClosesAtAnyPage) {
    Open(3);
    Press(0, CMethodView::kNextButtonId);
    CWnd* close = wizard->pages[1]->GetDlgItem(CMethodView::kCloseButtonId);
    wizard = nullptr;
    NPlatform::SimulateClick(close);
    Settle();
    EXPECT_EQ(closes, 1);
    // A second wizard on the same counter, closed from its first page this time, hence 2 below.
    Open(3);
    close = wizard->pages[0]->GetDlgItem(CMethodView::kCloseButtonId);
    wizard = nullptr;
    NPlatform::SimulateClick(close);
    Settle();
    EXPECT_EQ(closes, 2);
}

TEST_F(MethodWizardTest, PageWithoutBackControlGetsNoBackButton) {
    Open(2);
    EXPECT_EQ(wizard->pages[0]->GetBackButton(), nullptr);
    EXPECT_EQ(wizard->pages[0]->FindField(CMethodView::kBackButtonId), nullptr);
    ASSERT_NE(wizard->pages[1]->GetBackButton(), nullptr);
    EXPECT_NE(wizard->pages[1]->FindField(CMethodView::kCloseButtonId), nullptr);
    EXPECT_NE(wizard->pages[1]->FindField(CMethodView::kNextButtonId), nullptr);
}

TEST_F(MethodWizardTest, FittedFrameCanNeitherBeResizedNorMaximised) {
    Open(1);
    CRect page;
    wizard->pages[0]->GetWindowRect(&page);
    // The client area holds the whole page; the frame adds its caption and borders.
    CRect client;
    wizard->GetClientRect(&client);
    EXPECT_EQ(client.Width(), page.Width());
    EXPECT_EQ(client.Height(), page.Height());
    CRect frameRect;
    wizard->GetWindowRect(&frameRect);
    EXPECT_EQ(wizard->GetStyle() & WS_MAXIMIZEBOX, 0u);
    MINMAXINFO info{};
    wizard->GetMinMaxInfo(&info);
    // Equal minimum and maximum track sizes pin the frame to the size it was fitted to.
    EXPECT_EQ(info.ptMinTrackSize.x, frameRect.Width());
    EXPECT_EQ(info.ptMaxTrackSize.x, frameRect.Width());
    EXPECT_EQ(info.ptMinTrackSize.y, frameRect.Height());
    EXPECT_EQ(info.ptMaxTrackSize.y, frameRect.Height());
}

TEST_F(MethodWizardTest, MethodFileGoesIntoTheFirstLibraryFolder) {
    Open(1);
    // Two folders, so that taking the first is a real choice.
    files.folders = {CStr(u"/methods/one"), CStr(u"/methods/two")};
    CFileSpec spec;
    ASSERT_TRUE(wizard->ChooseMethodFile(spec));
    EXPECT_EQ(files.askedDescriptor, CMethodWizard::kMethodLibraryDescriptor);
    CFileSpec folder;
    folder.SetFolder(CStr(u"/methods/one"));
    EXPECT_EQ(spec.GetFolder(), folder.GetFolder());
    EXPECT_TRUE(spec.HasExtensionOf(CStr(u"*.MTH")));
    ASSERT_EQ(files.opened.size(), 1u);
    EXPECT_EQ(files.opened[0], spec);
    EXPECT_EQ(files.types, std::vector<WORD>{kMethodFileType});
}

// The fake offers libraries but its folder list stays empty: one message, a null spec and nothing
// opened.
TEST_F(MethodWizardTest, EmptyLibraryIsReportedAndProducesNoFile) {
    CRecordingMessages messages;
    Open(1);
    CFileSpec spec;
    EXPECT_FALSE(wizard->ChooseMethodFile(spec));
    EXPECT_TRUE(spec.IsNull());
    EXPECT_TRUE(files.opened.empty());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], CStr(IDS_NO_METHOD_LIBRARY_FOLDER));
}

TEST_F(MethodWizardTest, WithoutLibrariesTheSelectorGroupsFolderIsTaken) {
    CTempHome home;
    CFileSubsystem subsystem(CStr(u"T410"),
                             CFileSpec(CStr(NPlatform::Utf8ToUtf16(home.Path() + "/hgporo.INI"))));
    files.libraries = false;
    Open(1);
    CFileSpec spec;
    ASSERT_TRUE(wizard->ChooseMethodFile(spec));
    // Still the initial value, so the library folders were not consulted.
    EXPECT_EQ(files.askedDescriptor, -1);
    EXPECT_FALSE(spec.GetFolder().IsEmpty());
    EXPECT_EQ(spec.GetFolder(), subsystem.FindSelectorInfo(CMethodWizard::kMethodSelectorGroup).GetFolder());
    EXPECT_EQ(spec.GetExtensionNoDot(), CStr(u"MTH"));
    EXPECT_EQ(files.opened.size(), 1u);
    // Destroyed here because the subsystem and the temporary home are locals that go at the end of
    // this body, before the fixture's teardown.
    wizard->DestroyWindow();
    wizard = nullptr;
    Settle();
}

} // namespace
