// The control chart in the running program: sample files written by the sample documents, the
// variables chosen through SPC > Variables, then SPC > New Control Chart with the samples chosen in
// the selector, two charts, the table of values and the recalculation, saved as the standing
// definition; the write-back question answered, the run through the idle queue to a report window
// whose chart lines are the statistics of the planted masses, every sample written back. The saved
// chart again, to an XLS file without recalculation: nothing asked, "SPCReport.XLS" beside the
// samples with the planted masses in its table of values. From the report window's Save As the
// report is written as PDF (its text read back, its page rendered at 300 dpi) and as XLS.
#include "tests/spc/endtoend/SpcProgramRig.h"

#include "tests/spc/endtoend/SpcDialogSteps.h"

#include "app/Defaults.h"
#include "bench/BenchSampleFile.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileListSelector.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/controls/ComboBox.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/control/SPCControlEdit.h"
#include "spc/manager/SPCManager.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/report/SPCSaveMessageBox.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/support/PdfReader.h"
#include "tests/support/XlsReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

// The boxes of sample mass and total intrusion volume.
constexpr int kBoxes[] = {101, 112};
constexpr short kMassId = 100;
constexpr short kVolumeId = 113;
constexpr int kSamples = 6;
constexpr int kDateAxisButton = 1334;

double MassOf(int i) {
    return 1.0 + 0.25 * i;
}

struct SMassStatistics {
    double mean = 0;
    double deviation = 0;
};

// The planted masses' mean and sample standard deviation, worked out here.
SMassStatistics MassStatistics() {
    SMassStatistics statistics;
    for (int i = 0; i < kSamples; ++i)
        statistics.mean += MassOf(i) / kSamples;
    double squares = 0.0;
    for (int i = 0; i < kSamples; ++i)
        squares += (MassOf(i) - statistics.mean) * (MassOf(i) - statistics.mean);
    statistics.deviation = std::sqrt(squares / (kSamples - 1));
    return statistics;
}

class SpcControlChartEndToEndTest : public NSpcEndToEnd::CSpcProgramRig {
protected:
    static std::vector<CReportGraphData*> Graphs(CReportModel& model) {
        std::vector<CReportGraphData*> graphs;
        for (const auto& type : model.GetReportTypes()) {
            for (const CReportItemEntry& entry : type->GetItems()) {
                if (auto* graph = dynamic_cast<CReportGraphData*>(entry.GetItem()))
                    graphs.push_back(graph);
            }
        }
        return graphs;
    }
    // What the sample file holds as its SPC mark.
    static CStr Cleanliness(const CFileSpec& spec) {
        CSubsetFile file(nullptr, spec, CHubKey{}, 3);
        return file.IsValid() ? file.GetAttribute(FATTR_CLEANLINESS) : CStr(u"<unreadable>");
    }

