// The common controls beyond the lists, each driven through its messages and, where the user acts,
// through simulated input: tab control, progress bar, spin button, trackbar, date picker, tree view
// and scroll bar; the images of buttons and statics; window classes the layer does not implement;
// and a picture of a dialog holding every control class.
#include "WindowTestSupport.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DateTimeCtrl.h"
#include "platform/controls/GridCtrl.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/ProgressCtrl.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/SliderCtrl.h"
#include "platform/controls/SpinButtonCtrl.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabCtrl.h"
#include "platform/controls/ToolTipCtrl.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/runtime/Resources.h"
#include "platform/window/Icons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

constexpr UINT kEveryControl = 60030;
constexpr UINT kBitmapId = 60031;
constexpr UINT kStartIcon = 2052;
// These ids have to match the controls of template 60030; they also appear as plain numbers in the
// expected log entries, so changing one means changing those strings too.
enum : int {
    kEdit = 101,
    kSpin = 102,
    kCombo = 106,
    kList = 107,
    kListView = 108,
    kTab = 109,
    kProgress = 110,
    kSlider = 111,
    kDate = 112,
    kTree = 113,
    kScrollBar = 114,
    kGrid = 115,
    kIconStatic = 116,
    kBitmapStatic = 117,
    kIconButton = 118,
};

// Turns a notification code into the first half of a log entry. The codes of the common controls
// are negative numbers held in an unsigned type, so an unlisted one is cast back to int to print
// as the small negative number the headers count with.
std::string NotifyName(UINT code) {
    switch (code) {
    case TCN_SELCHANGING:
        return "TCN_SELCHANGING";
    case TCN_SELCHANGE:
        return "TCN_SELCHANGE";
    case UDN_DELTAPOS:
        return "UDN_DELTAPOS";
    case DTN_DATETIMECHANGE:
        return "DTN_DATETIMECHANGE";
    case TVN_SELCHANGEDW:
        return "TVN_SELCHANGED";
    default:
        return "notify" + std::to_string(static_cast<int>(code));
    }
}

// Notes WM_NOTIFY ("TCN_SELCHANGE 109") and scroll messages ("WM_HSCROLL 111 code 1 pos 5"); a
// test may answer a notification through `answer`.
class CWatchingDialog : public CDialog {
public:
    explicit CWatchingDialog(TLog& log) : CDialog(kEveryControl), m_log(log) {}

    // Notes and answers WM_NOTIFY and the two scroll messages here, without passing them to
    // CDialog; the rest takes the usual way. The tests therefore see what a control does when its
    // parent merely permits or refuses, with no default handling mixed in.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            m_log.push_back(NotifyName(hdr->code) + " " + std::to_string(hdr->idFrom));
            // NMHDR is the first member of the longer structures, so the code tells which one
            // lParam really points to. The structure is copied because the sender's own need not
            // outlast the message, while tests read it afterwards.
            if (hdr->code == UDN_DELTAPOS)
                lastDelta = *reinterpret_cast<const NMUPDOWN*>(lParam);
            if (hdr->code == TVN_SELCHANGEDW)
                lastTree = *reinterpret_cast<const NMTREEVIEWW*>(lParam);
            // What the test returns goes back to the control as the parent's answer. For
            // TCN_SELCHANGING and UDN_DELTAPOS a nonzero value refuses the change, so the plain 0
            // below lets it happen.
            if (answer)
                return answer(*hdr);
            return 0;
        }
        if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
            const CWnd* from = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
            // The low word of wParam is the scroll code and the high word the position, read as a
            // signed 16-bit number so that a negative position prints as such. A message without a
            // sending control is logged with id 0.
            m_log.push_back(std::string(msg == WM_HSCROLL ? "WM_HSCROLL " : "WM_VSCROLL ") +
                            std::to_string(from ? from->GetDlgCtrlID() : 0) + " code " +
                            std::to_string(LOWORD(wParam)) + " pos " +
                            std::to_string(static_cast<short>(HIWORD(wParam))));
            return 0;
        }
        return CDialog::WindowProc(msg, wParam, lParam);
    }

    std::function<LRESULT(const NMHDR&)> answer;
    NMUPDOWN lastDelta;
    NMTREEVIEWW lastTree;

