// The summary's editor pages on a stand-alone report-options file in its own window, driven
// through their controls: the main page's check boxes and buttons, the pass/fail test pages, the
// row selections and the peak-table page with its range grids. Each page is saved as a picture.
#include "SummarySamples.h"
#include "sample/conditions/CondEditorFixture.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/editors/Container.h"
#include "forms/lists/MMGridField.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/summary/HGSummaryEditor.h"
#include "hgreports/summary/HGSummaryPassFailEditor.h"
#include "hgreports/summary/PeakGrid.h"
#include "hgreports/summary/PeakTableEditor.h"
#include "hgreports/summary/SummaryIds.h"
#include "hgreports/summary/SummaryRowEditors.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include <gtest/gtest.h>

namespace {

using namespace NCondEditorTest;

// Shared set-up for the page tests. A test first calls WriteOptions to put a.rpo on disk and then
// OpenSummaryPage to open that same file, which fills options, container, summary and page. Later
// clicks act on the page, and the expectations read the live summary object behind it.
class SummaryEditorsTest : public CCondEditorFixture {
protected:
    // The factory is static state of CT2ReportOptions, so the one found here is kept and put back
    // by the destructor. It has to be set before options are created, because WriteOptions and
    // OpenSummaryPage both rely on the list it makes holding a summary.
    SummaryEditorsTest() {
        previousFactory = CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
        catalogue.RegisterAppName(kReportOptionsType, Text("T410"));
    }
    ~SummaryEditorsTest() override { CT2ReportOptions::SetReportListFactory(previousFactory); }

    // Applies change to a fresh summary and writes the file. The options object is local, so it is
    // gone before OpenSummaryPage opens the same name, and the page therefore shows what was read
    // back from disk.
    void WriteOptions(const std::function<void(CPorosimetrySummary&)>& change = {}) {
        CT2ReportOptions written(&catalogue, Spec("a.rpo"), HUB_EXCLUSIVE);
        if (change)
            change(*SummaryOf(written));
        ASSERT_TRUE(written.WriteToFile(CFileSpec::NullSpec()));
    }

    // Null both when the options have no report list and when the item at the summary's position
    // is of another class.
    static CPorosimetrySummary* SummaryOf(const CT2ReportOptions& o) {
        CHgReportListBase* list = GetHgReportList(o);
        return list ? dynamic_cast<CPorosimetrySummary*>(list->GetReport(POSITION_SUMMARY)) : nullptr;
    }

    // The options in their window and the summary's main page opened as the edit-item button does.
    bool OpenSummaryPage() {
        options = new CT2ReportOptions(&catalogue, Spec("a.rpo"), HUB_EDIT_WRITE);
        container = new CContainer(options, true);
        // Recorded before Create and taken out again if Create fails, so opened keeps no container
        // whose window could not be made.
        opened.push_back(container);
        if (!container->Create(CRect(0, 0, 760, 560))) {
            opened.pop_back();
            return false;
        }
        // The window is active and its queued events are handled before the page opens, so that
        // the clicks that follow reach a settled window.
        container->ActivateFrame();
        NPlatform::ActivateForTest(container);
        NPlatform::ProcessUiEvents();
        summary = SummaryOf(*options);
        if (!summary || !summary->Edit(container))
            return false;
        NPlatform::ProcessUiEvents();
        // Edit only reports success, so the page it opened is looked up by its template
        // afterwards.
        page = Page<CHGSummaryEditor>(CHGSummaryEditor::kTemplate);
        return page != nullptr;
    }

