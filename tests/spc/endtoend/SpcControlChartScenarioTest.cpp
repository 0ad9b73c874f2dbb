// A lab's control chart from start to end in the running program: 25 sample files of synthetic
// bundles of tubes (seeded totals, masses and a user parameter, analysed three days apart), the
// variables total intrusion volume, sample mass and the user parameter chosen through
// SPC > Variables, then SPC > New Control Chart over the 25 files, three charts by date with the
// table of values, recalculated and written back. The report window's charts against numpy, its
// table of values, the report saved as PDF and XLS through Save As and read back by independent
// readers, and the saved chart printed through the default printer.
#include "tests/spc/endtoend/SpcProgramRig.h"

#include "tests/hgreports/BundleSample.h"

#include "tests/spc/endtoend/SpcDialogSteps.h"

#include "app/Defaults.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileListSelector.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/controls/ComboBox.h"
#include "platform/print/PrinterSettings.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/output/XlsTableWriter.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/control/SPCControlEdit.h"
#include "spc/manager/SPCManager.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/report/SPCSaveMessageBox.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/reduction/BundleOfTubes.h"
#include "tests/spc/report/SpcNumpyReference.h"
#include "tests/support/PdfReader.h"
#include "tests/support/XlsReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NEndToEnd::CRunningProgram;

constexpr int kSampleCount = 25;
// The boxes of total intrusion volume, sample mass and user parameter 1 in SPC > Variables.
constexpr int kScenarioBoxes[] = {112, 101, 133};
constexpr short kVolume = 113;
constexpr short kMass = 100;
constexpr short kParameter = 132;
constexpr int kByDateButton = 1334;
// 2026-03-02 08:00 UTC; the samples follow three days apart.
constexpr std::time_t kFirstAnalysis = 1772438400;
constexpr std::time_t kAnalysisGap = 3 * 86400;

// What one sample file holds, as planted.
struct SPlantedSample {
    CFileSpec spec;
    std::string identification;
    double mass = 0;
    double parameter = 0;
    // The collected volume at the highest pressure per gram: what the reduction gives back.
    double volume = 0;
};

// The sample file of a bundle as the sample documents save it, analysed at the given time.
bool WriteBundleSample(SPlantedSample& planted, const SBundle& bundle, double parameter,
                       std::time_t analysed) {
    std::unique_ptr<CCoordSubset> made =
        CreateCoordSubset(kSampleDocumentType, planted.spec, HUB_EXCLUSIVE, true);
    auto* sample = dynamic_cast<CT2Sample*>(made.get());
    if (!sample || !sample->IsBound())
        return false;
    sample->SetDefaults();
    sample->SetText(CStr(std::u16string(planted.identification.begin(), planted.identification.end())));
    const CT2PenetrometerProp& pen = SetBundleMassesAndPenetrometer(*sample, bundle.sampleMass);
    CT2SampleInfo& info = *sample->GetT2SampleInfo();
    info.GetUserParameters()[0].m_value = parameter;
    CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
    const double k = sample->GetAnalysisCond()->GetWashburnFactor(true);
    const std::vector<SPoint> intrusion = bundle.Points(k);
    points.AddMarker(points.GetPointCount());
    for (const SPoint& p : intrusion) {
        if (!AddBundlePoint(points, pen, p.pressure, p.volume))
            return false;
    }
    CDateTime when;
    when.SetTime64(analysed);
    sample->GetT2CollectedData()->SetHighPressureEnd(when);
    sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
    planted.mass = info.GetMasses().sampleMass.GetValue();
    planted.parameter = parameter;
    planted.volume = intrusion.back().volume / bundle.sampleMass;
    return sample->WriteToFile(CFileSpec::NullSpec());
}

bool NearlyEqual(double a, double b, double relative) {
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b));
}