private:
    TLog& m_log;
};

class CommonControlsTest : public ::testing::Test {
protected:
    // Each test starts with a live, active dialog and an empty log: whatever creation and
    // activation reported is dropped, so tests can compare the whole log with an exact list.
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(kEveryControl));
        NPlatform::ActivateForTest(&dialog);
        log.clear();
    }
    void TearDown() override {
        dialog.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    // Yields null both for a missing control and for one whose object has another class. The
    // failure is noted with the control's id, but the test goes on with the null pointer.
    template <class T> T* Item(int id) {
        T* item = dynamic_cast<T*>(dialog.GetDlgItem(id));
        EXPECT_NE(item, nullptr) << "control " << id;
        return item;
    }
    // Moves the focus and handles the events that follow before clearing the log, so that late
    // focus reports do not turn up among the entries a test goes on to check.
    void Focus(int id) {
        dialog.GetDlgItem(id)->SetFocus();
        NPlatform::ProcessUiEvents();
        log.clear();
    }

    TLog log;
    // Declared after the log it refers to, and so destroyed before it; in the other order the
    // dialog would hold a reference to a dead log while being torn down.
    CWatchingDialog dialog{log};
};

TEST_F(CommonControlsTest, EveryTemplateClassComesWithItsControlObject) {
    EXPECT_NE(Item<CSpinButtonCtrl>(kSpin), nullptr);
    EXPECT_NE(Item<CTabCtrl>(kTab), nullptr);
    EXPECT_NE(Item<CProgressCtrl>(kProgress), nullptr);
    EXPECT_NE(Item<CSliderCtrl>(kSlider), nullptr);
    EXPECT_NE(Item<CDateTimeCtrl>(kDate), nullptr);
    EXPECT_NE(Item<CTreeCtrl>(kTree), nullptr);
    EXPECT_NE(Item<CScrollBar>(kScrollBar), nullptr);
    EXPECT_NE(Item<CGridCtrl>(kGrid), nullptr);
    EXPECT_NE(Item<CListCtrl>(kListView), nullptr);
}

TEST_F(CommonControlsTest, TabsAreOfferedToTheParentBeforeTheyChange) {
    CTabCtrl* tab = Item<CTabCtrl>(kTab);
    EXPECT_EQ(tab->GetCurSel(), -1);
    EXPECT_EQ(tab->InsertItem(0, u"&First"), 0);
    // Position 5 in a strip of one tab becomes 1, and the tab inserted at 1 next pushes this one
    // on to 2. The order ends as First, Second, Third, which is why the data 33 is found at index
    // 2.
    EXPECT_EQ(tab->InsertItem(5, u"Third", 33), 1) << "past the end appends";
    EXPECT_EQ(tab->InsertItem(1, u"Second"), 1);
    EXPECT_EQ(tab->InsertItem(-1, u"Bad"), -1);
    ASSERT_EQ(tab->GetItemCount(), 3);
    EXPECT_EQ(tab->GetItemText(0), u"First") << "no mnemonic mark";
    EXPECT_EQ(tab->GetItemData(2), 33);
    // The strip had no selection while empty (-1); the first tab inserted became the selected one,
    // and the later insertions left it so.
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(log.empty()) << "inserting tells nobody";

    // From code: quietly.
    EXPECT_EQ(tab->SetCurSel(2), 0);
    // SetCurSel answers with the former index, or -1 when there is no such tab; the refused call
    // leaves the selection at 2.
    EXPECT_EQ(tab->SetCurSel(7), -1);
    EXPECT_EQ(tab->GetCurSel(), 2);
    EXPECT_TRUE(log.empty());

    // By the user: asked first, then told.
    CRect second;
    ASSERT_TRUE(tab->GetItemRect(1, &second));
    // The click goes to the middle of the rectangle the control itself reports, so the test does
    // not depend on fonts or tab widths.
    NPlatform::SimulateClickAt(tab, second.CenterPoint());
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(log, (TLog{"TCN_SELCHANGING 109", "TCN_SELCHANGE 109"}));

    // A parent that refuses keeps the tab where it was.
    log.clear();
    // Refuses the question alone. The log then ends with TCN_SELCHANGING, since TCN_SELCHANGE is
    // sent for a change that took place.
    dialog.answer = [](const NMHDR& hdr) { return hdr.code == TCN_SELCHANGING ? 1 : 0; };
    CRect first;
    tab->GetItemRect(0, &first);
    NPlatform::SimulateClickAt(tab, first.CenterPoint());
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(log, TLog{"TCN_SELCHANGING 109"});
    dialog.answer = nullptr;

    // The keyboard moves along the strip.
    Focus(kTab);
    // The refused click left tab 1 selected, so one step to the right arrives at 2. Keys ask and
    // tell the parent just as a click does.
    NPlatform::SimulateKey(VK_RIGHT);
    EXPECT_EQ(tab->GetCurSel(), 2);
    EXPECT_EQ(log, (TLog{"TCN_SELCHANGING 109", "TCN_SELCHANGE 109"}));

    EXPECT_TRUE(tab->HighlightItem(0));
    EXPECT_TRUE(tab->IsItemHighlighted(0));
    EXPECT_FALSE(tab->IsItemHighlighted(1));
    EXPECT_TRUE(tab->DeleteItem(0));
    // After the deletion index 0 is the former tab 1, which was not highlighted: the mark belongs
    // to the tab and not to the position.
    EXPECT_FALSE(tab->IsItemHighlighted(0)) << "the flag went with its tab";
    EXPECT_FALSE(tab->DeleteItem(9));
    EXPECT_TRUE(tab->DeleteAllItems());
    EXPECT_EQ(tab->GetItemCount(), 0);
}

