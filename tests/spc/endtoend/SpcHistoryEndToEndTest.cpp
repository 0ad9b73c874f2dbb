// The pore-size-distribution history in the running program: a folder of twelve sample files
// written by the sample documents, their median pore diameter growing from one analysis day to the
// next and their names running against the days, beside a sample file cut short. SPC > New
// Pore-Size History with the editor driven through its controls (folder mode, by date, the
// differential intrusion volume over pore size, to the screen), the run through the idle queue to a
// report window whose surface is each sample's distribution by date, its peak moving with the
// medians, the file that is no sample an empty column at its place and named in the log. From the
// report window the surface is saved as XLS (read back cell by cell) and as PDF (its text read back,
// its page rendered at 300 dpi) and printed on the default printer; no sample file is written.
#include "tests/spc/endtoend/SpcProgramRig.h"

#include "app/Defaults.h"
#include "bench/BenchSampleFile.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/units/BaseUnits.h"
#include "core/units/DHGPoreSize.h"
#include "core/units/UnitFamilies.h"
#include "forms/files/FileListSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/print/PrinterSettings.h"
#include "platform/window/FileDialog.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphSurfaceData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/output/XlsTableWriter.h"
#include "spc/history/T3SPCPSDHistoryEdit.h"
#include "spc/history/T3SPCPSDHistoryPrint.h"
#include "spc/manager/SPCManager.h"
#include "spc/report/SPCReportSubEdit.h"
#include "tests/core/UnitsTestSupport.h"
#include "tests/support/OfficePrinter.h"
#include "tests/support/PdfReader.h"
#include "tests/support/SelectorRead.h"
#include "tests/support/XlsReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

constexpr int kHistorySamples = 12;
constexpr std::time_t kFirstDay = 1767348000; // 2 January 2026, 10:00 UTC
constexpr std::time_t kOneDay = 86400;
// The micrometre of the small-length family.
constexpr short kMicrometre = 18;
// The report frame's Save As types, in the order its dialog offers them.
constexpr int kXlsType = 2;
constexpr int kPdfType = 5;
constexpr char kNoSample[] = "hist-99-notes.SMP";

// Sample i is analysed on day i; its name runs the other way, so that the order by file name is
// not the order by date.
std::string HistoryName(int i) {
    return "hist-" + std::to_string(10 + kHistorySamples - 1 - i) + ".SMP";
}

double HistoryMedian(int i) {
    return 2000.0 * std::pow(1.25, i);
}

// The PDF's font joins "ff" into one ligature.
std::string WithoutLigatures(std::string text) {
    const std::string ligature = "\xEF\xAC\x80";
    for (std::size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
        text.replace(at, ligature.size(), "ff");
    return text;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HistoryNear(double actual, double expected, double relative) {
    return std::fabs(actual - expected) <= relative * std::max(std::fabs(expected), 1e-300);
}

class SpcHistoryEndToEndTest : public NSpcEndToEnd::CSpcProgramRig {
protected:
    SpcHistoryEndToEndTest() {
        printerFile = home.Path() + "/office-printer.pdf";
        m_printers = InstallOfficePrinter(printerFile);
    }
    ~SpcHistoryEndToEndTest() override {
        StopProgram();
        m_printers.reset();
    }

    // The report window whose graph holds a surface, with that graph.
    CReportFrame* HistoryWindow(CReportGraphData** graph) const {
        for (CWnd* window : frame->GetAuxiliaryWindows()) {
            auto* report = dynamic_cast<CReportFrame*>(window);
            if (!report || !report->GetModel())
                continue;
            for (const auto& type : report->GetModel()->GetReportTypes()) {
                for (const CReportItemEntry& entry : type->GetItems()) {
                    auto* found = dynamic_cast<CReportGraphData*>(entry.GetItem());
                    if (found && found->GetSurface()) {
                        *graph = found;
                        return report;
                    }
                }
            }
        }
        return nullptr;
    }

    // Row k of the table of values, its cells joined.
    static std::string ValueTableRow(CReportModel& model, int row) {
        std::string text;
        for (const auto& type : model.GetReportTypes()) {
            for (const CReportItemEntry& entry : type->GetItems()) {
                auto* table = dynamic_cast<CReportTableData*>(entry.GetItem());
                for (int c = 0; table && c < table->GetColumnCount(); ++c)
                    text += std::string(table->GetColumn(c)->GetCellText(row).GetNarrow()) + "|";
            }
        }
        return text;
    }

    // Sample i's distribution as the history should show it: the spline on its own prepared
    // columns at the grid points, in the active unit.
    std::vector<double> ExpectedColumn(const CFileSpec& spec, const std::vector<double>& grid) const {
        std::unique_ptr<CT2Sample> sample = CreateT2Sample(spec, HUB_READ);
        EXPECT_TRUE(sample && sample->IsBound());
        if (!sample || !sample->IsBound())
            return {};
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare(true));
        std::vector<double> values;
        EXPECT_TRUE(CT3SPCPSDHistoryPrint::Resample(prepared, 0, COL_PORE_DIAMETER, COL_DIFFERENTIAL_VOLUME,
                                                    CT3SPCPSDHistoryPrint::SplineDirection(0, 1), grid,
                                                    values));
        for (double& v : values)
            v = DT2DiffPoreVolume::Formatter().ToDisplay(v);
        return values;
    }

    // The editor through its controls: by date, differential volume, intrusion, over pore size,
    // to the screen, every sample file of the folder.
    void DriveTheEditor() {
        runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            for (int id : {CT3SPCPSDHistoryEdit::kFirstSortButton, CT3SPCPSDHistoryEdit::kFirstQuantityButton,
                           CT3SPCPSDHistoryEdit::kFirstDirectionButton,
                           CT3SPCPSDHistoryEdit::kLastRangeButton, static_cast<int>(IDC_RDEST_SCREEN)}) {
                EXPECT_NE(dialog.GetDlgItem(id), nullptr) << id;
                NPlatform::SimulateClick(dialog.GetDlgItem(id));
            }
            NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kValueTable));
            NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
            Snapshot(dialog, "spc_endtoend_history_19064.png");
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            return IDOK;
        });
        runner.OnNextDialog([this](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            auto& selector = dynamic_cast<CFileListSelector&>(dialog);
            NSelectorRead::WaitUntilRead(selector);
            offeredInFolder = selector.GetListField() ? selector.GetListField()->GetItemCount() : -1;
            NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_NO_FILES));
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_OK));
            return IDOK;
        });
    }

    std::string printerFile;
    int offeredInFolder = -1;
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};

