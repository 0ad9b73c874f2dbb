// The regression report in the running program: 25 sample files written by the sample documents
// with seeded user parameters (the second three times the first less two, plus noise) and
// masses; the two parameters and the mass chosen through SPC > Variables; SPC > New Regression
// Report with the first parameter as x, the second and the mass as y, labels on and the table of
// values, to the screen. The report window shows two scatter graphs whose lines are scipy's
// least-squares lines over the planted values; from its Save As the report is written as PDF (text
// read back, page rendered) and as XLS (statistics texts and values read back with xlrd). A file
// that is no sample and a sample removed after the selection are left out of every pair and
// nothing is written to them.
#include "tests/spc/endtoend/SpcProgramRig.h"

#include "app/Defaults.h"
#include "bench/BenchSampleFile.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileListSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/controls/ComboBox.h"
#include "platform/runtime/TextCodec.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "spc/manager/SPCManager.h"
#include "spc/regression/SPCRegressionEdit.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/report/SPCSaveMessageBox.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/forms/AnsweringFileDialog.h"
#include "tests/spc/report/RegressionReference.h"
#include "tests/support/PdfReader.h"
#include "tests/support/SelectorRead.h"
#include "tests/support/XlsReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

constexpr short kFirstParameterId = 132;
constexpr short kSecondParameterId = 133;
constexpr short kRegressionMassId = 100;
// SPC > Variables: the boxes of user parameters 1 and 2 and of the sample mass.
constexpr int kRegressionBoxes[] = {133, 134, 101};
constexpr int kRegressionSamples = 25;
const char16_t* const kFirstParameterName = u"Kiln Temperature";
const char16_t* const kSecondParameterName = u"Shrinkage";
const std::string kNotASample = "notasample.SMP";
const std::string kNotASampleBytes = "These bytes are no sample file; nothing may write to them.\n";

struct SRegressionPlanted {
    double first = 0.0;
    double second = 0.0;
    double mass = 0.0;
};

std::vector<SRegressionPlanted> RegressionPlanted() {
    std::mt19937_64 random(7979);
    std::normal_distribution<double> noise(0.0, 0.8);
    std::normal_distribution<double> massNoise(0.0, 0.02);
    std::vector<SRegressionPlanted> planted;
    for (int i = 0; i < kRegressionSamples; ++i) {
        SRegressionPlanted p;
        p.first = 10.0 + 1.5 * i;
        p.second = 3.0 * p.first - 2.0 + noise(random);
        p.mass = 1.2 + 0.01 * i + massNoise(random);
        planted.push_back(p);
    }
    return planted;
}

