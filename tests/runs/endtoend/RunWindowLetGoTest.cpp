// A sample's own window opened (File > Open) while a run measures the sample, in the running
// program on a small data folder of its own. The disk fills, a save of the run fails, and No at
// the review lets the run's data go: the file is put back as it was at Start, from the copy beside
// it or from the copy kept in the program folder. The window follows the file as put back: closed
// untouched, or with the program by File > Exit, it writes nothing, and the file stays the copy
// byte for byte; edited and saved, it saves a sound file that holds the edit and nothing of the
// run. No box calls the file damaged, and the sample is chosen and runs again at once.
//
// A window opened during a run that ended well saves again once the run has let go of the file.
//
// The review's graph, after a run during which the sample's window was opened (and kept or closed
// again), draws every point the run stored, as it does without the window.
#include "RunWindowRig.h"
#include "tests/runs/samples/UnfinishedRunsNoCopyBeside.h"

#include "app/MainFrameBase.h"
#include "forms/editors/Container.h"
#include "link/DT2Pressure.h"
#include "platform/runtime/ProgramFolder.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "runs/samples/UnfinishedRuns.h"
#include "runs/views/HgPoroGraphView.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/info/T2SampleInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;
using NUnfinishedRunsTests::CNoCopyBeside;

const char* const kEdit = "Edited after the run";

enum class ECopy { Beside, ProgramFolder };
// What becomes of the window after the run's data went.
enum class EWindowEnd { ClosedUntouched, EditedAndSaved, FileExit };

struct SLetGoCase {
    const char* name;
    int kind;
    ECopy copy;
    EWindowEnd end;
};

void PrintTo(const SLetGoCase& c, std::ostream* os) {
    *os << c.name;
}

class CWindowRig : public CRunWindowRig {
protected:
    // The sample ID typed in the window's basic view, then its Save button clicked.
    static void EditAndSave(CContainer& window) {
        ASSERT_NO_FATAL_FAILURE(TypeSampleId(window, kEdit));
        NPlatform::SimulateClick(window.GetSaveButton());
        Settle();
    }
    // What a second reader finds in the file: its sample ID; "unreadable" when it does not open.
    static std::string SampleIdInFile(const CFileSpec& spec) {
        const auto file = CreateT2Sample(spec, HUB_READ);
        if (!file || !file->IsBound() || file->IsDamaged())
            return "unreadable";
        return file->GetText().GetNarrow();
    }
    // The sample file's path, as the program named it while it ran.
    const std::string& Path() {
        if (m_path.empty())
            m_path = SampleSpec(kName).GetLocalPath();
        return m_path;
    }
    // What the copy of the file that the run took at its Start holds; empty when there is none
    // where the case keeps it.
    std::string CopyTakenAtStart(ECopy where) {
        const std::string beside = CUnfinishedRuns::CopyPathOf(Path());
        if (where == ECopy::Beside)
            return std::filesystem::exists(beside) ? FileBytes(beside) : std::string();
        if (std::filesystem::exists(beside))
            return {};
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(NPlatform::ProgramFolder() + "/unfinished", ec)) {
            if (entry.path().extension() == ".before-run")
                return FileBytes(entry.path().string());
        }
        return {};
    }

    std::string m_path;
};

class RunWindowLetGoTest : public CWindowRig, public ::testing::WithParamInterface<SLetGoCase> {};