    // The report window's Save As, answered as PDF and then as XLS: the PDF's text holds the chart
    // titles and the statistics tables, the workbook the planted masses; the PDF's page rendered
    // at 300 dpi is the printed page.
    void SaveAsFromTheReportWindow(CReportFrame& report, const std::vector<CReportGraphData*>& graphs) {
        NSpcEndToEnd::CSystemFileAnswer answer;
        const CFileSpec pdfSpec = FileIn(1, "SavedChart.PDF");
        answer.path = pdfSpec.GetPath();
        report.SendCommand(CReportFrame::kFileSaveAs);
        Settle();
        EXPECT_EQ(answer.asked, 1);
        const std::string pdf = pdfSpec.GetLocalPath();
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        if (NPdfReader::Available()) {
            EXPECT_GE(NPdfReader::Pages(pdf), 1);
            std::string text;
            for (int page = 1; page <= NPdfReader::Pages(pdf); ++page)
                text += NPdfReader::PageText(pdf, page);
            for (const CReportGraphData* graph : graphs) {
                ASSERT_NE(graph->GetTitleItem(), nullptr);
                EXPECT_NE(text.find(graph->GetTitleItem()->GetText().GetNarrow()), std::string::npos)
                    << graph->GetTitleItem()->GetText().GetNarrow();
            }
            // The statistics in the stream's default form (six significant digits), once in each
            // chart's table.
            const std::string count = "Samples: " + std::to_string(kSamples);
            for (const std::string& statistic :
                 {std::string("Mean:"), std::string("Std. Deviation:"), std::string("CV:"), count}) {
                std::size_t found = 0;
                for (std::size_t at = text.find(statistic); at != std::string::npos;
                     at = text.find(statistic, at + 1))
                    ++found;
                EXPECT_EQ(found, graphs.size()) << statistic;
            }
            const SMassStatistics statistics = MassStatistics();
            std::ostringstream mass;
            mass << "Mean: " << statistics.mean << " ";
            std::ostringstream deviation;
            deviation << "Std. Deviation: " << statistics.deviation << " ";
            EXPECT_NE(text.find(mass.str()), std::string::npos) << mass.str();
            EXPECT_NE(text.find(deviation.str()), std::string::npos) << deviation.str();
            // Beside the screenshots, for a person to look at.
            const std::string png =
                (std::filesystem::current_path() / "spc_endtoend_control_chart_a4_300dpi").string();
            EXPECT_EQ(std::system(("pdftoppm -r 300 -f 1 -l 1 -png -singlefile " + NPdfReader::Quoted(pdf) +
                                   " " + NPdfReader::Quoted(png))
                                      .c_str()),
                      0);
        }
        const CFileSpec xlsSpec = FileIn(1, "SavedChart.XLS");
        answer.path = xlsSpec.GetPath();
        report.SendCommand(CReportFrame::kFileSaveAs);
        Settle();
        EXPECT_EQ(answer.asked, 2);
        const std::string xls = xlsSpec.GetLocalPath();
        ASSERT_TRUE(std::filesystem::exists(xls)) << xls;
        if (!NXlsReaders::HaveXlrd())
            return;
        const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(xls);
        ASSERT_TRUE(book.ok) << book.error;
        for (int i = 0; i < kSamples; ++i) {
            const bool shown = std::any_of(book.cells.begin(), book.cells.end(), [i](const auto& cell) {
                const double* number = std::get_if<double>(&cell.second);
                return number && *number == MassOf(i) && cell.first.second > 0;
            });
            EXPECT_TRUE(shown) << MassOf(i);
        }
    }
};

