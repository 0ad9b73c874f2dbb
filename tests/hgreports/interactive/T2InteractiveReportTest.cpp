// The interactive porosimetry base over a real sample: the item's flag, the two prepared data,
// the range write-back in display units, the data graph as the data sets change, and the context
// menu with its commands.
#include "hgreports/interactive/T2InteractiveReport.h"
#include "tests/hgreports/interactive/EmptyImportedSets.h"

#include "../../reportsys/PopupMenuRecorder.h"
#include "../SampleFixture.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/views/MMFormView.h"
#include "hgreports/interactive/ImportedPoreDataAccess.h"
#include "hgreports/items/T2Report.h"
#include "link/DT2Pressure.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "sample/conditions/SampleDescriptors.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <filesystem>

namespace {

// Runs a small editor over an opened sample, in real windows, and checks what it leaves in the
// report item, the graph and the form. A test first opens the sample, then sets the units, ranges
// or points it needs, and last opens the editor, whose constructor builds the range window and its
// graph from that state. After that it calls the editor's handlers directly or sends a right click
// through the window. Active units and the registration for imported data are shared by the whole
// process, so the fixture puts them back after a test.
constexpr UINT kHostTemplate = 60048;

// The smallest editor: the data graph in the range window of position 3.
class CDataGraphEditor : public CT2InteractiveReport {
public:
    // The window is created here and not in the base constructor because virtual calls reach the
    // overrides below only once the base part is complete. The curve choices come first, so that
    // the first fill of the graph already follows them.
    CDataGraphEditor(CMMFormView* form, CT2Sample* sample, CT2Report* item, WORD intrusion = 1,
                     WORD extrusion = 1)
        : CT2InteractiveReport(form, sample, item) {
        SetCurveChoices(intrusion, extrusion);
        CreateRangeGraphWindow(kRangePosition, true);
        UpdateRangeWindow();
        // The qualified call goes past the counting override, so opening the editor does not add
        // to the count through this line.
        CInteractive::Refresh();
    }
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override {
        if (position == kRangePosition)
            SetUpDataGraph(model, graph);
    }
    void FillGraph(int position, CReportGraphData* graph) override {
        // The flag is false on purpose: the graph has to gain curves for new data sets even when
        // no rebuild is asked for, which T2GrownData relies on.
        if (position == kRangePosition)
            UpdateDataCurves(graph, false);
    }
    void Refresh() override {
        ++refreshes;
        CInteractive::Refresh();
    }
    // The tests set the field after the editor is built, so the answer has to be asked for when
    // the menu is made and not kept from construction.
    bool OffersImportedData() const override { return offersImported; }

