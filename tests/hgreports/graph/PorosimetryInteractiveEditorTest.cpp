// The interactive page of the main graph in a sample's window: the item graph by cycle and overlay
// column, the summary-range mode driven by its check and dragged with the mouse, the range kinds,
// the import buttons by sample status, the intrusion-options page, the imported distributions
// drawn through a double of their registration, and a picture of the page.
#include "../SampleFixture.h"
#include "../summary/SummarySamples.h"
#include "tests/forms/AnsweringFileDialog.h"
#include "tests/hgreports/models/SampleWindow.h"

#include "core/units/DHGPoreSize.h"
#include "forms/EditorTestSupport.h"
#include "forms/editors/Container.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "hgreports/editors/ReportIntrusionOptionsEditor.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "hgreports/interactive/ImportedPoreDataAccess.h"
#include "link/DT2Pressure.h"
#include "platform/controls/Button.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/measured/T2CollectedData.h"
#include "tests/support/CountedImportedSets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Editor_t = CPorosimetryInteractiveEditor;

// Every distribution gives two points, sizes 1,000 and 100 in the display unit; the plot kinds
// asked for are kept.
class CImportedDouble : public IImportedPoreDataAccess {
public:
    // The cast holds because the fixture's factory makes the imported sets of every sample's
    // report options as CCountedImportedSets. A test sets count on the sample, and this answers
    // with it.
    int GetDataSetCount(const CDataContainer& sets) const override {
        return static_cast<const CCountedImportedSets&>(sets).count;
    }
    bool PasteImportedPoreData(CDataContainer&, CWnd*) override { return false; }
    bool EditWithDialog(CDataContainer&, CWnd*) override { return false; }
    CStr GetDataSetName(const CDataContainer&, int index) const override {
        // Letters follow the index: 0 gives "Imported A" and 1 gives "Imported B". The tests look
        // for these names among the curves, and one of them counts the curves that begin with
        // "Imported ".
        return CStr(std::u16string(u"Imported ") + static_cast<char16_t>(u'A' + index));
    }
    bool AddToGraphColumns(const CDataContainer&, int, CRSGraphCurveData& curve, int plotKind,
                           bool) const override {
        // The kind is recorded on every call, so the list tells both how often the graph code
        // asked and for what. The two points then go to X and Y in equal number, which keeps the
        // columns paired.
        kinds.push_back(plotKind);
        const double x[2] = {1000.0, 100.0};
        const double y[2] = {0.1, 0.2};
        curve.GetColumn(CURVE_SLOT_X)->AppendNumbers(x, 2);
        curve.GetColumn(CURVE_SLOT_Y)->AppendNumbers(y, 2);
        return true;
    }
    // Mutable because AddToGraphColumns is const in the interface. Entries pile up over the life
    // of the fixture, so a test that compares the whole list clears it first.
    mutable std::vector<int> kinds;
};

// Installs the counted sets and the access double for the life of one test and puts the previous
// ones back afterwards. Tests first call OpenWindow, which makes and opens the sample, then
// OpenPage, which needs the container that OpenWindow filled in.
class PorosimetryInteractiveTest : public CHgSampleFixture {
protected:
    // Both setters hand back what was installed before, and the members keep it for the
    // destructor. Members are initialised in order of declaration, so imported is complete by the
    // time its address is given away. The factory has to be in place before a sample is made, or
    // the casts to CCountedImportedSets would not hold.
    PorosimetryInteractiveTest()
        : m_previousSets(CT2ReportOptions::SetImportedSetsFactory(
              []() -> std::unique_ptr<CDataContainer> { return std::make_unique<CCountedImportedSets>(); })),
          m_previousAccess(SetImportedPoreDataAccess(&imported)) {}
    // The order matters: the sample window goes first, then the events it left are run while the
    // main window and the doubles still exist, then the main window goes, and the previous hooks
    // come back last.
    ~PorosimetryInteractiveTest() override {
        if (container)
            container->DestroyWindow();
        // Deletions left to the event loop happen here. Left for later, they would run after the
        // members of this fixture are gone.
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        // The registered main window is a member of this fixture, so the registration is withdrawn
        // before the window is destroyed.
        SetMainWnd(nullptr);
        if (main.GetSafeHwnd())
            main.DestroyWindow();
        // The double is a member and dies right after this body, so the global access must stop
        // pointing at it here.
        SetImportedPoreDataAccess(m_previousAccess);
        CT2ReportOptions::SetImportedSetsFactory(m_previousSets);
    }