TEST_F(CommonControlsTest, ProgressHoldsItsRangeAndStepsRound) {
    CProgressCtrl* progress = Item<CProgressCtrl>(kProgress);
    int lower = -1;
    int upper = -1;
    progress->GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    struct SCase {
        const char* what;
        std::function<int(CProgressCtrl&)> act;
        int answer;
        int position;
    };
    // Moving the lower end to 10 also lifts the position from 0 to 10, which is the former
    // position the first case below gets back.
    progress->SetRange32(10, 50);
    // The cases run in this order on one control, each starting where the one before left the
    // position, so none can be moved or removed alone. The calls that move answer with the
    // position before the move; SetStep answers with the former step, 10. In the last case 35 + 20
    // = 55 passes the upper end 50 by 5, and the bar goes on at 10 + 5 = 15.
    const SCase cases[] = {
        {"set inside", [](CProgressCtrl& p) { return p.SetPos(20); }, 10, 20},
        {"set above", [](CProgressCtrl& p) { return p.SetPos(90); }, 20, 50},
        {"set below", [](CProgressCtrl& p) { return p.SetPos(-3); }, 50, 10},
        {"offset", [](CProgressCtrl& p) { return p.OffsetPos(15); }, 10, 25},
        {"step", [](CProgressCtrl& p) { return p.StepIt(); }, 25, 35},
        {"new step", [](CProgressCtrl& p) { return p.SetStep(20); }, 10, 35},
        {"step past the end starts again", [](CProgressCtrl& p) { return p.StepIt(); }, 35, 15},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.act(*progress), c.answer);
        EXPECT_EQ(progress->GetPos(), c.position);
    }
}