private:
    std::unique_ptr<NPlatform::CScopedPrinterLookup> m_printers;
};

TEST_F(SpcHistoryEndToEndTest, AFolderByDateToTheScreenThenToXlsPdfAndThePrinter) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    // The operator shows pore sizes in micrometres.
    CActiveUnitsRestore units;
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), kMicrometre);
    CBaseUnits::Instance().NotifyUnitsChanged();

    std::vector<CFileSpec> samples;
    std::vector<std::string> before;
    for (int i = 0; i < kHistorySamples; ++i) {
        samples.push_back(FileIn(1, HistoryName(i)));
        const std::time_t day = kFirstDay + i * kOneDay;
        ASSERT_TRUE(WriteBenchSample(samples.back(), 1, 60, 20, HistoryMedian(i), [day](CT2Sample& sample) {
            sample.GetT2CollectedData()->SetHighPressureEnd(CDateTime(day));
            return true;
        }));
    }
    // A sample file cut short: the folder still lists it by its attributes, but it opens as no
    // sample.
    const CFileSpec noSample = FileIn(1, kNoSample);
    ASSERT_TRUE(WriteBenchSample(noSample, 1, 60, 20, 3000.0));
    const std::string cut = FileBytes(noSample.GetLocalPath());
    // Damaged where its time does not show it (a copy that kept the time): the listing trusts
    // the attributes it has, and only opening the file finds it short.
    const auto written = std::filesystem::last_write_time(noSample.GetLocalPath());
    std::filesystem::resize_file(noSample.GetLocalPath(), cut.size() / 2);
    std::filesystem::last_write_time(noSample.GetLocalPath(), written);
    for (const CFileSpec& spec : samples)
        before.push_back(FileBytes(spec.GetLocalPath()));

    DriveTheEditor();
    ASSERT_TRUE(Menu(CT3SPCManager::kHistoryCommand));
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CT3SPCPSDHistoryEdit::kTemplateId, IDD_FILE_LIST_SELECTOR}));
    EXPECT_GE(offeredInFolder, kHistorySamples);

    CReportGraphData* graph = nullptr;
    ASSERT_TRUE(IdleUntil([&] { return HistoryWindow(&graph) != nullptr; })) << "no report window";
    CReportFrame* report = HistoryWindow(&graph);
    // Let the job finish: every sample file has its column.
    const CRSGraphSurfaceData* surface = graph->GetSurface();
    ASSERT_TRUE(IdleUntil([&] { return surface->GetColumnCount() >= kHistorySamples; }));
    Settle();
    ASSERT_NE(graph->GetTitleItem(), nullptr);
    EXPECT_EQ(graph->GetTitleItem()->GetText(),
              CStr(u"Pore-Size Distribution History (samples by analysis date)"));

    // The grid: 20 points per decade over the pore-size range, in micrometres.
    const std::vector<double> grid = CT3SPCPSDHistoryPrint::MakeGrid(5.0, 5e7);
    ASSERT_EQ(grid.size(), 141u);
    ASSERT_NE(surface->xColumn, nullptr);
    const std::vector<double>& shownGrid = surface->xColumn->GetNumbers();
    ASSERT_EQ(shownGrid.size(), grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k)
        EXPECT_TRUE(HistoryNear(shownGrid[k], grid[k] * 1e-4, 1e-12)) << k << " " << shownGrid[k];
    const CRSGraphAxisData* gridAxis = graph->FindAxis(CT3SPCPSDHistoryPrint::kGridAxis);
    ASSERT_NE(gridAxis, nullptr);
    EXPECT_EQ(gridAxis->caption, CStr(u"Diameter (µm)"));
    EXPECT_DOUBLE_EQ(gridAxis->manualMinimum, 5.0e-4);
    EXPECT_DOUBLE_EQ(gridAxis->manualMaximum, 5.0e3);
    const CRSGraphAxisData* sampleAxis = graph->FindAxis(CT3SPCPSDHistoryPrint::kSampleAxis);
    ASSERT_NE(sampleAxis, nullptr);
    const CRSGraphAxisData* valueAxis = graph->FindAxis(CT3SPCPSDHistoryPrint::kValueAxis);
    ASSERT_NE(valueAxis, nullptr);

    // Every file of the folder has its column; the file that is no sample is empty at its place
    // and the samples follow their days.
    ASSERT_EQ(surface->GetColumnCount(), kHistorySamples + 1);
    EXPECT_EQ(sampleAxis->manualMaximum, static_cast<double>(kHistorySamples + 1));
    std::vector<std::vector<double>> expected;
    for (const CFileSpec& spec : samples)
        expected.push_back(ExpectedColumn(spec, grid));
    std::vector<int> emptyColumns;
    std::vector<int> sampleColumns;
    for (int c = 0; c < surface->GetColumnCount(); ++c) {
        const std::vector<double>& column = surface->columns.at(static_cast<std::size_t>(c))->GetNumbers();
        ASSERT_EQ(column.size(), grid.size());
        const bool empty = std::all_of(column.begin(), column.end(), [](double v) { return std::isnan(v); });
        (empty ? emptyColumns : sampleColumns).push_back(c);
    }
    ASSERT_EQ(emptyColumns.size(), 1u);
    ASSERT_EQ(sampleColumns.size(), static_cast<std::size_t>(kHistorySamples));
    std::vector<std::size_t> peaks;
    for (int i = 0; i < kHistorySamples; ++i) {
        SCOPED_TRACE(HistoryName(i));
        const std::vector<double>& column =
            surface->columns.at(static_cast<std::size_t>(sampleColumns[static_cast<std::size_t>(i)]))
                ->GetNumbers();
        ASSERT_EQ(expected[static_cast<std::size_t>(i)].size(), column.size());
        for (std::size_t k = 0; k < column.size(); ++k)
            EXPECT_TRUE(HistoryNear(column[k], expected[static_cast<std::size_t>(i)][k], 1e-12)) << k;
        std::vector<double> magnitude(column.size());
        std::transform(column.begin(), column.end(), magnitude.begin(),
                       [](double v) { return std::fabs(v); });
        peaks.push_back(static_cast<std::size_t>(std::max_element(magnitude.begin(), magnitude.end()) -
                                                 magnitude.begin()));
    }
    // With the table of values, row k is the file of column k.
    CReportModel& model = *report->GetModel();
    EXPECT_NE(ValueTableRow(model, emptyColumns[0]).find(kNoSample), std::string::npos)
        << ValueTableRow(model, emptyColumns[0]);
    for (int i = 0; i < kHistorySamples; ++i) {
        const std::string row = ValueTableRow(model, sampleColumns[static_cast<std::size_t>(i)]);
        EXPECT_NE(row.find(HistoryName(i)), std::string::npos) << i << " " << row;
    }
    // The peak moves to wider pores with the medians, a quarter more per day (0.1 decade).
    for (std::size_t i = 1; i < peaks.size(); ++i)
        EXPECT_GT(peaks[i], peaks[i - 1]) << i;
    EXPECT_NEAR(static_cast<double>(peaks.back() - peaks.front()),
                20.0 * (kHistorySamples - 1) * std::log10(1.25), 3.0);

    // The log names the file cut short with the reason, in one line (beside what opening it said,
    // which the run's closing message gathers instead of a box of its own).
    const auto logged = std::find_if(messages->shown.begin(), messages->shown.end(), [](const auto& shown) {
        return shown.first == UMK_LOG && shown.second.Find(CStr(u"hist-99-notes.SMP")) >= 0 &&
               shown.second.Find(CStr(u"the file cannot be opened as a sample")) >= 0;
    });
    EXPECT_NE(logged, messages->shown.end());

    report->MoveWindow(0, 0, 1100, 900, TRUE);
    Settle();
    Snapshot(*report, "spc_endtoend_history_screen.png");

    // Save As XLS: the grid points, then one value column per file in the surface's order.
    const std::string xls = FileIn(1, "History.XLS").GetLocalPath();
    files.Choose({NPlatform::Utf8ToUtf16(xls)}, kXlsType);
    report->SendCommand(CReportFrame::kFileSaveAs);
    Settle();
    ASSERT_TRUE(std::filesystem::exists(xls)) << xls;
    if (NXlsReaders::HaveXlrd()) {
        const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(xls);
        ASSERT_TRUE(book.ok) << book.error;
        // The workbook holds each number as the report shows it: the shortest decimal of its
        // single-precision form.
        const auto inCell = [](double value) { return CXlsTableWriter::CellNumber(value); };
        // The grid's first point, then its column downwards.
        std::pair<int, int> first{-1, -1};
        for (const auto& [at, value] : book.cells) {
            const double* number = std::get_if<double>(&value);
            if (number && HistoryNear(*number, inCell(shownGrid[0]), 1e-12)) {
                const auto next = book.cells.find({at.first + 1, at.second});
                const double* second =
                    next == book.cells.end() ? nullptr : std::get_if<double>(&next->second);
                if (second && HistoryNear(*second, inCell(shownGrid[1]), 1e-12)) {
                    first = at;
                    break;
                }
            }
        }
        ASSERT_GE(first.first, 0) << "no grid column in the workbook";
        const auto cell = [&](std::size_t k, int c) -> const double* {
            const auto found = book.cells.find({first.first + static_cast<int>(k), first.second + c});
            return found == book.cells.end() ? nullptr : std::get_if<double>(&found->second);
        };
        for (std::size_t k = 0; k < grid.size(); ++k) {
            const double* x = cell(k, 0);
            ASSERT_NE(x, nullptr) << k;
            EXPECT_TRUE(HistoryNear(*x, inCell(grid[k] * 1e-4), 1e-12)) << k << " " << *x;
            // The file that is no sample has empty cells.
            EXPECT_EQ(cell(k, 1 + emptyColumns[0]), nullptr) << k;
            for (int i = 0; i < kHistorySamples; ++i) {
                const double* v = cell(k, 1 + sampleColumns[static_cast<std::size_t>(i)]);
                ASSERT_NE(v, nullptr) << HistoryName(i) << " " << k;
                EXPECT_TRUE(HistoryNear(*v, inCell(expected[static_cast<std::size_t>(i)][k]), 1e-12))
                    << HistoryName(i) << " " << k << " " << *v;
            }
        }
        EXPECT_EQ(cell(grid.size(), 0), nullptr);
    }

    // Save As PDF: the title and the three axis captions.
    const std::string pdf = FileIn(1, "History.PDF").GetLocalPath();
    files.Choose({NPlatform::Utf8ToUtf16(pdf)}, kPdfType);
    report->SendCommand(CReportFrame::kFileSaveAs);
    Settle();
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::vector<std::string> texts = {"Pore-Size Distribution History (samples by analysis date)",
                                            sampleAxis->caption.GetNarrow(), valueAxis->caption.GetNarrow(),
                                            gridAxis->caption.GetNarrow()};
    if (NPdfReader::Available()) {
        ASSERT_GE(NPdfReader::Pages(pdf), 1);
        std::string text;
        for (int page = 1; page <= NPdfReader::Pages(pdf); ++page)
            text += WithoutLigatures(NPdfReader::PageText(pdf, page));
        for (const std::string& wanted : texts)
            EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
        const std::string png = (std::filesystem::current_path() / "spc_endtoend_history_a4_300dpi").string();
        EXPECT_EQ(std::system(("pdftoppm -r 300 -f 1 -l 1 -png -singlefile " + NPdfReader::Quoted(pdf) + " " +
                               NPdfReader::Quoted(png))
                                  .c_str()),
                  0);
    }

    // Print on the default printer (a PDF file here): the same page.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    report->SendCommand(CReportFrame::kFilePrint);
    Settle();
    ASSERT_TRUE(std::filesystem::exists(printerFile)) << printerFile;
    if (NPdfReader::Available()) {
        ASSERT_GE(NPdfReader::Pages(printerFile), 1);
        const std::string printed = WithoutLigatures(NPdfReader::PageText(printerFile, 1));
        for (const std::string& wanted : texts)
            EXPECT_NE(printed.find(wanted), std::string::npos) << wanted << "\n" << printed;
    }

    // Without Recalculate no sample file is written.
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(FileBytes(samples[i].GetLocalPath()), before[i]) << HistoryName(static_cast<int>(i));
}

} // namespace