    // Looks through the child containers in order for a page made from the template that is also a
    // T. Several children can hold the same template, and skip says how many matches to pass over;
    // null means there were no more than skip matches.
    template <class T> T* Page(UINT templateId, int skip = 0) {
        for (int i = 0; i < container->GetChildCount(); ++i) {
            CContainer* child = container->GetChildContainer(i);
            if (auto* found = child
                                  ? dynamic_cast<T*>(child->FindPageByTemplate(static_cast<int>(templateId)))
                                  : nullptr) {
                // With skip 1, the first match compares 1 with 0, fails and leaves 0, so the
                // second match is returned.
                if (skip-- == 0)
                    return found;
            }
        }
        return nullptr;
    }
    // The child container that holds the editor, so that a picture shows that one page and not the
    // whole window.
    CContainer* ChildOf(const Editor* editor) {
        for (int i = 0; i < container->GetChildCount(); ++i) {
            CContainer* child = container->GetChildContainer(i);
            if (child && child->GetPageIndex(editor) >= 0)
                return child;
        }
        return nullptr;
    }
    // The events are pumped after the click, so the form has reacted before the next expectation
    // reads the record or another control.
    static void Click(CWnd* form, int id) {
        NPlatform::SimulateClick(form->GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    // A missing control counts as off, so false means either disabled or not on the form.
    static bool On(CWnd* form, int id) {
        CWnd* control = form->GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    static std::string TextOf(CWnd* form, int id) {
        CWnd* control = form->GetDlgItem(id);
        return control ? CStr(control->GetWindowText().c_str()).GetNarrow() : std::string();
    }
    // The test pages share one template and stand in the order they were opened, not in the order
    // of their tests. Up to four matches are therefore tried until the page's own test index fits.
    CHGSummaryPassFailEditor* PassFailPage(int test) {
        for (int skip = 0; skip < 4; ++skip) {
            auto* found = Page<CHGSummaryPassFailEditor>(CHGSummaryPassFailEditor::kTemplate, skip);
            if (found && found->GetTestIndex() == test)
                return found;
        }
        return nullptr;
    }

    NSummaryTest::CSummaryMaker maker;
    CT2ReportOptions::ReportListFactory previousFactory = nullptr;
    // These four pointers stay null until OpenSummaryPage sets them, so a test must assert its
    // success before using page or summary.
    CT2ReportOptions* options = nullptr;
    CContainer* container = nullptr;
    CPorosimetrySummary* summary = nullptr;
    CHGSummaryEditor* page = nullptr;
};

TEST_F(SummaryEditorsTest, TheMainPageBindsItsCheckBoxesAndThePressureFieldsFollowTheirBoxes) {
    // Apparent density starts off in the file, so field 234 begins disabled and the click on 209
    // below has to enable it.
    WriteOptions([](CPorosimetrySummary& s) { s.showApparentDensity = 0; });
    ASSERT_TRUE(OpenSummaryPage());
    EXPECT_TRUE(On(page, 213));
    EXPECT_FALSE(On(page, 234));
    // The clicks toggle: 204 turns total volume off, 209 turns apparent density on and 2368 turns
    // the peak table on. Covering both directions shows that the boxes started from the values in
    // the file.
    Click(page, 204);
    Click(page, 209);
    Click(page, 2368);
    EXPECT_EQ(summary->showTotalVolume, 0);
    EXPECT_EQ(summary->showApparentDensity, 1);
    EXPECT_EQ(summary->showPeakTable, 1);
    EXPECT_TRUE(On(page, 234));
    // A test button waits for its test's check box.
    EXPECT_FALSE(On(page, 254));
    // For test i the check box is 250 + i and the button that opens its page is 254 + i, so 250
    // and 254 belong to test 0.
    Click(page, 250);
    EXPECT_EQ(summary->tests[0].enabled, 1);
    EXPECT_TRUE(On(page, 254));
    CCondEditorFixture::Snapshot(*ChildOf(page), "summary_editor.png");
}

TEST_F(SummaryEditorsTest, EachButtonOpensItsPageOnceAndASecondClickShowsIt) {
    // Test 1 must be enabled in the file, since its button 255 is disabled while its check box is
    // off.
    WriteOptions([](CPorosimetrySummary& s) { s.tests[1].enabled = 1; });
    ASSERT_TRUE(OpenSummaryPage());
    const int before = container->GetChildCount();
    // The buttons open the peak table, the pore-structure rows, the physical-property rows and the
    // page of test 1. The count taken after the first click must not change with the second.
    for (int id : {2369, 2370, 2371, 255}) {
        Click(page, id);
        const int after = container->GetChildCount();
        Click(page, id);
        EXPECT_EQ(container->GetChildCount(), after) << id;
    }
    // The main page's child is already part of before, so the four buttons account for exactly
    // four more.
    EXPECT_EQ(container->GetChildCount(), before + 4);
    EXPECT_NE(Page<CPeakTableEditor>(CPeakTableEditor::kTemplate), nullptr);
    EXPECT_NE(Page<CPoreStructSummaryEditor>(CPoreStructSummaryEditor::kTemplate), nullptr);
    EXPECT_NE(Page<CPhyPropSummaryEditor>(CPhyPropSummaryEditor::kTemplate), nullptr);
    EXPECT_NE(PassFailPage(1), nullptr);
    // The main page is shown again rather than opened twice.
    EXPECT_TRUE(summary->Edit(container));
    EXPECT_EQ(container->GetChildCount(), before + 4);
}

TEST_F(SummaryEditorsTest, ATemplateWithoutATestsCheckBoxGivesThatTestNoFields) {
    WriteOptions();
    ASSERT_TRUE(OpenSummaryPage());
    // The second editor needs a child container of its own, and the index returned here is used to
    // fetch it.
    const int index = container->AddChildContainer(page, nullptr);
    ASSERT_GE(index, 0);
    auto* three =
        new CHGSummaryEditor(summary, container->GetChildContainer(index), IDD_SUMMARY_EDITOR_THREE_TESTS);
    // 252 and 256 are the box and button of the third test, index 2. The fourth test keeps 253 and
    // 257 and does not move up into the gap.
    EXPECT_EQ(three->FindField(252), nullptr);
    EXPECT_EQ(three->FindField(256), nullptr);
    for (int id : {250, 251, 253, 254, 255, 257})
        EXPECT_NE(three->FindField(id), nullptr) << id;
}

TEST_F(SummaryEditorsTest, TheRowPagesBindTheirFlags) {
    WriteOptions();
    ASSERT_TRUE(OpenSummaryPage());
    Click(page, 2370);
    Click(page, 2371);
    auto* pore = Page<CPoreStructSummaryEditor>(CPoreStructSummaryEditor::kTemplate);
    auto* physical = Page<CPhyPropSummaryEditor>(CPhyPropSummaryEditor::kTemplate);
    ASSERT_TRUE(pore && physical);
    // The box ids run with the flag index: 3000 + i on the pore-structure page and 3020 + i on the
    // physical page. 3001 and 3007 thus set flags 1 and 7, and 3022 sets flag 2, while the
    // comparison of whole arrays shows that no other flag changed.
    Click(pore, 3001);
    Click(pore, 3007);
    Click(physical, 3022);
    const std::array<WORD, 8> poreFlags{0, 1, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(summary->poreStructRows.flags, poreFlags);
    const std::array<WORD, 4> physicalFlags{0, 0, 1, 0};
    EXPECT_EQ(summary->phyPropRows.flags, physicalFlags);
    CCondEditorFixture::Snapshot(*ChildOf(pore), "summary_pore_structure_rows.png");
    CCondEditorFixture::Snapshot(*ChildOf(physical), "summary_physical_rows.png");
}

TEST_F(SummaryEditorsTest, APassFailPageSetsTheFullRangeOnAVariableChangeAndTheBoxFollowsAfterApply) {
    WriteOptions([](CPorosimetrySummary& s) { s.tests[0].enabled = 1; });
    ASSERT_TRUE(OpenSummaryPage());
    Click(page, 254);
    CHGSummaryPassFailEditor* test = PassFailPage(0);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetPageKey(), 19050);
    EXPECT_FALSE(test->IsModified());
    // The variable buttons start at 260 and follow the PASSFAIL values. The click writes the
    // variable to the record at once and gives both limits its formatter and full range.
    Click(test, 260 + PASSFAIL_POROSITY);
    CHGSummaryPassFail& record = summary->tests[0];
    EXPECT_EQ(record.variable, PASSFAIL_POROSITY);
    // The addresses are compared, so the limit must use the very formatter object of porosity and
    // not merely one that looks alike.
    EXPECT_EQ(&record.minimum.GetFormatter(), &DT2Porosity::Formatter());
    EXPECT_EQ(record.minimum.GetValue(), DT2Porosity::Formatter().GetMinimum());
    EXPECT_EQ(record.maximum.GetValue(), DT2Porosity::Formatter().GetMaximum());
    // The limit fields follow their check boxes.
    EXPECT_FALSE(On(test, 243));
    // Box 241 enables 243 and 245 but not 242, which belongs to the other limit and waits for its
    // own box.
    Click(test, 241);
    EXPECT_TRUE(On(test, 243));
    EXPECT_TRUE(On(test, 245));
    EXPECT_FALSE(On(test, 242));
    // The record changed with the click already; the caption of the main page's box is read after
    // Apply, which brings it up to date. The caption's string id is IDS_PASSFAIL_VARIABLE plus the
    // variable.
    test->Apply();
    EXPECT_EQ(TextOf(page, 250),
              CStr(static_cast<UINT>(IDS_PASSFAIL_VARIABLE + PASSFAIL_POROSITY)).GetNarrow());
    CCondEditorFixture::Snapshot(*ChildOf(test), "summary_pass_fail.png");
}

TEST_F(SummaryEditorsTest, OpeningATestPageKeepsItsCheckedLimits) {
    // Only the minimum is checked. On opening, the checked 5 must survive, while the unchecked
    // maximum of 0 is replaced by the formatter's maximum, and this filling in must not mark the
    // page as modified.
    WriteOptions([](CPorosimetrySummary& s) {
        CHGSummaryPassFail& t = s.tests[2];
        t.enabled = 1;
        t.variable = PASSFAIL_PERMEABILITY;
        // The formatters are assigned before the values, so that 5 and 0 are set on limits that
        // already are permeabilities.
        t.minimum = CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_PERMEABILITY);
        t.maximum = CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_PERMEABILITY);
        t.checkMinimum = 1;
        t.minimum.SetValue(5);
        t.maximum.SetValue(0);
    });
    ASSERT_TRUE(OpenSummaryPage());
    EXPECT_EQ(TextOf(page, 252),
              CStr(static_cast<UINT>(IDS_PASSFAIL_VARIABLE + PASSFAIL_PERMEABILITY)).GetNarrow());
    Click(page, 256);
    CHGSummaryPassFailEditor* test = PassFailPage(2);
    ASSERT_NE(test, nullptr);
    const CHGSummaryPassFail& record = summary->tests[2];
    EXPECT_EQ(record.minimum.GetValue(), 5);
    EXPECT_EQ(record.maximum.GetValue(), DPermeability::Formatter().GetMaximum());
    EXPECT_FALSE(test->IsModified());
}

TEST_F(SummaryEditorsTest, ThePeakPageShowsTheGridOfTheKindAndDisablesBothInAutomaticMode) {
    WriteOptions([](CPorosimetrySummary& s) { s.peakTable.mode = 1; });
    ASSERT_TRUE(OpenSummaryPage());
    Click(page, 2369);
    auto* peaks = Page<CPeakTableEditor>(CPeakTableEditor::kTemplate);
    ASSERT_NE(peaks, nullptr);
    const auto visible = [&](int id) {
        return peaks->GetDlgItem(id) && peaks->GetDlgItem(id)->IsWindowVisible();
    };
    // 3051 is the size grid and 3050 the volume grid; the range kind decides which of the two is
    // visible.
    EXPECT_TRUE(visible(3051));
    EXPECT_FALSE(visible(3050));
    // The empty list shows, and now holds, one default range.
    ASSERT_EQ(summary->peakTable.sizeRanges.size(), 1u);
    // The default range is the top decade of the formatter's limits, from a tenth of the maximum
    // to the maximum. Opening the page stores it in the summary, it is not just displayed.
    const double top = DHGPoreSize::Formatter().GetMaximum();
    EXPECT_EQ(summary->peakTable.sizeRanges[0], std::make_pair(top / 10, top));
    EXPECT_EQ(peaks->GetSizeGrid()->GetDataRowCount(), 1);
    // Changing the kind swaps the grids and gives the empty volume list a default range of its
    // own.
    Click(peaks, 3043);
    EXPECT_EQ(summary->peakTable.rangeKind, 1);
    EXPECT_TRUE(visible(3050));
    EXPECT_FALSE(visible(3051));
    ASSERT_EQ(summary->peakTable.volumeRanges.size(), 1u);
    EXPECT_FALSE(peaks->GetVolumeGrid()->IsDisabled());
    CCondEditorFixture::Snapshot(*ChildOf(peaks), "summary_peak_table.png");
    // Automatic mode disables the hidden grid as well as the visible one, along with the kind
    // button 3042, while 3044 becomes available.
    Click(peaks, 3040);
    EXPECT_TRUE(peaks->GetVolumeGrid()->IsDisabled());
    EXPECT_TRUE(peaks->GetSizeGrid()->IsDisabled());
    EXPECT_TRUE(On(peaks, 3044));
    EXPECT_FALSE(On(peaks, 3042));
}

TEST_F(SummaryEditorsTest, ThePoreSizeUnitRetitlesTheSizeKind) {
    WriteOptions();
    ASSERT_TRUE(OpenSummaryPage());
    Click(page, 2369);
    auto* peaks = Page<CPeakTableEditor>(CPeakTableEditor::kTemplate);
    ASSERT_NE(peaks, nullptr);
    // The handler is called directly with a unit number, without changing the program's active
    // unit. The last expectation compares with this value to show that the shared setting is left
    // alone for other tests.
    const short unit = CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance());
    peaks->OnUnitChanged(CircleArea_T::Instance(), 2);
    EXPECT_EQ(TextOf(peaks, 3042), CStr(IDS_PEAK_DIAMETER_RANGES).GetNarrow());
    // Going from 2 to 3 has to take the diameter title back, so the order of the calls matters
    // here.
    peaks->OnUnitChanged(CircleArea_T::Instance(), 3);
    EXPECT_EQ(TextOf(peaks, 3042), CStr(IDS_PEAK_RADIUS_RANGES).GetNarrow());
    peaks->OnUnitChanged(CircleArea_T::Instance(), 1);
    EXPECT_EQ(TextOf(peaks, 3042), CStr(IDS_PEAK_RADIUS_RANGES).GetNarrow());
    EXPECT_EQ(CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance()), unit);
}