TEST_P(RunWindowLetGoTest, TheFileStaysTheCopyUntilTheWindowsOwnSave) {
    const SLetGoCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeSampleFor(c.kind));
    const CFileSpec own = SampleSpec(kName);
    // Questions: Yes to stopping the units at the end, No to keeping the run's data and to saving a
    // window's changes at its close.
    Answer(kYes, kNo);
    std::string copy;
    std::pair<WORD, TPoints> before;
    {
        // No copy can be made beside the sample file: the run keeps its copy in the program folder.
        std::optional<CNoCopyBeside> elsewhere;
        if (c.copy == ECopy::ProgramFolder)
            elsewhere.emplace(m_dataFolder);
        ASSERT_NO_FATAL_FAILURE(ChooseFor(c.kind));
        before.second = PointsInFile(own, &before.first);
        ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    }
    copy = CopyTakenAtStart(c.copy);
    ASSERT_FALSE(copy.empty()) << "the run kept a copy of the file where the case says";
    CContainer* window = OpenSampleWindow(kName);
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    FillDisk();
    ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_NE(FileBytes(Path()), copy) << "the run's first points reached the file";

    // A copy kept in the program folder is written back over the file, which takes room where the
    // run left the file shorter than the copy; one beside the file is renamed over it on the full
    // disk.
    if (c.copy == ECopy::ProgramFolder)
        FreeDisk();
    const std::size_t letGoShown = messages->shown.size();
    ClickWizardButton(kNextButton);
    ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    ASSERT_TRUE(FileBytes(Path()) == copy) << "No put the copy back";
    // Every holder of the file sees it as put back: the window's document, and the folder's
    // catalogue that the file lists show.
    auto* shown = dynamic_cast<CT2Sample*>(window->GetDataObject());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(RawPoints(*shown), before.second) << "the window shows no point of the run";
    EXPECT_EQ(shown->GetStatus(), before.first);
    EXPECT_EQ(std::string(GetFileCatalogue()->GetFileAttribute(own, SAMPLE_ATTR_STATUS).GetNarrow()),
              std::to_string(before.first))
        << "the catalogue's status of the file";
    FreeDisk();
    ASSERT_TRUE(IsWindow(handle));

    const std::size_t shownBefore = messages->shown.size();
    std::string boxes;
    switch (c.end) {
    case EWindowEnd::ClosedUntouched:
        CloseWindow(*window);
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_TRUE(FileBytes(Path()) == copy) << "the window wrote nothing";
        boxes = BoxTexts(letGoShown);
        break;
    case EWindowEnd::EditedAndSaved: {
        ASSERT_NO_FATAL_FAILURE(EditAndSave(*window));
        EXPECT_EQ(BoxTexts(shownBefore), "") << "the save went through";
        EXPECT_FALSE(window->IsModified());
        EXPECT_EQ(SampleIdInFile(own), kEdit) << "a sound file that holds the edit";
        WORD status = 0;
        EXPECT_EQ(PointsInFile(own, &status), before.second) << "nothing of the run";
        EXPECT_EQ(status, before.first);
        const std::string saved = FileBytes(Path());
        CloseWindow(*window);
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_TRUE(FileBytes(Path()) == saved) << "the close wrote nothing";
        boxes = BoxTexts(letGoShown);
        break;
    }
    case EWindowEnd::FileExit:
        ASSERT_TRUE(FileExit()) << BoxTexts(shownBefore);
        boxes = BoxTexts(letGoShown);
        Stop();
        EXPECT_TRUE(FileBytes(Path()) == copy) << "the program's end wrote nothing";
        break;
    }
    EXPECT_EQ(boxes.find("damaged"), std::string::npos) << boxes;

    // The sample is offered again and runs, in this program (or, after File > Exit, the next).
    if (c.end == EWindowEnd::FileExit)
        ASSERT_TRUE(Start("T430"));
    messages = std::make_unique<NCatalogueTest::CMessageRecorder>();
    ASSERT_NO_FATAL_FAILURE(ChooseFor(c.kind));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    EXPECT_FALSE(Samples()->AnyUnsaved());
    ClickWizardButton(kNextButton);
    WORD status = 0;
    EXPECT_GT(PointsInFile(own, &status).size(), before.second.size());
    EXPECT_EQ(status, c.kind == kLowPressureKind ? SAMPLE_LOW_PRESSURE_DATA : SAMPLE_HIGH_PRESSURE_DATA);
}

std::vector<SLetGoCase> LetGoCases() {
    std::vector<SLetGoCase> cases;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* kind : {"LowPressure", "HighPressure"})
            for (const char* copy : {"CopyBeside", "CopyInProgramFolder"})
                for (const char* end : {"ClosedUntouched", "EditedAndSaved", "FileExit"})
                    all.push_back(std::string(kind) + copy + end);
        return all;
    }();
    std::size_t n = 0;
    for (int kind : {0, 2})
        for (ECopy copy : {ECopy::Beside, ECopy::ProgramFolder})
            for (EWindowEnd end :
                 {EWindowEnd::ClosedUntouched, EWindowEnd::EditedAndSaved, EWindowEnd::FileExit})
                cases.push_back({names[n++].c_str(), kind, copy, end});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunWindowLetGoTest, ::testing::ValuesIn(LetGoCases()),
                         [](const ::testing::TestParamInfo<SLetGoCase>& info) {
                             return std::string(info.param.name);
                         });

// When the window opened during a run that ended well saves.
enum class ESaveWhen { InTheReview, AfterNext };

struct SSaveCase {
    const char* name;
    int kind;
    ESaveWhen when;
};

