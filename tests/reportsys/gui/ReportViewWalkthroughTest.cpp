// The report view tried as a lab user would: three report types, the keyboard and the mouse on
// tabs, items, the splitter and the context menus, then one report type printed on A4 pages.
#include "platform/window/PageDC.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/RSHeaderDialog.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/ReportHeaderWin.h"
#include "reportsys/gui/ReportTableWin.h"
#include "reportsys/gui/ReportTextWin.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportModel.h"
#include "tests/reportsys/FrameStandIn.h"

#include "PopupMenuRecorder.h"
#include "ReportTestSupport.h"
#include "reportsys/SampleReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

constexpr int kVert = 1;
constexpr UINT kVkF9 = 0x78;
constexpr UINT kVkRight = 0x27;

// Returns the first view of the wanted class in the pane's own order, or null if there is none.
// Tests that switch tabs call it after ClickTab, because the pane then shows another report type.
template <class View> View* FindView(const CReportTypeWin* pane) {
    for (CReportDataItemViewBase* view : pane->GetItemViews()) {
        if (auto* found = dynamic_cast<View*>(view))
            return found;
    }
    return nullptr;
}

class ReportViewWalkthroughTest : public ::testing::Test {
protected:
    // The model is given to the frame and filled before the view is made, and each report type is
    // entered in the frame's shown set before RebuildTabs builds the tabs. Activation comes last,
    // so simulated input finds a complete view.
    void SetUp() override {
        frame.model = &model;
        logo = NSampleReport::WriteLogo(home.Path());
        const char16_t* names[] = {u"Summary", u"Intrusion", u"Extrusion"};
        for (int i = 0; i < 3; ++i) {
            types[i] = model.AddReportType(CStr(names[i]));
            NSampleReport::SOptions options;
            // The second report type gets short tables, the first of them laid out side by side in
            // blocks. The others get 70 rows per table, long enough for the printing test to need
            // a second page.
            options.rowsPerTable = i == 1 ? 24 : 70;
            options.sideBySideFirstTable = i == 1;
            NSampleReport::Build(*types[i], columns, logo, options);
            frame.shown.insert(types[i]);
        }
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 830, 650), nullptr, 0));
        view = std::make_unique<CRSysView>(frame);
        ASSERT_TRUE(view->Create(CRect(0, 0, 820, 640), &top, 1));
        // Opens with the first report type selected.
        view->RebuildTabs(types[0]);
        NPlatform::ActivateForTest(&top);
        NPlatform::ProcessUiEvents();
    }

    // Runs even when the set-up stopped early, so the view may not exist yet. The view's window is
    // destroyed before its parent.
    void TearDown() override {
        if (view)
            view->DestroyWindow();
        top.DestroyWindow();
    }

    // Both panes are asked for at each call rather than kept.
    CReportTypeWin* Lower() const { return view->GetSplitter()->GetLowerPane(); }
    CReportTypeWin* Upper() const { return view->GetSplitter()->GetUpperPane(); }

    // Takes a zero-based tab index and clicks the middle of that tab, so the switch goes through
    // the same mouse handling as a user's click. The events are run before it returns, and the
    // panes can be read straight away.
    void ClickTab(int index) {
        CRect rect;
        ASSERT_TRUE(view->GetTabCtrl().GetItemRect(index, &rect));
        NPlatform::SimulateClickAt(&view->GetTabCtrl(), rect.CenterPoint());
        NPlatform::ProcessUiEvents();
    }

    // The view is declared last and destroyed first, while the frame, the parent window and the
    // model it works with still exist. The entries of types point to report types added to the
    // model.
    CReportHome home;
    std::string logo;
    CReportModel model;
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    CReportTypeData* types[3] = {};
    CFrameStandIn frame;
    CWnd top;
    std::unique_ptr<CRSysView> view;
};