class SpcControlChartScenarioTest : public NSpcEndToEnd::CSpcProgramRig {
protected:
    template <class T> static std::vector<T*> ItemsOf(const CReportTypeData& type) {
        std::vector<T*> items;
        for (const CReportItemEntry& entry : type.GetItems()) {
            if (auto* item = dynamic_cast<T*>(entry.GetItem()))
                items.push_back(item);
        }
        return items;
    }
    static CStr Cleanliness(const CFileSpec& spec) {
        CSubsetFile file(nullptr, spec, CHubKey{}, 3);
        return file.IsValid() ? file.GetAttribute(FATTR_CLEANLINESS) : CStr(u"<unreadable>");
    }
    // The planted values of one variable, in the order of the files.
    std::vector<double> Planted(short id) const {
        std::vector<double> values;
        for (const SPlantedSample& s : samples)
            values.push_back(id == kMass ? s.mass : (id == kParameter ? s.parameter : s.volume));
        return values;
    }
    static std::string LayoutText(const std::string& pdf) {
        return NPdfReader::Run("pdftotext -layout " + NPdfReader::Quoted(pdf) + " -");
    }
    // The statistics texts of one chart as the table shows them (six significant digits).
    static std::vector<std::string> StatisticsTexts(const NSPCReportTest::SNumpy& expected) {
        std::ostringstream mean;
        mean << "Mean: " << expected.mean;
        std::ostringstream deviation;
        deviation << "Std. Deviation: " << expected.deviation;
        std::ostringstream variation;
        variation << "CV: " << expected.variation;
        return {mean.str(), deviation.str(), variation.str(), "Samples: " + std::to_string(expected.count)};
    }
    // Each chart's title, and its four statistics on one line of the page: none wraps in its column.
    void ExpectChartsOnThePage(const std::string& pdf, const std::vector<std::string>& titles,
                               const std::vector<NSPCReportTest::SNumpy>& expected) {
        ASSERT_TRUE(NPdfReader::Available());
        const std::string text = LayoutText(pdf);
        for (const std::string& title : titles)
            EXPECT_NE(text.find(title), std::string::npos) << title;
        std::istringstream lines(text);
        std::vector<std::string> all;
        for (std::string line; std::getline(lines, line);)
            all.push_back(line);
        for (const NSPCReportTest::SNumpy& e : expected) {
            const std::vector<std::string> statistics = StatisticsTexts(e);
            const bool oneLine = std::any_of(all.begin(), all.end(), [&](const std::string& line) {
                return std::all_of(statistics.begin(), statistics.end(),
                                   [&](const std::string& s) { return line.find(s) != std::string::npos; });
            });
            EXPECT_TRUE(oneLine) << statistics[0] << " | " << statistics[1] << " | " << statistics[2] << " | "
                                 << statistics[3] << "\n"
                                 << text;
        }
        // The date axis writes its years as years.
        EXPECT_NE(text.find("2026.2"), std::string::npos) << text;
        EXPECT_EQ(text.find("2,026"), std::string::npos) << text;
    }
    // Page 1 of a PDF at 300 dpi, beside the screenshots, for a person to look at.
    static void RenderPage(const std::string& pdf, const std::string& name) {
        const std::string png = (std::filesystem::current_path() / name).string();
        EXPECT_EQ(std::system(("pdftoppm -r 300 -f 1 -l 1 -png -singlefile " + NPdfReader::Quoted(pdf) + " " +
                               NPdfReader::Quoted(png))
                                  .c_str()),
                  0);
    }

    std::vector<SPlantedSample> samples;
};

