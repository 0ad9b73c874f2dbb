// The schematic's layouts: which widgets each model's layout places, how a layout is read
// (parameters, fillers, unclaimed letters), the prototype rings, and the navigation order.
#include "../ManualTestSupport.h"

#include "instrument/manual/MCBitmapCache.h"
#include "instrument/manual/MCControl.h"
#include "instrument/manual/MCCtrlBitmap.h"
#include "instrument/manual/ManualControlObserver.h"
#include "instrument/manual/SchematicLayouts.h"
#include "platform/window/DeviceContext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace NManualTest;

namespace {

// Upper and lower case count apart, so 'V' and 'v' are different entries, and a letter without
// widgets has no entry at all.
std::map<char, int> CountByLetter(const CManualControlViewGraph& view) {
    std::map<char, int> counts;
    for (int i = 0; i < view.GetWidgetCount(); ++i)
        ++counts[view.GetWidget(i)->GetLayoutLetter()];
    return counts;
}

// One model code with its layout and the features in which the layouts differ. What the test
// checks without a condition holds for every case.
struct SLayoutCase {
    int model;
    NSchematicLayouts::ELayout layout;
    bool fourPorts;
    bool temperature; // M1, Q and V9
    bool symbolY;
};

class LayoutByModel : public testing::TestWithParam<SLayoutCase> {};

TEST_P(LayoutByModel, PlacesTheWidgetsOfItsGroup) {
    const SLayoutCase c = GetParam();
    EXPECT_EQ(NSchematicLayouts::LayoutForModel(c.model), c.layout);
    // Parent and channel are null: placing the widgets needs neither a window nor a link.
    CManualControlViewT300 view(nullptr, nullptr, Config(c.model), CRect(0, 0, 700, 300));

    // Number 7 is missing because it belongs to the three-way valve, placed under the letter I.
    for (WORD n : {1, 2, 3, 4, 5, 6, 8})
        EXPECT_NE(view.FindWidget('V', n), nullptr) << "V" << n;
    for (auto [letter, key] : {std::pair{'I', 7},
                               {'S', 1},
                               {'U', 1},
                               {'C', 1},
                               {'C', 2},
                               {'T', 1},
                               {'T', 2},
                               {'T', 3},
                               {'R', 1},
                               {'G', 1},
                               {'P', 1},
                               {'N', 1},
                               {'D', 1}})
        EXPECT_NE(view.FindWidget(letter, static_cast<WORD>(key)), nullptr) << letter << key;
    EXPECT_EQ(view.FindWidget('C', 3) != nullptr, c.fourPorts);
    EXPECT_EQ(view.FindWidget('C', 4) != nullptr, c.fourPorts);
    EXPECT_EQ(view.FindWidget('M', 1) != nullptr, c.temperature);
    EXPECT_EQ(view.FindWidget('V', 9) != nullptr, c.temperature);

    // FindWidget shows only that a widget is there; the counts also catch one placed twice or one
    // too many. Valves 1 to 6 and 8 make seven, and V9 makes eight.
    const auto counts = CountByLetter(view);
    auto count = [&counts](char letter) { return counts.count(letter) ? counts.at(letter) : 0; };
    EXPECT_EQ(count('Q'), c.temperature ? 1 : 0);
    EXPECT_EQ(count('Y'), c.symbolY ? 1 : 0);
    EXPECT_EQ(count('X'), 1);
    EXPECT_EQ(count('A'), 1);
    EXPECT_EQ(count('B'), 1);
    EXPECT_EQ(count('v'), 1);
    EXPECT_EQ(count('V'), c.temperature ? 8 : 7);
    EXPECT_EQ(count('C'), c.fourPorts ? 4 : 2);
}

// Within 0 to 7, bit 0 of the code goes with four ports and bit 2 with the temperature widgets,
// while bit 1 makes no difference to the layout: 6 is binary 110, so it has temperature, two ports
// and layout C. An unknown model gets the fullest layout.
INSTANTIATE_TEST_SUITE_P(Models, LayoutByModel,
                         testing::Values(SLayoutCase{0, NSchematicLayouts::LAYOUT_A, false, false, false},
                                         SLayoutCase{2, NSchematicLayouts::LAYOUT_A, false, false, false},
                                         SLayoutCase{1, NSchematicLayouts::LAYOUT_B, true, false, true},
                                         SLayoutCase{3, NSchematicLayouts::LAYOUT_B, true, false, true},
                                         SLayoutCase{4, NSchematicLayouts::LAYOUT_C, false, true, false},
                                         SLayoutCase{6, NSchematicLayouts::LAYOUT_C, false, true, false},
                                         SLayoutCase{5, NSchematicLayouts::LAYOUT_D, true, true, true},
                                         SLayoutCase{7, NSchematicLayouts::LAYOUT_D, true, true, true},
                                         SLayoutCase{kModelCodeUnknown, NSchematicLayouts::LAYOUT_D, true,
                                                     true, true}));

TEST(SchematicLayouts, EveryRowHasTheGridWidth) {
    for (auto layout : {NSchematicLayouts::LAYOUT_A, NSchematicLayouts::LAYOUT_B, NSchematicLayouts::LAYOUT_C,
                        NSchematicLayouts::LAYOUT_D}) {
        int rows = 0;
        // A layout is an array of row strings closed by a null pointer; a missing end mark would
        // send this loop past the array.
        for (const char* const* row = NSchematicLayouts::GetLayout(layout); *row; ++row, ++rows)
            EXPECT_EQ(std::string(*row).size(), std::size_t(NSchematicLayouts::kColumns));
        EXPECT_EQ(rows,
                  layout == NSchematicLayouts::LAYOUT_A || layout == NSchematicLayouts::LAYOUT_C ? 36 : 35);
    }
}

// A view of prototypes the test makes, placed by small layouts.
class LayoutReading : public testing::Test {
protected:
    // A prototype's setup decides what the character after its letter means. For the keyed ones it
    // is a number to be found by; for the tile it is a place in "rl", so 'r' gives frame 0 and 'l'
    // frame 1. The plain one takes neither.
    LayoutReading() {
        keyed.SetKeyed(true);
        tile.SetVariants("rl");
        selectable.SetKeyed(true);
    }
    // Adds the null that ends the rows and ends the prototype list the same way. Both arrays are
    // gone when this returns, so the view can use them only during the call, while the prototypes
    // themselves live on in the fixture.
    void Build(std::initializer_list<const char*> rows) {
        std::vector<const char*> layout(rows);
        layout.push_back(nullptr);
        CMCControl* prototypes[] = {&tile, &keyed, &plain, &selectable, &tile2, nullptr};
        view.BuildFromLayout(layout.data(), prototypes);
    }
    // The cast holds because every prototype here is a CMCCtrlBitmap, and so are the clones made
    // from them.
    CMCCtrlBitmap* At(int index) { return static_cast<CMCCtrlBitmap*>(view.GetWidget(index)); }

