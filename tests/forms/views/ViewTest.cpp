// Views in a view frame: the keyboard focus cycles through the views that have fields and skips
// drawn ones, button bars are laid out from both edges, and frames report their closing.
#include "FormFixtures.h"
#include "FormTestSupport.h"

#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMFormView.h"
#include "forms/views/MMView.h"
#include "forms/views/MMViewFrame.h"
#include "forms/views/TextView.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/MdiFrameWnd.h"
#include "support/ViewFrameRig.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace {

using NPlatform::ProcessUiEvents;

using NViewFrameTest::CTestFrame;

// A form view with two text fields between its invisible tab stops.
CMMFormView* MakeFieldView(CTestFrame& frame, UINT templateId, const CRect& rect, CStr* first, CStr* second) {
    // Builds the view in a fixed order: fields first, then the tab stops around them, then the
    // link to the window's controls, and last the hand-over to the frame. The view ends up with
    // four fields, the tab stops at index 0 and 3. The strings are passed by address and must
    // outlive the view.
    auto* view = new CMMFormView(&frame, templateId, rect, true);
    view->AddField(new CMMTextEditField(IDC_TEST_VIEW_FIRST, first));
    view->AddField(new CMMTextEditField(IDC_TEST_VIEW_SECOND, second));
    view->EnsureTabStopFields();
    view->AttachFields();
    frame.AddView(view);
    return view;
}

class ViewTest : public TMainWindowTest<CTestFrame> {
protected:
    void TearDown() override {
        // The child frame goes first and its pending events and messages are worked off while the
        // main window still exists; only then is the main window destroyed.
        DestroyFrame();
        ProcessUiEvents();
        NPlatform::PumpMessages();
        DestroyMainWindow();
    }

    // Opens a frame whose views makeViews creates, shown and active.
    void Open(std::function<void(CTestFrame&)> makeViews) {
        // The callbacks capture local variables of the tests by reference and fill in the view
        // pointers, which the tests read as soon as Open returns.
        frame = new CTestFrame(std::move(makeViews));
        // A failure here ends only Open, so tests check the pointers they got before they use
        // them.
        ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 500, 300)));
        frame->ActivateFrame();
        NPlatform::ActivateForTest(frame);
    }

    // Fixture members, so that they are still there when TearDown destroys the views that edit
    // them.
    CStr a1 = u"a1", a2 = u"a2", b1 = u"b1", b2 = u"b2";
};