    int refreshes = 0;
    bool offersImported = false;
};

// Imported pore data that hold a given number of sets.
class CImportedDouble : public IImportedPoreDataAccess {
public:
    // The count stays 0 in these tests, which shows that the paste and edit commands are offered
    // even when no set is held yet.
    int GetDataSetCount(const CDataContainer&) const override { return sets; }
    bool PasteImportedPoreData(CDataContainer&, CWnd*) override {
        ++pastes;
        return true;
    }
    // An answer of false stands for an edit that changed nothing; the editor must then leave its
    // panes as they are.
    bool EditWithDialog(CDataContainer&, CWnd*) override {
        ++edits;
        return editAnswer;
    }
    int sets = 0;
    int pastes = 0;
    int edits = 0;
    bool editAnswer = true;
};

class T2Interactive : public CHgSampleFixture {
protected:
    // Remembers the active units before a test can change them; a test body is too late, since it
    // may already have set its own.
    T2Interactive()
        : m_pressureUnit(CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance())),
          m_lengthUnit(CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance())),
          m_circleUnit(CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance())) {}

    void TearDown() override {
        // The editor goes first, because it was built over the form, the sample and the item and
        // the window it draws in is still alive here.
        editor.reset();
        // The handle is null when a test ended before OpenEditor created the frame.
        if (top.GetSafeHwnd())
            top.DestroyWindow();
        NPlatform::ProcessUiEvents();
        // Tests register a double that is local to their body, so the registration must not
        // outlive the test.
        SetImportedPoreDataAccess(nullptr);
        CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), m_pressureUnit);
        CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), m_lengthUnit);
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), m_circleUnit);
    }

    // The sample "a.smp" with cycles of intrusion and extrusion, opened, and the main graph item.
    void OpenSampleWith(int cycles) {
        // One cycle gives two data sets, an intrusion and an extrusion; 0 cycles give a sample
        // without data sets, to which AppendCycle can add.
        MakeBundleSample("a.smp", SBundle{}, cycles);
        sample = OpenSample("a.smp");
        ASSERT_NE(sample, nullptr);
        CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
        ASSERT_NE(list, nullptr);
        // The pointer is borrowed from the list inside the sample's report options and is good for
        // as long as the sample is.
        item = list->GetReport(POSITION_MAIN_GRAPH);
        ASSERT_NE(item, nullptr);
    }

    // Call it after OpenSampleWith and after units and item settings are in place. The two choices
    // say how many cycles of each kind are filled: with 1 and 1 the curves of a second cycle exist
    // but hold no values.
    void OpenEditor(WORD intrusion = 1, WORD extrusion = 1) {
        ASSERT_TRUE(top.CreateEx(0, nullptr, u"Interactive", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1040, 760),
                                 nullptr, 0));
        form = new CMMFormView(nullptr, kHostTemplate);
        ASSERT_TRUE(form->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &top,
                                   kHostTemplate));
        editor = std::make_unique<CDataGraphEditor>(form, sample.get(), item, intrusion, extrusion);
        NPlatform::ActivateForTest(&top);
        // The size is that of the form's client rectangle above. The panes need their places
        // before a test can aim a click at the plot.
        editor->Layout(1000, 700);
        NPlatform::ProcessUiEvents();
    }

    // Appends one intrusion (and, when asked, its extrusion) of the bundle to the sample's points.
    void AppendCycle(bool withExtrusion) {
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        const CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        // The bundle yields its points for a given Washburn factor, so the factor is taken from
        // this sample's own conditions.
        const double k = sample->GetAnalysisCond()->GetWashburnFactor(true);
        const std::vector<SPoint> intrusion = SBundle{}.Points(k);
        // Appends at the current end. The collected data hold readings and not volumes, so the
        // volume is turned back into a reading with the sample's penetrometer.
        const auto add = [&](double p, double v) {
            const WORD n = points.GetPointCount();
            ASSERT_TRUE(points.AddPoint(n, p, CIntrusionData::ReadingFromVolume(v, pen), n * 60000u, false));
        };
        // The marker carries the index of the next point to be added, so it has to be set before
        // the points; it starts a new data set there.
        points.AddMarker(points.GetPointCount());
        for (const SPoint& p : intrusion)
            add(p.pressure, p.volume);
        if (!withExtrusion)
            return;
        points.AddMarker(points.GetPointCount());
        // Walks back down from the point before the last, since the last one already ended the
        // intrusion. The volume falls to 40 percent of the maximum and not to zero: with a maximum
        // of 1.0, an intruded volume of 0.5 becomes 0.4 + 0.3 = 0.7.
        for (auto it = intrusion.rbegin() + 1; it != intrusion.rend(); ++it)
            add(it->pressure, 0.4 * intrusion.back().volume + 0.6 * it->volume);
    }

    CReportGraphData* DataGraph() const { return editor->GetGraphItem(CT2InteractiveReport::kRangePosition); }

    // Compares addresses and does not look into the column, so it can be asked about a column that
    // the model has already dropped.
    static bool InModel(const CReportModel& model, const CDataSetColumn* column) {
        return std::any_of(model.GetColumns().begin(), model.GetColumns().end(),
                           [column](const auto& owned) { return owned.get() == column; });
    }

    std::unique_ptr<CT2Sample> sample;
    CT2Report* item = nullptr;
    CWnd top;
    // Created by OpenEditor as a child of the top window, whose destruction takes the form's
    // window with it.
    CMMFormView* form = nullptr;
    std::unique_ptr<CDataGraphEditor> editor;

private:
    short m_pressureUnit;
    short m_lengthUnit;
    short m_circleUnit;
};