TEST_F(SummaryEditorsTest, PeakGridRowsContinueTheirNeighboursAndStopAt2500) {
    WriteOptions([](CPorosimetrySummary& s) {
        s.peakTable.mode = 1;
        s.peakTable.sizeRanges = {{1000, 10000}, {100, 1000}};
    });
    ASSERT_TRUE(OpenSummaryPage());
    Click(page, 2369);
    auto* peaks = Page<CPeakTableEditor>(CPeakTableEditor::kTemplate);
    ASSERT_NE(peaks, nullptr);
    CPeakGrid& grid = *peaks->GetSizeGrid();
    // A reference to the summary's own list, so the rows the grid appends show up here and changes
    // made here reach the grid's next row.
    TPeakRanges& ranges = summary->peakTable.sizeRanges;
    // Rows run from large to small. Above the top row a default starts at its second value and
    // spans a decade, 10000 to 100000; below the last row it ends at that row's first value, 100,
    // and starts at a tenth of it.
    EXPECT_EQ(grid.DefaultRow(0), std::make_pair(10000.0, 100000.0));
    EXPECT_EQ(grid.DefaultRow(2), std::make_pair(10.0, 100.0));
    // Between rows: second the midpoint of the first above and the second below, first the
    // midpoint of that and the second below (touching ranges give a point).
    EXPECT_EQ(grid.DefaultRow(1), std::make_pair(1000.0, 1000.0));
    ASSERT_TRUE(grid.AppendRow());
    EXPECT_EQ(ranges.back(), std::make_pair(10.0, 100.0));
    // After a last row whose second value is 0, a new first is 0.
    ranges.back() = {0.0, 0.0};
    ASSERT_TRUE(grid.AppendRow());
    EXPECT_EQ(ranges.back().first, 0.0);
    ranges.assign(CPeakGrid::kMaxRows, {1.0, 2.0});
    // The list was replaced without the grid's doing, so the grid is refilled from it before the
    // row limit is tried.
    grid.Refill();
    EXPECT_FALSE(grid.AppendRow());
    EXPECT_FALSE(grid.InsertRow(0));
    EXPECT_EQ(ranges.size(), static_cast<std::size_t>(CPeakGrid::kMaxRows));
    // Delete all leaves the default range.
    grid.Rebuild();
    ASSERT_EQ(ranges.size(), 1u);
}