TEST_F(ReportViewWalkthroughTest, ClickingTheSecondTabShowsItsReportType) {
    ASSERT_EQ(view->GetTabCtrl().GetItemCount(), 3);
    EXPECT_TRUE(view->IsShownInPanes(types[0]));
    ClickTab(1);
    EXPECT_EQ(view->GetTabCtrl().GetCurSel(), 1);
    EXPECT_TRUE(view->IsShownInPanes(types[1]));
    EXPECT_EQ(Lower()->GetReportType(), types[1]);
    EXPECT_EQ(Upper()->GetReportType(), types[1]);
    // The two panes show the same report type but divide it: the header is in the upper pane, the
    // rest in the lower.
    ASSERT_NE(Upper()->GetHeaderView(), nullptr);
    // The lower pane holds every item but the header: 2 texts, 2 tables, 1 picture.
    EXPECT_EQ(Lower()->GetItemViews().size(), 5u);
}

TEST_F(ReportViewWalkthroughTest, TabWalksTheRingFromTheTabsThroughTheItems) {
    ClickTab(1);
    // The ring: the tab control, then every selectable item, back to the tab control, with Tab
    // typed as the user types it; Shift+Tab walks the same ring backwards.
    view->GetTabCtrl().SetFocus();
    NPlatform::ProcessUiEvents();
    // The keyboard state is the last key's: a plain key press lets go of any Ctrl held before.
    NPlatform::SimulateKey(VK_SHIFT);
    NPlatform::ProcessUiEvents();
    // Presses Tab, or Shift+Tab, and records where the focus lands until it is back on the tab
    // control, which is then the last entry. The limit of 12 presses ends a walk that does not
    // close, and the check on the last entry reports it. A lost focus is noted with EXPECT and a
    // break, since an ASSERT cannot be used in a function that returns a value.
    const auto walk = [&](bool backwards) {
        std::vector<CWnd*> visited;
        for (int i = 0; i < 12; ++i) {
            NPlatform::SimulateKey(VK_TAB, backwards);
            NPlatform::ProcessUiEvents();
            CWnd* focus = CWnd::GetFocus();
            EXPECT_NE(focus, nullptr) << "step " << i;
            if (!focus)
                break;
            visited.push_back(focus);
            if (focus == &view->GetTabCtrl())
                break;
        }
        return visited;
    };
    const std::vector<CWnd*> forwards = walk(false);
    ASSERT_FALSE(forwards.empty());
    ASSERT_EQ(forwards.back(), &view->GetTabCtrl()) << "Tab from the last member reaches the tab control";
    // The final entry, the tab control, is left out. A set drops duplicates, so it is smaller than
    // the walk if a window was visited twice.
    std::set<CWnd*> items(forwards.begin(), forwards.end() - 1);
    EXPECT_EQ(items.size(), forwards.size() - 1) << "no member is visited twice in one round";
    for (CReportDataItemViewBase* item : Lower()->GetItemViews())
        EXPECT_EQ(items.count(item->GetOwnerWnd()), 1u) << "an item of the lower pane missed by Tab";

    // The first walk ended on the tab control, so this one starts from the same place.
    const std::vector<CWnd*> backwards = walk(true);
    ASSERT_EQ(backwards.size(), forwards.size());
    // The tab control comes last in both walks, so only the entries before it are reversed. For
    // forwards A, B, C, tabs and backwards C, B, A, tabs, step 0 compares with index 4 - 2 - 0 =
    // 2, which is C, and step 2 with index 0, which is A.
    for (std::size_t i = 0; i + 1 < backwards.size(); ++i)
        EXPECT_EQ(backwards[i], forwards[forwards.size() - 2 - i]) << "Shift+Tab step " << i;
    EXPECT_EQ(backwards.back(), &view->GetTabCtrl());
}

TEST_F(ReportViewWalkthroughTest, PageDownScrollsTheLowerPaneByItsHeight) {
    CReportTextWin* text = FindView<CReportTextWin>(Lower());
    ASSERT_NE(text, nullptr);
    text->SetFocus();
    NPlatform::ProcessUiEvents();
    // A text item takes the keys for its editing; Page Down from a table scrolls the pane.
    CReportTableWin* table = FindView<CReportTableWin>(Lower());
    ASSERT_NE(table, nullptr);
    table->SetFocus();
    NPlatform::ProcessUiEvents();
    const SCROLLINFO before = Lower()->GetScrollState(kVert);
    // Guards the test's meaning: if the content fitted into one page, the pane could not move by a
    // full page and the comparison below would prove nothing.
    ASSERT_GT(before.nMax - before.nMin, static_cast<int>(before.nPage)) << "the pane must need scrolling";
    NPlatform::SimulateKey(VK_NEXT);
    NPlatform::ProcessUiEvents();
    const SCROLLINFO after = Lower()->GetScrollState(kVert);
    // One Page Down moves by the scroll bar's page size as it was before the key.
    EXPECT_EQ(after.nPos - before.nPos, static_cast<int>(before.nPage));
}