    // Declared before the prototypes and therefore destroyed after them: clones still in the view
    // at the end of a test outlive the prototypes they were made from.
    CManualControlViewGraph view{nullptr, CRect(0, 0, 100, 100)};
    CMCCtrlBitmap tile{1020, 2, false, 0, 0, false, 'k'};
    CMCCtrlBitmap tile2{1023, 1, false, 0, 0, false, 'r'};
    CMCCtrlBitmap keyed{3004, 2, false, 0, 0, true, 'R'};
    CMCCtrlBitmap plain{3008, 1, false, 0, 0, true, 'B'};
    CMCCtrlBitmap selectable{1044, 2, true, 3531, 1046, true, 'V'};
};

TEST_F(LayoutReading, ParameterCharacterIsNeverReadAsALetter) {
    // The letter 'r' is both a variant of the tile and the letter of tile2, which makes it the
    // case where a parameter could be mistaken for a widget.
    Build({"kr-kl r"});
    ASSERT_EQ(view.GetWidgetCount(), 3);
    EXPECT_EQ(At(0)->GetLayoutLetter(), 'k');
    EXPECT_EQ(At(0)->GetFrame(), 0);
    EXPECT_EQ(At(1)->GetLayoutLetter(), 'k');
    EXPECT_EQ(At(1)->GetFrame(), 1);
    // A column is 8 pixels wide: the second k stands in column 3, hence 24, and the last r in
    // column 6, hence 48.
    EXPECT_EQ(At(1)->GetPosition(), CPoint(24, 0));
    // Only the r standing alone is a tile of its own.
    EXPECT_EQ(At(2)->GetLayoutLetter(), 'r');
    EXPECT_EQ(At(2)->GetPosition(), CPoint(48, 0));
}

TEST_F(LayoutReading, LetterAtTheEndOfARowGetsNoParameter) {
    // The row break ends the search for a parameter; the next row's first character is not taken
    // for it. The k in column 2 of row 1 lands at 16, 8 and keeps frame 0.
    Build({"R", "  k"});
    ASSERT_EQ(view.GetWidgetCount(), 2);
    EXPECT_EQ(At(0)->GetLinkKey(), CMCCtrlBitmap::kNoKey);
    EXPECT_EQ(At(1)->GetFrame(), 0);
    EXPECT_EQ(At(1)->GetPosition(), CPoint(16, 8));
}

TEST_F(LayoutReading, DigitsAfterFixedSymbolsAndUnknownLettersPlaceNothing) {
    // B has no use for a parameter, so its 1 is passed over. Z is no prototype's letter and places
    // nothing, nor does its 9. R stands in column 9, which gives 72.
    Build({"B1 -- Z9 R2"});
    ASSERT_EQ(view.GetWidgetCount(), 2);
    EXPECT_EQ(At(0)->GetLayoutLetter(), 'B');
    EXPECT_EQ(At(1)->GetLinkKey(), 2);
    EXPECT_EQ(At(1)->GetPosition(), CPoint(72, 0));
}

TEST_F(LayoutReading, KeysAreBase36AndTheEarliestCloneWithAKeyIsFound) {
    // Digits stand for themselves and letters go on from 10 in either case, so 'a' is 10 and 'Z'
    // is 35. '#' is no digit: the widget is still placed, but without a key.
    Build({"R1R1RaRZR#"});
    ASSERT_EQ(view.GetWidgetCount(), 5);
    // Two clones carry key 1, and the one placed first is returned.
    EXPECT_EQ(keyed.GetLinked(1), At(0));
    EXPECT_EQ(At(2)->GetLinkKey(), 10);
    EXPECT_EQ(At(3)->GetLinkKey(), 35);
    EXPECT_EQ(At(4)->GetLinkKey(), CMCCtrlBitmap::kNoKey);
    // With no clone of that key the prototype returns itself rather than null, so a caller has to
    // compare with it to notice a miss.
    EXPECT_EQ(keyed.GetLinked(7), &keyed);
}

TEST_F(LayoutReading, NewLayoutDeletesEveryWidgetAndForgetsTheSelection) {
    Build({"V1 V2", "R1"});
    view.SetActive(true);
    // The selection is put on a widget that the next layout will delete, so a stale index would
    // show.
    view.ActivateWidget(1);
    ASSERT_EQ(view.GetCurrent(), 1);
    const WORD instances = CMCCtrlBitmap::GetInstanceCount();
    Build({"V3"});
    EXPECT_EQ(view.GetWidgetCount(), 1);
    EXPECT_EQ(view.GetCurrent(), -1);
    EXPECT_EQ(view.GetPendingCount(), 0u);
    // Three clones go and one comes, which makes two fewer; the prototypes are in both counts.
    EXPECT_EQ(CMCCtrlBitmap::GetInstanceCount(), instances - 2);
    // The clones of the first layout left the ring with their widgets.
    EXPECT_EQ(selectable.GetLinked(1), &selectable);
    EXPECT_EQ(selectable.GetLinked(3), At(0));
}

TEST_F(LayoutReading, ArrowsWrapOverUsableWidgetsAndTabStopsAtTheEnds) {
    // Usable: 1, 3, 4 (the valves); 0 and 2 are not selectable.
    Build({"R1V1R2V2V3"});
    ASSERT_EQ(view.GetWidgetCount(), 5);
    // The arrows run in a circle over the usable widgets: after 4 comes 1, and before 1 comes 4.
    // Tab gives -1 at either end instead, so the caller can tell that the view has no further
    // widget.
    EXPECT_EQ(view.WidgetBelow(4), 1);
    EXPECT_EQ(view.WidgetRight(1), 3);
    EXPECT_EQ(view.WidgetAbove(1), 4);
    EXPECT_EQ(view.WidgetLeft(3), 1);
    EXPECT_EQ(view.NextTabWidget(3), 4);
    EXPECT_EQ(view.NextTabWidget(4), -1);
    EXPECT_EQ(view.PrevTabWidget(1), -1);
    EXPECT_EQ(view.PrevTabWidget(4), 3);
    // A hidden widget is skipped; the only usable one finds itself.
    At(3)->SetVisible(false);
    // With 3 hidden as well, only 1 is left, and the search must come back to it instead of
    // running on without end.
    At(4)->SetVisible(false);
    EXPECT_EQ(view.WidgetBelow(1), 1);
    EXPECT_EQ(view.WidgetAbove(1), 1);
}

TEST_F(LayoutReading, ObserverFollowsTheSelectionAndLearnsWhenTheViewGoes) {
    struct CObserver : CManualControlObserver {
        void OnSelectionChanged(int index) override { seen.push_back(index); }
        std::vector<int> seen;
    };
    Build({"V1V2"});
    CObserver observer;
    observer.AttachView(&view);
    EXPECT_EQ(view.GetObserver(), &observer);
    // Activating the view selects the first usable widget, which gives the 0 in the expected list.
    view.SetActive(true);
    view.ActivateWidget(1);
    // There is no widget 7, so the selection stays and the observer hears nothing.
    view.ActivateWidget(7);
    view.SelectWidget(view.GetCurrent(), -1);
    EXPECT_EQ(observer.seen, (std::vector<int>{0, 1, -1}));
    {
        // On the heap so that it can go before its observer; the view has to clear the observer's
        // pointer as it dies.
        auto* other = new CManualControlViewGraph(nullptr, CRect(0, 0, 10, 10));
        CObserver second;
        second.AttachView(other);
        delete other;
        EXPECT_EQ(second.GetView(), nullptr);
    }
    {
        CObserver gone;
        // Takes the place of the first observer. When it goes at the end of the block the view is
        // left with none, although the first one still exists.
        gone.AttachView(&view);
    }
    EXPECT_EQ(view.GetObserver(), nullptr);
}

TEST_F(LayoutReading, NavigationOnAnEmptyViewKeepsTheIndex) {
    // Nothing has been built, so there is no usable widget to find. The arrows hand back the index
    // they were given, even 3, which names no widget.
    EXPECT_EQ(view.WidgetBelow(0), 0);
    EXPECT_EQ(view.WidgetAbove(3), 3);
    EXPECT_EQ(view.NextTabWidget(-1), -1);
    EXPECT_EQ(view.GetWidget(0), nullptr);
    EXPECT_EQ(view.GetWidget(-1), nullptr);
}

TEST(SchematicWidgets, BitmapCacheKeepsAnEntryWhileItIsUsed) {
    constexpr WORD id = 3004;
    // Widgets elsewhere may already use this bitmap, so the counts are compared with the number at
    // the start and not with 0.
    const WORD before = CMCBitmapCache::GetUserCount(id);
    {
        CMCCtrlBitmap a(id, 2, false, 0, 0, true);
        CMCCtrlBitmap b(id, 2, false, 0, 0, true);
        EXPECT_EQ(CMCBitmapCache::GetUserCount(id), before + 2);
        const auto bitmap = CMCBitmapCache::Get(id);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetSize(), CSize(144, 32));
        // A second request returns the same object, not another load of the picture.
        EXPECT_EQ(CMCBitmapCache::Get(id), bitmap);
    }
    EXPECT_EQ(CMCBitmapCache::GetUserCount(id), before);
    EXPECT_FALSE(CMCBitmapCache::Get(0xFFF0));
}

TEST(SchematicWidgets, CloneIsSizedByItsStripAtTheFirstDraw) {
    CMCCtrlBitmap prototype(3013, 3, true, 1144, 1046, true, 'U');
    // Place hands over a new widget that the caller has to delete; the '1' is the character that
    // would follow the letter in a layout.
    std::unique_ptr<CMCControl> clone(prototype.Place(CPoint(16, 8), '1'));
    ASSERT_TRUE(clone);
    // The size is not known until the strip has been used for drawing, so code that needs it
    // earlier gets zero.
    EXPECT_EQ(clone->GetSize(), CSize(0, 0));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap target;
    // Large enough for the widget, which reaches to 96 across and 48 down.
    target.CreateCompatibleBitmap(&memory, 200, 100);
    memory.SelectObject(&target);
    clone->Draw(&memory);
    // 320 x 80: three states and the mask, two rows.
    EXPECT_EQ(clone->GetSize(), CSize(80, 40));
    EXPECT_EQ(clone->GetPosition(), CPoint(16, 8));
}

} // namespace