TEST_F(T2Interactive, TheItemIsMarkedWhileTheEditorLivesAndBothDataArePrepared) {
    OpenSampleWith(1);
    EXPECT_FALSE(item->IsInInteractiveEditor());
    OpenEditor();
    EXPECT_TRUE(item->IsInInteractiveEditor());
    ASSERT_NE(editor->GetRangeData(), nullptr);
    ASSERT_NE(editor->GetFullData(), nullptr);
    // Preparing again by hand must work as well as the preparation made while opening.
    EXPECT_TRUE(editor->PrepareData());
    // The one cycle counts twice, once for its intrusion and once for its extrusion.
    EXPECT_EQ(editor->GetFullData()->GetDataSetCount(), 2);
    editor.reset();
    EXPECT_FALSE(item->IsInInteractiveEditor());
}

// A page chosen again is made before the old one goes: the old one's close leaves the item marked.
TEST_F(T2Interactive, TheItemStaysMarkedUntilItsLastEditorGoes) {
    OpenSampleWith(1);
    OpenEditor();
    auto* secondForm = new CMMFormView(nullptr, kHostTemplate);
    ASSERT_TRUE(secondForm->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &top,
                                     kHostTemplate));
    // Two editors now share one item, each on a form of its own. A plain flag cleared by whichever
    // closes first would fail the next check.
    auto second = std::make_unique<CDataGraphEditor>(secondForm, sample.get(), item, 1, 1);
    editor.reset();
    EXPECT_TRUE(item->IsInInteractiveEditor());
    second.reset();
    EXPECT_FALSE(item->IsInInteractiveEditor());
}

// ---- Range write-back ------------------------------------------------------------------------

struct SWriteBackCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // 0 is the pressure range, 1 the pore size range and 2 the particle size range. Any other
    // value is unknown, and the test then looks at the pressure range.
    WORD kind;
    short pressureUnit;
    short lengthUnit;
    // Decides whether a pore size is shown as a diameter (2) or a radius (3).
    short circleUnit;
    // The ends as the range window reports them, in the active display units; the two stored
    // values below are in base units.
    double low;
    double high;
    double storedLow;
    double storedHigh;
};

class T2WriteBack : public T2Interactive, public ::testing::WithParamInterface<SWriteBackCase> {};

TEST_P(T2WriteBack, TheMovedRangeIsStoredInBaseUnitsWithinTheLimits) {
    const SWriteBackCase& c = GetParam();
    OpenSampleWith(1);
    // Kind and units are set before the editor opens, because its range window is filled from them
    // during construction.
    item->SetRangeKind(c.kind);
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), c.pressureUnit);
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), c.lengthUnit);
    CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), c.circleUnit);
    OpenEditor();
    const int preparations = editor->GetPreparationCount();
    const TRange pressureBefore = item->GetPressureRange();
    const int refreshes = editor->refreshes;
    // Cleared here so that the final check can only be met by the range move.
    form->SetModified(false);

    editor->OnRangeMoved(CT2InteractiveReport::kRangePosition, true, c.low, c.high);

    TRange stored = item->GetPressureRange();
    // The move is stored in the range that belongs to the item's kind, so the matching getter has
    // to be read.
    if (c.kind == RANGE_KIND_PORE_SIZE)
        stored = item->GetPoreSizeRange();
    else if (c.kind == RANGE_KIND_PARTICLE_SIZE)
        stored = item->GetParticleSizeRange();
    // The tolerance is relative, a thousandth of the value, because the expected numbers are
    // rounded and run from 0.1 to 61000.
    EXPECT_NEAR(stored.first.GetValue(), c.storedLow, 1e-3 * c.storedLow);
    EXPECT_NEAR(stored.second.GetValue(), c.storedHigh, 1e-3 * c.storedHigh);
    // An unknown kind stores nothing, so the pressure range must be exactly what it was. The
    // preparation, the refresh and the modified mark are still expected for it.
    if (c.kind > RANGE_KIND_PARTICLE_SIZE) {
        EXPECT_EQ(item->GetPressureRange().first.GetValue(), pressureBefore.first.GetValue());
        EXPECT_EQ(item->GetPressureRange().second.GetValue(), pressureBefore.second.GetValue());
    }
    // Every store prepares both data again, refreshes the panes and marks the page.
    EXPECT_EQ(editor->GetPreparationCount(), preparations + 1);
    ASSERT_NE(editor->GetRangeData(), nullptr);
    ASSERT_NE(editor->GetFullData(), nullptr);
    EXPECT_EQ(editor->refreshes, refreshes + 1);
    EXPECT_TRUE(form->IsModified());
}

