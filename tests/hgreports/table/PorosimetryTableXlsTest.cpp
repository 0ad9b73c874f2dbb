// The porosimetry table in a spreadsheet: its pore diameters, prepared as singles in angstroms and
// shown in nm, read back by an independent reader as the decimals of their singles, without the
// noise the conversion to nm adds in double precision.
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
#include "reportsys/output/XlsTableWriter.h"
#include "support/TempHome.h"
#include "support/XlsReaders.h"

#include <gtest/gtest.h>

#include <cstdio>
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
constexpr WORD kPoreDiameterChoice = 2;

TEST(PorosimetryTableXls, DiametersInNanometresReadBackAsTheDecimalsOfTheirSingles) {
    if (!NXlsReaders::HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is needed to read the workbook back";
    CTempHome home;
    const CLengthUnit nanometres(kNanometres);
    CSampleParts parts;
    SBundle bundle;
    const std::vector<SPoint> points = bundle.Points(parts.K());
    std::vector<SPoint> intrusion;
    for (std::size_t i = 0; i < points.size(); i += points.size() / 12)
        intrusion.push_back(points[i]);
    parts.sampleMass = bundle.sampleMass;
    parts.AddSet(intrusion);
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    ASSERT_GT(data->GetTableRowCount(), 5);

    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Table"));
    CPorosimetryTable table;
    for (int c = 0; c < CPorosimetryTable::kColumns; ++c)
        table.SetColumnChoice(c, 0);
    table.SetColumnChoice(0, kPoreDiameterChoice);
    ASSERT_NE(table.Generate(0, *data, type, &model, nullptr), nullptr);
    CStr path;
    path = home.Path() + "/table.xls";
    CXlsTableWriter writer{CFileSpec(path)};
    type->WriteXls(writer);
    ASSERT_TRUE(writer.Close());

    const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(path.GetNarrow());
    ASSERT_TRUE(book.ok) << book.error;
    std::vector<double> read;
    for (const auto& [cell, value] : book.cells) {
        if (const auto* number = std::get_if<double>(&value))
            read.push_back(*number);
    }
    std::vector<double> expected;
    int noisy = 0;
    const TFormatter<double>& diameter = PreparedColumnFormatter(COL_PORE_DIAMETER);
    for (WORD r = 0; r < data->GetTableRowCount(); ++r) {
        const double shown = diameter.ToDisplay(data->GetTableRow(r).Get(COL_PORE_DIAMETER));
        const double single = static_cast<float>(shown);
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", single);
        expected.push_back(CXlsTableWriter::SingleCellNumber(shown));
        // The decimal of the single, read as a double, is what a spreadsheet should hold.
        EXPECT_EQ(std::stof(text), static_cast<float>(expected.back())) << shown;
        noisy += expected.back() != shown ? 1 : 0;
    }
    EXPECT_EQ(read, expected);
    EXPECT_GT(noisy, 0) << "the conversion to nm adds digits a single does not hold";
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