TEST_F(CommonControlsTest, SpinStepsItsBuddyAndAsksFirst) {
    auto* spin = Item<CSpinButtonCtrl>(kSpin);
    CWnd* edit = dialog.GetDlgItem(kEdit);
    EXPECT_EQ(spin->GetBuddy(), edit) << "the control made just before";
    spin->SetRange32(0, 3);
    // SetPos32 answers with the position before the call, here the initial 0, and writes the new
    // one into the buddy as text.
    EXPECT_EQ(spin->SetPos32(2), 0);
    EXPECT_EQ(Text(edit), u"2");
    EXPECT_EQ(spin->SetPos32(9), 2);
    EXPECT_EQ(spin->GetPos32(), 3) << "held at the top";

    CRect area;
    spin->GetClientRect(&area);
    // The upper half of the spin steps up and the lower half down; a quarter and three quarters of
    // the height hit the middle of each.
    const CPoint up(area.Width() / 2, area.Height() / 4);
    const CPoint down(area.Width() / 2, area.Height() * 3 / 4);
    log.clear();
    NPlatform::SimulateClickAt(spin, down);
    EXPECT_EQ(spin->GetPos32(), 2);
    EXPECT_EQ(Text(edit), u"2");
    // The parent is asked before the step and told after it: UDN_DELTAPOS still carries position 3
    // with a delta of -1, while the scroll message (code 4, SB_THUMBPOSITION) carries the 2 that
    // resulted.
    EXPECT_EQ(log, (TLog{"UDN_DELTAPOS 102", "WM_VSCROLL 102 code 4 pos 2"}));
    EXPECT_EQ(dialog.lastDelta.iPos, 3);
    EXPECT_EQ(dialog.lastDelta.iDelta, -1);

    // A number typed into the buddy is where the next step starts; the ends hold.
    edit->SetWindowText(u"0");
    // Going on from its own 2, the spin would reach 1 here and 2 after the next click. It reads
    // the 0 from the buddy instead, is held at 0 by the range, and then steps up to 1.
    NPlatform::SimulateClickAt(spin, down);
    EXPECT_EQ(spin->GetPos32(), 0);
    NPlatform::SimulateClickAt(spin, up);
    EXPECT_EQ(spin->GetPos32(), 1);

    // A refused step leaves everything.
    log.clear();
    dialog.answer = [](const NMHDR& hdr) { return hdr.code == UDN_DELTAPOS ? 1 : 0; };
    NPlatform::SimulateClickAt(spin, up);
    EXPECT_EQ(spin->GetPos32(), 1);
    // A refused step ends with the question: no scroll message follows it, since the position has
    // not changed.
    EXPECT_EQ(log, TLog{"UDN_DELTAPOS 102"});
    dialog.answer = nullptr;

    // The arrow keys in the buddy step the spin.
    Focus(kEdit);
    NPlatform::SimulateKey(VK_UP);
    EXPECT_EQ(spin->GetPos32(), 2);
    EXPECT_EQ(Text(edit), u"2");
    EXPECT_EQ(log, (TLog{"UDN_DELTAPOS 102", "WM_VSCROLL 102 code 4 pos 2"}));

    int lower = 0;
    int upper = 0;
    spin->GetRange32(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 3);
}

TEST_F(CommonControlsTest, TrackbarReportsWhatTheUserDid) {
    auto* slider = Item<CSliderCtrl>(kSlider);
    slider->SetRange(0, 10);
    slider->SetPos(4);
    EXPECT_EQ(slider->GetPos(), 4);
    EXPECT_EQ(slider->GetRangeMax(), 10);
    slider->SetPos(40);
    EXPECT_EQ(slider->GetPos(), 10) << "held at the end";
    slider->SetPos(4);
    // SetPageSize answers with the former size; the new one of 3 is what the page key below moves
    // by.
    EXPECT_EQ(slider->SetPageSize(3), 20);
    Focus(kSlider);
    NPlatform::SimulateKey(VK_RIGHT);
    EXPECT_EQ(slider->GetPos(), 5);
    NPlatform::SimulateKey(VK_NEXT);
    // Each key gives two reports: the move with its new position, then code 8 (SB_ENDSCROLL) with
    // 0. Right is a line step (code 1) from 4 to 5, Page Down a page step (code 3) from 5 to 8.
    EXPECT_EQ(log, (TLog{"WM_HSCROLL 111 code 1 pos 5", "WM_HSCROLL 111 code 8 pos 0",
                         "WM_HSCROLL 111 code 3 pos 8", "WM_HSCROLL 111 code 8 pos 0"}));
    EXPECT_EQ(slider->GetPos(), 8);
}