// 0.5 MPa is 72.519 psi. A pore diameter of 0.1 micron is stored as 1000; a radius of 0.05 micron
// is doubled to the same diameter and gives 1000 too. A pressure of 70000 is cut to the upper
// limit of 61000. The unknown kind ignores 5 to 500 and leaves the default range of 0.1 to 61000.
INSTANTIATE_TEST_SUITE_P(
    Cases, T2WriteBack,
    ::testing::Values(SWriteBackCase{"PressureInMPa", 0, 13, 18, 2, 0.5, 1.0, 72.519, 145.038},
                      SWriteBackCase{"PoreDiameterInMicrons", 1, 12, 18, 2, 0.1, 1.0, 1000, 10000},
                      SWriteBackCase{"PoreRadiusInMicrons", 1, 12, 18, 3, 0.05, 0.5, 1000, 10000},
                      SWriteBackCase{"ParticleSize", 2, 12, 18, 2, 0.5, 2.0, 5000, 20000},
                      SWriteBackCase{"BeyondTheLimit", 0, 12, 18, 2, 100, 70000, 100, 61000},
                      SWriteBackCase{"UnknownKind", 7, 12, 18, 2, 5, 500, 0.1, 61000}),
    [](const ::testing::TestParamInfo<SWriteBackCase>& info) { return std::string(info.param.name); });

TEST_F(T2Interactive, OtherPositionsAreNotWrittenBack) {
    OpenSampleWith(1);
    OpenEditor();
    const double before = item->GetPressureRange().second.GetValue();
    const int refreshes = editor->refreshes;
    // Position 1 is not the range position, so the call must neither store the ends nor refresh
    // the panes.
    editor->OnRangeMoved(1, true, 1, 2);
    EXPECT_EQ(item->GetPressureRange().second.GetValue(), before);
    EXPECT_EQ(editor->refreshes, refreshes);
}

TEST_F(T2Interactive, AChangeOfUnitsSetsTheRangeWindowInTheNewUnits) {
    OpenSampleWith(1);
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 12);
    DT2Pressure low;
    DT2Pressure high;
    // 145.0377 psi is 1 MPa and 1450.377 psi is 10 MPa, so the change from unit 12 to unit 13
    // gives round numbers.
    low.SetValue(145.0377);
    high.SetValue(1450.377);
    item->SetPressureRange(low, high);
    OpenEditor();
    CReportGraphRangeWin* range = editor->GetRangeWindow(3);
    ASSERT_NE(range, nullptr);
    EXPECT_NEAR(range->GetRangeStart(), 145.0377, 1e-6);
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 13);
    // The unit was changed behind the editor's back, so it has to be told. The same range window
    // is read afterwards: it is set anew, not replaced.
    editor->OnUnitsChanged();
    EXPECT_NEAR(range->GetRangeStart(), 1.0, 1e-5);
    EXPECT_NEAR(range->GetRangeEnd(), 10.0, 1e-5);
}

// ---- The data graph --------------------------------------------------------------------------

