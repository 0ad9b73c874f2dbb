// A curve view that replaces an earlier one takes over its mapped points only when they came from
// the same values on axes of the same scales; whatever it keeps, its points are the ones a view
// built afresh computes.
#include "reportsys/gui/graph/RSGraphCurveView.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"

#include "GraphFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The values suit the cases below: whole decades for the log axis, and in the volumes a 0 whose
// sign can be flipped without changing how it compares.
const std::vector<double> kX{1, 10, 100, 1000, 10000};
const std::vector<double> kY{0.5, 0.25, 0, -1, 2};

// A graph with a logarithmic x axis and a linear y axis, and views of both.
class CurveViewReplacement {
public:
    CurveViewReplacement() {
        x = data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore size"));
        y = data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume"));
        // The scale is set before the view is built, so the first curve view already maps x
        // logarithmically.
        x->linear = 0;
        xView = std::make_unique<CRSGraphAxisView>(x);
        yView = std::make_unique<CRSGraphAxisView>(y);
    }

    // A curve over columns of its own, as a page's fill makes them on every refresh.
    CRSGraphCurveData* MakeCurve(std::vector<double> xs, std::vector<double> ys) {
        CRSGraphCurveData* curve = data.Curve(u"Set", std::move(xs), std::move(ys));
        curve->SetColumn(CURVE_SLOT_LABELS, data.Texts({u"a", u"b", u"c", u"d", u"e"}), 0);
        curve->SetColumn(CURVE_SLOT_FILL, data.Numbers({0, 1, 0, 1, 0}), 0);
        return curve;
    }

    // Without a previous view the points are computed from the columns, which makes such a view
    // the reference for the others.
    std::unique_ptr<CRSGraphCurveView> View(CRSGraphCurveData* curve, CRSGraphCurveView* previous = nullptr) {
        // The ids are the ones given to AddAxis in the constructor. An id that belongs to neither
        // axis resolves to null.
        const CRSGraphCurveView::AxisResolver resolver = [this](DWORD id) -> CRSGraphAxisView* {
            return id == 1 ? xView.get() : (id == 2 ? yView.get() : nullptr);
        };
        return std::make_unique<CRSGraphCurveView>(curve, xView.get(), yView.get(), resolver, previous);
    }

    // Declared before the views so that it is destroyed after them: the views point at axes that
    // belong to this graph.
    CGraphFixture data;
    CRSGraphAxisData* x = nullptr;
    CRSGraphAxisData* y = nullptr;
    std::unique_ptr<CRSGraphAxisView> xView;
    std::unique_ptr<CRSGraphAxisView> yView;
};

// Edits a copy of the column and writes the whole column back, so the row count stays the same and
// one value differs.
void SetNumber(CRSGraphCurveData* curve, int slot, std::size_t row, double value) {
    std::vector<double> values = curve->GetColumn(slot)->GetNumbers();
    values[row] = value;
    curve->GetColumn(slot)->SetNumbers(values.data(), static_cast<int>(values.size()));
}

// The bits of each value, so that 0 and -0 differ.
std::vector<std::uint64_t> Bits(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        std::memcpy(&bits[i], &values[i], sizeof(double));
    return bits;
}

// Compares coordinates bit by bit, so a point left over from slightly different values shows up
// even when == would accept it. Labels and the run count are compared too, since they also come
// from the columns.
void ExpectSamePoints(const CRSGraphCurveView& view, const CRSGraphCurveView& fresh) {
    EXPECT_EQ(Bits(view.GetX()), Bits(fresh.GetX()));
    EXPECT_EQ(Bits(view.GetY()), Bits(fresh.GetY()));
    EXPECT_EQ(view.GetLabels(), fresh.GetLabels());
    EXPECT_EQ(view.GetRunCount(), fresh.GetRunCount());
}