TEST_F(ViewTest, TabCyclesThroughViewsWithFieldsAndSkipsDrawnOnes) {
    CMMFormView* first = nullptr;
    CMMFormView* third = nullptr;
    Open([&](CTestFrame& f) {
        // Both form views use the same control ids for their fields. A control therefore has to be
        // looked up through its view, as the focus checks below do.
        first = MakeFieldView(f, IDD_TEST_FORM_VIEW, CRect(0, 0, 300, 60), &a1, &a2);
        auto* drawn = new CTextView(&f, CRect(0, 60, 300, 120));
        drawn->SetText(CStr(u"Waiting"));
        f.AddView(drawn);
        third = MakeFieldView(f, IDD_TEST_FORM_VIEW_B, CRect(0, 120, 300, 180), &b1, &b2);
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(first->HasFields());

    // Tab order expected from here: first view's first and second field, third view's first and
    // second field, then round again.
    FocusControl(*first, IDC_TEST_VIEW_FIRST);
    NPlatform::SimulateKey(VK_TAB);
    ProcessUiEvents();
    EXPECT_EQ(CWnd::GetFocus(), first->GetDlgItem(IDC_TEST_VIEW_SECOND));

    // Out of the first view: over the drawn view into the third.
    NPlatform::SimulateKey(VK_TAB);
    ProcessUiEvents();
    EXPECT_EQ(CWnd::GetFocus(), third->GetDlgItem(IDC_TEST_VIEW_FIRST));
    // The active view has to move along with the focus, not only the focus itself.
    EXPECT_EQ(frame->GetActiveView(), third);

    // Out of the last view: round to the first.
    NPlatform::SimulateKey(VK_TAB);
    // Two presses: the first one reaches the second field of the third view, the other leaves that
    // view.
    NPlatform::SimulateKey(VK_TAB);
    ProcessUiEvents();
    EXPECT_EQ(CWnd::GetFocus(), first->GetDlgItem(IDC_TEST_VIEW_FIRST));

    // Backwards out of the first view: into the last field of the last view.
    NPlatform::SimulateKey(VK_TAB, true);
    ProcessUiEvents();
    EXPECT_EQ(CWnd::GetFocus(), third->GetDlgItem(IDC_TEST_VIEW_SECOND));
}

TEST_F(ViewTest, TypedTextOfAViewIsCommittedWhenTheFocusMovesOn) {
    CMMFormView* view = nullptr;
    Open([&](CTestFrame& f) { view = MakeFieldView(f, IDD_TEST_FORM_VIEW, CRect(0, 0, 300, 60), &a1, &a2); });
    // The second field is the last one, so the next Tab has to leave the view's fields. Typing
    // alone is not expected to be enough; a2 is read after the focus has moved, and "z" has
    // replaced the old text "a2".
    TypeInto(*view, IDC_TEST_VIEW_SECOND, u"z");
    NPlatform::SimulateKey(VK_TAB);
    ProcessUiEvents();
    EXPECT_EQ(a2, CStr(u"z"));
    // A single view takes the focus back from its own last tab stop.
    EXPECT_EQ(CWnd::GetFocus(), view->GetDlgItem(IDC_TEST_VIEW_FIRST));
}

// Stands for the owner that an action field asks first and then runs. The test flips enabled and
// counts the runs.
class CActionOwner : public CMMFieldActionOwner {
public:
    bool IsActionEnabled() override { return enabled; }
    void RunAction() override { ++runs; }

    bool enabled = true;
    int runs = 0;
};

TEST_F(ViewTest, EnterInAnActionFieldRunsItsOwnersAction) {
    CActionOwner owner;
    CMMFormView* view = nullptr;
    Open([&](CTestFrame& f) {
        view = new CMMFormView(&f, IDD_TEST_FORM_VIEW, CRect(0, 0, 300, 60), true);
        view->AddField(new CMMTextEditFieldWndMsg(IDC_TEST_VIEW_FIRST, &a1, &owner));
        view->AttachFields();
        f.AddView(view);
    });
    FocusControl(*view, IDC_TEST_VIEW_FIRST);
    NPlatform::SimulateKey(VK_RETURN);
    ProcessUiEvents();
    EXPECT_EQ(owner.runs, 1);
    // Changed after the field was attached: the owner must be asked again at each Enter, not once
    // at the start. The count therefore stays at 1.
    owner.enabled = false;
    NPlatform::SimulateKey(VK_RETURN);
    ProcessUiEvents();
    EXPECT_EQ(owner.runs, 1);
}

TEST_F(ViewTest, ButtonFieldCanReplaceATemplateControl) {
    CMMFormView* view = nullptr;
    CMMButtonField* button = nullptr;
    CRect before;
    Open([&](CTestFrame& f) {
        view = new CMMFormView(&f, IDD_TEST_FORM_VIEW, CRect(0, 0, 300, 60), true);
        // The template control is measured before the new button takes over its id; afterwards the
        // same lookup returns the button.
        CWnd* old = view->GetDlgItem(IDC_TEST_VIEW_SECOND);
        old->GetWindowRect(&before);
        // Both rectangles are turned into the view's client coordinates, so that a moved frame
        // can't make them differ.
        view->ScreenToClient(&before);
        // No rectangle is passed to this constructor, so the position checked below has to come
        // from the replaced control.
        button = new CMMButtonField(view, IDC_TEST_VIEW_SECOND, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        view->AddField(button);
        view->AttachFields();
        f.AddView(view);
    });
    EXPECT_EQ(view->GetDlgItem(IDC_TEST_VIEW_SECOND), button);
    CRect after;
    button->GetWindowRect(&after);
    view->ScreenToClient(&after);
    EXPECT_EQ(after, before);
    SFieldEvents events;
    events.Watch(*button);
    NPlatform::SimulateClick(button);
    ProcessUiEvents();
    // Proves that the button is connected as a field and not merely drawn in the right place.
    EXPECT_EQ(events.clicks.Count(), 1u);
}

TEST_F(ViewTest, ViewWithOnlyTabStopsTakesNoPart) {
    CMMFormView* empty = nullptr;
    Open([&](CTestFrame& f) {
        empty = new CMMFormView(&f, IDD_TEST_FORM_VIEW, CRect(0, 0, 300, 60), true);
        empty->EnsureTabStopFields();
        empty->AttachFields();
        f.AddView(empty);
    });
    // The two fields are the tab stops themselves. HasFields leaves them out, which is what keeps
    // such a view out of the focus cycle.
    EXPECT_EQ(empty->GetFieldCount(), 2);
    EXPECT_FALSE(empty->HasFields());
    EXPECT_EQ(empty->FindFirstActiveField(), nullptr);
    // The request is turned down: a view without real fields doesn't become active, and the frame
    // is left with none.
    frame->SetActiveView(empty);
    EXPECT_EQ(frame->GetActiveView(), nullptr);
}

TEST_F(ViewTest, FocusSearchesSkipTheTabStops) {
    CMMFormView* view = nullptr;
    Open([&](CTestFrame& f) { view = MakeFieldView(f, IDD_TEST_FORM_VIEW, CRect(0, 0, 300, 60), &a1, &a2); });
    // Two text fields and two tab stops. The first tab stop sits at index 0 although it was added
    // after the text fields.
    ASSERT_EQ(view->GetFieldCount(), 4);
    EXPECT_EQ(view->GetFieldAt(0)->GetControlId(), kFirstTabStopId);
    EXPECT_EQ(view->GetFieldAt(3)->GetControlId(), kLastTabStopId);
    EXPECT_EQ(view->FindFirstActiveField(), view->FindField(IDC_TEST_VIEW_FIRST));
    EXPECT_EQ(view->FindLastActiveField(), view->FindField(IDC_TEST_VIEW_SECOND));
    // The search looks at the current state: with the first text field disabled, the second one is
    // both first and last.
    view->FindField(IDC_TEST_VIEW_FIRST)->Disable();
    EXPECT_EQ(view->FindFirstActiveField(), view->FindField(IDC_TEST_VIEW_SECOND));
}

struct SBarField {
    int width;
    int placement;
};

// The name also becomes the suffix of the generated test's name, so it must be unique and made of
// letters, digits or underscores only. fields and lefts must have the same length, because the
// test reads them with one index.
struct SBarCase {
    const char* name;
    std::vector<SBarField> fields;
    std::vector<int> lefts; // expected left edges, in the order added
};

// GoogleTest finds this by argument lookup in the type's own namespace and prints the name instead
// of raw bytes.
void PrintTo(const SBarCase& value, std::ostream* os) {
    *os << value.name;
}

class ButtonBarTest : public ViewTest, public testing::WithParamInterface<SBarCase> {};

TEST_P(ButtonBarTest, FieldsArePlacedFromTheirEdges) {
    CMMView* bar = nullptr;
    std::vector<CMMButtonField*> buttons;
    Open([&](CTestFrame& f) {
        bar = new CMMView(&f, CRect(0, 0, 400, 40));
        f.AddView(bar);
        // Each button gets its own id, because the bar refuses a field whose id it already lists.
        int id = 3001;
        for (const SBarField& field : GetParam().fields) {
            auto* button = new CMMButtonField(bar, CRect(0, 0, field.width, 24), 0, CStr(u"B"), id++, 0);
            // ASSERT works in the lambda because it returns nothing; a failure leaves the lambda,
            // not the test.
            ASSERT_TRUE(bar->AddLayoutField(button, field.placement));
            buttons.push_back(button);
        }
    });
    ASSERT_NE(bar, nullptr);
    // Positions are checked only after this call; the buttons were all created at left 0.
    bar->LayoutFields();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        CRect rect;
        buttons[i]->GetWindowRect(&rect);
        bar->ScreenToClient(&rect);
        EXPECT_EQ(rect.left, GetParam().lefts[i]) << "field " << i;
        EXPECT_EQ(rect.Width(), GetParam().fields[i].width) << "field " << i;
        // Centred in height: the bar is 40 high, so its middle is 20, and half of the button's 24
        // is 12, which gives a top of 8.
        EXPECT_EQ(rect.top, 20 - 12) << "field " << i;
    }
}

// The bar is 400 wide, with a margin of 10 and a normal gap of 10. RightToLeft: B starts at 400 -
// 10 - 70 = 320, A at 320 - 10 - 80 = 230. LeftToRight: A at 10, B at 10 + 80 + 10 = 100. Spread:
// A ends at 70 and B starts at 400 - 10 - 50 = 340, so the gap is 270. TooWide: 250 + 250 exceeds
// the width, the gap shrinks to 0 and B starts at 10 + 250 = 260.
INSTANTIATE_TEST_SUITE_P(Layouts, ButtonBarTest,
                         testing::Values(
                             // Added A then B, both right: B at the right edge, A to its left.
                             SBarCase{"RightToLeft", {{80, LAYOUT_RIGHT}, {70, LAYOUT_RIGHT}}, {230, 320}},
                             SBarCase{"LeftToRight", {{80, LAYOUT_LEFT}, {70, LAYOUT_LEFT}}, {10, 100}},
                             // One spread field: the whole free width becomes the gap.
                             SBarCase{"Spread", {{60, LAYOUT_SPREAD}, {50, LAYOUT_LEFT}}, {10, 340}},
                             SBarCase{"BothEdges", {{60, LAYOUT_LEFT}, {50, LAYOUT_RIGHT}}, {10, 340}},
                             // Too wide for the view: the fields touch.
                             SBarCase{"TooWide", {{250, LAYOUT_LEFT}, {250, LAYOUT_LEFT}}, {10, 260}}),
                         [](const testing::TestParamInfo<SBarCase>& info) { return info.param.name; });

TEST_F(ViewTest, LayoutFieldWithAListedIdIsRefused) {
    CMMView* bar = nullptr;
    // Starts as true, so that the check can only pass if the second call really returned false.
    bool added = true;
    Open([&](CTestFrame& f) {
        bar = new CMMView(&f, CRect(0, 0, 400, 40));
        f.AddView(bar);
        bar->AddLayoutField(new CMMButtonField(bar, CRect(0, 0, 50, 20), 0, CStr(u"A"), 3001, 0),
                            LAYOUT_LEFT);
        added = bar->AddLayoutField(new CMMButtonField(bar, CRect(0, 0, 50, 20), 0, CStr(u"B"), 3001, 0),
                                    LAYOUT_LEFT);
    });
    EXPECT_FALSE(added);
    // The refused button must not be counted, and the one added before it must stay.
    EXPECT_EQ(bar->GetLayoutFieldCount(), 1);
    EXPECT_TRUE(bar->HasFields());
}

TEST_F(ViewTest, ClosingRaisesClosingThenDestroyed) {
    Open(nullptr);
    CEventLog closing, destroyed;
    std::vector<DWORD> order;
    struct SRecorder {
        std::vector<DWORD>* order;
        INT On(zEvent* e) {
            order->push_back(e->id);
            return 0;
        }
    } recorder{&order};
    // Subscribed to the destroyed event first and the closing event second, the reverse of the
    // expected order. The recorded order can thus not come from the order of the subscriptions.
    frame->Subscribe(&recorder, &SRecorder::On, FRAME_EVENT_KIND, FRAME_EVENT_DESTROYED,
                     FRAME_EVENT_DESTROYED);
    frame->Subscribe(&recorder, &SRecorder::On, FRAME_EVENT_KIND, FRAME_EVENT_CLOSING, FRAME_EVENT_CLOSING);

    // A refused close must raise neither event and must leave the window in place.
    frame->canClose = false;
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(order.empty());
    EXPECT_NE(frame->GetSafeHwnd(), nullptr);

    frame->canClose = true;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(order, (std::vector<DWORD>{FRAME_EVENT_CLOSING, FRAME_EVENT_DESTROYED}));
    // Cleared so that TearDown is not left with a pointer to a deleted frame.
    frame = nullptr; // it deletes itself
}

TEST_F(ViewTest, FrameWithoutViewsToMakeFailsAndGoes) {
    CMMViewFrame* bare = CMMViewFrame::NewViewFrame();
    // The pointer must not be used after this failure, since the frame sees to its own deletion.
    EXPECT_FALSE(bare->CreateChild(CRect(0, 0, 200, 100)));
    // Deleted on the loop's next turn; the leak check of the sanitizer build would see it otherwise.
    NPlatform::PumpMessages();
}

TEST(PercentBarTest, FillsItsShareAndStaysInside) {
    // The bitmap outlives the context it is selected into.
    CBitmap bitmap;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 100, 20));
    dc.SelectObject(&bitmap);
    const COLORREF blue = RGB(0, 0, 255);

    // 40 percent of 100 pixels fills up to x = 40: the pixel at 20 is blue, the one at 60 stays
    // white.
    CMMDrawView::DrawPercentBar(&dc, 0, 0, 100, 20, blue, CStr(), 40);
    EXPECT_EQ(bitmap.GetPixel(20, 10), blue);
    EXPECT_EQ(bitmap.GetPixel(60, 10), RGB(255, 255, 255));

    // More than 100 percent fills the bar and nothing beyond it.
    dc.FillSolidRect(0, 0, 100, 20, RGB(255, 255, 255));
    // The bar is 50 wide in a bitmap of 100. Without a limit, 150 percent would reach x = 75 and
    // colour the pixel at 70.
    CMMDrawView::DrawPercentBar(&dc, 0, 0, 50, 20, blue, CStr(), 150);
    EXPECT_EQ(bitmap.GetPixel(45, 10), blue);
    EXPECT_EQ(bitmap.GetPixel(70, 10), RGB(255, 255, 255));
}

TEST(DialogTemplateSizeTest, MissingTemplateIsReported) {
    // Has to exist before the measuring call, so that the message is caught as text.
    CRecordingMessages messages;
    const SDialogTemplateSize size = MeasureDialogTemplate(31998);
    EXPECT_FALSE(size.ok);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    // The message must name the template id that was asked for.
    EXPECT_EQ(messages.texts[0], CStr(FormatFromResource(1771) % 31998));

    const SDialogTemplateSize view = MeasureDialogTemplate(IDD_TEST_FORM_VIEW);
    EXPECT_TRUE(view.ok);
    // Only lower limits are checked, so the test doesn't depend on the exact pixel size.
    EXPECT_GT(view.width, 160);
    EXPECT_GT(view.height, 40);
}

} // namespace