TEST_F(CommonControlsTest, ScrollBarLeavesTheMoveToItsParent) {
    auto* bar = Item<CScrollBar>(kScrollBar);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 95;
    bar->SetScrollInfo(&info);
    // The position is the first unit shown, so a page of 10 in a range up to 99 can start at 90 at
    // the latest: 99 - 10 + 1. The 95 asked for is held there.
    EXPECT_EQ(bar->GetScrollPos(), 90) << "the page leaves max - page + 1";
    EXPECT_EQ(bar->SetScrollPos(5), 90);
    int low = -1;
    int high = -1;
    bar->GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 99);

    CRect area;
    bar->GetClientRect(&area);
    log.clear();
    // Three pixels above the lower end lies on the arrow button of a vertical bar, whatever the
    // bar's length.
    NPlatform::SimulateClickAt(bar, CPoint(area.Width() / 2, area.Height() - 3));
    NPlatform::ProcessUiEvents();
    ASSERT_FALSE(log.empty());
    // The message proposes 5 + 1 = 6, one line further, although the bar stays at 5. The test
    // looks at the first and last entries and leaves open what comes between them.
    EXPECT_EQ(log.front(), "WM_VSCROLL 114 code 1 pos 6");
    EXPECT_EQ(log.back(), "WM_VSCROLL 114 code 8 pos 0");
    EXPECT_EQ(bar->GetScrollPos(), 5) << "until the parent moves it";
    bar->SetScrollPos(6);
    SCROLLINFO read;
    ASSERT_TRUE(bar->GetScrollInfo(&read));
    EXPECT_EQ(read.nPos, 6);
    EXPECT_EQ(read.nPage, 10u);
}

TEST_F(CommonControlsTest, DatePickerKeepsValidDatesAndReportsTheUsersChanges) {
    auto* date = Item<CDateTimeCtrl>(kDate);
    SYSTEMTIME day;
    day.wYear = 2024;
    day.wMonth = 2;
    day.wDay = 28;
    EXPECT_TRUE(date->SetTime(day));
    SYSTEMTIME read;
    ASSERT_TRUE(date->GetTime(read));
    EXPECT_EQ(read.wYear, 2024);
    EXPECT_EQ(read.wMonth, 2);
    EXPECT_EQ(read.wDay, 28);
    // The test never sets the day of the week; the control works it out from the date, counting
    // from Sunday as 0.
    EXPECT_EQ(read.wDayOfWeek, 3) << "a Wednesday";
    SYSTEMTIME impossible = day;
    impossible.wMonth = 13;
    EXPECT_FALSE(date->SetTime(impossible));
    // Read again to show that the refused month 13 left the former date in place.
    date->GetTime(read);
    EXPECT_EQ(read.wMonth, 2);
    EXPECT_TRUE(log.empty()) << "setting from code tells nobody";

    // The limits hold what can be set.
    SYSTEMTIME latest = day;
    // 2024 is a leap year, so 29 February exists and can serve as the upper limit. The 28 March
    // set below lies beyond it and is held at this date.
    latest.wDay = 29;
    EXPECT_TRUE(date->SetRange(nullptr, &latest));
    SYSTEMTIME later = day;
    later.wMonth = 3;
    date->SetTime(later);
    date->GetTime(read);
    EXPECT_EQ(read.wMonth, 2);
    EXPECT_EQ(read.wDay, 29);

    // Null for both ends lifts the limits; with the upper one still in force, the arrow key below
    // could be held back by it.
    date->SetRange(nullptr, nullptr);
    date->SetTime(day);
    Focus(kDate);
    NPlatform::SimulateKey(VK_UP);
    date->GetTime(read);
    // Year, month and day are packed into one number, 2024 * 10000 + 2 * 100 + 28 = 20240228, so a
    // change in any of them counts. Which part the arrow key moves is left open.
    EXPECT_NE(read.wYear * 10000 + read.wMonth * 100 + read.wDay, 20240228);
    EXPECT_EQ(log, TLog{"DTN_DATETIMECHANGE 112"});
}