TEST_F(SpcControlChartScenarioTest, TwentyFiveBundlesThreeChartsToScreenFilesAndPrinter) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    // The lab names user parameter 1 in its default sample and shows it.
    auto* defaults = dynamic_cast<CT2Sample*>(GetFileSubsystem()->GetDefaultObject(kSampleDocumentType));
    ASSERT_TRUE(defaults && defaults->GetT2SampleInfo());
    CUserParameter& named = defaults->GetT2SampleInfo()->GetUserParameters()[0];
    named.m_name = CStr(u"Batch Factor");
    named.m_hidden = 0;

    std::mt19937_64 random(72);
    std::normal_distribution<double> totals(0.5, 0.01);
    std::normal_distribution<double> masses(2.0, 0.05);
    std::normal_distribution<double> parameters(13.5335, 0.002);
    for (int i = 0; i < kSampleCount; ++i) {
        SBundle bundle;
        bundle.totalVolume = totals(random);
        bundle.sampleMass = masses(random);
        SPlantedSample planted;
        planted.spec = FileIn(1, "bundle" + std::to_string(100 + i) + ".SMP");
        planted.identification = "Lot " + std::to_string(7200 + i);
        ASSERT_TRUE(
            WriteBundleSample(planted, bundle, parameters(random), kFirstAnalysis + i * kAnalysisGap));
        samples.push_back(planted);
    }

    // SPC > Variables.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int box : kScenarioBoxes)
            NPlatform::SimulateClick(dialog.GetDlgItem(box));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    ASSERT_TRUE(Menu(CT3SPCManager::kEditCommand));
    for (short id : {kVolume, kMass, kParameter})
        ASSERT_GE(spc->GetVariableList()->IndexOfId(id), 0) << id;

    // SPC > New Control Chart: the 25 files, three charts by date, the table of values,
    // recalculated; saved as the lab's definition, then OK; the write-back question answered OK.
    std::size_t offered = 0;
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int id : {CSPCReportSubEdit::kRecalculate, CSPCReportSubEdit::kValueTable, kByDateButton})
            NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
        for (int button : CSPCControlEdit::kChartButtons)
            NPlatform::SimulateClick(dialog.GetDlgItem(button));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSave));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    NSpcDialogSteps::ChooseEveryOfferedSample(runner, offered);
    for (short id : {kVolume, kMass, kParameter})
        ChartHandler(runner, id, true);
    NSpcDialogSteps::AnswerOk(runner);
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CT3SPCOptionsEditor::kTemplateId, CSPCControlEdit::kTemplateId,
                                 IDD_FILE_LIST_SELECTOR, CControlGraphEdit::kTemplateId,
                                 CControlGraphEdit::kTemplateId, CControlGraphEdit::kTemplateId,
                                 CSPCSaveMessageBox::kTemplateId}));
    EXPECT_EQ(offered, static_cast<std::size_t>(kSampleCount));

    // The report window: three charts whose points are the planted values, in date order, and
    // whose lines are numpy's mean and mean +- 3 deviations.
    const CStr screenTitle(u"SPC Control Chart");
    ASSERT_TRUE(IdleUntil([&] { return ReportTitled(screenTitle) != nullptr; })) << "no report window";
    CReportFrame* report = ReportTitled(screenTitle);
    CReportModel& model = *report->GetModel();
    ASSERT_EQ(model.GetReportTypes().size(), 2u) << "the charts and the table of values";
    const std::vector<CReportGraphData*> graphs = ItemsOf<CReportGraphData>(*model.GetReportTypes().front());
    ASSERT_EQ(graphs.size(), 3u);
    std::vector<std::string> titles;
    std::vector<NSPCReportTest::SNumpy> expected;
    const short ids[] = {kVolume, kMass, kParameter};
    for (std::size_t c = 0; c < graphs.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "chart " << c);
        const CRSGraphCurveData* curve = graphs[c]->GetCurve(0);
        ASSERT_TRUE(curve && curve->GetColumn(0) && curve->GetColumn(1));
        const std::vector<double> x = curve->GetColumn(0)->GetNumbers();
        const std::vector<double> y = curve->GetColumn(1)->GetNumbers();
        const std::vector<double> planted = Planted(ids[c]);
        ASSERT_EQ(y.size(), planted.size());
        for (std::size_t i = 0; i < y.size(); ++i) {
            EXPECT_TRUE(NearlyEqual(y[i], planted[i], ids[c] == kVolume ? 1e-6 : 0.0)) << i << ": " << y[i];
            const double year =
                (static_cast<double>(kFirstAnalysis + static_cast<std::time_t>(i) * kAnalysisGap) -
                 63072000.0) /
                    86400.0 / 365.25 +
                1972.0;
            EXPECT_NEAR(x[i], year, 1e-9) << i;
        }
        const CRSGraphAxisData* dateAxis = graphs[c]->FindAxis(1);
        ASSERT_NE(dateAxis, nullptr);
        EXPECT_EQ(dateAxis->groupDigits, 0);
        const NSPCReportTest::SNumpy numpy = NSPCReportTest::Numpy(y);
        ASSERT_TRUE(numpy.ok) << "numpy reference";
        EXPECT_EQ(numpy.count, static_cast<std::size_t>(kSampleCount));
        const auto& lines = graphs[c]->GetOverlays();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NEAR(lines[0]->function.Value(0.0), numpy.mean, 1e-12 * numpy.mean);
        EXPECT_NEAR(lines[1]->function.Value(0.0), numpy.mean + 3 * numpy.deviation, 1e-12 * numpy.mean);
        EXPECT_NEAR(lines[2]->function.Value(0.0), numpy.mean - 3 * numpy.deviation, 1e-12 * numpy.mean);
        titles.push_back(graphs[c]->GetTitleItem()->GetText().GetNarrow());
        expected.push_back(numpy);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Total Intrusion Volume (mL/g) vs. Date",
                                                "Sample Mass vs. Date", "Batch Factor vs. Date"}));
    // The second tab: the table of values, one row per sample.
    const std::vector<CReportTableData*> tables = ItemsOf<CReportTableData>(*model.GetReportTypes().back());
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_GT(tables[0]->GetColumnCount(), 0);
    ASSERT_NE(tables[0]->GetColumn(0)->column, nullptr);
    EXPECT_EQ(tables[0]->GetColumn(0)->column->GetValueCount(), kSampleCount);
    report->MoveWindow(0, 0, 1100, 900, TRUE);
    Settle();
    Snapshot(*report, "spc_control_scenario_screen.png");
    // The second tab, as the user chooses it: the table of values.
    ASSERT_NE(report->GetView(), nullptr);
    report->GetView()->SelectTab(model.GetReportTypes().back().get());
    Settle();
    Snapshot(*report, "spc_control_scenario_values.png");
    report->GetView()->SelectTab(model.GetReportTypes().front().get());
    Settle();
    for (const SPlantedSample& s : samples)
        EXPECT_EQ(Cleanliness(s.spec), CStr(u"Clean")) << s.spec.GetFileName().GetNarrow();

    // Save As: PDF, then XLS.
    {
        NSpcEndToEnd::CSystemFileAnswer answer;
        const CFileSpec pdfSpec = FileIn(1, "Scenario.PDF");
        answer.path = pdfSpec.GetPath();
        report->SendCommand(CReportFrame::kFileSaveAs);
        Settle();
        const std::string pdf = pdfSpec.GetLocalPath();
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        EXPECT_NE(NPdfReader::Info(pdf).find("(A4)"), std::string::npos) << NPdfReader::Info(pdf);
        ExpectChartsOnThePage(pdf, titles, expected);
        RenderPage(pdf, "spc_control_scenario_saved_a4_300dpi");

        const CFileSpec xlsSpec = FileIn(1, "Scenario.XLS");
        answer.path = xlsSpec.GetPath();
        report->SendCommand(CReportFrame::kFileSaveAs);
        Settle();
        EXPECT_EQ(answer.asked, 2);
        const std::string xls = xlsSpec.GetLocalPath();
        ASSERT_TRUE(std::filesystem::exists(xls)) << xls;
        ASSERT_TRUE(NXlsReaders::HaveXlrd()) << "xlrd is not installed";
        const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(xls);
        ASSERT_TRUE(book.ok) << book.error;
        // Each sample's identification, and each planted value in a row of the table of values, as the
        // workbook writes report values (the shortest decimal of their single-precision form): the volume as
        // reduced, the stored mass and parameter exactly so.
        for (const SPlantedSample& planted : samples) {
            const bool named = std::any_of(book.cells.begin(), book.cells.end(), [&](const auto& at) {
                const std::u16string* text = std::get_if<std::u16string>(&at.second);
                return text &&
                       *text == std::u16string(planted.identification.begin(), planted.identification.end());
            });
            EXPECT_TRUE(named) << planted.identification;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            for (double value : Planted(ids[c])) {
                const double cell = CXlsTableWriter::CellNumber(value);
                const bool shown = std::any_of(book.cells.begin(), book.cells.end(), [&](const auto& at) {
                    const double* number = std::get_if<double>(&at.second);
                    return number && NearlyEqual(*number, cell, ids[c] == kVolume ? 1e-6 : 0.0);
                });
                EXPECT_TRUE(shown) << "variable " << ids[c] << " value " << value;
            }
        }
    }

    // The saved chart again, to the printer without recalculation: the default printer writes
    // its page into a PDF file.
    const std::string printed = home.Path() + "/printed.pdf";
    NPlatform::CScopedPrinterLookup printers([printed] {
        NPlatform::SPrinterSet set;
        set.printers.push_back({u"Lab printer", printed, false});
        set.defaultIndex = 0;
        return set;
    });
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kRecalculate));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_RDEST_PRINTER));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    const std::size_t dialogsBefore = runner.Dialogs().size();
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    ASSERT_TRUE(IdleUntil([&] {
        return std::filesystem::exists(printed) && std::filesystem::file_size(printed) > 0;
    })) << "nothing printed";
    Settle();
    EXPECT_EQ(runner.Dialogs().size(), dialogsBefore + 1) << "nothing asked without recalculation";
    ExpectChartsOnThePage(printed, titles, expected);
    RenderPage(printed, "spc_control_scenario_printed_300dpi");
}

} // namespace