TEST_F(T2Interactive, ThreeDataSetsGiveCurveZeroAndTwoCurvesPerSet) {
    // The cycle gives two data sets and the appended intrusion a third, so there are 1 + 2 * 3 = 7
    // curves. The choices of 2 let the second cycle be filled as well.
    OpenSampleWith(1);
    AppendCycle(false);
    OpenEditor(2, 2);
    CReportGraphData* graph = DataGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 7);
    const CStr cycle(CT2InteractiveReport::kCycleWord);
    for (int i = 0; i < 3; ++i) {
        // Intrusions and extrusions alternate, starting with an intrusion. For i = 2 the curves
        // are 5 and 6, an intrusion of cycle 2 / 2 + 1 = 2.
        const bool intrusion = i % 2 == 0;
        CRSGraphCurveData* a = graph->GetCurve(2 * i + 1);
        CRSGraphCurveData* b = graph->GetCurve(2 * i + 2);
        CStr nameA = GetPreparedColumnCaption(1, intrusion);
        nameA += CStr(boost::wformat(L" %s %d") % cycle.ToWide() % (i / 2 + 1));
        EXPECT_EQ(a->GetName(), nameA);
        EXPECT_EQ(a->GetGraphType(), 3);
        EXPECT_EQ(a->GetMarker(), 1);
        EXPECT_EQ(b->GetGraphType(), 1);
        EXPECT_FALSE(b->IsVisible());
        EXPECT_GT(a->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0);
        // The markers follow the display range.
        const auto [low, high] = editor->GetDisplayRange();
        const auto& xs = a->GetColumn(CURVE_SLOT_X)->GetNumbers();
        // Runs parallel to the X column: 1 for a point inside the display range, both ends
        // included, and 0 outside it.
        const auto& marks = a->GetColumn(CURVE_SLOT_FILL)->GetNumbers();
        ASSERT_EQ(marks.size(), xs.size());
        for (std::size_t j = 0; j < xs.size(); ++j)
            EXPECT_EQ(marks[j], low <= xs[j] && xs[j] <= high ? 1.0 : 0.0);
    }
    // A later cycle is paler than the first.
    EXPECT_NE(graph->GetCurve(1)->GetColor(), graph->GetCurve(5)->GetColor());

    // The second-curve flag shows the second curves.
    editor->SetSecondCurveShown(true);
    // Setting the flag is followed by an update of the curves, which applies it to the graph.
    editor->UpdateDataCurves(graph, false);
    EXPECT_TRUE(graph->GetCurve(2)->IsVisible());

    // Prepared again with one data set: three curves remain, the surplus columns are gone.
    std::vector<const CDataSetColumn*> surplus;
    // The addresses must be taken before the rebuild, as these four curves are gone after it. They
    // are later compared and not followed.
    for (int c = 3; c < 7; ++c) {
        surplus.push_back(graph->GetCurve(c)->GetColumn(CURVE_SLOT_X));
        surplus.push_back(graph->GetCurve(c)->GetColumn(CURVE_SLOT_Y));
    }
    sample->GetT2CollectedData()->GetIntrusionData().Clear();
    AppendCycle(false);
    // The points were changed directly in the sample, so both data must be prepared before the
    // curves are updated.
    editor->PrepareData();
    editor->UpdateDataCurves(graph, true);
    EXPECT_EQ(graph->GetCurveCount(), 3);
    for (const CDataSetColumn* column : surplus)
        EXPECT_FALSE(InModel(editor->GetModel(), column));
}

TEST_F(T2Interactive, CurveChoiceOneFillsOnlyTheFirstCycle) {
    OpenSampleWith(2);
    // Two cycles are four data sets and 1 + 2 * 4 = 9 curves. The choice limits what is filled,
    // not how many curves exist: curves 1 and 3 belong to the first cycle, 5 and 7 to the second.
    OpenEditor(1, 1);
    CReportGraphData* graph = DataGraph();
    ASSERT_EQ(graph->GetCurveCount(), 9);
    EXPECT_GT(graph->GetCurve(1)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0);
    EXPECT_GT(graph->GetCurve(3)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0);
    EXPECT_EQ(graph->GetCurve(5)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0);
    EXPECT_EQ(graph->GetCurve(7)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0);
}

// The data graph follows data sets that came after it was built, whatever the rebuild flag says.
class T2GrownData : public T2Interactive, public ::testing::WithParamInterface<int> {};

TEST_P(T2GrownData, AGraphBuiltOverFewerSetsRefreshesIntoAllCurves) {
    // The parameter is the number of data sets present when the graph is built: none leaves curve
    // 0 alone, one gives three curves.
    OpenSampleWith(0);
    if (GetParam() > 0)
        AppendCycle(false);
    OpenEditor(2, 2);
    CReportGraphData* graph = DataGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetCurveCount(), GetParam() > 0 ? 3 : 1);
    // Points appended: an extrusion and a second intrusion, then a range move.
    if (GetParam() > 0) {
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        // Starting from empty points makes both cases end with the same three sets: intrusion,
        // extrusion, intrusion.
        points.Clear();
    }
    AppendCycle(true);
    AppendCycle(false);
    // The range move is what prepares the data again and refreshes the graph; nothing else tells
    // the editor of the new points.
    editor->OnRangeMoved(CT2InteractiveReport::kRangePosition, true, 10, 1000);
    ASSERT_EQ(graph->GetCurveCount(), 7);
    for (int c = 1; c < 7; c += 2)
        EXPECT_GT(graph->GetCurve(c)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0) << c;
}