std::string RegressionText(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

// A statistics text as the report writes it: the stream's default form, six significant digits.
std::string RegressionStatisticText(const std::string& label, double value) {
    std::ostringstream text;
    text << label << ": " << std::setprecision(6) << value;
    return text.str();
}

std::string RegressionFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SpcRegressionEndToEndTest : public NSpcEndToEnd::CSpcProgramRig {
protected:
    // The program with its SPC manager as main.cpp makes it, the default sample naming user
    // parameters 1 and 2 (shown, so that SPC > Variables offers them), the planted samples and
    // the file that is no sample in the sample folder.
    bool StartWithSamples() {
        if (!StartProgram())
            return false;
        auto* defaults =
            dynamic_cast<CT2DefaultSample*>(GetFileSubsystem()->GetDefaultObject(kSampleDocumentType));
        if (!defaults || !defaults->GetT2SampleInfo())
            return false;
        CT2UserParameterList& parameters = defaults->GetT2SampleInfo()->GetUserParameters();
        parameters[0].m_name = CStr(kFirstParameterName);
        parameters[0].m_hidden = 0;
        parameters[1].m_name = CStr(kSecondParameterName);
        parameters[1].m_hidden = 0;
        planted = RegressionPlanted();
        for (int i = 0; i < kRegressionSamples; ++i) {
            samples.push_back(FileIn(1, "reg" + std::to_string(100 + i) + ".SMP"));
            const SRegressionPlanted p = planted[i];
            const bool written = WriteBenchSample(samples.back(), 1, 20, 5, 3000.0, [p](CT2Sample& sample) {
                CT2SampleInfo& info = *sample.GetT2SampleInfo();
                info.GetUserParameters()[0].m_value = p.first;
                info.GetUserParameters()[1].m_value = p.second;
                info.GetMasses().sampleMass.SetValue(p.mass);
                return true;
            });
            if (!written)
                return false;
        }
        notASample = FileIn(1, kNotASample).GetLocalPath();
        std::ofstream(notASample, std::ios::binary) << kNotASampleBytes;
        return true;
    }

    // SPC > Variables: both parameters and the sample mass.
    void ChooseTheVariables() {
        runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            for (int box : kRegressionBoxes)
                NPlatform::SimulateClick(dialog.GetDlgItem(box));
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            return IDOK;
        });
        ASSERT_TRUE(Menu(CT3SPCManager::kEditCommand));
        for (short id : {kFirstParameterId, kSecondParameterId, kRegressionMassId})
            ASSERT_GE(spc->GetVariableList()->IndexOfId(id), 0) << id;
    }

    // The regression's editor: parameter 1 as x, parameter 2 and the mass as y, labels and the
    // table of values on, the samples through the selector (select, given the selector, chooses
    // there), then whatever beforeOk does, then OK. With recalculation the values are written back
    // (the question that follows answered with OK).
    void EditTheRegression(const std::function<void(CDialog&)>& select,
                           const std::function<void()>& beforeOk = {}, bool recalculate = false) {
        runner.OnNextDialog([beforeOk, recalculate](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            const CStr names[] = {CStr(kFirstParameterName), CStr(kSecondParameterName),
                                  CT3SPCVariable(kRegressionMassId, 0, 0).GetNameText()};
            for (std::size_t slot = 0; slot < std::size(names); ++slot)
                EXPECT_TRUE(ChooseInCombo(dialog, CSPCRegressionEdit::kVariableCombos[slot], names[slot]))
                    << RegressionText(names[slot]);
            NPlatform::SimulateClick(dialog.GetDlgItem(CSPCRegressionEdit::kLabelPoints));
            NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kValueTable));
            if (recalculate)
                NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kRecalculate));
            NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
            if (beforeOk)
                beforeOk();
            Snapshot(dialog, "spc_endtoend_regression_1140.png");
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            return IDOK;
        });
        runner.OnNextDialog([select](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            select(dialog);
            NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_OK));
            return IDOK;
        });
        std::vector<UINT> dialogs{CT3SPCOptionsEditor::kTemplateId, CSPCRegressionEdit::kTemplateId,
                                  IDD_FILE_LIST_SELECTOR};
        if (recalculate) {
            runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
                NPlatform::ActivateForTest(&dialog);
                NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
                return IDOK;
            });
            dialogs.push_back(CSPCSaveMessageBox::kTemplateId);
        }
        ASSERT_TRUE(Menu(CT3SPCManager::kRegressionCommand));
        EXPECT_EQ(runner.Dialogs(), dialogs);
    }

    // The report window the run opens (the program had none before).
    CReportFrame* ReportWindow() const {
        for (CWnd* window : frame->GetAuxiliaryWindows()) {
            if (auto* report = dynamic_cast<CReportFrame*>(window); report && report->GetModel())
                return report;
        }
        return nullptr;
    }
    CReportFrame* WaitForTheReport() {
        const bool shown = RunUntil([this] { return ReportWindow() != nullptr; }, 600000,
                                    [] {
                                        for (int i = 0; i < 50 && RunDeferredCalls() != 0; ++i)
                                            NPlatform::PumpMessages();
                                    });
        EXPECT_TRUE(shown) << "no report window";
        return ReportWindow();
    }

    template <class T> static std::vector<T*> Items(CReportModel& model) {
        std::vector<T*> items;
        for (const auto& type : model.GetReportTypes()) {
            for (const CReportItemEntry& entry : type->GetItems()) {
                if (auto* item = dynamic_cast<T*>(entry.GetItem()))
                    items.push_back(item);
            }
        }
        return items;
    }
    static std::vector<std::string> Labels(const CReportGraphData& graph) {
        std::vector<std::string> labels;
        const CRSGraphCurveData* curve = graph.GetCurve(0);
        const CDataSetColumn* column = curve ? curve->GetColumn(CURVE_SLOT_LABELS) : nullptr;
        if (column) {
            for (const CStr& label : column->GetStrings())
                labels.push_back(RegressionText(label));
        }
        return labels;
    }

    // The planted pairs of the samples that take part: (parameter 1, parameter 2) and
    // (parameter 1, mass).
    void ExpectedPairs(const std::vector<int>& taking, std::vector<double>& xs, std::vector<double>& ys,
                       std::vector<double>& masses) const {
        for (int i : taking) {
            xs.push_back(planted[i].first);
            ys.push_back(planted[i].second);
            masses.push_back(planted[i].mass);
        }
    }

    std::vector<SRegressionPlanted> planted;
    std::vector<CFileSpec> samples;
    std::string notASample;
};