TEST_F(CommonControlsTest, TreeItemsNestAndTheSelectionIsReported) {
    auto* tree = Item<CTreeCtrl>(kTree);
    HTREEITEM samples = tree->InsertItem(u"Samples", TVI_ROOT, TVI_LAST, 1);
    HTREEITEM methods = tree->InsertItem(u"Methods", TVI_ROOT, TVI_LAST, 2);
    HTREEITEM first = tree->InsertItem(u"a.smp", samples, TVI_LAST, 11);
    HTREEITEM second = tree->InsertItem(u"b.smp", samples, TVI_LAST, 12);
    HTREEITEM front = tree->InsertItem(u"0.smp", samples, TVI_FIRST, 10);
    // Naming a sibling as the third argument inserts behind that item. With TVI_FIRST for 0.smp,
    // the children of Samples end in the order 0, a, ab, b, which the sibling checks below follow.
    HTREEITEM middle = tree->InsertItem(u"ab.smp", samples, first, 13);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(tree->InsertItem(u"x", methods, first), nullptr) << "after an item of another parent";
    // Two top items and four children; the refused insertion added nothing.
    EXPECT_EQ(tree->GetCount(), 6u);
    EXPECT_EQ(tree->GetRootItem(), samples);
    EXPECT_EQ(tree->GetNextSiblingItem(samples), methods);
    EXPECT_EQ(tree->GetChildItem(samples), front);
    EXPECT_EQ(tree->GetNextSiblingItem(first), middle);
    EXPECT_EQ(tree->GetPrevSiblingItem(second), middle);
    EXPECT_EQ(tree->GetParentItem(second), samples);
    EXPECT_EQ(tree->GetItemText(middle), u"ab.smp");
    EXPECT_EQ(tree->GetItemData(second), 12);
    EXPECT_TRUE(log.empty());

    // Selecting from code opens the way to the item and is reported.
    EXPECT_TRUE(tree->SelectItem(second));
    EXPECT_EQ(tree->GetSelectedItem(), second);
    EXPECT_EQ(tree->GetItemState(samples, TVIS_EXPANDED), TVIS_EXPANDED);
    // Unlike the tab control, which changes quietly when set from code, the tree reports a
    // selection made by the program.
    EXPECT_EQ(log, TLog{"TVN_SELCHANGED 113"});
    EXPECT_EQ(dialog.lastTree.itemNew.hItem, second);
    EXPECT_EQ(dialog.lastTree.itemNew.lParam, 12);

    // The keyboard moves the selection.
    Focus(kTree);
    // The item above b.smp is ab.smp, inserted between a.smp and b.smp; the report names the item
    // left behind in itemOld.
    NPlatform::SimulateKey(VK_UP);
    EXPECT_EQ(tree->GetSelectedItem(), middle);
    EXPECT_EQ(log, TLog{"TVN_SELCHANGED 113"});
    EXPECT_EQ(dialog.lastTree.itemOld.hItem, second);

    // A deleted item's handle is refused from then on, its children's too.
    EXPECT_TRUE(tree->Expand(samples, TVE_COLLAPSE));
    EXPECT_EQ(tree->GetItemState(samples, TVIS_EXPANDED), 0u);
    // Moves the selection out of the branch that is about to be deleted, so that the deletion does
    // not take the selected item away.
    tree->SelectItem(methods);
    EXPECT_TRUE(tree->DeleteItem(samples));
    // Samples went with its four children, five of the six items, leaving Methods. The old handles
    // then get an empty text or FALSE.
    EXPECT_EQ(tree->GetCount(), 1u);
    EXPECT_FALSE(tree->DeleteItem(first));
    EXPECT_EQ(tree->GetItemText(first), u"");
    EXPECT_FALSE(tree->SelectItem(second));
    EXPECT_TRUE(tree->DeleteAllItems());
    EXPECT_EQ(tree->GetRootItem(), nullptr);
}

