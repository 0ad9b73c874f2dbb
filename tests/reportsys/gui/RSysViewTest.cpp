#include "reportsys/gui/RSysView.h"
#include "platform/runtime/Profile.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportModel.h"
#include "tests/reportsys/FrameStandIn.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

class RSysViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.model = &model;
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 610, 510), nullptr, 0));
    }

    // Kept apart from SetUp so that a test can first fill the model or write the settings file.
    void Create() {
        view = std::make_unique<CRSysView>(frame);
        ASSERT_TRUE(view->Create(CRect(0, 0, 600, 500), &top, 1));
    }

    // Adds a type with one picture and marks it as shown in the frame. It makes no tab; the test
    // must still call SelectTab or RebuildTabs.
    CReportTypeData* AddType(const char16_t* name) {
        CReportTypeData* type = model.AddReportType(CStr(name));
        auto* image = new CReportImageData;
        image->SetName(CStr(u"Picture"));
        image->SetRect(CRect(75, 10, 300, 200), false);
        type->InsertItem(image, CStr(u"Picture"), true);
        frame.shown.insert(type);
        return type;
    }

    // Members are destroyed in reverse order: the view goes first, while its parent window, the
    // frame and the model it works on still exist. Keep the view last.
    CReportHome home;
    CReportModel model;
    CFrameStandIn frame;
    CWnd top;
    std::unique_ptr<CRSysView> view;
};

TEST_F(RSysViewTest, WithoutTheFileTheUpperPaneTakesAFifth) {
    Create();
    CRSysSplitterWnd* splitter = view->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    CRect client;
    splitter->GetClientRect(&client);
    EXPECT_DOUBLE_EQ(splitter->GetFraction(), 0.2);
    // The 5 is taken off the height before the fraction is applied, and the result is cut to a
    // whole number. A client height of 402 gives 397 * 0.2 = 79.4, so 79, the same as the integer
    // division 397 / 5 below.
    EXPECT_EQ(splitter->SplitY(), static_cast<int>((client.Height() - 5) * 0.2));
    CRect upper;
    splitter->GetUpperPane()->GetClientRect(&upper);
    EXPECT_EQ(upper.Height(), (client.Height() - 5) / 5);
}

TEST_F(RSysViewTest, DraggingPastTheEdgesStoresOneAndZero) {
    Create();
    CRSysSplitterWnd* splitter = view->GetSplitter();
    const std::string ini = home.Path() + "/rptsys.ini";
    struct SCase {
        int to;
        const char16_t* stored;
    };
    for (const SCase& c : {SCase{5000, u"1.0000"}, SCase{-5000, u"0.0000"}}) {
        // Read anew in each round, because the drag of the round before has moved the bar.
        const int split = splitter->SplitY();
        splitter->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, static_cast<WORD>(split + 2)));
        // The position travels in 16 bits of the message parameter: -5000 goes in as 60536 and is
        // -5000 again when read as a signed short. Without a signed reading it would count as far
        // below the window and store 1.0000.
        splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, static_cast<WORD>(static_cast<short>(c.to))));
        std::u16string text;
        NPlatform::GetPrivateProfileString(u"Settings", u"SplitLoc", u"", text, 65, ini);
        EXPECT_EQ(text, c.stored);
    }
    // A press away from the bar starts no drag.
    splitter->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 200));
    // The last drag left the bar at the top, so a press at 200 misses it and the fraction must
    // stay 0.
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 300));
    EXPECT_DOUBLE_EQ(splitter->GetFraction(), 0.0);
}

TEST_F(RSysViewTest, StoredFractionsOutsideTheRangeGiveSanePanes) {
    struct SCase {
        const char16_t* stored;
        double fraction;
    };
    // Numbers out of range are brought to the nearest end, 5 to 1.0 and -3 to 0.0. A stored nan
    // gives the default 0.2, but text that is no number gives 0.0, not the default.
    for (const SCase& c : {SCase{u"5", 1.0}, SCase{u"-3", 0.0}, SCase{u"nan", 0.2}, SCase{u"0.35", 0.35},
                           SCase{u"junk", 0.0}}) {
        ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"Settings", u"SplitLoc", c.stored,
                                                         home.Path() + "/rptsys.ini"));
        EXPECT_DOUBLE_EQ(CRSysSplitterWnd::ReadFraction(), c.fraction);
    }
    // The view starts from the last value stored, junk, and so with a fraction of 0.
    Create();
    CRect lower;
    view->GetSplitter()->GetLowerPane()->GetWindowRect(&lower);
    EXPECT_GE(lower.Height(), 0);
}

TEST_F(RSysViewTest, TheOnlyReportTypeGivesOneTabAndRemovingAllBringsBackTheEmptyTab) {
    Create();
    EXPECT_EQ(view->GetTabCtrl().GetItemCount(), 1);
    EXPECT_EQ(view->GetTabCtrl().GetItemText(0), CStr(static_cast<UINT>(3074)).c_str());
    EXPECT_FALSE(view->ShowsReportTypes());
    CReportTypeData* only = AddType(u"Summary");
    // Selecting a type that has no tab yet adds one, and it takes the place of the empty tab, so
    // the count stays at 1.
    view->SelectTab(only);
    EXPECT_EQ(view->GetTabCtrl().GetItemCount(), 1);
    EXPECT_EQ(view->GetTabCtrl().GetItemText(0), u"Summary");
    EXPECT_TRUE(view->IsShownInPanes(only));
    EXPECT_EQ(view->AddReportTypeTab(only), 0) << "its tab is there already";
    // The type leaves the model first, then the view is told of the tab change and rebuilt. The
    // calls after the removal pass null or nothing, not the removed type.
    frame.RemoveReportType(only);
    view->OnTabChanged();
    view->RebuildTabs(nullptr);
    view->ShowEmpty();
    EXPECT_EQ(view->GetTabCtrl().GetItemCount(), 1);
    EXPECT_EQ(view->GetTabCtrl().GetItemText(0), CStr(static_cast<UINT>(3074)).c_str());
}

