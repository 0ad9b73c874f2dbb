// The interactive pages of the compressibility and pore-structure items, opened in a sample's
// window as the page chooser opens them and driven as an operator would: the fit range dragged
// with the mouse on its range window refits, the corrected data follow the fit range, too few
// points say why, a change of pressure unit keeps the range; the pore-structure page's fields are
// stored as typed, prepare the data again and renew the results. A picture of each page.
#include "ModelItemsA.h"
#include "ModelSamplesBT.h"
#include "SampleWindow.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/EditorTestSupport.h"
#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMField.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/compressibility/MaterialCompressibilityInteractiveEditor.h"
#include "hgreports/models/porestructure/PoreStructureInteractiveEditor.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "sample/report/T2ReportOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NModelTest;
using NSummaryTest::ReadTable;
using NSummaryTest::ValueOf;

double Display(double pressure) {
    return DT2Pressure::Formatter().ToDisplay(pressure);
}

class CompressibilityPoreStructurePagesTest : public CModelItemsFixture {
protected:
    using CEditor = CMaterialCompressibilityInteractiveEditor;

    CT2Sample* OpenWindow(const std::string& name) { return window.Open(Spec(name)); }
    // The sample file open in its window on the compressibility item's interactive page; null,
    // with the failure said, when the window or the page is not made.
    CMaterialCompressibilityInteractiveEditor* OpenCompressibilityPage(const std::string& name) {
        CT2Sample* sample = OpenWindow(name);
        if (!sample) {
            ADD_FAILURE() << name << " did not open";
            return nullptr;
        }
        return OpenInteractive<CMaterialCompressibilityInteractiveEditor>(*sample, POSITION_COMPRESSIBILITY,
                                                                          IDD_COMPRESSIBILITY_INTERACTIVE);
    }
    template <class TEditor> TEditor* OpenInteractive(CT2Sample& sample, WORD position, UINT templateId) {
        CT2Report* item = ListOf(sample)->GetReport(position);
        if (!item || item->GetInteractiveEditorCount() != 1 ||
            !item->OpenInteractiveEditor(window.container, sample.GetHub(), &sample, 0))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return dynamic_cast<TEditor*>(window.container->FindPageByTemplate(static_cast<int>(templateId)));
    }
    // Sample A with its threshold entered, open in its window on the pore-structure page.
    CPoreStructureInteractiveEditor* OpenPoreStructurePageOfSampleA() {
        WriteModelSample("a.smp", SampleA(), [](CT2Sample& s) { EnterThreshold(s, 2 * K() / SampleA().d2); });
        m_sampleA = OpenWindow("a.smp");
        if (!m_sampleA)
            return nullptr;
        return OpenInteractive<CPoreStructureInteractiveEditor>(*m_sampleA, POSITION_PORE_STRUCTURE,
                                                                IDD_PORE_STRUCTURE_INTERACTIVE);
    }
    static void DragLine(CReportGraphRangeWin& range, int which, double to) {
        CSampleWindow::DragLine(range, which, to);
    }
    static void Picture(CWnd& page, const std::string& name) { CSampleWindow::Picture(page, name); }
    static std::string Row(CInteractive& host, UINT label) {
        return host.GetTopTable() ? ValueOf(ReadTable(*host.GetTopTable()->GetTable()), label) : "<none>";
    }
    static bool MessageSays(CInteractive& host, int position, UINT text) {
        CReportOptionsTable* table = host.GetMessageTable(position);
        if (!host.IsMessageShown(position) || !table)
            return false;
        for (const auto& row : ReadTable(*table->GetTable()).rows)
            for (const auto& cell : row)
                if (cell == CStr(text).GetNarrow())
                    return true;
        return false;
    }
    static std::vector<double> CurveY(CReportGraphData* graph, int curve) {
        CRSGraphCurveData* data = graph ? graph->GetCurve(curve) : nullptr;
        return data ? data->GetColumn(CURVE_SLOT_Y)->GetNumbers() : std::vector<double>();
    }

    CSampleWindow window{false};
    CT2Sample* m_sampleA = nullptr;
};

void SetFitRange(CT2Sample& sample, double low, double high) {
    auto* item = dynamic_cast<CMaterialCompressibility*>(
        GetHgReportList(*sample.GetReportOptions())->GetReport(POSITION_COMPRESSIBILITY));
    item->GetFit().SetFitRange(low, high);
}