TEST(CurveView, ANewViewTakesOverThePointsOnlyWhenValuesAndScalesAreTheSame) {
    struct SCase {
        const char* what;
        // Runs after the first view exists and before the second is built. It may alter the
        // replacement curve or, through the fixture, an axis that both views use.
        std::function<void(CurveViewReplacement&, CRSGraphCurveData*)> change;
        bool takesOver;
    };
    // Name, colour and graph type affect how points are drawn, not where they are, so they leave
    // the points reusable. A change to a value, a label, a fill flag, an axis scale or the
    // smoothing flag forces a new computation.
    const SCase cases[] = {
        {"the same values in new columns", [](CurveViewReplacement&, CRSGraphCurveData*) {}, true},
        {"another name and colour",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) {
             curve->SetName(CStr(u"Renamed"));
             curve->SetColor(RGB(200, 0, 0));
             curve->SetGraphType(GRAPH_POINTS);
         },
         true},
        {"one volume changed",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) { SetNumber(curve, CURVE_SLOT_Y, 3, -0.5); },
         false},
        {"one size changed in its last bit",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) {
             // The next double after 100 is the smallest possible change, so a comparison with any
             // tolerance would wrongly reuse the old point.
             SetNumber(curve, CURVE_SLOT_X, 2, std::nextafter(100.0, 200.0));
         },
         false},
        {"zero becomes minus zero",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) { SetNumber(curve, CURVE_SLOT_Y, 2, -0.0); },
         false},
        {"a point more",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) {
             // Both columns grow together so that each x keeps its y.
             std::vector<double> xs = kX;
             std::vector<double> ys = kY;
             xs.push_back(100000);
             ys.push_back(3);
             curve->GetColumn(CURVE_SLOT_X)->SetNumbers(xs.data(), static_cast<int>(xs.size()));
             curve->GetColumn(CURVE_SLOT_Y)->SetNumbers(ys.data(), static_cast<int>(ys.size()));
         },
         false},
        {"the sizes emptied",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) { curve->GetColumn(CURVE_SLOT_X)->Clear(); },
         false},
        {"the size axis made linear", [](CurveViewReplacement& g, CRSGraphCurveData*) { g.x->linear = 1; },
         false},
        {"the volume axis made logarithmic",
         [](CurveViewReplacement& g, CRSGraphCurveData*) { g.y->linear = 0; }, false},
        {"smoothing switched on",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) { curve->SetStyleFlag(1); }, false},
        {"a label changed",
         [](CurveViewReplacement& g, CRSGraphCurveData* curve) {
             // Just the third label differs, while its coordinates are untouched: labels count as
             // part of the taken-over points.
             curve->SetColumn(CURVE_SLOT_LABELS, g.data.Texts({u"a", u"b", u"x", u"d", u"e"}), 0);
         },
         false},
        {"a fill flag changed",
         [](CurveViewReplacement&, CRSGraphCurveData* curve) { SetNumber(curve, CURVE_SLOT_FILL, 0, 1); },
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, because a case may change the axes and the first view loses
        // its points once they are taken over.
        CurveViewReplacement g;
        std::unique_ptr<CRSGraphCurveView> first = g.View(g.MakeCurve(kX, kY));
        ASSERT_EQ(first->GetPointCount(), 5);
        EXPECT_FALSE(first->TookOverPoints());
        // The same numbers in new column objects, so reuse has to depend on the contents and not
        // on which column is used.
        CRSGraphCurveData* replacement = g.MakeCurve(kX, kY);
        c.change(g, replacement);
        const std::unique_ptr<CRSGraphCurveView> second = g.View(replacement, first.get());
        EXPECT_EQ(second->TookOverPoints(), c.takesOver);
        // Built with no predecessor, as the reference. Whether or not the second view reused
        // anything, its points must equal these.
        const std::unique_ptr<CRSGraphCurveView> fresh = g.View(replacement);
        ExpectSamePoints(*second, *fresh);
        // Points taken over once are gone from the earlier view: it never serves a second time.
        const std::unique_ptr<CRSGraphCurveView> again = g.View(replacement, first.get());
        EXPECT_FALSE(again->TookOverPoints());
        ExpectSamePoints(*again, *fresh);
    }
}

TEST(CurveView, ALinkedCurveDecidesForItselfWhetherItsPointsAreTakenOver) {
    CurveViewReplacement g;
    // Builds a linked curve whose last y is the single difference between calls. The numbers 1 and
    // 2 passed with the x and y columns are the axis ids that the resolver knows.
    const auto linkedCurve = [&g](double last) {
        auto linked = std::make_unique<CRSGraphCurveData>();
        linked->SetColumn(CURVE_SLOT_X, g.data.Numbers({2, 20, 200}), 1);
        linked->SetColumn(CURVE_SLOT_Y, g.data.Numbers({1, 2, last}), 2);
        return linked;
    };
    CRSGraphCurveData* curve = g.MakeCurve(kX, kY);
    curve->AddLinkedCurve(linkedCurve(3));
    std::unique_ptr<CRSGraphCurveView> first = g.View(curve);
    CRSGraphCurveData* replacement = g.MakeCurve(kX, kY);
    // The main curves are equal and the linked ones differ in one value, 3 against 4, so the outer
    // view may reuse its points while the linked view must compute its own.
    replacement->AddLinkedCurve(linkedCurve(4));
    const std::unique_ptr<CRSGraphCurveView> second = g.View(replacement, first.get());
    EXPECT_TRUE(second->TookOverPoints());
    // Stops the test here if there is no linked view, since the checks below dereference it.
    ASSERT_NE(second->GetLinkedView(), nullptr);
    EXPECT_FALSE(second->GetLinkedView()->TookOverPoints());
    // The last value is 4, not the 3 of the earlier linked curve.
    EXPECT_EQ(second->GetLinkedView()->GetY(), (std::vector<double>{1, 2, 4}));
}

} // namespace