// By folder, to the screen, then Save As PDF and XLS from the report window.
TEST_F(SpcRegressionEndToEndTest, FromTheMenuByFolderToTheScreenThenPdfAndXls) {
    ASSERT_TRUE(StartWithSamples()) << "the program, its unit or the samples did not start";
    ChooseTheVariables();
    EditTheRegression([](CDialog& dialog) {
        // The whole folder instead of a choice of files.
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_NO_FILES));
    });

    CReportFrame* report = WaitForTheReport();
    ASSERT_NE(report, nullptr);
    CReportModel& model = *report->GetModel();
    const std::vector<CReportGraphData*> graphs = Items<CReportGraphData>(model);
    ASSERT_EQ(graphs.size(), 2u);
    std::vector<int> every(kRegressionSamples);
    std::iota(every.begin(), every.end(), 0);
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> masses;
    ExpectedPairs(every, xs, ys, masses);
    const NSPCReportTest::SLinregress expected[] = {NSPCReportTest::Linregress(xs, ys),
                                                    NSPCReportTest::Linregress(xs, masses)};
    const std::vector<double>* planted_y[] = {&ys, &masses};
    for (std::size_t g = 0; g < graphs.size(); ++g) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(expected[g].ok) << "scipy did not answer";
        const CReportGraphData& graph = *graphs[g];
        // The points are the planted pairs.
        const CRSGraphCurveData* curve = graph.GetCurve(0);
        ASSERT_NE(curve, nullptr);
        std::vector<std::pair<double, double>> points;
        const std::vector<double> px = curve->GetColumn(CURVE_SLOT_X)->GetNumbers();
        const std::vector<double> py = curve->GetColumn(CURVE_SLOT_Y)->GetNumbers();
        ASSERT_EQ(px.size(), py.size());
        for (std::size_t i = 0; i < px.size(); ++i)
            points.emplace_back(px[i], py[i]);
        std::vector<std::pair<double, double>> wanted;
        for (std::size_t i = 0; i < xs.size(); ++i)
            wanted.emplace_back(xs[i], (*planted_y[g])[i]);
        std::sort(points.begin(), points.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(points, wanted);
        // Each point labelled, the labels one number each.
        std::vector<std::string> labels = Labels(graph);
        EXPECT_EQ(labels.size(), points.size());
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(std::unique(labels.begin(), labels.end()), labels.end());
        // The least-squares line.
        ASSERT_EQ(graph.GetOverlays().size(), 1u);
        const auto& line = *graph.GetOverlays().front();
        EXPECT_NEAR(line.function.GetCoefficient(1), expected[g].slope, 1e-12 * std::abs(expected[g].slope));
        EXPECT_NEAR(line.function.GetCoefficient(0), expected[g].intercept,
                    1e-12 * std::abs(expected[g].intercept) + 1e-13);
    }
    EXPECT_NEAR(expected[0].slope, 3.0, 0.1);
    report->MoveWindow(0, 0, 1100, 1000, TRUE);
    Settle();
    Snapshot(*report, "spc_endtoend_regression_screen.png");

    // Save As PDF: both titles and each pair's statistics texts in the page's text.
    CAnsweringFileDialog answer;
    const std::string pdf = FileIn(1, "Regression.PDF").GetLocalPath();
    answer.Answer(FileIn(1, "Regression.PDF").GetPath());
    report->SendCommand(CReportFrame::kFileSaveAs);
    Settle();
    EXPECT_EQ(answer.asked, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    if (NPdfReader::Available()) {
        std::string text;
        for (int page = 1; page <= NPdfReader::Pages(pdf); ++page)
            text += NPdfReader::PageText(pdf, page);
        for (const CReportGraphData* graph : graphs) {
            ASSERT_NE(graph->GetTitleItem(), nullptr);
            const std::string title = RegressionText(graph->GetTitleItem()->GetText());
            EXPECT_NE(text.find(title), std::string::npos) << title << "\n" << text;
        }
        EXPECT_NE(text.find(RegressionText(CStr(kSecondParameterName)) + " vs. " +
                            RegressionText(CStr(kFirstParameterName))),
                  std::string::npos);
        for (const auto& e : expected) {
            for (const std::string& statistic : {RegressionStatisticText("Slope", e.slope),
                                                 RegressionStatisticText("Intercept", e.intercept)})
                EXPECT_NE(text.find(statistic), std::string::npos) << statistic << "\n" << text;
        }
        EXPECT_FALSE(
            NPdfReader::PageToPng(
                pdf, 1, (std::filesystem::current_path() / "spc_endtoend_regression_a4_150dpi").string(), 150)
                .empty());
    }

    // Save As XLS: the statistics texts (their numbers equal scipy's to six digits) and the table
    // of values read back with xlrd.
    const std::string xls = FileIn(1, "Regression.XLS").GetLocalPath();
    answer.Answer(FileIn(1, "Regression.XLS").GetPath());
    report->SendCommand(CReportFrame::kFileSaveAs);
    Settle();
    EXPECT_EQ(answer.asked, 2);
    ASSERT_TRUE(std::filesystem::exists(xls)) << xls;
    EXPECT_EQ(RegressionFileBytes(notASample), kNotASampleBytes);
    if (!NXlsReaders::HaveXlrd())
        GTEST_SKIP() << "xlrd is not installed";
    const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(xls);
    ASSERT_TRUE(book.ok) << book.error;
    std::vector<std::string> texts;
    std::vector<double> numbers;
    for (const auto& [at, value] : book.cells) {
        if (const auto* text = std::get_if<std::u16string>(&value))
            texts.push_back(NPlatform::Utf16ToUtf8(*text));
        else
            numbers.push_back(std::get<double>(value));
    }
    const auto numberAfter = [&texts](const std::string& label, std::size_t nth) {
        std::size_t seen = 0;
        for (const std::string& text : texts) {
            if (text.rfind(label + ": ", 0) == 0 && seen++ == nth)
                return std::strtod(text.c_str() + label.size() + 2, nullptr);
        }
        return std::nan("");
    };
    for (std::size_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        EXPECT_NEAR(numberAfter("Slope", g), expected[g].slope, 5e-6 * std::abs(expected[g].slope));
        EXPECT_NEAR(numberAfter("Intercept", g), expected[g].intercept,
                    5e-6 * std::abs(expected[g].intercept));
        EXPECT_NEAR(numberAfter("Correlation Coefficient", g), expected[g].r, 5e-6);
        EXPECT_EQ(numberAfter("Points", g), kRegressionSamples);
    }
    // The table of values: each planted value in one cell (the workbook keeps about seven digits).
    for (const SRegressionPlanted& p : planted) {
        for (double value : {p.first, p.second, p.mass}) {
            const bool shown = std::any_of(numbers.begin(), numbers.end(), [value](double number) {
                return std::abs(number - value) <= 1e-6 * std::abs(value);
            });
            EXPECT_TRUE(shown) << std::setprecision(17) << value;
        }
    }
}