TEST_F(CompressibilityPoreStructurePagesTest, CompressibilityFitRangeDraggedRefitsTheRowsAndPoints) {
    WriteModelSample("c.smp", SampleC(K()), [](CT2Sample& s) { SetFitRange(s, 17000, 61000); });
    CEditor* editor = OpenCompressibilityPage("c.smp");
    ASSERT_NE(editor, nullptr);
    CMaterialCompressibility* item = editor->GetCompressibilityItem();
    EXPECT_TRUE(item->IsInInteractiveEditor());
    EXPECT_FALSE(editor->PreparesOnRefresh());
    const double p1 = SampleC(K()).Pressure(K(), 80);
    EXPECT_NEAR(item->GetLinearCoefficient(), -(kAlpha - 2 * kBeta * p1), 6.38273e-7 * 1e-4);
    ASSERT_NE(editor->GetSideTable(), nullptr);
    EXPECT_EQ(ColumnNumbers(*editor->GetSideTable()->GetTable(), 0).size(), 11u);
    EXPECT_FALSE(editor->IsMessageShown(CEditor::kPointsPosition));
    // The fit graph shows the points outside the range beside the fitted ones.
    CRSGraphCurveData* measured = editor->GetGraphItem(CEditor::kFitPosition)->GetCurve(0);
    ASSERT_NE(measured->GetLinkedCurve(), nullptr);
    EXPECT_EQ(measured->GetLinkedCurve()->GetColumn(CURVE_SLOT_X)->GetNumbers().size(), 101u - 11u);
    Picture(*editor, "compressibility_interactive_editor.png");

    // The lower line dragged down to 5,000 psia takes in points of the filling curve: another fit.
    const std::string linear = Row(*editor, IDS_COMPRESSIBILITY_LINEAR);
    editor->SetModified(false);
    CReportGraphRangeWin* range = editor->GetRangeWindow(CEditor::kFitPosition);
    ASSERT_NE(range, nullptr);
    DragLine(*range, 1, Display(5000));
    EXPECT_NEAR(item->GetFit().GetFitMinimum().GetValue(), 5000, 5000 * 0.05);
    EXPECT_DOUBLE_EQ(item->GetFit().GetFitMaximum().GetValue(), 61000);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_NE(Row(*editor, IDS_COMPRESSIBILITY_LINEAR), linear);
    EXPECT_GT(ColumnNumbers(*editor->GetSideTable()->GetTable(), 0).size(), 11u);

    // Six points in the range: no fit, and the points pane says why.
    editor->OnRangeMoved(CEditor::kFitPosition, true, Display(30000), Display(61000));
    EXPECT_TRUE(MessageSays(*editor, CEditor::kPointsPosition, IDS_COMPRESSIBILITY_NO_FIT));
    EXPECT_EQ(Row(*editor, IDS_COMPRESSIBILITY_LINEAR), CStr(IDS_MODEL_NOT_AVAILABLE).GetNarrow());
    editor->OnRangeMoved(CEditor::kFitPosition, true, Display(27000), Display(61000));
    EXPECT_FALSE(editor->IsMessageShown(CEditor::kPointsPosition));
    EXPECT_EQ(ColumnNumbers(*editor->GetSideTable()->GetTable(), 0).size(), 7u);

    // Another pressure unit: the range window shows the same fit range in it.
    CBaseUnits& units = CBaseUnits::Instance();
    const short before = units.GetActiveUnit(Pressure_T::Instance());
    units.SetActiveUnit(Pressure_T::Instance(), 22);
    units.NotifyUnitsChanged();
    const double low = range->GetRangeStart();
    const double shown = Display(27000);
    units.SetActiveUnit(Pressure_T::Instance(), before);
    units.NotifyUnitsChanged();
    EXPECT_NEAR(low, shown, std::fabs(shown) * 1e-9) << low << " " << shown;
    EXPECT_NE(shown, 27000.0);
    EXPECT_NEAR(item->GetFit().GetFitMinimum().GetValue(), 27000, 27000 * 1e-9);
    EXPECT_NEAR(range->GetRangeStart(), 27000, 27000 * 1e-9) << range->GetRangeStart();
}