INSTANTIATE_TEST_SUITE_P(Cases, T2GrownData, ::testing::Values(0, 1));

TEST_F(T2Interactive, PictureOfTheFourPanes) {
    OpenSampleWith(2);
    OpenEditor(2, 1);
    // Together with the range window at position 3 this fills the four positions, one kind of pane
    // in each.
    editor->CreateGraphWindow(0, true);
    editor->CreateDefaultTopTable(1, 0.5);
    editor->CreateBlankWindow(2);
    editor->CInteractive::Refresh();
    editor->ShowPositionMessage(CStr(u"Nothing to show over this range"), CStr(u"Messages"), 0);
    editor->Layout(1000, 700);
    NPlatform::ProcessUiEvents();
    const std::filesystem::path path = std::filesystem::current_path() / "hgreports_interactive_panes.png";
    // A picture left by an earlier run must not be taken for this one's.
    std::filesystem::remove(path);
    ASSERT_TRUE(top.SaveImage(path.string()));
    EXPECT_TRUE(editor->GetMessageWindow(0)->IsWindowVisible());
    // The message takes the place of the graph, which is hidden but still exists.
    EXPECT_FALSE(editor->GetGraphWindow(0)->IsWindowVisible());
    EXPECT_TRUE(editor->GetBlankWindow(2)->IsWindowVisible());
}

// ---- Context menu ----------------------------------------------------------------------------

// The imported sets a sample's report options hold (empty here; the access double counts them).
using CEmptySets = CEmptyImportedSets;

// The factory for imported sets is put in place by the constructor, before a test opens its
// sample, so that the sample's report options can use it. The recorder notes the menus that are
// shown, and its nextPick chooses a command from one.
class T2ContextMenu : public T2Interactive {
protected:
    T2ContextMenu()
        : m_previousSets(CT2ReportOptions::SetImportedSetsFactory(
              [] { return std::unique_ptr<CDataContainer>(std::make_unique<CEmptySets>()); })) {}
    ~T2ContextMenu() override { CT2ReportOptions::SetImportedSetsFactory(m_previousSets); }

    // Right-clicks the middle of the plot and gives the entries of the latest menu. The result
    // refers to the recorder's own store, so do not go on using it after another call.
    const std::vector<CPopupMenuRecorder::SItem>& ShowMenu() {
        CReportGraphRangeWin* range = editor->GetRangeWindow(3);
        const CRect plot = range->GetPlotRect();
        NPlatform::SimulateRightClickAt(range, {(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2});
        NPlatform::ProcessUiEvents();
        EXPECT_FALSE(menus.shown.empty());
        // Static, because the function returns a reference and needs something lasting to refer to
        // when no menu came up.
        static const std::vector<CPopupMenuRecorder::SItem> none;
        return menus.shown.empty() ? none : menus.shown.back();
    }
    CPopupMenuRecorder menus;

private:
    CT2ReportOptions::ImportedSetsFactory m_previousSets;
};

TEST_F(T2ContextMenu, WithoutImportedDataTheMenuStartsWithTheReportSwitch) {
    OpenSampleWith(1);
    item->SetEnabled(1);
    OpenEditor();
    const auto& items = ShowMenu();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].id, CT2InteractiveReport::kCommandInReport);
    EXPECT_EQ(items[0].text, CStr(CT2InteractiveReport::kInReportText).c_str());
    EXPECT_TRUE(items[0].checked);
    // An id of 0 is a separator.
    EXPECT_EQ(items[1].id, 0u);
    // Then the window's own entries.
    EXPECT_EQ(menus.Find(CT2InteractiveReport::kCommandPasteImported), nullptr);
    EXPECT_NE(menus.Find(CReportGraphWin::kCommandReset), nullptr);
    // The item is changed without a word to the editor, so the check mark must be read from the
    // item as the menu opens.
    item->SetEnabled(0);
    EXPECT_FALSE(ShowMenu()[0].checked);
}