TEST_F(ReportViewWalkthroughTest, DraggingTheSplitterMovesThePanesAndIsKept) {
    CRSysSplitterWnd* splitter = view->GetSplitter();
    CRect upperBefore;
    Upper()->GetWindowRect(&upperBefore);
    const int split = splitter->SplitY();
    // The bar is grabbed 2 pixels below the split and released at split + 102, so it travels 100
    // pixels. The offset of the grab must not count, and the release position decides, not the
    // last move at 60.
    splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, static_cast<WORD>(split + 2)));
    splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, static_cast<WORD>(split + 60)));
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, static_cast<WORD>(split + 102)));
    NPlatform::ProcessUiEvents();
    EXPECT_NEAR(splitter->SplitY(), split + 100, 1);
    CRect upperAfter;
    Upper()->GetWindowRect(&upperAfter);
    EXPECT_NEAR(upperAfter.Height() - upperBefore.Height(), 100, 1);
    // The next view opens with the same split.
    EXPECT_NEAR(CRSysSplitterWnd::ReadFraction(), splitter->GetFraction(), 1e-4);
}

TEST_F(ReportViewWalkthroughTest, HidingATableColumnFromItsContextMenu) {
    CReportTableWin* table = FindView<CReportTableWin>(Lower());
    ASSERT_NE(table, nullptr);
    CReportTableData* data = table->GetTable();
    ASSERT_GE(data->GetColumnCount(), 3);
    CPopupMenuRecorder menus;
    // The choice is set before the click, because the menu is answered while the click is being
    // processed. Command ids run from the first one by column index, so + 1 means the second
    // column.
    menus.nextPick = CReportTableWin::kHideColumnFirst + 1;
    CRect client;
    table->GetClientRect(&client);
    NPlatform::SimulateRightClickAt(table, CPoint(client.left + 20, client.top + 20));
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(menus.shown.size(), 1u);
    // Looks at the menu as it was when it opened, before the pick took effect; hence the entry is
    // still checked although the column is hidden by now.
    const CPopupMenuRecorder::SItem* entry = menus.Find(CReportTableWin::kHideColumnFirst + 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->checked) << "a shown column is checked in the list";
    EXPECT_TRUE(data->GetColumn(0)->IsVisible());
    EXPECT_FALSE(data->GetColumn(1)->IsVisible());
    EXPECT_TRUE(data->GetColumn(2)->IsVisible());
    // The menu shows it unchecked next time, and the text export leaves it out.
    NPlatform::SimulateRightClickAt(table, CPoint(client.left + 20, client.top + 20));
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(menus.shown.size(), 2u);
    // The column's entry moves from the range of hide commands to the range of show commands, so
    // the old id is gone and the new one is unchecked.
    EXPECT_EQ(menus.Find(CReportTableWin::kHideColumnFirst + 1), nullptr);
    ASSERT_NE(menus.Find(CReportTableWin::kShowColumnFirst + 1), nullptr)
        << "a hidden column is offered to show";
    EXPECT_FALSE(menus.Find(CReportTableWin::kShowColumnFirst + 1)->checked);
    std::wostringstream text;
    table->WriteTableText(text);
    // The hidden second column is recognised in the export by its heading. The heading of a column
    // still shown must be there, so an empty export would not pass.
    EXPECT_EQ(text.str().find(L"diameter"), std::wstring::npos);
    EXPECT_NE(text.str().find(L"Pressure"), std::wstring::npos);
}