TEST_F(SpcControlChartEndToEndTest, FromTheMenuToTheScreenAndToAnXlsFile) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    std::vector<CFileSpec> samples;
    for (int i = 0; i < kSamples; ++i) {
        samples.push_back(FileIn(1, "chart" + std::to_string(i) + ".SMP"));
        const double mass = MassOf(i);
        // Analysed a day apart: the chart's x axis counts dates.
        const std::time_t analysed = 1767225600 + i * 86400;
        ASSERT_TRUE(WriteBenchSample(samples.back(), 1, 40, 10, 3000.0, [mass, analysed](CT2Sample& sample) {
            sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(mass);
            sample.GetT2CollectedData()->SetHighPressureEnd(CDateTime(analysed));
            return true;
        }));
    }

    // SPC > Variables: sample mass and total intrusion volume.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int box : kBoxes)
            NPlatform::SimulateClick(dialog.GetDlgItem(box));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    ASSERT_TRUE(Menu(CT3SPCManager::kEditCommand));
    ASSERT_GE(spc->GetVariableList()->IndexOfId(kMassId), 0);

    // SPC > New Control Chart: every sample, mass with limits at three sigma and the volume, by
    // date, the table of values, recalculated; saved, then OK.
    std::size_t offered = 0;
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int id : {CSPCReportSubEdit::kRecalculate, CSPCReportSubEdit::kValueTable, kDateAxisButton})
            NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCControlEdit::kChartButtons[0]));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCControlEdit::kChartButtons[1]));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSave));
        Snapshot(dialog, "spc_endtoend_control_chart_1141.png");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    NSpcDialogSteps::ChooseEveryOfferedSample(runner, offered);
    ChartHandler(runner, kMassId, true);
    ChartHandler(runner, kVolumeId, false);
    // The write-back question: OK writes the values back.
    NSpcDialogSteps::AnswerOk(runner);
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CT3SPCOptionsEditor::kTemplateId, CSPCControlEdit::kTemplateId,
                                 IDD_FILE_LIST_SELECTOR, CControlGraphEdit::kTemplateId,
                                 CControlGraphEdit::kTemplateId, CSPCSaveMessageBox::kTemplateId}));
    EXPECT_EQ(offered, static_cast<std::size_t>(kSamples));

    const CStr screenTitle(u"SPC Control Chart");
    ASSERT_TRUE(IdleUntil([&] { return ReportTitled(screenTitle) != nullptr; })) << "no report window";
    CReportFrame* report = ReportTitled(screenTitle);
    const std::vector<CReportGraphData*> graphs = Graphs(*report->GetModel());
    ASSERT_EQ(graphs.size(), 2u);
    // The mass chart: the centre at the mean, the limits three sample deviations away.
    const auto [mean, deviation] = MassStatistics();
    const auto& lines = graphs[0]->GetOverlays();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0]->function.Value(0.0), mean, 1e-12 * mean);
    std::vector<double> limits{lines[1]->function.Value(0.0), lines[2]->function.Value(0.0)};
    std::sort(limits.begin(), limits.end());
    EXPECT_NEAR(limits[0], mean - 3 * deviation, 1e-12 * mean);
    EXPECT_NEAR(limits[1], mean + 3 * deviation, 1e-12 * mean);
    // The points are the planted masses.
    const CRSGraphCurveData* curve = graphs[0]->GetCurve(0);
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curve->GetColumn(1), nullptr);
    std::vector<double> points = curve->GetColumn(1)->GetNumbers();
    std::sort(points.begin(), points.end());
    ASSERT_EQ(points.size(), static_cast<std::size_t>(kSamples));
    for (int i = 0; i < kSamples; ++i)
        EXPECT_EQ(points[i], MassOf(i));
    // The volume chart has its points and no lines.
    EXPECT_TRUE(graphs[1]->GetOverlays().empty());
    report->MoveWindow(0, 0, 1100, 900, TRUE);
    Settle();
    Snapshot(*report, "spc_endtoend_control_chart_screen.png");
    for (const CFileSpec& spec : samples)
        EXPECT_EQ(Cleanliness(spec), CStr(u"Clean")) << spec.GetFileName().GetNarrow();
    SaveAsFromTheReportWindow(*report, graphs);

    // The saved chart again, to an XLS file without recalculation: nothing is asked.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kRecalculate));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_RDEST_FILE));
        EXPECT_TRUE(ChooseInCombo(dialog, IDC_RDEST_TYPE, CStr(u"XLS Workbook")));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    const std::size_t dialogsBefore = runner.Dialogs().size();
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    EXPECT_EQ(runner.Dialogs().size(), dialogsBefore + 1);
    const std::string xls = CFileSpec(FileIn(1, "SPCReport.XLS")).GetLocalPath();
    ASSERT_TRUE(IdleUntil([&] { return std::filesystem::exists(xls); })) << xls;
    Settle();
    if (!NXlsReaders::HaveXlrd())
        GTEST_SKIP() << "xlrd is not installed";
    const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(xls);
    ASSERT_TRUE(book.ok) << book.error;
    std::vector<double> masses;
    for (const auto& [at, value] : book.cells) {
        if (const double* number = std::get_if<double>(&value)) {
            for (int i = 0; i < kSamples; ++i) {
                if (*number == MassOf(i) && at.second > 0)
                    masses.push_back(*number);
            }
        }
    }
    // Each planted mass shows in the table of values (the row numbers 1 and 2 aside).
    for (int i = 0; i < kSamples; ++i)
        EXPECT_NE(std::find(masses.begin(), masses.end(), MassOf(i)), masses.end()) << MassOf(i);
}

} // namespace