// One entry typed into the size grid. Column 0 is a range's first value and column 1 its second.
struct SCellCase {
    const char* name;
    int row;
    int column;
    double value; // base units; NaN for a text that is no number
    bool accepted;
};

class PeakGridCellTest : public SummaryEditorsTest, public testing::WithParamInterface<SCellCase> {};

TEST_P(PeakGridCellTest, CellChecks) {
    const SCellCase& c = GetParam();
    WriteOptions([](CPorosimetrySummary& s) {
        s.peakTable.mode = 1;
        // Three touching ranges: row 1 is 100 to 1000, with row 0 above it and row 2 below it. Row
        // 3 lies past the list and stands for the new row.
        s.peakTable.sizeRanges = {{1000, 10000}, {100, 1000}, {10, 100}};
    });
    ASSERT_TRUE(OpenSummaryPage());
    Click(page, 2369);
    auto* peaks = Page<CPeakTableEditor>(CPeakTableEditor::kTemplate);
    ASSERT_NE(peaks, nullptr);
    // The number is formatted from base units into edit text, so the case stays the same whatever
    // unit is active.
    const CStr text = std::isnan(c.value) ? CStr(u"abc") : DHGPoreSize::Formatter().FormatEdit(c.value);
    EXPECT_EQ(peaks->GetSizeGrid()->ValidateCell(c.row, c.column, text), c.accepted) << c.name;
}