TEST_F(CompressibilityPoreStructurePagesTest, CorrectedDataFollowTheFitRange) {
    WriteModelSample("c.smp", SampleC(K()), [](CT2Sample& s) {
        SetFitRange(s, 17000, 61000);
        CT2ReportParams& params = s.GetReportOptions()->GetParams();
        params.correctCompressibility = 1;
        params.compressibilitySource = COMPRESSIBILITY_FROM_FIT;
    });
    CEditor* editor = OpenCompressibilityPage("c.smp");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->PreparesOnRefresh());
    // Curve 1 of the data graph: column 1 (corrected) of data set 0; flat above p1.
    CReportGraphData* data = editor->GetGraphItem(CT2InteractiveReport::kRangePosition);
    const double flat = DT2PoreVolume::Formatter().ToDisplay(0.485185);
    std::vector<double> corrected = CurveY(data, 1);
    ASSERT_EQ(corrected.size(), 101u);
    EXPECT_NEAR(corrected.back(), flat, 1e-5);
    EXPECT_NEAR(corrected[90], flat, 1e-5);
    Picture(*editor, "compressibility_interactive_corrected.png");

    // Six points: no fit, so no correction, and the top of column 1 is the measured volume.
    editor->OnRangeMoved(CEditor::kFitPosition, true, Display(30000), Display(61000));
    corrected = CurveY(data, 1);
    ASSERT_EQ(corrected.size(), 101u);
    EXPECT_GT(corrected.back(), flat + 0.01);
    // The full fit range again: flat once more.
    editor->OnRangeMoved(CEditor::kFitPosition, true, Display(17000), Display(61000));
    EXPECT_NEAR(CurveY(data, 1).back(), flat, 1e-5);
}

TEST_F(CompressibilityPoreStructurePagesTest, PoreStructureFieldsPrepareAgainAndRenewTheResults) {
    using CEditor = CPoreStructureInteractiveEditor;
    CEditor* editor = OpenPoreStructurePageOfSampleA();
    ASSERT_NE(editor, nullptr);
    CPoreStructureReport* item = editor->GetPoreStructureItem();
    EXPECT_TRUE(item->IsInInteractiveEditor());
    EXPECT_EQ(item->GetStatus(), kPermeabilityComputed);
    EXPECT_EQ(Row(*editor, IDS_PORE_STRUCTURE_PERMEABILITY),
              item->GetPermeability().FormatWithUnit().GetNarrow());
    // The threshold marker is plotted and marked.
    CRSGraphCurveData* marker = editor->GetGraphItem(CEditor::kGraphPosition)->GetCurve(1);
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->GetColumn(CURVE_SLOT_X)->GetNumbers().size(), 1u);
    EXPECT_NEAR(marker->GetColumn(CURVE_SLOT_X)->GetNumbers()[0], Display(2 * K() / SampleA().d2), 1e-6);
    // The total pore area (the default source) is shown; the BET area field waits for 3170.
    EXPECT_GT(item->GetTotalPoreArea(), 0.0);
    EXPECT_EQ(ControlText(*editor, CEditor::kTotalPoreArea),
              DT2PoreArea(item->GetTotalPoreArea()).FormatWithUnit().Value());
    EXPECT_FALSE(editor->GetDlgItem(CEditor::kSurfaceArea)->IsWindowEnabled());
    EXPECT_TRUE(editor->GetDlgItem(CEditor::kTotalPoreArea)->IsWindowEnabled());
    Picture(*editor, "pore_structure_interactive_editor.png");

    // BET chosen: the field opens, and a BET area of twice the pore area halves the factor's base.
    NPlatform::SimulateClick(editor->GetDlgItem(IDC_PORE_STRUCTURE_AREA_BET));
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(item->GetAreaSource(), CPoreStructureReport::eAreaBET);
    EXPECT_TRUE(editor->GetDlgItem(CEditor::kSurfaceArea)->IsWindowEnabled());
    EXPECT_FALSE(editor->GetDlgItem(CEditor::kTotalPoreArea)->IsWindowEnabled());

    // A typed permeability constant is stored as typed and the permeability follows at once.
    const double k = item->GetPermeability().GetValue();
    FocusControl(*editor, IDC_PORE_STRUCTURE_CONSTANT);
    NPlatform::SimulateKey(VK_END);
    for (int i = 0; i < 20; ++i)
        NPlatform::SimulateKey(VK_BACK);
    NPlatform::SimulateTyping(u"0.005");
    NPlatform::ProcessUiEvents();
    EXPECT_DOUBLE_EQ(item->GetConstant().GetValue(), 0.005);
    // k = C lc^2 F with F = (...)/C: the constant cancels while the ratio is computed.
    EXPECT_NEAR(item->GetPermeability().GetValue(), k, k * 1e-9);
    EXPECT_NEAR(item->GetComputedConductivityRatio() * 0.005, k / (0.25e12 * 1e-5), 1e-9);

    // An entered formation factor: the permeability follows it on the next keystroke.
    NPlatform::SimulateClick(editor->GetDlgItem(CEditor::kHasFormationFactor));
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(editor->GetDlgItem(CEditor::kFormationFactor)->IsWindowEnabled());
    FocusControl(*editor, CEditor::kFormationFactor);
    NPlatform::SimulateKey(VK_END);
    for (int i = 0; i < 20; ++i)
        NPlatform::SimulateKey(VK_BACK);
    NPlatform::SimulateTyping(u"0.01");
    NPlatform::ProcessUiEvents();
    EXPECT_NEAR(item->GetPermeability().GetValue(), 0.005 * 0.25e12 * 0.01 * 1e-5, 1e-9);
    EXPECT_EQ(Row(*editor, IDS_PORE_STRUCTURE_PERMEABILITY),
              item->GetPermeability().FormatWithUnit().GetNarrow());
}