TEST_F(CommonControlsTest, ImagesComeFromTheResourceModule) {
    HICON start = NPlatform::LoadIcon(kStartIcon);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(NPlatform::LoadIcon(kStartIcon), start) << "shared";
    EXPECT_EQ(NPlatform::GetIconSize(start), CSize(32, 32));
    EXPECT_EQ(NPlatform::GetIconPixel(start, 0, 0), CLR_INVALID) << "transparent corner";
    // This pixel lies in the green part of the picture. The same colour serves below as the sign
    // that the icon has been drawn, first at the same place in the static, then somewhere on the
    // button.
    EXPECT_EQ(NPlatform::GetIconPixel(start, 16, 4), RGB(40, 150, 60));
    EXPECT_EQ(NPlatform::LoadIcon(59999), nullptr);
    const NRes::SFileResource* file = NRes::FindFileResource(kStartIcon, u"ICON");
    ASSERT_NE(file, nullptr);
    EXPECT_GT(file->size, 8u) << "compiled into the program";

    // The template's icon static and bitmap static show their pictures.
    auto* icon = Item<CStatic>(kIconStatic);
    EXPECT_EQ(icon->GetIcon(), start);
    EXPECT_EQ(icon->GetWindowPixel(16, 4), RGB(40, 150, 60));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(kBitmapId));
    EXPECT_EQ(bitmap.GetSize(), CSize(32, 32));
    EXPECT_FALSE(bitmap.LoadBitmap(59999));
    EXPECT_NE(Item<CStatic>(kBitmapStatic)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP), 0);

    // An icon button shows its picture alone, and hands back the former one.
    auto* button = Item<CButton>(kIconButton);
    // SetIcon answers with the icon it replaces: null the first time, and the start icon when the
    // last line of the test takes it away.
    EXPECT_EQ(button->SetIcon(start), nullptr);
    EXPECT_EQ(button->GetIcon(), start);
    EXPECT_EQ(Text(button), u"Start") << "the window keeps its text";
    CRect area;
    button->GetClientRect(&area);
    bool green = false;
    // Where the button places its picture is left open, so its whole client area is searched; both
    // loops stop at the first green pixel.
    for (int y = 0; y < area.Height() && !green; ++y) {
        for (int x = 0; x < area.Width() && !green; ++x)
            green = button->GetWindowPixel(x, y) == RGB(40, 150, 60);
    }
    EXPECT_TRUE(green) << "the icon is drawn on the button";
    EXPECT_EQ(button->SetIcon(nullptr), start);
}

TEST_F(CommonControlsTest, TooltipsShowTheirToolsTexts) {
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&dialog));
    CWnd* button = dialog.GetDlgItem(kIconButton);
    CWnd* edit = dialog.GetDlgItem(kEdit);
    EXPECT_TRUE(tips.AddTool(button, u"Start the analysis"));
    EXPECT_TRUE(tips.AddTool(edit, u"Number of runs"));
    EXPECT_FALSE(tips.AddTool(nullptr, u"nothing"));
    EXPECT_EQ(tips.GetToolCount(), 2);
    EXPECT_EQ(NPlatform::GetShownToolTip(button), u"Start the analysis");
    // Replaces the text of a tool already added, so the number of tools stays at two.
    tips.UpdateTipText(u"Start", button);
    EXPECT_EQ(tips.GetText(button), u"Start");
    EXPECT_EQ(NPlatform::GetShownToolTip(button), u"Start");

    // Switched off, nothing shows, but the texts stay.
    tips.Activate(FALSE);
    EXPECT_EQ(NPlatform::GetShownToolTip(button), u"");
    EXPECT_EQ(tips.GetText(button), u"Start");
    tips.Activate(TRUE);
    EXPECT_EQ(NPlatform::GetShownToolTip(edit), u"Number of runs");

    tips.DelTool(edit);
    EXPECT_EQ(NPlatform::GetShownToolTip(edit), u"");
    EXPECT_EQ(tips.GetText(edit), u"");
    // A tool window that goes away takes its tip with it.
    button->DestroyWindow();
    // DelTool took the edit's entry and the destroyed button its own, 2 - 1 - 1 = 0, without a
    // call to DelTool for the button.
    EXPECT_EQ(tips.GetToolCount(), 0);
    tips.DestroyWindow();
}