TEST_F(T2ContextMenu, TheImportedDataCommandsAreGreyedWithoutAnImplementation) {
    OpenSampleWith(1);
    item->SetFlag(1);
    OpenEditor();
    editor->offersImported = true;
    const auto& items = ShowMenu();
    ASSERT_GE(items.size(), 7u);
    const std::vector<UINT> ids{
        CT2InteractiveReport::kCommandInReport,        0,
        CT2InteractiveReport::kCommandPasteImported,   CT2InteractiveReport::kCommandEditImported,
        CT2InteractiveReport::kCommandOverlayImported, 0};
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(items[i].id, ids[i]) << i;
    EXPECT_TRUE(items[2].greyed);
    EXPECT_TRUE(items[3].greyed);
    // The overlay entry switches a flag of the item and needs no implementation, so it stays
    // available.
    EXPECT_FALSE(items[4].greyed);
    EXPECT_TRUE(items[4].checked);
    // With an implementation registered they are offered.
    CImportedDouble imported;
    // No new editor is opened: the registration has to be looked up for each menu.
    SetImportedPoreDataAccess(&imported);
    const auto& again = ShowMenu();
    EXPECT_FALSE(again[2].greyed);
    EXPECT_FALSE(again[3].greyed);
}

TEST_F(T2ContextMenu, TheReportSwitchTwiceLeavesTheItemAsItWasAndThePageModified) {
    OpenSampleWith(1);
    item->SetEnabled(1);
    OpenEditor();
    form->SetModified(false);
    // The first switch goes through the menu and the second through a direct call, so the item
    // runs 1, 0, 1 while the page stays marked.
    menus.nextPick = CT2InteractiveReport::kCommandInReport;
    ShowMenu();
    EXPECT_EQ(item->GetEnabled(), 0);
    EXPECT_TRUE(form->IsModified());
    EXPECT_TRUE(editor->OnContextCommand(CT2InteractiveReport::kCommandInReport, 0));
    EXPECT_EQ(item->GetEnabled(), 1);
    EXPECT_TRUE(form->IsModified());
}

TEST_F(T2ContextMenu, CommandsWithAHighWordAreTakenAndDoNothing) {
    OpenSampleWith(1);
    item->SetEnabled(1);
    OpenEditor();
    form->SetModified(false);
    // The low word is a valid command, but the high word is not zero. The editor reports the
    // command as handled and must not switch the item.
    EXPECT_TRUE(editor->OnContextCommand(0x10000u | CT2InteractiveReport::kCommandInReport, 0));
    EXPECT_EQ(item->GetEnabled(), 1);
    EXPECT_FALSE(form->IsModified());
    // The window's own command is refused, which leaves it to the graph window.
    EXPECT_FALSE(editor->OnContextCommand(CReportGraphWin::kCommandReset, 0));
}

TEST_F(T2ContextMenu, TheOverlaySwitchTogglesTheFlagAndTheImportedCommandsReachTheRegistration) {
    OpenSampleWith(1);
    item->SetFlag(0);
    OpenEditor();
    editor->offersImported = true;
    EXPECT_TRUE(editor->OnContextCommand(CT2InteractiveReport::kCommandOverlayImported, 0));
    EXPECT_EQ(item->GetFlag(), 1);
    EXPECT_TRUE(editor->OnContextCommand(CT2InteractiveReport::kCommandOverlayImported, 0));
    EXPECT_EQ(item->GetFlag(), 0);
    // Without an implementation the paste and edit commands do nothing.
    form->SetModified(false);
    // The command is still reported as handled, though there is nothing to carry it out.
    EXPECT_TRUE(editor->OnContextCommand(CT2InteractiveReport::kCommandPasteImported, 0));
    EXPECT_FALSE(form->IsModified());
    CImportedDouble imported;
    SetImportedPoreDataAccess(&imported);
    const int refreshes = editor->refreshes;
    EXPECT_TRUE(editor->OnContextCommand(CT2InteractiveReport::kCommandPasteImported, 0));
    EXPECT_EQ(imported.pastes, 1);
    EXPECT_EQ(editor->refreshes, refreshes + 1);
    EXPECT_TRUE(form->IsModified());
    imported.editAnswer = false;
    EXPECT_TRUE(editor->OnContextCommand(CT2InteractiveReport::kCommandEditImported, 0));
    EXPECT_EQ(imported.edits, 1);
    // The edit answered false, so the count is still the one the paste left.
    EXPECT_EQ(editor->refreshes, refreshes + 1);
}

} // namespace