void PrintTo(const SSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class RunWindowSaveAfterRunTest : public CWindowRig, public ::testing::WithParamInterface<SSaveCase> {};

// The run ended with every point saved. After Next the run has let go of the file: the window's
// Save saves the edit beside every point of the run, with the run's status. In the review the
// run may still hold the file: then the Save saves, or one box says why not and the file stays.
TEST_P(RunWindowSaveAfterRunTest, TheWindowSavesOnceTheRunLetGo) {
    const SSaveCase& c = GetParam();
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeSampleFor(c.kind));
    const CFileSpec own = SampleSpec(kName);
    Answer(kYes, kNo);
    ASSERT_NO_FATAL_FAILURE(ChooseFor(c.kind));
    ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    CContainer* window = OpenSampleWindow(kName);
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_FALSE(Samples()->AnyUnsaved());
    if (c.when == ESaveWhen::AfterNext) {
        ClickWizardButton(kNextButton);
        ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    }
    const WORD runStatus = c.kind == kLowPressureKind ? SAMPLE_LOW_PRESSURE_DATA : SAMPLE_HIGH_PRESSURE_DATA;
    const std::string afterRun = FileBytes(Path());
    // Every point the file holds after the run, read from a copy of it (a reader of the file itself
    // would be handed the window's own copy while the window edits it).
    const std::string copyPath = std::filesystem::path(Path()).parent_path().string() + "/AFTERRUN.SMP";
    std::filesystem::copy_file(Path(), copyPath);
    WORD status = 0;
    const TPoints measured = PointsInFile(CFileSpec(Text(copyPath)), &status);
    ASSERT_EQ(status, runStatus);
    ASSERT_GT(measured.size(), 2u);

    const std::size_t shownBefore = messages->shown.size();
    ASSERT_NO_FATAL_FAILURE(EditAndSave(*window));
    const std::string boxes = BoxTexts(shownBefore);
    const bool saved = SampleIdInFile(own) == kEdit;
    if (c.when == ESaveWhen::AfterNext || saved) {
        EXPECT_EQ(boxes, "") << "the save went through";
        EXPECT_TRUE(saved) << "the file holds the edit";
        EXPECT_FALSE(window->IsModified());
    } else {
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '"'), 2) << "one box says why not:" << boxes;
        EXPECT_TRUE(FileBytes(Path()) == afterRun) << "the file as the run left it";
        EXPECT_TRUE(window->IsModified()) << "the edit stays in the window";
    }

    // Closed (No to saving what is left), the window leaves the file as it is.
    const std::string now = FileBytes(Path());
    CloseWindow(*window);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(FileBytes(Path()) == now);
    EXPECT_EQ(PointsInFile(own, &status), measured) << "every point of the run";
    EXPECT_EQ(status, runStatus);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunWindowSaveAfterRunTest,
                         ::testing::Values(SSaveCase{"LowPressureInTheReview", 0, ESaveWhen::InTheReview},
                                           SSaveCase{"LowPressureAfterNext", 0, ESaveWhen::AfterNext},
                                           SSaveCase{"HighPressureInTheReview", 2, ESaveWhen::InTheReview},
                                           SSaveCase{"HighPressureAfterNext", 2, ESaveWhen::AfterNext}),
                         [](const ::testing::TestParamInfo<SSaveCase>& info) {
                             return std::string(info.param.name);
                         });

// What becomes of the sample's window opened (File > Open) during the run, before its first point.
enum class EReviewWindow { KeptOpen, ClosedBeforeAPoint };

struct SReviewCase {
    const char* name;
    int kind;
    EReviewWindow window;
    // How long the unit's clock runs before the window closes: a low-pressure run evacuates
    // for some seconds, a high-pressure run measures at once.
    DWORD closeAfterMs;
};

void PrintTo(const SReviewCase& c, std::ostream* os) {
    *os << c.name;
}

class RunWindowReviewGraphTest : public CWindowRig, public ::testing::WithParamInterface<SReviewCase> {
protected:
    // The graph of the analysis window's page now shown (the run's or the review's).
    CHgPoroGraphView* PageGraph() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        auto* view = page ? dynamic_cast<CAnalysisStateView*>(page->GetStateView()) : nullptr;
        return view ? view->GetGraph() : nullptr;
    }
    struct SCurve {
        std::vector<double> x;
        std::vector<double> y;
    };
    // The curve of the points the file holds as the graph draws them: from half the fill pressure
    // up (the unit's start mark lies far below it), in the user's units, per gram.
    static SCurve StoredCurve(const CFileSpec& spec) {
        SCurve curve;
        const auto file = CreateT2Sample(spec, HUB_READ);
        CT2CollectedData* collected = file && file->IsBound() ? file->GetT2CollectedData() : nullptr;
        const auto pen = collected ? collected->GetPenetrometerProp() : nullptr;
        if (!pen)
            return curve;
        const CIntrusionData& points = collected->GetIntrusionData();
        const double mass = file->GetT2SampleInfo()->GetMasses().sampleMass.GetValue();
        const double fill = file->GetAnalysisCond()->m_pressureTable.GetFillPressure().GetValue();
        for (WORD i = 0; i < points.GetPointCount(); ++i) {
            const double p = points.GetPressure(i, *pen);
            const double v = points.GetVolume(i, *pen) / mass;
            if (p <= 0 || !std::isfinite(p) || !std::isfinite(v) || p < fill / 2)
                continue;
            curve.x.push_back(DT2Pressure::Formatter().ToDisplay(p));
            curve.y.push_back(DIntrusionVol::Formatter().ToDisplay(v));
        }
        return curve;
    }
};