TEST_F(CompressibilityPoreStructurePagesTest, PoreStructureDensityPairKeepsBulkBelowApparent) {
    using CEditor = CPoreStructureInteractiveEditor;
    CEditor* editor = OpenPoreStructurePageOfSampleA();
    ASSERT_NE(editor, nullptr);
    CPoreStructureReport* item = editor->GetPoreStructureItem();
    CT2MaterialProp& material = *m_sampleA->GetMaterialProp();
    EXPECT_FALSE(editor->GetDlgItem(CEditor::kBulkDensity)->IsWindowEnabled());
    NPlatform::SimulateClick(editor->GetDlgItem(CEditor::kHasDensities));
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(material.hasDensities, 1);
    ASSERT_TRUE(editor->GetDlgItem(CEditor::kBulkDensity)->IsWindowEnabled());
    const auto type = [editor](int id, std::u16string_view text) {
        FocusControl(*editor, id);
        NPlatform::SimulateKey(VK_END);
        for (int i = 0; i < 20; ++i)
            NPlatform::SimulateKey(VK_BACK);
        NPlatform::SimulateTyping(text);
        NPlatform::ProcessUiEvents();
    };
    type(CEditor::kApparentDensity, u"2");
    type(CEditor::kBulkDensity, u"0.5");
    EXPECT_DOUBLE_EQ(material.secondDensity.GetValue(), 2);
    EXPECT_DOUBLE_EQ(material.firstDensity.GetValue(), 0.5);
    // Vt rho_b = 0.25 with the entered bulk density: the short formula.
    EXPECT_NEAR(item->GetTortuosityFactor().GetValue(), 2.23 - 1.13 * 0.25, 1e-9);
    type(CEditor::kBulkDensity, u"1");
    EXPECT_DOUBLE_EQ(material.firstDensity.GetValue(), 1);
    EXPECT_NEAR(item->GetTortuosityFactor().GetValue(), 2.23 - 1.13 * 0.5, 1e-9);
    // Bulk above apparent is refused: marked, not stored, the results stay.
    type(CEditor::kBulkDensity, u"3");
    EXPECT_DOUBLE_EQ(material.firstDensity.GetValue(), 1);
    CMMField* bulk = editor->FindField(CEditor::kBulkDensity);
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->GetErrorCode(), FIELD_ERROR_WARNING);
    EXPECT_NEAR(item->GetTortuosityFactor().GetValue(), 2.23 - 1.13 * 0.5, 1e-9);
    Picture(*editor, "pore_structure_interactive_densities.png");
}

TEST_F(CompressibilityPoreStructurePagesTest, PoreStructureRangeDraggedWithTheMouseCalculatesAgain) {
    using CEditor = CPoreStructureInteractiveEditor;
    CEditor* editor = OpenPoreStructurePageOfSampleA();
    ASSERT_NE(editor, nullptr);
    CPoreStructureReport* item = editor->GetPoreStructureItem();
    const double area = item->GetTotalPoreArea();
    const std::string tortuosity = Row(*editor, IDS_PORE_STRUCTURE_TORTUOSITY);
    CReportGraphRangeWin* range = editor->GetRangeWindow(CT2InteractiveReport::kRangePosition);
    ASSERT_NE(range, nullptr);
    // The upper line pulled down to 1,000 psia: the item's range ends there, the curve loses its
    // small pores and the tortuosity changes; the main graph's pore area does not.
    DragLine(*range, 2, Display(1000));
    EXPECT_NEAR(item->GetPressureRange().second.GetValue(), 1000, 1000 * 0.1);
    EXPECT_NE(Row(*editor, IDS_PORE_STRUCTURE_TORTUOSITY), tortuosity);
    EXPECT_DOUBLE_EQ(item->GetTotalPoreArea(), area);
    EXPECT_TRUE(editor->IsModified());
}

} // namespace
