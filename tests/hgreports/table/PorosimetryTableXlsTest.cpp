// The porosimetry table in a spreadsheet: its numbers, prepared as singles and shown in the user's
// units (pore diameters stored in angstroms, shown in nm), read back by an independent reader as
// the report's text export prints them.
#include "../../reduction/BundleOfTubes.h"
#include "core/storage/FileSpec.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/table/PorosimetryTable.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "support/PrintedNumbers.h"
#include "support/TempHome.h"
#include "support/XlsReaders.h"
#include "tests/reportsys/FrameStandIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace {

// Restores the active length unit however the test ends.
class CLengthUnit {
public:
    explicit CLengthUnit(short code)
        : m_previous(CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance())) {
        CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), code);
    }
    ~CLengthUnit() { CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), m_previous); }
    CLengthUnit(const CLengthUnit&) = delete;
    CLengthUnit& operator=(const CLengthUnit&) = delete;

private:
    short m_previous;
};

constexpr short kNanometres = 0;
constexpr WORD kPressureChoice = 1;
constexpr WORD kPoreDiameterChoice = 2;
constexpr WORD kCumulativeVolumeChoice = 3;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The porosimetry table of a sample whose pores reach past 100,000 nm, its pore diameters prepared
// as singles in angstroms and shown in nm: saved as text and as a workbook by the report view, and
// the workbook read back by an independent reader. Every number prints, to the decimals of the
// text export, what the text export prints.
TEST(PorosimetryTableXls, TheWorkbookHoldsWhatTheTextExportPrints) {
    if (!NXlsReaders::HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is needed to read the workbook back";
    CTempHome home;
    const CLengthUnit nanometres(kNanometres);
    CSampleParts parts;
    SBundle bundle;
    bundle.lowPressure = 0.1;
    bundle.medianDiameter = 1.0e6;
    bundle.pointsPerDecade = 120;
    parts.sampleMass = bundle.sampleMass;
    parts.AddSet(bundle.Points(parts.K()));
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    ASSERT_GT(data->GetTableRowCount(), 500);

    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Table"));
    CPorosimetryTable table;
    for (int c = 0; c < CPorosimetryTable::kColumns; ++c)
        table.SetColumnChoice(c, 0);
    table.SetColumnChoice(0, kPressureChoice);
    table.SetColumnChoice(1, kPoreDiameterChoice);
    table.SetColumnChoice(2, kCumulativeVolumeChoice);
    ASSERT_NE(table.Generate(0, *data, type, &model, nullptr), nullptr);
    // Above about 70,000 nm a single in nm no longer holds the second decimal the report prints.
    const TFormatter<double>& diameter = PreparedColumnFormatter(COL_PORE_DIAMETER);
    int wide = 0;
    for (WORD r = 0; r < data->GetTableRowCount(); ++r)
        wide += diameter.ToDisplay(data->GetTableRow(r).Get(COL_PORE_DIAMETER)) > 70000.0 ? 1 : 0;
    ASSERT_GT(wide, 100);

    CFrameStandIn frame;
    frame.model = &model;
    CWnd top;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 610, 510), nullptr, 0));
    {
        CRSysView view(frame);
        ASSERT_TRUE(view.Create(CRect(0, 0, 600, 500), &top, 1));
        CStr text;
        text = home.Path() + "/table.txt";
        CStr workbook;
        workbook = home.Path() + "/table.xls";
        ASSERT_TRUE(view.ExportReportTypesToText(CFileSpec(text), {CStr(u"Table")}));
        ASSERT_TRUE(view.ExportReportTypesToXls(CFileSpec(workbook), {CStr(u"Table")}));
    }
    top.DestroyWindow();

    const std::vector<std::string> printed =
        NPrintedNumbers::DecimalNumbers(NPrintedNumbers::Utf16Ascii(ReadBytes(home.Path() + "/table.txt")));
    const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(home.Path() + "/table.xls");
    ASSERT_TRUE(book.ok) << book.error;
    std::vector<double> read;
    for (const auto& [cell, value] : book.cells) {
        if (const auto* number = std::get_if<double>(&value))
            read.push_back(*number);
    }
    ASSERT_EQ(read.size(), 3u * data->GetTableRowCount());
    ASSERT_EQ(printed.size(), read.size());
    int differing = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (NPrintedNumbers::PrintedLike(read[i], printed[i]) == printed[i])
            continue;
        if (++differing <= 10)
            ADD_FAILURE() << "number " << i << ": the text prints " << printed[i] << ", the workbook holds "
                          << std::setprecision(17) << read[i];
    }
    EXPECT_EQ(differing, 0) << "of " << read.size();
}

// A graph's curve drawn from prepared data holds singles too: the export writes both its columns
// in a single's precision.
TEST(PorosimetryTableXls, ACurveFromPreparedDataIsMarkedAsSingles) {
    CTempHome home;
    CSampleParts parts;
    SBundle bundle;
    parts.sampleMass = bundle.sampleMass;
    parts.AddSet(bundle.Points(parts.K()));
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    CReportModel model;
    CReportGraphData* graph = model.AddReportType(CStr(u"Graph"))->AddGraph();
    CRSGraphCurveData* curve =
        graph->AddCurve(CStr(u"c"), model.NewColumn(), 1, model.NewColumn(), 2, nullptr, 0);
    ASSERT_NE(curve, nullptr);
    ASSERT_GT(data->FillCurveSeries(curve, 0, COL_PORE_DIAMETER, COL_CUMULATIVE_VOLUME, 2), 0);
    EXPECT_TRUE(curve->GetColumn(CURVE_SLOT_X)->IsSinglePrecision());
    EXPECT_TRUE(curve->GetColumn(CURVE_SLOT_Y)->IsSinglePrecision());
}

} // namespace