// Every save of the run lands. The review's graph shows the sample's curve, named by its file, with
// every point the run stored, value for value; the axes follow the points, not the empty graph's.
TEST_P(RunWindowReviewGraphTest, TheReviewDrawsEveryStoredPoint) {
    const SReviewCase& c = GetParam();
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeSampleFor(c.kind));
    Answer(kYes, kNo);
    ASSERT_NO_FATAL_FAILURE(ChooseFor(c.kind));
    ClickWizardButton(kStartButton);
    ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    ASSERT_TRUE(HeldPoints().empty()) << "the window opens before the run's first point";
    CContainer* window = OpenSampleWindow(kName);
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    if (c.window == EReviewWindow::ClosedBeforeAPoint) {
        // Into the run as far as the run goes before its first point.
        RunUntil([this] { return !HeldPoints().empty(); }, c.closeAfterMs);
        ASSERT_TRUE(HeldPoints().empty()) << "still before the run's first point";
        CloseWindow(*window);
        ASSERT_FALSE(IsWindow(handle));
        ASSERT_TRUE(HeldPoints().empty()) << "the window closes before the run's first point";
    }
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_FALSE(Samples()->AnyUnsaved()) << "every save landed";
    ASSERT_EQ(IsWindow(handle), c.window == EReviewWindow::KeptOpen);

    // The stored points, read from a copy of the file (a reader of the file itself may be handed
    // the open window's copy).
    const std::string copyPath = std::filesystem::path(Path()).parent_path().string() + "/AFTERRUN.SMP";
    std::filesystem::copy_file(Path(), copyPath);
    const SCurve stored = StoredCurve(CFileSpec(Text(copyPath)));
    ASSERT_GT(stored.x.size(), 2u) << "the run stored its points";

    CHgPoroGraphView* graph = PageGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetScale(), CHgPoroGraphView::LIVE_GRAPH_LOGARITHMIC);
    EXPECT_TRUE(graph->IsPerGram());
    const CRSGraphCurveData* curve = graph->GetCurve(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(std::string(curve->GetName().GetNarrow()), kName) << "the legend names the sample";
    const std::vector<double>& x = graph->GetXValues(0);
    const std::vector<double>& y = graph->GetYValues(0);
    ASSERT_EQ(x.size(), stored.x.size()) << "every stored point is drawn";
    ASSERT_EQ(y.size(), stored.y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_DOUBLE_EQ(x[i], stored.x[i]) << "point " << i;
        EXPECT_DOUBLE_EQ(y[i], stored.y[i]) << "point " << i;
    }
    const CRSGraphAxisData* xAxis = graph->GetGraph().FindAxis(CLiveGraphBase::kXAxis);
    ASSERT_NE(xAxis, nullptr);
    EXPECT_EQ(xAxis->autoMaximum, 1) << "the pressure axis follows the points";
    EXPECT_LE(xAxis->manualMinimum, stored.x.front()) << "the pressure axis begins at the run's start";

    // The window kept open shows the run's points too, as every reader of the file gets them.
    if (c.window == EReviewWindow::KeptOpen) {
        auto* shown = dynamic_cast<CT2Sample*>(window->GetDataObject());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(RawPoints(*shown), PointsInFile(CFileSpec(Text(copyPath))));
        EXPECT_EQ(PointsInFile(SampleSpec(kName)), PointsInFile(CFileSpec(Text(copyPath))));
        CloseWindow(*window);
    }
    EXPECT_EQ(StoredCurve(SampleSpec(kName)).x, stored.x) << "the file keeps every point";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunWindowReviewGraphTest,
    ::testing::Values(
        SReviewCase{"LowPressureWindowKeptOpen", 0, EReviewWindow::KeptOpen, 0},
        SReviewCase{"LowPressureWindowClosedBeforeAPoint", 0, EReviewWindow::ClosedBeforeAPoint, 7000},
        SReviewCase{"HighPressureWindowKeptOpen", 2, EReviewWindow::KeptOpen, 0},
        SReviewCase{"HighPressureWindowClosedBeforeAPoint", 2, EReviewWindow::ClosedBeforeAPoint, 300}),
    [](const ::testing::TestParamInfo<SReviewCase>& info) { return std::string(info.param.name); });

} // namespace