// Files chosen one by one, recalculated and written back; before OK one chosen sample is removed and
// another overwritten with bytes that are no sample (a file that is no sample from the start is not
// even offered). Both are left out of every pair, their numbers are missing from the labels while
// the others keep theirs, and nothing is written to either; the others are written back.
TEST_F(SpcRegressionEndToEndTest, AFileNoSampleAndARemovedSampleAreLeftOut) {
    ASSERT_TRUE(StartWithSamples()) << "the program, its unit or the samples did not start";
    ChooseTheVariables();
    constexpr int kRemoved = 6;
    constexpr int kOverwritten = 15;
    std::vector<CStr> chosen;
    EditTheRegression(
        [&chosen](CDialog& dialog) {
            auto& selector = dynamic_cast<CFileListSelector&>(dialog);
            NSelectorRead::WaitUntilRead(selector);
            CMMListCtrlField& list = *selector.GetListField();
            for (int row = 0; row < list.GetItemCount(); ++row)
                list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_ADD));
            NPlatform::ProcessUiEvents();
            chosen = selector.GetEditedPaths();
        },
        [this] {
            std::filesystem::remove(samples[kRemoved].GetLocalPath());
            std::ofstream(samples[kOverwritten].GetLocalPath(), std::ios::binary | std::ios::trunc)
                << kNotASampleBytes;
        },
        true);
    ASSERT_EQ(chosen.size(), static_cast<std::size_t>(kRegressionSamples));

    CReportFrame* report = WaitForTheReport();
    ASSERT_NE(report, nullptr);
    const std::vector<CReportGraphData*> graphs = Items<CReportGraphData>(*report->GetModel());
    ASSERT_EQ(graphs.size(), 2u);
    // No sample has an analysis time, so the display keeps the chosen order; the labels are the
    // chosen positions of the samples that take part.
    std::vector<int> taking;
    std::vector<std::string> labels;
    for (std::size_t position = 0; position < chosen.size(); ++position) {
        const auto at = std::find_if(samples.begin(), samples.end(), [&](const CFileSpec& spec) {
            return spec.GetPath() == chosen[position];
        });
        ASSERT_NE(at, samples.end()) << RegressionText(chosen[position]);
        const int i = static_cast<int>(at - samples.begin());
        if (i == kRemoved || i == kOverwritten)
            continue;
        taking.push_back(i);
        labels.push_back(std::to_string(position + 1));
    }
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> masses;
    ExpectedPairs(taking, xs, ys, masses);
    const NSPCReportTest::SLinregress expected[] = {NSPCReportTest::Linregress(xs, ys),
                                                    NSPCReportTest::Linregress(xs, masses)};
    for (std::size_t g = 0; g < graphs.size(); ++g) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(expected[g].ok);
        EXPECT_EQ(Labels(*graphs[g]), labels);
        ASSERT_EQ(graphs[g]->GetOverlays().size(), 1u);
        EXPECT_NEAR(graphs[g]->GetOverlays().front()->function.GetCoefficient(1), expected[g].slope,
                    1e-12 * std::abs(expected[g].slope));
    }
    EXPECT_EQ(RegressionFileBytes(samples[kOverwritten].GetLocalPath()), kNotASampleBytes);
    EXPECT_FALSE(std::filesystem::exists(samples[kRemoved].GetLocalPath()));
    EXPECT_EQ(RegressionFileBytes(notASample), kNotASampleBytes);
    for (int i : taking) {
        CSubsetFile file(nullptr, samples[i], CHubKey{}, 3);
        ASSERT_TRUE(file.IsValid()) << i;
        EXPECT_EQ(file.GetAttribute(FATTR_CLEANLINESS), CStr(u"Clean")) << i;
    }
}

} // namespace
