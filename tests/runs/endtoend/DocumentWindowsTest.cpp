// A sample's windows in the running program, beside the unit's own windows: a new sample left
// untouched is no changed document, the windows its buttons open over it are titled by what they
// edit, and whatever opened over it (those windows, the Units dialog) gives the front back to it
// when it goes, not to the unit's window made first.
#include "RunningProgram.h"

#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMCheckListBoxField.h"
#include "platform/window/MdiFrameWnd.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include <string>
#include <vector>

namespace NEndToEnd {
namespace {

constexpr UINT kNewSampleCommand = 1293;
constexpr UINT kUnitsCommand = 1100;
constexpr int kConditionsPage = 19010;

class DocumentWindowsTest : public CRunningProgram {
protected:
    CMDIFrameWnd& Main() const { return dynamic_cast<CMDIFrameWnd&>(*frame); }
    CWnd* Front() const { return Main().MDIGetActive(); }
    void MenuCommand(UINT id) {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, id);
        Settle();
    }
    // File > New Sample: the new sample's window, in front.
    CContainer* NewSample() {
        MenuCommand(kNewSampleCommand);
        return dynamic_cast<CContainer*>(Front());
    }
    static void ShowPage(CContainer& sample, Editor* page) {
        ASSERT_NE(page, nullptr);
        sample.SelectPage(sample.GetPageIndex(page), true);
        Settle();
    }
};

TEST_F(DocumentWindowsTest, ANewSampleLeftUntouchedClosesWithoutAQuestion) {
    ASSERT_TRUE(Start("T430"));
    CContainer* sample = NewSample();
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->IsUntitled());
    EXPECT_FALSE(sample->IsModified());
    ASSERT_NE(sample->GetSaveButton(), nullptr);
    EXPECT_TRUE(sample->GetSaveButton()->IsWindowEnabled()) << "its Save As is on offer";
    const HWND handle = sample->GetSafeHwnd();
    const std::size_t shownBefore = messages->shown.size();
    sample->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    Settle();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(messages->shown.size(), shownBefore) << "no question about saving";
}

// Each button that opens an editor of its own over the sample: the page it is on (0 the basic
// view), the button, and the title the new window shows.
struct SOpener {
    int page;
    int button;
    const char16_t* title;
};

TEST_F(DocumentWindowsTest, EditorsOpenedOverASampleAreTitledAndGiveTheFrontBackWhenTheyClose) {
    ASSERT_TRUE(Start("T430"));
    CContainer* sample = NewSample();
    ASSERT_NE(sample, nullptr);
    const std::vector<SOpener> openers{
        {0, 1108, u"Penetrometer"},
        {0, 1106, u"Material"},
        {kConditionsPage, 1274, u"Mercury"},
        {kConditionsPage, 103, u"Evacuation"},
        {static_cast<int>(CReportOptsEditor::kTemplate), 538, u"Report header"},
        {static_cast<int>(CReportOptsEditor::kTemplate), 539, u"Intrusion report"},
        {static_cast<int>(CReportOptsEditor::kTemplate), 101, u"Reference file"},
        {static_cast<int>(CReportOptsEditor::kTemplate), 102, u"Spec limit files"},
    };
    for (const SOpener& opener : openers) {
        SCOPED_TRACE("button " + std::to_string(opener.button));
        if (opener.page != 0 && !sample->FindPageByTemplate(opener.page)) {
            sample->SelectSubPage(1);
            Settle();
        }
        if (opener.page != 0)
            ASSERT_NO_FATAL_FAILURE(ShowPage(*sample, sample->FindPageByTemplate(opener.page)));
        CWnd* button = Shown(*sample, opener.button);
        ASSERT_NE(button, nullptr);
        NPlatform::SimulateClick(button);
        Settle();
        CWnd* opened = Front();
        ASSERT_NE(opened, sample) << "a window of its own";
        EXPECT_EQ(opened->GetWindowText(), opener.title);
        opened->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        Settle();
        EXPECT_EQ(Front(), sample) << "the sample is in front again";
    }

    // The report options' Edit Item on the tabular report.
    auto* options =
        dynamic_cast<CReportOptsEditor*>(sample->FindPageByTemplate(CReportOptsEditor::kTemplate));
    ASSERT_NE(options, nullptr);
    CMMCheckListBoxField& list = *options->GetReportListField();
    for (int entry = 0; entry < list.GetCount(); ++entry) {
        if (list.GetItemText(entry) == CStr(u"Tabular report"))
            list.SelectIndex(entry, true);
    }
    Settle();
    CWnd* editItem = Shown(*sample, 2234);
    ASSERT_NE(editItem, nullptr);
    ASSERT_TRUE(editItem->IsWindowEnabled()) << "the tabular report is highlighted";
    NPlatform::SimulateClick(editItem);
    Settle();
    ASSERT_NE(Front(), sample);
    EXPECT_EQ(Front()->GetWindowText(), u"Tabular report");
    Front()->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    Settle();
    EXPECT_EQ(Front(), sample);
}

TEST_F(DocumentWindowsTest, TheUnitsDialogGivesTheFrontAndTheFocusBackToTheWindowItWasOpenedFrom) {
    ASSERT_TRUE(Start("T430"));
    CContainer* sample = NewSample();
    ASSERT_NE(sample, nullptr);
    CWnd* focused = CWnd::GetFocus();
    ASSERT_NE(focused, nullptr);
    ASSERT_TRUE(sample->IsChild(focused)) << "the focus is in the sample's window";

    MenuCommand(kUnitsCommand);
    CWnd* units = CWnd::GetActiveWindow();
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->GetWindowText(), u"Units");
    const HWND handle = units->GetSafeHwnd();
    NPlatform::SimulateKey(VK_ESCAPE);
    Settle();
    EXPECT_FALSE(IsWindow(handle)) << "Escape closed it";
    EXPECT_EQ(CWnd::GetActiveWindow(), frame);
    EXPECT_EQ(Front(), sample);
    EXPECT_EQ(CWnd::GetFocus(), focused);
}

} // namespace
} // namespace NEndToEnd
