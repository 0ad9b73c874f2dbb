// A sample's own window opened (File > Open) while a run measures the sample, in the running
// program: the operator types another Sample ID and sample mass there and presses Save, which the
// run's hold of the file refuses; the edit stays in the window, unsaved. The run's live graph and
// its end report (sent to a text file) are made from the sample as saved plus the run's data: the
// graph's volumes per gram are those of the mass the file holds, and the report names the file's
// ID and mass with the figures they give. Closing the window without saving leaves that report as
// it is, and the file's own report, made then, says the same.
#include "RunWindowRig.h"

#include "core/data/ReportDest.h"
#include "platform/runtime/TextCodec.h"
#include "runs/views/AnalysisStateView.h"
#include "runs/views/HgPoroGraphView.h"
#include "sample/base/SampleBase.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/info/SampleInformationBase.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace NEndToEnd;

// The rig's kinds of run, as the cases name them.
constexpr int kLowPressureRun = 0;
constexpr int kHighPressureRun = 2;

// The sample as saved, and what the operator types in its window during the run.
constexpr double kSavedMass = 2.5;
const char* const kSavedId = "Rig HPT.SMP";
constexpr double kTypedMass = 3.0;
const char* const kTypedId = "Typed during the run";

struct SEndReportCase {
    const char* name;
    int kind;
};

void PrintTo(const SEndReportCase& c, std::ostream* os) {
    *os << c.name;
}