TEST(WindowClassTest, AClassTheLayerLacksFailsTheWindowAndItsDialog) {
    CWnd wnd;
    EXPECT_FALSE(wnd.Create(u"NoSuchControl", u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);

    // The first control is of a known class and the second is not, so the template has to fail as
    // a whole even though a part of it could be made.
    static const NRes::SDialogControl kControls[] = {
        {u"CONTROL", u"Edit", u"", 1, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE, 0},
        {u"CONTROL", u"FancyWidget", u"", 2, 0, 12, 10, 10, WS_CHILD | WS_VISIBLE, 0},
    };
    // The closing 2 is the number of entries in kControls and has to change with that array.
    static const NRes::SDialogTemplate kTemplate = {
        1, 0, 0, 40, 40, WS_POPUP, 0, u"", u"MS Shell Dlg", 8, 400, 0, 0, nullptr, kControls, 2};
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    EXPECT_FALSE(NPlatform::CreateTemplateControls(&parent, kTemplate));
    parent.DestroyWindow();

    // Every class a template may name is one the layer makes.
    for (const char16_t* name :
         {u"Button", u"Edit", u"Static", u"ListBox", u"ScrollBar", u"ComboBox", u"SysListView32",
          u"SysTabControl32", u"msctls_progress32", u"SysDateTimePick32", u"msctls_updown32",
          u"msctls_trackbar32", u"SysTreeView32", u"msctls_statusbar32", u"GridCtrl"}) {
        CWnd probe;
        // A failure prints the length of the class name, for example 4 for Edit and 13 for
        // SysListView32.
        EXPECT_TRUE(probe.Create(name, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0))
            << std::u16string(name).size();
        probe.DestroyWindow();
    }
}

// A picture of the dialog with every control class filled in, for a person to look at.
TEST_F(CommonControlsTest, PictureOfADialogWithEveryControlClass) {
    dialog.GetDlgItem(kEdit)->SetWindowText(u"12");
    Item<CSpinButtonCtrl>(kSpin)->SetPos32(12);
    auto* combo = Item<CComboBox>(kCombo);
    combo->AddString(u"Mercury");
    combo->SetCurSel(0);
    auto* list = Item<CListBox>(kList);
    list->AddString(u"Penetrometer 1");
    list->AddString(u"Penetrometer 2");
    auto* view = Item<CListCtrl>(kListView);
    view->InsertColumn(0, u"Pressure", LVCFMT_LEFT, 70);
    view->InsertItem(0, u"0.5 psia");
    view->InsertItem(1, u"33000 psia");
    auto* tab = Item<CTabCtrl>(kTab);
    tab->InsertItem(0, u"Intrusion");
    tab->InsertItem(1, u"Extrusion");
    tab->HighlightItem(1);
    Item<CProgressCtrl>(kProgress)->SetPos(60);
    Item<CSliderCtrl>(kSlider)->SetPos(30);
    auto* tree = Item<CTreeCtrl>(kTree);
    HTREEITEM root = tree->InsertItem(u"Analysis");
    tree->InsertItem(u"Low pressure", root);
    tree->InsertItem(u"High pressure", root);
    tree->Expand(root, TVE_EXPAND);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMax = 99;
    info.nPage = 20;
    info.nPos = 30;
    Item<CScrollBar>(kScrollBar)->SetScrollInfo(&info);
    auto* grid = Item<CGridCtrl>(kGrid);
    grid->SetRowCount(3);
    grid->SetColumnCount(3);
    grid->SetItemText(0, 1, u"Pressure");
    grid->SetItemText(1, 1, u"0.52");
    Item<CButton>(kIconButton)->SetIcon(NPlatform::LoadIcon(kStartIcon));
    // Lets pending layout and painting happen before the picture is taken.
    NPlatform::ProcessUiEvents();

    // The picture goes to the directory the test runs in. A file left from an earlier run is
    // removed first, so the size check below can be met by a newly written one alone.
    const std::filesystem::path path = std::filesystem::current_path() / "platform_every_control.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(dialog.SaveImage(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