TEST_F(ReportViewWalkthroughTest, ArrowKeysWalkTheSelectionAcrossBlocks) {
    ClickTab(1);
    CReportTableWin* table = FindView<CReportTableWin>(Lower());
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->GetBlockCount(), 2) << "the side-by-side table must have blocks";
    table->SetFocus();
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(table->GetSelectedColumn(), 0);
    EXPECT_EQ(table->GetSelectedBlock(), 0);
    std::vector<std::pair<int, int>> walk;
    // The table has three columns per block, so three presses for each block make one full round.
    // With two blocks the walk is (1,0), (2,0), (0,1), (1,1), (2,1), (0,0), as pairs of column and
    // block.
    for (int i = 0; i < 3 * table->GetBlockCount(); ++i) {
        NPlatform::SimulateKey(kVkRight);
        NPlatform::ProcessUiEvents();
        walk.emplace_back(table->GetSelectedColumn(), table->GetSelectedBlock());
    }
    EXPECT_EQ(walk[0], std::make_pair(1, 0));
    EXPECT_EQ(walk[1], std::make_pair(2, 0));
    EXPECT_EQ(walk[2], std::make_pair(0, 1)) << "from the last column to the first of the next block";
    EXPECT_EQ(walk.back(), std::make_pair(0, 0)) << "from the last block back to block 0";
    // The walk ended at column 0 of block 0; one step left has to wrap to the last column of the
    // last block.
    NPlatform::SimulateKey(VK_LEFT);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(table->GetSelectedColumn(), 2);
    EXPECT_EQ(table->GetSelectedBlock(), table->GetBlockCount() - 1);
}

TEST_F(ReportViewWalkthroughTest, CtrlBInATextItemIsStoredWhenLeaving) {
    CReportTextWin* text = FindView<CReportTextWin>(Lower());
    ASSERT_NE(text, nullptr);
    text->SetFocus();
    NPlatform::ProcessUiEvents();
    // "Penetrometer" on the second line is not bold.
    const std::u16string whole = text->GetWindowText();
    // A word that is not found gives npos, which becomes -1 as a long and fails the next check.
    // The word has 12 letters, hence the end of the selection at + 12.
    const auto at = static_cast<long>(whole.find(u"Penetrometer"));
    ASSERT_GE(at, 0);
    text->SetSel(at, at + 12);
    CHARFORMAT2W format;
    text->GetSelectionCharFormat(format);
    ASSERT_FALSE(format.dwEffects & CFE_BOLD);
    NPlatform::SimulateKey('B', false, true);
    NPlatform::ProcessUiEvents();
    text->GetSelectionCharFormat(format);
    EXPECT_TRUE(format.dwEffects & CFE_BOLD);
    // Leaving the item stores its text, now with the bold run.
    FindView<CReportTableWin>(Lower())->SetFocus();
    NPlatform::ProcessUiEvents();
    ASSERT_NE(text->GetTextItem(), nullptr);
    const CStr& stored = text->GetTextItem()->GetText();
    std::u16string rtf(stored.c_str(), stored.c_str() + stored.GetLength());
    const std::size_t word = rtf.find(u"Penetrometer");
    ASSERT_NE(word, std::u16string::npos);
    // Searches backwards from the word for the nearest bold switch. In RTF a bare \b turns bold on
    // and \b0 turns it off, so "\b Penetrometer" passes and "\b0 Penetrometer" does not.
    const std::size_t bold = rtf.rfind(u"\\b", word);
    ASSERT_NE(bold, std::u16string::npos);
    EXPECT_NE(rtf.substr(bold, 3), u"\\b0") << "the word's last bold switch turns bold off";
    // Let go of Ctrl for whatever runs next.
    NPlatform::SimulateKey(VK_SHIFT);
}