class RunWindowEndReportTest : public CRunWindowRig, public ::testing::WithParamInterface<SEndReportCase> {
protected:
    std::string Reports() const { return home.Path() + "/reports"; }
    // The run's end sends the sample's report as text into the reports folder, named after the
    // sample; no summary.
    void SendTheReportToAFile() {
        std::filesystem::create_directories(Reports());
        CReportDest& report = Wizard(m_kind).GetType().GetReportDest1();
        report.SetReportSwitch(1);
        report.SetDestination(kDestFile);
        report.SetFileType(kExportTxt);
        report.SetFileSpec(CFileSpec(Text(Reports() + "/*.TXT")));
        Wizard(m_kind).GetType().GetReportDest2().SetExportSwitch(0);
    }
    // The sample made for the kind of run with the saved mass, chosen, and the run up to a few
    // points; then the sample's window opened with File > Open.
    CContainer* OpenWindowDuringTheRun(int kind) {
        if (!Start("T430")) {
            ADD_FAILURE() << "the program did not start";
            return nullptr;
        }
        MakeSampleFor(kind);
        if (HasFatalFailure())
            return nullptr;
        {
            auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
            EXPECT_TRUE(sample && sample->GetSampleInfo());
            if (!sample || !sample->GetSampleInfo())
                return nullptr;
            sample->GetSampleInfo()->GetMasses().sampleMass.SetValue(kSavedMass);
            EXPECT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        // Yes to stopping the units at the end; No to saving the window's changes at its close.
        Answer(kYes, kNo);
        OpenWindow(kind);
        if (!HasFatalFailure() && kind == kLowPressureKind)
            ChooseLowPressureRow(0, kName, "145.25", "2.5");
        else if (!HasFatalFailure())
            ChooseHighPressureRow(0, kName, "145.25");
        if (HasFatalFailure())
            return nullptr;
        SendTheReportToAFile();
        RunUntilSomePoints();
        if (HasFatalFailure())
            return nullptr;
        return OpenSampleWindow(kName);
    }
    // The sample mass typed in the window's basic view.
    static void TypeSampleMass(CContainer& window, double mass) {
        CWnd* basic = window.GetCurrentPage();
        ASSERT_NE(basic, nullptr);
        const std::string text = (boost::format("%.1f") % mass).str();
        NWizardControlSteps::TypeInControl(basic->GetDlgItem(kSampleMassField), kSampleMassField,
                                           Text(text).Value(), basic->GetDlgItem(kSampleIdField));
        ASSERT_TRUE(window.IsModified());
    }
    // The window's Save, refused while the run holds the file: one box says why, and the edit
    // stays in the window.
    void SaveIsRefused(CContainer& window) {
        const std::size_t shownBefore = messages->shown.size();
        NPlatform::SimulateClick(window.GetSaveButton());
        Settle();
        const std::string refused =
            CStr(FormatFromResource(kIdsSampleHeldByRun) % SampleSpec(kName).GetDisplayPath()).GetNarrow();
        EXPECT_EQ(BoxTexts(shownBefore), " \"" + refused + "\"");
        EXPECT_TRUE(window.IsModified());
    }
    CHgPoroGraphView* LiveGraph() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        auto* view = page ? dynamic_cast<CAnalysisStateView*>(page->GetStateView()) : nullptr;
        return view ? view->GetGraph() : nullptr;
    }
    // The intruded volume (mL) of each point the file holds.
    static std::vector<double> VolumesInTheFile() {
        std::vector<double> volumes;
        const auto sample = CreateT2Sample(SampleSpec(kName), HUB_READ);
        CT2CollectedData* collected = sample ? sample->GetT2CollectedData() : nullptr;
        const auto pen = collected ? collected->GetPenetrometerProp() : nullptr;
        if (!pen)
            return volumes;
        const CIntrusionData& points = collected->GetIntrusionData();
        for (WORD i = 0; i < points.GetPointCount(); ++i)
            volumes.push_back(points.GetVolume(i, *pen));
        return volumes;
    }
    // The report file's text (UTF-16 with its mark) without the line of the time it was made.
    static std::string ReportText(const std::string& path) {
        const std::string bytes = Bytes(path);
        std::u16string text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (!text.empty() && text.front() == u'\xFEFF')
            text.erase(0, 1);
        std::istringstream lines(NPlatform::Utf16ToUtf8(text));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Report Time") == std::string::npos)
                kept += line + "\n";
        }
        return kept;
    }
    // The number the pattern's group finds in the text ("1,234.5" reads 1234.5); NaN without one.
    static double Figure(const std::string& text, const char* pattern) {
        std::smatch found;
        if (!std::regex_search(text, found, std::regex(pattern)))
            return std::nan("");
        std::string digits = found[1].str();
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        return std::stod(digits);
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_P(RunWindowEndReportTest, TheLiveGraphAndTheEndReportAreTheSavedSamplesNotTheWindowsEdit) {
    const SEndReportCase& c = GetParam();
    CContainer* window = OpenWindowDuringTheRun(c.kind);
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    ASSERT_NO_FATAL_FAILURE(TypeSampleId(*window, kTypedId));
    ASSERT_NO_FATAL_FAILURE(TypeSampleMass(*window, kTypedMass));
    ASSERT_NO_FATAL_FAILURE(SaveIsRefused(*window));

    // The graph goes on growing in volumes per gram of the mass the file holds.
    const std::size_t seen = HeldPoints().size();
    ASSERT_TRUE(RunUntil([this, seen] { return HeldPoints().size() >= seen + 2; }, kRunLimitMs));
    CHgPoroGraphView* graph = LiveGraph();
    ASSERT_NE(graph, nullptr);
    graph->Refresh();
    EXPECT_TRUE(graph->IsPerGram());
    const std::vector<double> volumes = VolumesInTheFile();
    ASSERT_FALSE(volumes.empty());
    ASSERT_FALSE(graph->GetYValues(0).empty());
    const double lastShown = graph->GetYValues(0).back();
    const double lastPerGram = DIntrusionVol::Formatter().ToDisplay(volumes.back() / kSavedMass);
    EXPECT_NEAR(lastShown, lastPerGram, 1e-9 + std::abs(lastPerGram) * 1e-9)
        << "the last point per gram of " << kSavedMass << " g, not of " << kTypedMass << " g";

    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_TRUE(IsWindow(handle));
    EXPECT_TRUE(window->IsModified()) << "the edit stays in the window, unsaved";
    // The review's graph shows the run's samples as their files hold them.
    graph = LiveGraph();
    ASSERT_NE(graph, nullptr);
    graph->Refresh();
    EXPECT_TRUE(graph->IsPerGram());
    ASSERT_FALSE(graph->GetYValues(0).empty());
    const double endPerGram = DIntrusionVol::Formatter().ToDisplay(VolumesInTheFile().back() / kSavedMass);
    EXPECT_NEAR(graph->GetYValues(0).back(), endPerGram, 1e-9 + std::abs(endPerGram) * 1e-9)
        << "the review's graph per gram of " << kSavedMass << " g, not of " << kTypedMass << " g";

    // The end report names the file's ID and mass, and its figures are the saved mass's.
    const std::string endReport = ReportText(Reports() + "/HPT.TXT");
    ASSERT_FALSE(endReport.empty()) << "the run's end report";
    EXPECT_NE(endReport.find(kSavedId), std::string::npos) << endReport;
    EXPECT_EQ(endReport.find(kTypedId), std::string::npos) << "no unsaved ID\n" << endReport;
    EXPECT_DOUBLE_EQ(Figure(endReport, R"(Sample Mass\s+([0-9.,]+) g)"), kSavedMass) << endReport;
    // Specific intrusion volume = the volume the sample took in (mL) / the saved mass (g).
    const std::vector<double> saved = VolumesInTheFile();
    const double intruded = *std::max_element(saved.begin(), saved.end());
    EXPECT_NEAR(Figure(endReport, R"(Total intrusion volume at [0-9.,]+ psia:\s+([0-9.,]+) mL/g)"),
                intruded / kSavedMass, 0.00005)
        << endReport;

    // No to saving the window's changes at its close: the file and the end report stay as they
    // were, and the file's own report, made now, says what the end report said.
    const std::string endBytes = Bytes(Reports() + "/HPT.TXT");
    CloseWindow(*window);
    ASSERT_FALSE(IsWindow(handle));
    EXPECT_EQ(Bytes(Reports() + "/HPT.TXT"), endBytes);
    std::filesystem::create_directories(Reports() + "/after");
    const CReportDest after(kDestFile, CFileSpec(Text(Reports() + "/after/*.TXT")), 1, 1, kExportTxt, 1);
    ASSERT_TRUE(OpenSampleFileAndApply(SampleSpec(kName), after, true));
    Settle();
    EXPECT_EQ(endReport, ReportText(Reports() + "/after/HPT.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunWindowEndReportTest,
                         ::testing::Values(SEndReportCase{"LowPressure", kLowPressureRun},
                                           SEndReportCase{"HighPressure", kHighPressureRun}),
                         [](const ::testing::TestParamInfo<SEndReportCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
