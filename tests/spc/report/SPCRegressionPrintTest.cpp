// The run of a regression report through its idle steps, from planted SPC values to an XLS file:
// the pairs in the chart report type, the table of values under the regression's name, a file no
// sample left out of every pair with its number missing from the labels, and the statistics
// texts and values read back from the written file with xlrd.
#include "app/MainFrameBase.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/regression/RegressionStatistics.h"
#include "spc/regression/SPCRegression.h"
#include "spc/report/SPCPrint.h"
#include "spc/variables/SPCVarList.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/report/PlantedMaker.h"
#include "tests/spc/report/PrintFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>

namespace {

using NSPCReportTest::CPlantedMaker;

std::string RegressionPrintText(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

// Every cell text of the workbook's sheets, one per line.
std::string WorkbookCells(const std::string& path) {
    const std::string command =
        "/usr/bin/python3 -c \"import sys, xlrd\nbook = xlrd.open_workbook(sys.argv[1])\n"
        "for sheet in book.sheets():\n"
        "    for r in range(sheet.nrows):\n"
        "        for v in sheet.row_values(r):\n"
        "            print(v)\" '" +
        path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe)
        return output;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        output += buffer.data();
    return output;
}

class SPCRegressionPrintTest : public NSPCReportTest::CPrintFixture {};

// 25 files, parameter y = 3x - 2 plus seeded noise, the mass as a second y; the 5th file is no
// sample (it has no time, so it stands first and its number 1 is missing from the labels) and the
// 9th has no mass.
TEST_F(SPCRegressionPrintTest, TwoPairsWithLabelsToAnXlsFile) {
    auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    for (short id : {121, 113, 100})
        list->AddVariable(CT3SPCVariable(id, 0, 0));
    auto report = std::make_unique<CSPCRegression>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
    report->slots[0].SetVariable(CT3SPCVariable(121, 0, 0));
    report->slots[1].SetVariable(CT3SPCVariable(113, 0, 0));
    report->slots[2].SetVariable(CT3SPCVariable(100, 0, 0));
    report->labelPoints = 1;
    report->valueTable = 1;
    report->destination.SetDestination(kDestFile);
    report->destination.SetFileType(kExportXls);
    report->destination.SetFileSpec(Spec("*.XLS"));
    std::mt19937_64 random(79);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<std::string> massLabels;
    for (int i = 1; i <= 25; ++i) {
        const std::string path = "/lab/s" + std::to_string(100 + i) + ".SMP";
        report->GetSamples().AddSampleFile(NCatalogueTest::SpecOf(path));
        if (i == 5)
            continue;
        const double x = 1.0 + 0.4 * i;
        const double y = 3.0 * x - 2.0 + noise(random);
        std::map<short, double> values{{121, x}, {113, y}};
        if (i != 9) {
            values[100] = 0.5 + 0.01 * i;
            // Display positions: the file without a time comes first.
            massLabels.push_back(std::to_string(i < 5 ? i + 1 : i));
        }
        xs.push_back(x);
        ys.push_back(y);
        maker.samples[path] =
            NSPCReportTest::SPlanted{1700000000 + i * 60, std::move(values), CStr(), CStr()};
    }
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    int steps = 0;
    while (job && static_cast<CSPCPrint*>(job)->GetState() != CSPCPrint::kRunTable && steps < 200) {
        job = job->Step();
        ++steps;
    }
    ASSERT_NE(job, nullptr);
    CReportModel& model = *static_cast<CSPCPrint*>(job)->GetModel();
    ASSERT_NE(model.FindReportType(CStr(u"Table of Values")), nullptr);
    CReportTypeData* charts = model.FindReportType(CStr(u"Charts"));
    ASSERT_NE(charts, nullptr);
    std::vector<CReportGraphData*> graphs;
    for (const CReportItemEntry& entry : charts->GetItems()) {
        if (auto* graph = dynamic_cast<CReportGraphData*>(entry.GetItem()))
            graphs.push_back(graph);
    }
    ASSERT_EQ(graphs.size(), 2u);
    const SSPCRegressionStatistics expected = ComputeSPCRegression(xs, ys);
    ASSERT_EQ(graphs[0]->GetOverlays().size(), 1u);
    EXPECT_DOUBLE_EQ(graphs[0]->GetOverlays().front()->function.GetCoefficient(1), expected.slope);
    EXPECT_NEAR(expected.slope, 3.0, 0.1);
    const CDataSetColumn* labels = graphs[1]->GetCurve(0)->GetColumn(CURVE_SLOT_LABELS);
    ASSERT_NE(labels, nullptr);
    std::vector<std::string> shown;
    for (const CStr& label : labels->GetStrings())
        shown.push_back(RegressionPrintText(label));
    EXPECT_EQ(shown, massLabels);
    EXPECT_EQ(graphs[0]->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers().size(), 24u);

    while (job && steps < 400) {
        job = job->Step();
        ++steps;
    }
    EXPECT_EQ(job, nullptr);
    ASSERT_TRUE(std::filesystem::exists(PathOf("SPCReport.XLS")));
    const std::string cells = WorkbookCells(PathOf("SPCReport.XLS"));
    std::ostringstream slope;
    slope << "Slope: " << std::defaultfloat << std::setprecision(6) << expected.slope;
    EXPECT_NE(cells.find(slope.str()), std::string::npos) << slope.str() << "\n" << cells;
    EXPECT_NE(cells.find("Points: 24"), std::string::npos);
    EXPECT_NE(cells.find("Points: 23"), std::string::npos);
    EXPECT_NE(cells.find("s101.SMP"), std::string::npos);
}

} // namespace