    // Gives null both when the options hold no report list and when the report at the main graph's
    // position is of another class, so callers test one result only.
    static CPorosimetryGraph* MainGraphOf(CT2Sample& sample) {
        CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
        return list ? dynamic_cast<CPorosimetryGraph*>(list->GetReport(POSITION_MAIN_GRAPH)) : nullptr;
    }

    // The sample of the bundle with three cycles, opened for editing in its own window, owned by it.
    CT2Sample* OpenWindow(const std::function<void(CT2Sample&)>& configure = {}) {
        MakeBundleSample("a.smp", SBundle{}, 3, configure);
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 900));
        // The frame is created and registered before the sample window is opened, and the call
        // below fills in container, which OpenPage and the destructor use.
        SetMainWnd(&main);
        return OpenInNewWindow(Spec("a.smp"), container);
    }
    Editor_t* OpenPage(CT2Sample& sample) {
        CPorosimetryGraph* graph = MainGraphOf(sample);
        // The graph opens its own page in the container, as the program does, instead of the test
        // building the page. A failure at any step gives null, which the tests assert on.
        if (!graph || !graph->OpenInteractiveEditor(container, sample.GetHub(), &sample, 0))
            return nullptr;
        // Pending events are run before the page is looked up, so the test starts from a page that
        // has settled.
        NPlatform::ProcessUiEvents();
        return dynamic_cast<Editor_t*>(container->FindPageByTemplate(static_cast<int>(Editor_t::kTemplate)));
    }

    // Picks a combo entry by its stored value instead of its text, so the tests do not depend on
    // the wording of the list. An absent entry is reported as a failure, but the calling test goes
    // on.
    static void Choose(Editor_t& page, int id, WORD value) {
        auto* combo = dynamic_cast<CMMComboBoxTypedField<WORD>*>(page.FindField(id));
        // A fatal assertion leaves only the function it stands in, so after a failure here the
        // test itself continues with the choice unchanged.
        ASSERT_NE(combo, nullptr) << id;
        for (int i = 0; i < combo->GetCount(); ++i) {
            if (static_cast<WORD>(combo->GetItemData(i)) != value)
                continue;
            combo->SetCurSel(i);
            // As in Win32, setting the selection from code sends no CBN_SELCHANGE. The message is
            // therefore sent by hand, with the control id and the notification code packed as a
            // user's choice would deliver them; without it the page would not learn of the choice.
            page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
            NPlatform::ProcessUiEvents();
            return;
        }
        ADD_FAILURE() << "no entry " << value << " in " << id;
    }
    static void Click(CWnd& page, int id) {
        NPlatform::SimulateClick(page.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    // A control that is not on the page counts as disabled. A test that expects false should
    // therefore be read together with one that expects true for the same id.
    static bool Enabled(CWnd& page, int id) {
        CWnd* control = page.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    static bool Checked(CWnd& page, int id) {
        auto* button = dynamic_cast<CButton*>(page.GetDlgItem(id));
        return button && button->GetCheck() == BST_CHECKED;
    }
    // Counts by the axis the Y slot is bound to, whether or not the curve holds data. In these
    // tests axis 2 carries the cumulative curves and axis 3 the overlay column.
    static int CurvesOnAxis(const CReportGraphData& graph, DWORD axis) {
        int count = 0;
        for (int i = 0; i < graph.GetCurveCount(); ++i)
            count += graph.GetCurve(i)->GetSlot(CURVE_SLOT_Y).axisId == axis ? 1 : 0;
        return count;
    }
    // The picture goes to the current working directory for a person to look at. Only the saving
    // is checked, not what the image shows.
    static void Picture(CWnd& window, const std::string& name) {
        NPlatform::ProcessUiEvents();
        const std::filesystem::path path = std::filesystem::current_path() / name;
        EXPECT_TRUE(window.SaveImage(path.string())) << name;
    }

    NSummaryTest::CSummaryMaker summaryMaker;
    CImportedDouble imported;
    NEditorTest::CShellDouble shell;
    CMDIFrameWnd main;
    // Set by OpenWindow. A test that destroys or closes the window itself must set this back to
    // null, because the destructor destroys whatever it still points to.
    CContainer* container = nullptr;

private:
    CT2ReportOptions::ImportedSetsFactory m_previousSets;
    IImportedPoreDataAccess* m_previousAccess;
};

TEST_F(PorosimetryInteractiveTest, TheItemGraphDrawsEveryCycleAndTheOverlayColumn) {
    CT2Sample* sample = OpenWindow();
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenPage(*sample);
    ASSERT_NE(page, nullptr);
    // With no choice made, the page starts with overlay 3, which is why the first count below
    // already includes overlay curves.
    EXPECT_EQ(page->GetOverlayChoice(), 3);
    CReportGraphData* graph = page->GetGraphItem(Editor_t::kItemGraphPosition);
    ASSERT_NE(graph, nullptr);
    // Every data set has its curve (and its overlay curve); the first choice fills only cycle 1.
    ASSERT_EQ(graph->GetCurveCount(), 12);
    EXPECT_FALSE(graph->GetCurve(0)->HasNoData(false));
    EXPECT_TRUE(graph->GetCurve(4)->HasNoData(false));

    // Intrusion and extrusion have separate choices. Both are widened, since the loop below
    // demands data in every curve, and one choice alone would leave the other side's later cycles
    // empty.
    Choose(*page, Editor_t::ID_INTRUSION_CHOICE, SHOW_EVERY_CYCLE);
    Choose(*page, Editor_t::ID_EXTRUSION_CHOICE, SHOW_EVERY_CYCLE);
    EXPECT_EQ(page->GetIntrusionChoice(), SHOW_EVERY_CYCLE);
    EXPECT_EQ(page->GetExtrusionChoice(), SHOW_EVERY_CYCLE);
    // The choice changes which curves are filled, not how many there are, so the count is the same
    // as before.
    ASSERT_EQ(graph->GetCurveCount(), 12);
    // Three cycles with an intrusion and an extrusion each make 6 data sets. Each has its own
    // curve and one overlay curve, so 6 of the 12 lie on axis 3.
    EXPECT_EQ(CurvesOnAxis(*graph, 3), 6);
    for (int i = 0; i < graph->GetCurveCount(); ++i)
        EXPECT_FALSE(graph->GetCurve(i)->HasNoData(false)) << i;
    const std::string last = graph->GetCurve(10)->GetName().GetNarrow();
    EXPECT_NE(last.find(std::string(CStr(20020).GetNarrow()) + " 3"), std::string::npos) << last;
    ASSERT_NE(graph->FindAxis(3), nullptr);
    EXPECT_TRUE(graph->FindAxis(3)->IsVisible());
    Picture(*page, "porosimetry_interactive_editor.png");

    // No overlay: axis 3 hidden, one curve per data set.
    Choose(*page, Editor_t::ID_OVERLAY, OVERLAY_NONE);
    EXPECT_EQ(page->GetOverlayChoice(), OVERLAY_NONE);
    // Here the overlay curves are taken out, not merely emptied: 12 becomes 6. The axis itself
    // stays in the graph and is only hidden, so it can still be found below.
    EXPECT_EQ(graph->GetCurveCount(), 6);
    EXPECT_EQ(CurvesOnAxis(*graph, 3), 0);
    EXPECT_FALSE(graph->FindAxis(3)->IsVisible());
    // The summary's physical properties stand in pane 2.
    ASSERT_NE(page->GetTopTable(), nullptr);
    EXPECT_EQ(page->GetTopTablePosition(), Editor_t::kTablePosition);
}

TEST_F(PorosimetryInteractiveTest, APoreSizeRangeClearsAndDisablesTheSummaryRangeCheck) {
    // The range kind is set while the sample is being made, so the page meets a pore-size range at
    // its first opening and not through a later change.
    CT2Sample* sample = OpenWindow([](CT2Sample& s) { MainGraphOf(s)->SetRangeKind(RANGE_KIND_PORE_SIZE); });
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenPage(*sample);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(*page, Editor_t::ID_SUMMARY_RANGE));
    EXPECT_FALSE(Checked(*page, Editor_t::ID_SUMMARY_RANGE));
    EXPECT_FALSE(Enabled(*page, Editor_t::ID_SUMMARY_MIN));
    // Kept as the reference: neither the mouse drag nor the direct call below may alter the
    // summary's pressure range while its check is off.
    const TRange summaryBefore = page->GetSummary()->GetPressureRange();
    // A drag with the mouse moves an end of the item's pore-size range.
    const TRange poreBefore = page->GetGraph()->GetPoreSizeRange();
    CReportGraphRangeWin* range = page->GetRangeWindow(3);
    ASSERT_NE(range, nullptr);
    CRect client;
    range->GetClientRect(&client);
    const int y = client.Height() / 2;
    int from = -1;
    // Searches the middle row of pixels from the right edge leftwards for the first one that the
    // window reports as hit code 2, the handle to be dragged. The position is found this way
    // because it depends on the window's size and scale.
    for (int x = client.right - 1; x >= 0 && from < 0; --x) {
        if (range->HitTest(POINT{x, y}) == 2)
            from = x;
    }
    // The start value -1 survives only if no pixel answered with that code, and then there is
    // nothing to drag.
    ASSERT_GE(from, 0);
    // Drags the handle 40 pixels to the left along the same row.
    NPlatform::SimulateDragAt(range, POINT{from, y}, POINT{from - 40, y}, false, false, 5);
    NPlatform::ProcessUiEvents();
    const TRange poreDragged = page->GetGraph()->GetPoreSizeRange();
    // Either end may have changed. The check does not fix which end of the pore-size range belongs
    // to the dragged side of the window.
    EXPECT_TRUE(poreDragged.first.GetValue() != poreBefore.first.GetValue() ||
                poreDragged.second.GetValue() != poreBefore.second.GetValue());
    EXPECT_DOUBLE_EQ(page->GetSummary()->GetPressureRange().second.GetValue(),
                     summaryBefore.second.GetValue());
    // A range move goes to the item's pore-size range.
    const double low = DHGPoreSize::Formatter().ToDisplay(2000.0);
    const double high = DHGPoreSize::Formatter().ToDisplay(50000.0);
    // The handler takes display values and the graph stores internal ones. The limits 2000 and
    // 50000 thus pass through a conversion each way, and the checks below allow a small rounding
    // error instead of asking for exact equality.
    page->OnRangeMoved(3, true, low, high);
    const TRange pore = page->GetGraph()->GetPoreSizeRange();
    EXPECT_NEAR(pore.first.GetValue(), 2000.0, 1e-6);
    EXPECT_NEAR(pore.second.GetValue(), 50000.0, 1e-4);
    EXPECT_DOUBLE_EQ(page->GetSummary()->GetPressureRange().second.GetValue(),
                     summaryBefore.second.GetValue());
    EXPECT_TRUE(page->IsModified());
}

TEST_F(PorosimetryInteractiveTest, TheCheckIsClearedWhenTheRangeKindLeavesPressure) {
    CT2Sample* sample = OpenWindow();
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenPage(*sample);
    ASSERT_NE(page, nullptr);
    // The opposite starting point to the test above: with a pressure range the check is available,
    // so the mode can be switched on before the kind changes.
    ASSERT_TRUE(Enabled(*page, Editor_t::ID_SUMMARY_RANGE));
    Click(*page, Editor_t::ID_SUMMARY_RANGE);
    ASSERT_TRUE(page->IsSummaryRangeMode());
    // As the intrusion-options page tells it.
    page->GetGraph()->SetRangeKind(RANGE_KIND_PORE_SIZE);
    // The graph has its new kind before the page is told. The page then leaves the mode, clears
    // the check and disables it, all from this one call.
    page->OnRangeInputsChanged(RANGE_KIND_PORE_SIZE);
    EXPECT_FALSE(page->IsSummaryRangeMode());
    EXPECT_FALSE(Checked(*page, Editor_t::ID_SUMMARY_RANGE));
    EXPECT_FALSE(Enabled(*page, Editor_t::ID_SUMMARY_RANGE));
    const auto [low, high] = page->GetDisplayRange();
    // Having left the mode, the range window must show the item's range again and not keep the
    // summary's ends.
    EXPECT_DOUBLE_EQ(page->GetRangeWindow(3)->GetRangeEnd(), high);
    EXPECT_DOUBLE_EQ(page->GetRangeWindow(3)->GetRangeStart(), low);
}

TEST_F(PorosimetryInteractiveTest, WithTheCheckADragWritesTheSummarysOwnPressureRange) {
    // Gives the summary its own range, 1 to 20000, before the page opens. The upper end lies well
    // above the 5000 used as the drag's target, so the handle has room to move down.
    CT2Sample* sample = OpenWindow([](CT2Sample& s) {
        CHgReportListBase* list = GetHgReportList(*s.GetReportOptions());
        CT2Report* summary = list->GetReport(POSITION_SUMMARY);
        TRange range = summary->GetPressureRange();
        range.first.SetValue(1.0);
        range.second.SetValue(20000.0);
        summary->SetPressureRange(range.first, range.second);
    });
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenPage(*sample);
    ASSERT_NE(page, nullptr);
    CT2Report* summary = page->GetSummary();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->IsInInteractiveEditor());
    const TRange itemBefore = page->GetGraph()->GetPressureRange();
    // The fields for the summary's range stay locked until the check is set; the same field is
    // found enabled after the click.
    EXPECT_FALSE(Enabled(*page, Editor_t::ID_SUMMARY_MAX));

    Click(*page, Editor_t::ID_SUMMARY_RANGE);
    ASSERT_TRUE(page->IsSummaryRangeMode());
    EXPECT_TRUE(Enabled(*page, Editor_t::ID_SUMMARY_MAX));
    CReportGraphRangeWin* range = page->GetRangeWindow(3);
    ASSERT_NE(range, nullptr);
    const auto [summaryLow, summaryHigh] = page->GetSummaryDisplayRange();
    // Setting the check alone moves the window to the summary's ends, before anything is dragged.
    EXPECT_DOUBLE_EQ(range->GetRangeEnd(), summaryHigh);
    // Curve 0 of the data graph marks the summary's ends.
    const CRSGraphCurveData* markers = page->GetGraphItem(3)->GetCurve(0);
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->GetColumn(CURVE_SLOT_X)->GetNumbers(), (std::vector<double>{summaryLow, summaryHigh}));

    // Cleared after the click, so that the modified mark found later can only come from the drag.
    page->SetModified(false);
    // The range window works in display units, so the target of 5000 is converted before it is
    // compared with positions there.
    const double target = DT2Pressure::Formatter().ToDisplay(5000.0);
    ASSERT_TRUE(DragRangeUpperEndBelow(*range, target));
    const double stored = summary->GetPressureRange().second.GetValue();
    // The helper stops somewhere below the target, at a place set by the pixels. The test
    // therefore asks for less than 5000, then checks that the stored value and the window's end
    // agree to one part in a million.
    EXPECT_LT(stored, 5000.0);
    EXPECT_NEAR(DT2Pressure::Formatter().ToDisplay(stored), range->GetRangeEnd(),
                1e-6 * range->GetRangeEnd());
    // In this mode the drag must reach the summary only; both ends of the item's own pressure
    // range are as they were when the page opened.
    EXPECT_DOUBLE_EQ(page->GetGraph()->GetPressureRange().second.GetValue(), itemBefore.second.GetValue());
    EXPECT_DOUBLE_EQ(page->GetGraph()->GetPressureRange().first.GetValue(), itemBefore.first.GetValue());
    EXPECT_TRUE(page->IsModified());
    // The field shows the summary's new end.
    CStr shown(ControlText(*page, Editor_t::ID_SUMMARY_MAX));
    CStr expected = summary->GetPressureRange().second.FormatForEdit();
    // Both texts are trimmed because only the number matters here, not the blanks around it.
    shown.Trim();
    expected.Trim();
    EXPECT_EQ(std::string(shown.GetNarrow()), std::string(expected.GetNarrow()));

    // Unchecked, the window shows the item's range again.
    Click(*page, Editor_t::ID_SUMMARY_RANGE);
    EXPECT_FALSE(page->IsSummaryRangeMode());
    const auto [itemLow, itemHigh] = page->GetDisplayRange();
    EXPECT_DOUBLE_EQ(range->GetRangeEnd(), itemHigh);
    EXPECT_DOUBLE_EQ(range->GetRangeStart(), itemLow);
}