// Traced for row 1: a first value of 500 is below 1000 and passes, but 1000 is not; 90 falls below
// the 100 where row 2 ends. A second value of 900 passes, 100 does not exceed the first, and 1200
// runs into row 0, which starts at 1000. Row 0 has no upper neighbour, so 20000 passes.
INSTANTIATE_TEST_SUITE_P(Cases, PeakGridCellTest,
                         testing::Values(SCellCase{"NewRowUnchecked", 3, 0, 1e12, true},
                                         SCellCase{"OutsideTheLimits", 1, 0, 1e12, false},
                                         SCellCase{"FirstBelowSecond", 1, 0, 500, true},
                                         SCellCase{"FirstNotBelowSecond", 1, 0, 1000, false},
                                         SCellCase{"SecondAboveFirst", 1, 1, 900, true},
                                         SCellCase{"SecondNotAboveFirst", 1, 1, 100, false},
                                         SCellCase{"TopRowSecondAboveNext", 0, 1, 20000, true},
                                         SCellCase{"MiddleRowAboveItsUpperNeighbour", 1, 1, 1200, false},
                                         SCellCase{"MiddleRowBelowItsLowerNeighbour", 1, 0, 90, false},
                                         SCellCase{"LastRowFirstBelowNeighbour", 2, 0, 50, true},
                                         SCellCase{"NoNumberTakesTheSecond", 2, 0, std::nan(""), false}),
                         [](const testing::TestParamInfo<SCellCase>& info) {
                             // Google Test makes this part of the test's name, so the case names
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
