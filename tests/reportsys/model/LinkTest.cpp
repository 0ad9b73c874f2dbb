/*
 * Checks the link between a model object and its views: attaching, detaching, the change codes
 * sent by NotifyViews, and the holding of codes between BeginUpdate and EndUpdate. A recording
 * view appends each code it receives, so a test can compare both what arrived and in which order.
 * During a hold, codes wait in the model's pending list until the hold count is back at zero.
 * Model and view may be destroyed in either order, and the survivor must drop its reference to the
 * other.
 */
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// CLinkView is a template over the model type, so one recorder serves both items and report types.
template <class T> class CRecordingView : public CLinkView<T> {
public:
    void OnLinkChanged(DWORD code) override { codes.push_back(code); }
    std::vector<DWORD> codes;
};

using CItemView = CRecordingView<CReportDataItemBase>;
using CTypeView = CRecordingView<CReportTypeData>;

TEST(ReportLink, HeldCodesQueueOnceEachAndZeroCoversEverything) {
    CReportTypeData type(CStr(u"Page"));
    CTypeView view;
    type.AttachView(&view);
    type.BeginUpdate();
    // The second 3 is already pending and is not queued again, which leaves 3, 4 rather than 3, 4,
    // 3.
    for (DWORD code : {3u, 4u, 3u})
        type.NotifyViews(code);
    EXPECT_EQ(type.GetPendingCodes(), (std::vector<DWORD>{3, 4}));
    // Code 0 replaces whatever is queued, and while it is pending a later code such as 7 adds
    // nothing.
    type.NotifyViews(0);
    EXPECT_EQ(type.GetPendingCodes(), (std::vector<DWORD>{0}));
    type.NotifyViews(7);
    EXPECT_EQ(type.GetPendingCodes(), (std::vector<DWORD>{0}));
    EXPECT_TRUE(view.codes.empty());
    type.EndUpdate();
    EXPECT_EQ(view.codes, (std::vector<DWORD>{0}));
    EXPECT_TRUE(type.GetPendingCodes().empty());
    EXPECT_EQ(type.GetHoldCount(), 0u);
}

TEST(ReportLink, NestedHoldsDeliverInQueueOrderOnlyAtTheOuterEnd) {
    CReportTypeData type(CStr(u"Page"));
    CTypeView first;
    CTypeView second;
    type.AttachView(&first);
    type.AttachView(&second);
    type.BeginUpdate();
    type.BeginUpdate();
    type.NotifyViews(8);
    // The codes go in descending, so a queue that sorted them would deliver 6, 8 and fail.
    type.NotifyViews(6);
    // This takes the hold count from 2 to 1, so delivery must still wait.
    type.EndUpdate();
    EXPECT_TRUE(first.codes.empty());
    type.EndUpdate();
    EXPECT_EQ(first.codes, (std::vector<DWORD>{8, 6}));
    EXPECT_EQ(second.codes, (std::vector<DWORD>{8, 6}));
}

TEST(ReportLink, EndUpdateAtZeroStaysAtZero) {
    CReportTypeData type(CStr(u"Page"));
    CTypeView view;
    type.AttachView(&view);
    // An unmatched end must leave the count at zero, or the code 3 below would not be delivered at
    // once.
    type.EndUpdate();
    EXPECT_EQ(type.GetHoldCount(), 0u);
    type.NotifyViews(3);
    EXPECT_EQ(view.codes, (std::vector<DWORD>{3}));
}

TEST(ReportLink, WithoutViewsNothingIsQueued) {
    CReportTypeData type(CStr(u"Page"));
    type.BeginUpdate();
    // With no view attached the code is dropped rather than kept, so a view that joins later in
    // the same hold does not receive it.
    type.NotifyViews(3);
    EXPECT_TRUE(type.GetPendingCodes().empty());
    CTypeView view;
    type.AttachView(&view);
    type.EndUpdate();
    EXPECT_TRUE(view.codes.empty());
}

TEST(ReportLink, AttachDetachAndLookup) {
    CReportTextData item;
    CItemView a;
    CItemView b;
    item.AttachView(&a);
    item.AttachView(&b);
    // The same view may be listed twice: the list is now a, b, a, with valid indexes 0 to 2.
    item.AttachView(&a);
    EXPECT_EQ(item.GetViewCount(), 3);
    EXPECT_EQ(item.GetView(1), &b);
    EXPECT_EQ(item.GetView(3), nullptr);
    EXPECT_EQ(item.GetView(-1), nullptr);
    EXPECT_EQ(a.GetLinkModel(), &item);

    item.DetachView(&b);
    EXPECT_EQ(b.GetLinkModel(), nullptr);
    EXPECT_EQ(item.GetViewCount(), 2);
    CItemView stranger;
    item.DetachView(&stranger);
    EXPECT_EQ(item.GetViewCount(), 2);

    // Null detaches all remaining views, here both entries of a.
    item.DetachView(nullptr);
    EXPECT_EQ(item.GetViewCount(), 0);
    EXPECT_EQ(a.GetLinkModel(), nullptr);
}

TEST(ReportLink, DestroyedModelLeavesViewsWithNoModel) {
    CItemView view;
    {
        CReportTextData item;
        item.AttachView(&view);
    }
    EXPECT_EQ(view.GetLinkModel(), nullptr);
}

TEST(ReportLink, DestroyedViewLeavesTheModelsList) {
    CReportTextData item;
    {
        CItemView view;
        item.AttachView(&view);
        // Two entries for one view: its destructor must remove both, since one left behind would
        // be a dangling pointer when SetRect notifies below.
        item.AttachView(&view);
    }
    EXPECT_EQ(item.GetViewCount(), 0);
    item.SetRect(RECT{1, 2, 3, 4}, true);
}

TEST(ReportLink, AViewAttachedElsewhereLeavesItsFormerModel) {
    CReportTextData first;
    CReportTextData second;
    CItemView view;
    first.AttachView(&view);
    // A view has one model at a time, so attaching it here must also take it off the first model's
    // list.
    second.AttachView(&view);
    EXPECT_EQ(first.GetViewCount(), 0);
    EXPECT_EQ(view.GetLinkModel(), &second);
}

TEST(ReportLink, GraphViewsAreAlwaysToldCodeFive) {
    CReportGraphData graph;
    CItemView view;
    graph.AttachView(&view);
    // On a text item a new rectangle raises 3 and a move raises 1; a graph raises 5 for both.
    graph.SetRect(RECT{75, 0, 775, 50}, true);
    graph.MoveTo(80, 10, true);
    EXPECT_EQ(view.codes, (std::vector<DWORD>{5, 5}));
}

} // namespace