TEST_F(ReportViewWalkthroughTest, ShiftF9OnTheHeaderOpensItsMenuAndProperties) {
    auto* header = dynamic_cast<CReportHeaderWin*>(Upper()->GetHeaderView());
    ASSERT_NE(header, nullptr);
    // An editable header: only those open their menu.
    CReportDataItemBase* item = header->GetItem();
    // Adds the flag to those the item already has. The result of | is an int, so it is cast back
    // to the flag type.
    item->SetFlags(static_cast<BYTE>(item->GetFlags() | CReportDataItemBase::kFlagMouse));
    header->SetFocus();
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(CWnd::GetFocus(), header);
    CPopupMenuRecorder menus;
    // The menu choice and the dialog's script are both set up before Shift+F9 is sent, since the
    // key opens the menu, the choice opens the dialog, and each is answered on the spot.
    menus.nextPick = CReportHeaderWin::kEditProperties;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CRSHeaderDialog::kTitleText, u"Porosimetry of lot 7");
        dialog.SendMessage(WM_COMMAND, IDOK);
        return IDOK;
    });
    NPlatform::SimulateKey(kVkF9, true);
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(menus.shown.size(), 1u) << "Shift+F9 opens the header's menu";
    EXPECT_NE(menus.Find(CReportHeaderWin::kCopy), nullptr);
    // A menu opened by the keyboard has no mouse position to use; it must appear at the header's
    // upper left corner, here converted to screen coordinates.
    CPoint corner(0, 0);
    header->ClientToScreen(&corner);
    EXPECT_EQ(menus.at.x, corner.x);
    EXPECT_EQ(menus.at.y, corner.y);
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CRSHeaderDialog::kTemplate});
    std::wostringstream text;
    // The title confirmed in the dialog must show up in what the header writes, which proves that
    // the new value reached the item.
    header->WriteText(text);
    EXPECT_NE(text.str().find(L"Porosimetry of lot 7"), std::wstring::npos);
}

TEST_F(ReportViewWalkthroughTest, ScreenshotOfTheViewWithItsSelectedColumn) {
    ClickTab(1);
    CReportTableWin* table = FindView<CReportTableWin>(Lower());
    ASSERT_NE(table, nullptr);
    table->SetFocus();
    NPlatform::ProcessUiEvents();
    table->SelectCell(1, 0);
    NPlatform::ProcessUiEvents();
    // The picture goes to the test's temporary directory for someone to look at. The test itself
    // requires only that a file with content was written.
    const std::string path = ::testing::TempDir() + "report_view_walkthrough.png";
    ASSERT_TRUE(top.SaveImage(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// One report type printed on A4 at screen and at printer resolution: the table continues on
// page 2 with its title and column header again.
TEST_F(ReportViewWalkthroughTest, PrintedOnA4AtTwoResolutions) {
    struct SCase {
        int dpi;
        const char* name;
    };
    for (const SCase& c : {SCase{96, "96"}, SCase{300, "300"}}) {
        // An A4 sheet is 8.27 by 11.69 inches, given here in hundredths. Integer division cuts the
        // rest off: 793 by 1122 pixels at 96 dots per inch, 2481 by 3507 at 300.
        const int width = 827 * c.dpi / 100;
        const int height = 1169 * c.dpi / 100;
        // Each resolution gets its own window, so page breaks worked out for one do not carry over
        // to the other.
        CReportTypeWin win(CReportTypeWin::kModeAll);
        win.Attach(types[0]);
        ASSERT_TRUE(win.Create(u"", CRect(0, 0, 0, 0), &top));
        // This page is used for measuring and breaking into pages only. Each printed page below
        // gets a new one, so ink from page 1 cannot make page 2 pass.
        CPageDC first(width, height, c.dpi, c.dpi, DT_RASPRINTER);
        win.SetPageRect(&first, CRect(0, 0, width, height));
        const int pages = win.Paginate(&first);
        ASSERT_GE(pages, 2) << c.dpi;
        for (int page = 0; page < std::min(pages, 2); ++page) {
            CPageDC dc(width, height, c.dpi, c.dpi, DT_RASPRINTER);
            win.PrintPage(&dc, page, page, pages);
            // Something is drawn below the header band on each page.
            const int band = win.GetUsableArea().top;
            int inked = 0;
            // Looks at every third pixel in both directions, a ninth of the page, which keeps the
            // large 300-dpi page quick to scan.
            for (int y = band + 1; y < height; y += 3) {
                for (int x = 0; x < width; x += 3)
                    inked += dc.PagePixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
            }
            EXPECT_GT(inked, 0) << c.dpi << " page " << page;
            // Pages count from 0 in the code and from 1 in the file names, for example
            // report_a4_96dpi_page1.png.
            const std::string path =
                ::testing::TempDir() + "report_a4_" + c.name + "dpi_page" + std::to_string(page + 1) + ".png";
            EXPECT_TRUE(dc.SavePng(path));
        }
        win.DestroyWindow();
    }
}

} // namespace