TEST_F(RSysViewTest, TabsFollowTheModelOrderAndSelectionShowsPanes) {
    CReportTypeData* first = AddType(u"First");
    CReportTypeData* second = AddType(u"Second");
    CReportTypeData* third = AddType(u"Third");
    Create();
    view->RebuildTabs(first);
    ASSERT_EQ(view->GetTabCtrl().GetItemCount(), 3);
    EXPECT_EQ(view->GetTabCtrl().GetItemText(1), u"Second");
    EXPECT_TRUE(view->IsShownInPanes(first));
    view->SelectTab(third);
    EXPECT_TRUE(view->IsShownInPanes(third));
    // One item view, for the single picture that AddType puts into each type.
    EXPECT_EQ(view->GetSplitter()->GetLowerPane()->GetItemViews().size(), 1u);
    // Hides the type without removing it from the model: its tab goes, leaving 2, while
    // GetReportTypes still gives all 3.
    frame.shown.erase(second);
    view->RebuildTabs(first);
    EXPECT_EQ(view->GetTabCtrl().GetItemCount(), 2);
    std::list<CReportTypeData*> all;
    view->GetReportTypes(all);
    EXPECT_EQ(all.size(), 3u);
}

TEST_F(RSysViewTest, AReportTypeNotInTheModelIsIgnored) {
    AddType(u"Mine");
    Create();
    CReportTypeData stranger(CStr(u"Stranger"));
    // The result is 0 here as well as for a type that already has its tab, so 0 alone does not
    // tell the two cases apart.
    EXPECT_EQ(view->AddReportTypeTab(&stranger), 0);
    view->SelectTab(&stranger);
    view->ShowPanes(&stranger);
    // A rebuild for an unknown type does nothing at all: Mine is in the model and marked as shown,
    // yet the empty tab stays.
    view->RebuildTabs(&stranger);
    EXPECT_FALSE(view->ShowsReportTypes());
    EXPECT_EQ(view->GetTabCtrl().GetItemCount(), 1);
    EXPECT_FALSE(view->IsShownInPanes(&stranger));
    EXPECT_FALSE(view->IsShown(&stranger));
    EXPECT_FALSE(view->IsShown(nullptr));
}

} // namespace

#include "platform/controls/ListConst.h"
#include "platform/controls/ListCtrl.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "reportsys/gui/TBRptSel.h"

namespace {

TEST_F(RSysViewTest, ReportListShowsDeletesAndHides) {
    CReportTypeData* first = AddType(u"First");
    CReportTypeData* second = AddType(u"Second");
    Create();
    CTBRptSel bar(frame, view.get());
    ASSERT_TRUE(bar.Create(&top));
    CListCtrl* list = bar.List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 0), u"Second");
    NPlatform::CScriptedDialogRunner runner;
    // From here on the confirmation dialogs go to the runner, which records their ids and gives
    // the answers set below.
    NPlatform::CScopedDialogRunner scoped(runner);

    // Delete with nothing selected asks nothing.
    NPlatform::ActivateForTest(&top);
    list->SetFocus();
    NPlatform::SimulateKey(VK_DELETE);
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_EQ(model.GetReportTypes().size(), 2u);

    // Row 1 is the second type, as the list follows the model's order. The selection lasts through
    // Show, Hide and the cancelled delete, so it is set only once.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // AddType marked both types as shown; clearing the set lets the check below see that Show puts
    // the type back.
    frame.shown.clear();
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(CTBRptSel::kShow, BN_CLICKED),
                    reinterpret_cast<LPARAM>(bar.GetDlgItem(CTBRptSel::kShow)));
    EXPECT_TRUE(frame.IsShown(second));
    EXPECT_TRUE(view->IsShownInPanes(second));
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(CTBRptSel::kHide, BN_CLICKED),
                    reinterpret_cast<LPARAM>(bar.GetDlgItem(CTBRptSel::kHide)));
    EXPECT_FALSE(frame.IsShown(second));

    // Cancel keeps the report type; OK deletes it.
    runner.AnswerDialog(IDCANCEL);
    list->SetFocus();
    NPlatform::SimulateKey(VK_DELETE);
    EXPECT_EQ(model.GetReportTypes().size(), 2u);
    runner.AnswerDialog(IDOK);
    NPlatform::SimulateKey(VK_DELETE);
    // Two entries, one for Cancel and one for OK; the key press with nothing selected added none.
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CTBRptSel::kConfirmTemplate, CTBRptSel::kConfirmTemplate}));
    ASSERT_EQ(model.GetReportTypes().size(), 1u);
    EXPECT_EQ(model.GetReportTypes().front().get(), first);
    EXPECT_EQ(list->GetItemCount(), 1);
    // The bar's window is closed while the view, the frame and the parent window are all still
    // there.
    bar.DestroyWindow();
}

} // namespace