TEST_F(PorosimetryInteractiveTest, PointImportIsOfferedOnlyForEnteredData) {
    struct SCase {
        WORD status;
        bool enabled;
    };
    // Each turn makes the sample, the main window and the page anew with its own status, since the
    // status is set before the page opens.
    for (const SCase c : {SCase{SAMPLE_HIGH_PRESSURE_DATA, false}, SCase{SAMPLE_ENTERED_DATA, true}}) {
        SCOPED_TRACE(c.status);
        CT2Sample* sample = OpenWindow([&c](CT2Sample& s) { s.SetStatus(c.status); });
        ASSERT_NE(sample, nullptr);
        Editor_t* page = OpenPage(*sample);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Enabled(*page, Editor_t::ID_PASTE_POINTS), c.enabled);
        EXPECT_EQ(Enabled(*page, Editor_t::ID_IMPORT_POINTS), c.enabled);
        // The next turn creates main again on the same object, so both windows must be gone by
        // then. Container is set to null so that the fixture's destructor does not destroy it a
        // second time if the loop ends here.
        container->DestroyWindow();
        container = nullptr;
        main.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

// A run's sample window does not own its sample: the run closes the window, then deletes the
// sample at once, while the page itself is deleted later by the event loop. The page must have
// let go of the sample's items by then.
TEST_F(PorosimetryInteractiveTest, APageOutlivedByItsWindowDoesNotReachADeletedSample) {
    CT2Sample* sample = OpenWindow();
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(OpenPage(*sample), nullptr);
    CPorosimetryGraph* graph = MainGraphOf(*sample);
    ASSERT_NE(graph, nullptr);
    // The flag is 1 while the page is open and has to fall to 0 when the window closes, which
    // shows that the page has released the graph.
    EXPECT_EQ(graph->GetInteractiveEditorFlag(), 1);
    // From here the test owns the sample. The container must give up its ownership before it is
    // closed, or the sample would have two owners.
    std::unique_ptr<CT2Sample> owned(sample);
    container->SetOwnsDataObject(false);
    container->CloseForRelease();
    container = nullptr;
    // Read before the sample is deleted, because the graph belongs to the sample's report options
    // and goes with them.
    EXPECT_EQ(graph->GetInteractiveEditorFlag(), 0);
    owned.reset();
    // The page's late deletion runs here, after the sample is gone. No expectation follows: the
    // test passes if this deletion finishes without touching the deleted items.
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
}

// A cancelled file dialog imports nothing and leaves the page and the window unmodified; a chosen
// file replaces the points and marks both.
TEST_F(PorosimetryInteractiveTest, ImportFromAFileMarksModifiedOnlyWhenPointsWereRead) {
    {
        // The inner block closes the stream before the import reads the file. Binary mode keeps
        // the line ends exactly as written.
        std::ofstream text(Spec("points.txt").GetLocalPath(), std::ios::binary);
        // One heading line and three rows of pressure and volume: the 3 points expected after the
        // import.
        text << "Pressure (kPa)\tVolume (mL)\n100\t0.1\n200\t0.2\n300\t0.3\n";
    }
    struct SCase {
        bool cancel;
        bool modified;
    };
    for (const SCase c : {SCase{true, false}, SCase{false, true}}) {
        SCOPED_TRACE(c.cancel ? "cancelled" : "chosen");
        CT2Sample* sample = OpenWindow([](CT2Sample& s) { s.SetStatus(SAMPLE_ENTERED_DATA); });
        ASSERT_NE(sample, nullptr);
        Editor_t* page = OpenPage(*sample);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Enabled(*page, Editor_t::ID_IMPORT_POINTS));
        const int before = sample->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        // Page and container carry separate marks. Both are cleared so that what is found after
        // the click comes from the import.
        page->SetModified(false);
        container->SetModified(false);
        // The double has to exist before the click, as the import asks for a file at once. Given
        // no answer, it behaves like a dialog the user cancelled.
        CAnsweringFileDialog dialog;
        if (!c.cancel)
            dialog.Answer(Spec("points.txt").GetPath());
        Click(*page, Editor_t::ID_IMPORT_POINTS);
        // Asked exactly once in both cases, which shows that the cancelled case did reach the
        // dialog and was not stopped earlier.
        EXPECT_EQ(dialog.asked, 1);
        EXPECT_EQ(page->IsModified(), c.modified);
        EXPECT_EQ(container->IsModified(), c.modified);
        const int after = sample->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        // The file's points replace the old ones: the count is 3 and not the old count plus 3. A
        // cancelled dialog leaves the count alone.
        EXPECT_EQ(after, c.cancel ? before : 3);
        container->SetModified(false);
        container->DestroyWindow();
        container = nullptr;
        main.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

TEST_F(PorosimetryInteractiveTest, TheOptionsButtonOpensTheIntrusionOptionsPageOnce) {
    CT2Sample* sample = OpenWindow();
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenPage(*sample);
    ASSERT_NE(page, nullptr);
    Click(*page, Editor_t::ID_INTRUSION_OPTIONS);
    // The options page opens in a child container, not among the container's own pages, so it is
    // reached through the child's index.
    const int child =
        container->FindChildContainer(static_cast<int>(CReportIntrusionOptionsEditor::kGraphEditorTemplate));
    ASSERT_GE(child, 0);
    auto* options =
        dynamic_cast<CReportIntrusionOptionsEditor*>(container->GetChildContainer(child)->GetCurrentPage());
    ASSERT_NE(options, nullptr);
    // Both pages must hold the same graph object, since a change made in the options is meant for
    // the graph this page shows.
    EXPECT_EQ(options->GetGraph(), page->GetGraph());
    // Asked again, the open page comes forward.
    const int children = container->GetChildCount();
    // The second request goes straight to the method behind the button. It still reports success,
    // while the number of children stays the same.
    EXPECT_TRUE(page->OpenIntrusionOptions());
    EXPECT_EQ(container->GetChildCount(), children);
}

TEST_F(PorosimetryInteractiveTest, ImportedDistributionsFollowTheOverlayFlag) {
    // The count is set while the sample is made, so the page already finds two distributions when
    // it first draws.
    CT2Sample* sample = OpenWindow([](CT2Sample& s) {
        static_cast<CCountedImportedSets*>(s.GetReportOptions()->GetImportedSets())->count = 2;
    });
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenPage(*sample);
    ASSERT_NE(page, nullptr);
    CReportGraphData* graph = page->GetGraphItem(0);
    // Six data sets with their overlay curves, then per distribution the cumulative curve and the
    // log-differential one of the overlay column.
    ASSERT_EQ(graph->GetCurveCount(), 16);
    EXPECT_EQ(std::string(graph->GetCurve(12)->GetName().GetNarrow()), "Imported A");
    // Distribution A takes curves 12 and 13, the cumulative one on axis 2 and the overlay one on
    // axis 3; B takes 14 and 15. With the 12 curves of the data sets that makes 16.
    EXPECT_EQ(graph->GetCurve(12)->GetSlot(CURVE_SLOT_Y).axisId, 2u);
    EXPECT_EQ(graph->GetCurve(13)->GetSlot(CURVE_SLOT_Y).axisId, 3u);
    EXPECT_EQ(graph->GetCurve(13)->GetName().GetNarrow(),
              "Imported A : " + std::string(GetPreparedColumnCaption(7, true).GetNarrow()));
    EXPECT_EQ(imported.kinds.back(), 3);
    // The overlay flag off: none.
    page->GetGraph()->SetFlag(0);
    // The flag was set on the graph behind the page's back, so the page has to be told to build
    // its curves again. The count then falls from 16 to 12.
    page->Refresh();
    EXPECT_EQ(graph->GetCurveCount(), 12);
}

TEST_F(PorosimetryInteractiveTest, AContactAngleTypedOnThePagePreparesTheDataAgain) {
    CT2Sample* sample = OpenWindow();
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenPage(*sample);
    ASSERT_NE(page, nullptr);
    CReportGraphData* graph = page->GetGraphItem(Editor_t::kItemGraphPosition);
    // A copy of the numbers, not a reference, because the same column is filled again after the
    // angle changes.
    const std::vector<double> before = graph->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers();
    ASSERT_FALSE(before.empty());
    // By the Washburn equation the pore size grows with the negative cosine of the contact angle,
    // about 0.87 at 150 degrees. The comparison below relies on the sample starting with a smaller
    // angle.
    TypeInto(*page, Editor_t::ID_ADVANCING_ANGLE, u"150");
    NPlatform::ProcessUiEvents();
    EXPECT_DOUBLE_EQ(sample->GetAnalysisCond()->m_mercury->m_advancingAngle.GetValue(), 150.0);
    const std::vector<double> after = graph->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers();
    // With equal counts the first values belong to the same measured point, so comparing them
    // compares sizes at one pressure.
    ASSERT_EQ(after.size(), before.size());
    // A larger angle gives larger pores at the same pressure.
    EXPECT_GT(after.front(), before.front());
    EXPECT_TRUE(page->IsModified());
}

// ---- The report graph's imported distributions --------------------------------------------------

class ImportedOverlayTest : public PorosimetryInteractiveTest {};

TEST_F(ImportedOverlayTest, DataTypesUpToThreeDrawEachDistribution) {
    MakeBundleSample("b.smp", SBundle{}, 1, [](CT2Sample& s) {
        static_cast<CCountedImportedSets*>(s.GetReportOptions()->GetImportedSets())->count = 2;
    });
    std::unique_ptr<CT2Sample> sample = OpenSample("b.smp");
    ASSERT_NE(sample, nullptr);
    // No window takes part here: the data are prepared directly and handed to the graph, which
    // needs them reduced at least to the state checked below.
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    data.Prepare();
    ASSERT_GE(data.GetState(), static_cast<DWORD>(PREPARED_REDUCED_OLD));
    struct SCase {
        WORD dataType;
        WORD flag;
        int importedCurves;
    };
    // With the flag on, data types 0 to 3 draw both distributions and type 4 draws none. The last
    // case repeats type 0 with the flag off to show that the flag alone is enough to leave them
    // out.
    for (const SCase c :
         {SCase{0, 1, 2}, SCase{1, 1, 2}, SCase{2, 1, 2}, SCase{3, 1, 2}, SCase{4, 1, 0}, SCase{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "data type " << c.dataType << " flag " << c.flag);
        CPorosimetryGraph graph(CALC_PORE_SIZE, 0, c.dataType, 0, nullptr, true);
        graph.SetOverlayType(OVERLAY_IMPORTED_DISTRIBUTIONS);
        graph.SetFlag(c.flag);
        // The double keeps adding to its list, so the entries of the previous case are dropped
        // first.
        imported.kinds.clear();
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"Graph"));
        auto* result = dynamic_cast<CReportGraphData*>(graph.Generate(0, data, type, &model, nullptr));
        ASSERT_NE(result, nullptr);
        int named = 0;
        // A search limited to position 0 tests whether the name begins with "Imported ", which
        // leaves out the sample's own curves.
        for (int i = 0; i < result->GetCurveCount(); ++i)
            named +=
                std::string(result->GetCurve(i)->GetName().GetNarrow()).rfind("Imported ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(named, c.importedCurves);
        // The graph asks once per distribution and passes its data type on as the plot kind: type
        // 3 gives {3, 3}, type 4 an empty list.
        EXPECT_EQ(imported.kinds, std::vector<int>(static_cast<std::size_t>(c.importedCurves), c.dataType));
    }
}

} // namespace
