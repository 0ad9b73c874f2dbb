// Averaging analysed sample files into a new sample: the points on the reference's pressures
// inside the range every source covers, the means of the masses, and the new file's fate when no
// window takes it.
#include "reduction/average/T2SampleAverage.h"
#include "BundleOfTubes.h"
#include "SampleAveragingClicks.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"
#include "forms/files/FileSelector.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"
#include "support/TempHome.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/DefaultSampleSource.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using NCatalogueTest::SpecOf;
using NCatalogueTest::Text;

// What the window factory was given; no window is made in these tests.
struct SOpened {
    int count = 0;
    WORD status = 0;
    WORD points = 0;
    double sampleMass = 0;
    double assemblyMass = 0;
    double penMass = 0;
    double penVolume = 0;
    CStr sampleId;
    CStr path;
    // The reduction of the new sample, as its report computes it.
    double bulkDensity = 0;
    double apparentDensity = 0;
    double porosity = 0;
    bool negativeMercury = false;
    double totalVolume = 0;
    // The volumes of the intrusion set (mL/g), by pressure.
    std::vector<std::pair<double, double>> volumes;
    // The corrections the new sample would apply itself, what its notes say, and the mercury.
    WORD correctionType = CORRECTION_NONE;
    WORD correctCompressibility = 0;
    CStr notes;
    bool temperatureRecorded = false;
    double temperature = 0;
    double mercuryDensity = 0;
    // The figures of its summary and where each of its sets starts and ends, as its report has them.
    struct SFigures {
        double total = 0;
        double area = 0;
        double medianByVolume = 0;
        double medianByArea = 0;
        double average4VA = 0;
        double bulk = 0;
        double apparent = 0;
        double porosity = 0;
    } figures;
    std::vector<std::pair<double, double>> setEnds;
};
SOpened g_opened;

SOpened::SFigures FiguresOf(const CT2PreparedData& reduced) {
    SOpened::SFigures f;
    f.total = reduced.GetTotalIntrusionVolume();
    f.area = reduced.GetTotalPoreArea();
    f.medianByVolume = reduced.GetMedianDiameterByVolume();
    f.medianByArea = reduced.GetMedianDiameterByArea();
    f.average4VA = reduced.GetAverageDiameter4VA();
    f.bulk = reduced.GetBulkDensity();
    f.apparent = reduced.GetApparentDensity();
    f.porosity = reduced.GetPorosity().GetValue();
    return f;
}

// The first and the last pressure of each set of the reduced data.
std::vector<std::pair<double, double>> SetEndsOf(const CT2PreparedData& reduced) {
    std::vector<std::pair<double, double>> ends;
    for (WORD set = 0; set < reduced.GetDataSetCount(); ++set) {
        const WORD count = reduced.GetPointCount(set);
        if (count > 0)
            ends.emplace_back(reduced.GetRow(set, 0).Get(0), reduced.GetRow(set, count - 1).Get(0));
    }
    return ends;
}
// Where the window factory saves the new sample as the operator's Save As would; empty: not saved.
CFileSpec g_saveAs;
// What the saved file reduces to when it is opened again.
struct SReopened {
    bool read = false;
    double bulkDensity = 0;
    double apparentDensity = 0;
    double totalVolume = 0;
    bool temperatureRecorded = false;
};
SReopened g_reopened;

CContainer* RecordOpened(CCoordSubset& object) {
    auto& sample = dynamic_cast<CT2Sample&>(object);
    ++g_opened.count;
    g_opened.status = sample.GetStatus();
    g_opened.points = sample.GetT2CollectedData()->GetIntrusionData().GetPointCount();
    g_opened.sampleMass = sample.GetT2SampleInfo()->GetMasses().sampleMass.GetValue();
    g_opened.assemblyMass = sample.GetT2SampleInfo()->GetAssemblyMass().GetValue();
    g_opened.penMass = sample.GetPenetrometerProp()->m_assemblyMass.GetValue();
    g_opened.penVolume = sample.GetPenetrometerProp()->m_penVolume.GetValue();
    g_opened.sampleId = sample.GetT2SampleInfo()->GetIdentText(1);
    g_opened.path = sample.GetFileSpec().GetPath();
    CT2PreparedData reduced(MakePreparedSource(sample), nullptr);
    reduced.Prepare();
    g_opened.bulkDensity = reduced.GetBulkDensity();
    g_opened.apparentDensity = reduced.GetApparentDensity();
    g_opened.porosity = reduced.GetPorosity().GetValue();
    g_opened.negativeMercury = reduced.HasNegativeMercuryMass();
    g_opened.totalVolume = reduced.GetTotalIntrusionVolume();
    g_opened.volumes.clear();
    for (WORD j = 0; j < reduced.GetPointCount(0); ++j)
        g_opened.volumes.emplace_back(reduced.GetRow(0, j).Get(0), reduced.GetRow(0, j).Get(1));
    g_opened.correctionType = sample.GetPenetrometerProp()->m_correctionType;
    g_opened.correctCompressibility = sample.GetReportOptions()->GetParams().correctCompressibility;
    g_opened.notes = sample.GetT2SampleInfo()->GetNotes();
    const CT2CollectedData& collected = *sample.GetT2CollectedData();
    g_opened.temperatureRecorded = collected.IsTemperatureRecorded();
    g_opened.temperature = collected.GetMercuryTemperature().GetValue();
    g_opened.mercuryDensity = reduced.GetHgDensity().GetValue();
    g_opened.figures = FiguresOf(reduced);
    g_opened.setEnds = SetEndsOf(reduced);
    if (!g_saveAs.IsNull() && sample.WriteToFile(g_saveAs)) {
        if (auto saved = MakePreparedDataFromFile(g_saveAs); saved && saved->Prepare()) {
            g_reopened.read = true;
            g_reopened.bulkDensity = saved->GetBulkDensity();
            g_reopened.apparentDensity = saved->GetApparentDensity();
            g_reopened.totalVolume = saved->GetTotalIntrusionVolume();
            g_reopened.temperatureRecorded =
                saved->GetSample()->GetT2CollectedData()->IsTemperatureRecorded();
        }
    }
    return nullptr;
}

// What a sample was weighed at: the sample, the assembly filled with mercury, the empty
// penetrometer and its volume.
struct SWeighing {
    double sample = 0;
    double assembly = 0;
    double pen = 0;
    double penVolume = 0;
};

class T2SampleAverageTest : public ::testing::Test {
protected:
    T2SampleAverageTest()
        : m_context(GetCurrentSubsetOptions()), m_files(Text("T410"), SpecOf(home.Path() + "/hgporo.INI")) {
        std::filesystem::create_directories(Folder());
        RegisterSampleDocuments();
        CDefaultSampleSource source(home.Path() + "/T410.SMP");
        EXPECT_TRUE(m_files.LoadDefaultObjects(source));
        m_files.FindSelectorInfo(1).SetFolder(Text(Folder() + "/"));
        g_opened = SOpened{};
        m_previousFactory = CCoordSubset::SetEditorFrameFactory(&RecordOpened);
    }
    ~T2SampleAverageTest() override {
        CCoordSubset::SetEditorFrameFactory(m_previousFactory);
        RestoreCurrentSubsetOptions(m_context);
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    std::string Folder() const { return home.Path() + "/data"; }
    CFileSpec Spec(const std::string& name) const { return SpecOf(Folder() + "/" + name); }

    // A saved sample whose sets are the given runs (rising pressures intrude, falling ones extrude).
    void MakeSample(const std::string& name, const std::vector<std::vector<SPoint>>& sets, double mass,
                    double assembly) {
        MakeWeighedSample(name, sets, [&](const CT2Sample&) {
            return SWeighing{mass, assembly,
                             CT2PenetrometerProp(static_cast<Hub*>(nullptr)).m_assemblyMass.GetValue(),
                             assembly / 10};
        });
    }
    // The same with every mass given; the weighing may ask the sample (its mercury density). The
    // setting, when given, sets the corrections and the run's temperature as a lab's sample has them.
    void MakeWeighedSample(const std::string& name, const std::vector<std::vector<SPoint>>& sets,
                           const std::function<SWeighing(const CT2Sample&)>& weigh,
                           const std::function<void(CT2Sample&)>& setting = {}) {
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, Spec(name), HUB_EXCLUSIVE, true);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        ASSERT_TRUE(sample && sample->IsBound() && sample->IsComplete());
        sample->SetDefaults();
        // Each source identified as its own file.
        sample->SetText(Spec(name).GetName());
        const SWeighing weighing = weigh(*sample);
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(weighing.sample);
        sample->GetT2SampleInfo()->GetAssemblyMass().SetValue(weighing.assembly);
        CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        pen.m_constant.SetValue(10);
        pen.m_stemVolume.SetValue(2);
        pen.m_headPressure.SetValue(4);
        pen.m_assemblyMass.SetValue(weighing.pen);
        pen.m_penVolume.SetValue(weighing.penVolume);
        pen.m_correctionType = CORRECTION_NONE;
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        for (const auto& set : sets) {
            points.AddMarker(points.GetPointCount());
            for (const SPoint& p : set) {
                const std::uint32_t ms = static_cast<std::uint32_t>(points.GetPointCount()) * 60000u;
                ASSERT_TRUE(points.AddPoint(points.GetPointCount(), p.pressure,
                                            CIntrusionData::ReadingFromVolume(p.volume, pen), ms, false));
            }
        }
        if (setting)
            setting(*sample);
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    // Sample Averaging as the operator runs it: each named file is chosen through a row's Browse
    // in the program's file dialog, then OK. The new sample goes to the window factory (g_opened).
    void AverageByClicks(const std::vector<std::string>& names) {
        // The application names its family for its samples at start-up; the dialog takes only
        // files of that family.
        ASSERT_NE(GetFileCatalogue(), nullptr);
        GetFileCatalogue()->RegisterAppName(0, Text("T410"));
        GetFileCatalogue()->RegisterAppName(kSampleDocumentType, Text("T410"));
        CShellFileDialog shell;
        ISystemFileDialog* previousShell = CFileSelector::SetSystemFileDialog(&shell);
        NPlatform::CScriptedFileDialogRunner files;
        NPlatform::CScopedFileDialogRunner filesScope{files};
        for (const std::string& name : names)
            files.Choose({Spec(name).GetPath().Value()});
        NPlatform::CScriptedDialogRunner runner;
        NPlatform::CScopedDialogRunner scope{runner};
        runner.OnNextDialog([&names](CDialog& dialog) {
            return NSampleAveragingTest::BrowseEachRowThenOk(dialog, names.size());
        });
        RunSampleAveraging();
        CFileSelector::SetSystemFileDialog(previousShell);
        EXPECT_TRUE(runner.AllAnswersUsed());
        EXPECT_EQ(files.Runs().size(), names.size()) << "one file dialog per Browse";
    }

    // Intrusion of the bundle over a pressure range, as absolute volumes.
    static std::vector<SPoint> Intrusion(double low, double high, double mass) {
        SBundle bundle;
        bundle.lowPressure = low;
        bundle.highPressure = high;
        bundle.sampleMass = mass;
        return bundle.Points(1.8e6);
    }
    static std::vector<SPoint> Extrusion(const std::vector<SPoint>& intrusion) {
        std::vector<SPoint> falling(intrusion.rbegin(), intrusion.rend());
        for (SPoint& p : falling)
            p.volume *= 0.8;
        return falling;
    }

    std::unique_ptr<CT2PreparedData> Prepared(const std::string& name) {
        auto data = MakePreparedDataFromFile(Spec(name));
        if (data)
            data->Prepare();
        return data;
    }

    CTempHome home;
    NCatalogueTest::CMessageRecorder messages;

private:
    std::shared_ptr<CSubsetOptions> m_context;
    CFileSubsystem m_files;
    CCoordSubset::EditorFrameFactory m_previousFactory = nullptr;
};

TEST_F(T2SampleAverageTest, OneSourceGivesItsOwnPointsScaledBackToReadings) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("a.SMP", {Intrusion(1, 30000, 2.0)}, 2.0, 150));
    auto reference = Prepared("a.SMP");
    ASSERT_TRUE(reference && reference->GetState() >= PREPARED_REDUCED_OLD);
    CT2SampleAverage dialog;
    dialog.SetSource(2, Spec("a.SMP"));
    dialog.SetScale(-1000.0 / 10.0);
    CIntrusionData target;
    ASSERT_TRUE(dialog.Average(target));
    ASSERT_EQ(target.GetMarkerCount(), 1);
    ASSERT_EQ(target.GetPointCount(), reference->GetPointCount(0));
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    pen.m_constant.SetValue(10);
    for (WORD j = 0; j < target.GetPointCount(); ++j) {
        const CPorosityInfo& row = reference->GetRow(0, j);
        EXPECT_DOUBLE_EQ(target.GetPressure(j, pen), row.Get(0));
        EXPECT_NEAR(target.GetVolume(j, pen), row.Get(1) * 2.0, 1e-6) << "point " << j;
    }
    EXPECT_DOUBLE_EQ(dialog.GetMeanSampleMass(), 2.0);
    EXPECT_DOUBLE_EQ(dialog.GetMeanAssemblyMass(), 150.0);
    EXPECT_DOUBLE_EQ(dialog.GetMeanPenVolume(), 15.0);
}

TEST_F(T2SampleAverageTest, OnlyTheRangeEverySourceCoversIsAveraged) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("a.SMP", {Intrusion(1, 30000, 2.0)}, 2.0, 150));
    ASSERT_NO_FATAL_FAILURE(MakeSample("b.SMP", {Intrusion(5, 60000, 1.0)}, 1.0, 130));
    auto reference = Prepared("a.SMP");
    ASSERT_TRUE(reference);
    CT2SampleAverage dialog;
    dialog.SetSource(0, Spec("a.SMP"));
    dialog.SetSource(1, Spec("b.SMP"));
    CIntrusionData target;
    ASSERT_TRUE(dialog.Average(target));
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    pen.m_constant.SetValue(10);
    // The range both cover starts at b's first pressure, which the reference does not have: a
    // point there, then the reference's own pressures up to its last.
    std::vector<double> expected = {5.0};
    for (WORD j = 0; j < reference->GetPointCount(0); ++j) {
        const double p = reference->GetRow(0, j).Get(0);
        if (p > 5.0 && p <= 30000.0)
            expected.push_back(p);
    }
    ASSERT_EQ(target.GetPointCount(), expected.size());
    for (WORD j = 0; j < target.GetPointCount(); ++j)
        EXPECT_DOUBLE_EQ(target.GetPressure(j, pen), expected[j]) << "point " << j;
    EXPECT_DOUBLE_EQ(dialog.GetMeanSampleMass(), 1.5);
    EXPECT_DOUBLE_EQ(dialog.GetMeanAssemblyMass(), 140.0);
}

// The runs end at different pressures: whichever comes first, the averaged set ends on the end of
// the range both cover, with the same point there, the mean of both curves at that pressure.
TEST_F(T2SampleAverageTest, TheAverageEndsOnTheCommonEndWhicheverSourceComesFirst) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("a.SMP", {Intrusion(1, 30000, 2.0)}, 2.0, 150));
    ASSERT_NO_FATAL_FAILURE(MakeSample("b.SMP", {Intrusion(5, 60000, 1.0)}, 1.0, 130));
    auto a = Prepared("a.SMP");
    ASSERT_TRUE(a);
    const double end = a->GetRow(0, static_cast<WORD>(a->GetPointCount(0) - 1)).Get(0);
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    pen.m_constant.SetValue(10);
    std::vector<std::pair<double, double>> lastPoints;
    for (const auto& [first, second] : {std::pair{"a.SMP", "b.SMP"}, std::pair{"b.SMP", "a.SMP"}}) {
        SCOPED_TRACE(first);
        CT2SampleAverage dialog;
        dialog.SetSource(0, Spec(first));
        dialog.SetSource(1, Spec(second));
        dialog.SetScale(-1000.0 / 10.0);
        CIntrusionData target;
        ASSERT_TRUE(dialog.Average(target));
        ASSERT_GT(target.GetPointCount(), 2);
        for (WORD j = 0; j < target.GetPointCount(); ++j) {
            EXPECT_GE(target.GetPressure(j, pen), 5.0) << j;
            EXPECT_LE(target.GetPressure(j, pen), end) << j;
        }
        const WORD last = static_cast<WORD>(target.GetPointCount() - 1);
        lastPoints.emplace_back(target.GetPressure(last, pen), target.GetVolume(last, pen));
    }
    ASSERT_EQ(lastPoints.size(), 2u);
    EXPECT_DOUBLE_EQ(lastPoints[0].first, end);
    EXPECT_DOUBLE_EQ(lastPoints[1].first, end);
    EXPECT_NEAR(lastPoints[0].second, lastPoints[1].second, 1e-9) << "mL, the mean at the end";
}

TEST_F(T2SampleAverageTest, TheFewestSetsOfAnySourceLimitTheResult) {
    const auto run = Intrusion(1, 30000, 2.0);
    ASSERT_NO_FATAL_FAILURE(MakeSample("two.SMP", {run, Extrusion(run)}, 2.0, 150));
    ASSERT_NO_FATAL_FAILURE(MakeSample("twoB.SMP", {run, Extrusion(run)}, 2.0, 150));
    ASSERT_NO_FATAL_FAILURE(MakeSample("one.SMP", {run}, 2.0, 150));
    CT2SampleAverage dialog;
    dialog.SetSource(0, Spec("two.SMP"));
    dialog.SetSource(3, Spec("twoB.SMP"));
    CIntrusionData both;
    ASSERT_TRUE(dialog.Average(both));
    EXPECT_EQ(both.GetMarkerCount(), 2) << "the extrusion is averaged too";
    dialog.SetSource(1, Spec("one.SMP"));
    CIntrusionData limited;
    ASSERT_TRUE(dialog.Average(limited));
    EXPECT_EQ(limited.GetMarkerCount(), 1);
}

TEST_F(T2SampleAverageTest, SourcesWithoutReducedDataTakeNoPart) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("empty.SMP", {}, 2.0, 150));
    CT2SampleAverage dialog;
    dialog.SetSource(0, Spec("empty.SMP"));
    dialog.SetSource(1, Spec("missing.SMP"));
    CIntrusionData target;
    EXPECT_FALSE(dialog.Average(target));
    ASSERT_NO_FATAL_FAILURE(MakeSample("a.SMP", {Intrusion(1, 30000, 2.0)}, 3.0, 150));
    dialog.SetSource(2, Spec("a.SMP"));
    EXPECT_TRUE(dialog.Average(target));
    EXPECT_DOUBLE_EQ(dialog.GetMeanSampleMass(), 3.0) << "only the usable source counts";
}

// OK names a new sample, fills it and hands it to a window; without a window it is given up and
// its file does not stay behind.
TEST_F(T2SampleAverageTest, OkMakesTheAveragedSampleAndLeavesNoFileWhenNoWindowTakesIt) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("a.SMP", {Intrusion(1, 30000, 2.0)}, 2.0, 150));
    ASSERT_NO_FATAL_FAILURE(MakeSample("b.SMP", {Intrusion(1, 30000, 2.0)}, 4.0, 150));
    CT2SampleAverage dialog;
    EXPECT_FALSE(dialog.CanCloseWithOK()) << "nothing chosen";
    EXPECT_EQ(g_opened.count, 0);
    dialog.SetSource(0, Spec("a.SMP"));
    dialog.SetSource(1, Spec("b.SMP"));
    messages.shown.clear();
    EXPECT_TRUE(dialog.CanCloseWithOK());
    ASSERT_EQ(g_opened.count, 1);
    EXPECT_EQ(g_opened.status, SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_GT(g_opened.points, 0);
    EXPECT_DOUBLE_EQ(g_opened.sampleMass, 3.0);
    EXPECT_FALSE(CFileSpec(g_opened.path).FileExists());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, CStr(FormatFromResource(CT2SampleAverage::kIdsNotCreated) %
                                             CFileSpec(g_opened.path).GetDisplayPath()));

    // Nothing usable: the operator is told and nothing is made.
    ASSERT_NO_FATAL_FAILURE(MakeSample("empty.SMP", {}, 2.0, 150));
    CT2SampleAverage none;
    none.SetSource(0, Spec("empty.SMP"));
    messages.shown.clear();
    const auto before = std::distance(std::filesystem::directory_iterator(Folder()), {});
    EXPECT_FALSE(none.CanCloseWithOK());
    EXPECT_EQ(g_opened.count, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, CStr(FormatFromResource(CT2SampleAverage::kIdsNothingAveraged)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), before);
}

// Two samples of known densities, weighed in penetrometers of their own: the averaged sample's
// masses are the means of the same masses, and its densities and porosity are those the means
// give, worked out here by hand. It is named and identified by its own file.
TEST_F(T2SampleAverageTest, TheAveragedSampleHasTheDensitiesOfItsMeanMasses) {
    struct SSource {
        const char* name;
        double sample;
        double pen;
        double penVolume;
        double bulkDensity;
        double volumePerGram;
    };
    const SSource sources[] = {{"dense.SMP", 2.5, 66.0, 5.9, 2.0142, 0.2},
                               {"light.SMP", 1.0, 67.0, 6.1, 1.0483, 0.3}};
    double mercuryDensity = 0;
    SWeighing mean;
    double meanBulkVolume = 0;
    double meanIntruded = 0;
    for (const SSource& source : sources) {
        SBundle bundle;
        bundle.totalVolume = source.volumePerGram;
        bundle.sampleMass = source.sample;
        bundle.lowPressure = 1;
        bundle.highPressure = 30000;
        SWeighing weighed;
        ASSERT_NO_FATAL_FAILURE(
            MakeWeighedSample(source.name, {bundle.Points(1.8e6)}, [&](const CT2Sample& sample) {
                const CT2CollectedData& collected = *sample.GetT2CollectedData();
                mercuryDensity = sample.GetAnalysisCond()
                                     ->m_mercury
                                     ->GetMercuryDensity(collected.IsTemperatureRecorded(),
                                                         collected.GetMercuryTemperature())
                                     .GetValue();
                // The mercury fills the penetrometer around the sample's bulk volume.
                const double mercury =
                    (source.penVolume - source.sample / source.bulkDensity) * mercuryDensity;
                weighed = SWeighing{source.sample, source.pen + source.sample + mercury, source.pen,
                                    source.penVolume};
                return weighed;
            }));
        auto prepared = Prepared(source.name);
        ASSERT_TRUE(prepared);
        ASSERT_NEAR(prepared->GetBulkDensity(), source.bulkDensity, 1e-9) << source.name;
        mean.sample += weighed.sample / 2;
        mean.assembly += weighed.assembly / 2;
        mean.pen += weighed.pen / 2;
        mean.penVolume += weighed.penVolume / 2;
        meanBulkVolume += source.sample / source.bulkDensity / 2;
        meanIntruded += prepared->GetTotalIntrusionVolume() * source.sample / 2;
    }
    ASSERT_GT(mercuryDensity, 13);

    CT2SampleAverage dialog;
    dialog.SetSource(0, Spec("dense.SMP"));
    dialog.SetSource(1, Spec("light.SMP"));
    ASSERT_TRUE(dialog.CanCloseWithOK());
    ASSERT_EQ(g_opened.count, 1);
    EXPECT_DOUBLE_EQ(g_opened.sampleMass, mean.sample);
    EXPECT_DOUBLE_EQ(g_opened.assemblyMass, mean.assembly);
    EXPECT_DOUBLE_EQ(g_opened.penMass, mean.pen) << "the empty penetrometer's mass";
    EXPECT_DOUBLE_EQ(g_opened.penVolume, mean.penVolume);

    // By hand: the mercury is the filled assembly less the sample and the empty penetrometer.
    const double bulkVolume = mean.penVolume - (mean.assembly - mean.sample - mean.pen) / mercuryDensity;
    EXPECT_NEAR(bulkVolume, meanBulkVolume, 1e-9);
    const double bulk = mean.sample / bulkVolume;
    const double apparent = mean.sample / (bulkVolume - meanIntruded);
    EXPECT_FALSE(g_opened.negativeMercury);
    EXPECT_NEAR(g_opened.bulkDensity, bulk, 1e-6 * bulk);
    EXPECT_NEAR(g_opened.apparentDensity, apparent, 1e-4 * apparent);
    EXPECT_NEAR(g_opened.porosity, (1 - bulk / apparent) * 100, 1e-2);
    EXPECT_NEAR(bulk, 1.5944, 1e-4) << "between the sources' 2.0142 and 1.0483";

    // The first source's settings, but the identity of the new file, not the first source's.
    const CFileSpec made(g_opened.path);
    EXPECT_EQ(g_opened.sampleId, made.GetName());
    EXPECT_NE(g_opened.sampleId, Spec("dense.SMP").GetName()) << "not the first source's";
}

} // namespace

namespace {

// The rows through their controls: OK is offered only while a row holds a file.
TEST_F(T2SampleAverageTest, OkIsOfferedOnlyWhileARowHoldsASource) {
    CT2SampleAverage dialog;
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    CWnd* ok = dialog.GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->IsWindowEnabled());
    dialog.SetSource(1, Spec("a.SMP"));
    dialog.SetSource(3, Spec("b.SMP"));
    EXPECT_TRUE(ok->IsWindowEnabled());
    EXPECT_EQ(CStr(dialog.GetDlgItem(CT2SampleAverage::kTextControl + 1)->GetWindowText()),
              Spec("a.SMP").GetCompactPath(54));
    NPlatform::SimulateClick(dialog.GetDlgItem(CT2SampleAverage::kClearControl + 1));
    EXPECT_TRUE(dialog.GetSource(1).IsNull());
    EXPECT_TRUE(CStr(dialog.GetDlgItem(CT2SampleAverage::kTextControl + 1)->GetWindowText()).IsEmpty());
    EXPECT_TRUE(ok->IsWindowEnabled());
    NPlatform::SimulateClick(dialog.GetDlgItem(CT2SampleAverage::kClearControl + 3));
    EXPECT_FALSE(ok->IsWindowEnabled());
    dialog.SetSource(0, Spec("a.SMP"));
    EXPECT_TRUE(dialog.SaveImage((std::filesystem::current_path() / "sample_averaging.png").string()));
    dialog.DestroyWindow();
}

} // namespace

namespace {

// OK on sources that give nothing to average: the box says so, the default sample's number stays
// for the next sample that is made, and a Return that reaches the dialog again (as the box closes)
// starts nothing over; another choice of sources offers OK again.
TEST_F(T2SampleAverageTest, AFailedAttemptTakesNoNumberAndReturnDoesNotStartItAgain) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("empty.SMP", {}, 2.0, 150));
    ASSERT_NO_FATAL_FAILURE(MakeSample("a.SMP", {Intrusion(1, 30000, 2.0)}, 2.0, 150));
    auto* defaults = dynamic_cast<CSampleBase*>(GetFileSubsystem()->GetDefaultObject(kSampleDocumentType));
    ASSERT_NE(defaults, nullptr);
    const DWORD sequence = defaults->GetIdControl().GetSequence();
    CT2SampleAverage dialog;
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    NPlatform::ActivateForTest(&dialog);
    dialog.SetSource(0, Spec("empty.SMP"));
    CWnd* ok = dialog.GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    messages.shown.clear();
    NPlatform::SimulateClick(ok);
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, CStr(FormatFromResource(CT2SampleAverage::kIdsNothingAveraged)));
    EXPECT_EQ(defaults->GetIdControl().GetSequence(), sequence) << "no number for a sample not made";
    for (int i = 0; i < 3; ++i) {
        NPlatform::SimulateKey(VK_RETURN);
        NPlatform::ProcessUiEvents();
    }
    EXPECT_EQ(messages.shown.size(), 1u) << "Return tried the same sources again";
    EXPECT_FALSE(ok->IsWindowEnabled());
    EXPECT_EQ(defaults->GetIdControl().GetSequence(), sequence);
    EXPECT_TRUE(dialog.IsWindowEnabled()) << "nothing else was started either";
    dialog.SetSource(0, Spec("a.SMP"));
    EXPECT_TRUE(ok->IsWindowEnabled());
    dialog.DestroyWindow();
}

// The settings a lab's sample may carry into the averaging.
void CalculatedBlank(CT2Sample& sample) {
    sample.GetPenetrometerProp()->m_correctionType = CORRECTION_CALCULATED;
    // Equilibrated by rate: the blank model has no equilibration term.
    sample.GetAnalysisCond()->m_hpEquil.m_equilType = EQUIL_BY_RATE;
}
void CompressibilityOf(CT2Sample& sample, double linear) {
    CT2ReportParams& params = sample.GetReportOptions()->GetParams();
    params.correctCompressibility = 1;
    params.compressibilitySource = COMPRESSIBILITY_FROM_MATERIAL_LINEAR;
    sample.GetMaterialProp()->linearCompressibility.SetValue(linear);
    sample.GetMaterialProp()->quadraticCompressibility.SetValue(0);
}
void Compressibility(CT2Sample& sample) {
    CompressibilityOf(sample, 2e-6);
}
void RecordedAt(CT2Sample& sample, double celsius) {
    DHGTemperature temperature;
    temperature.SetValue(celsius);
    sample.GetT2CollectedData()->SetMercuryTemperature(temperature);
}

// Copies of one sample average to that sample: whatever corrections its reduction applied and
// whatever temperature its run recorded, the averaged sample has its densities, porosity and
// volumes, applies no correction again, and its notes name the corrections the sources had.
TEST_F(T2SampleAverageTest, CopiesOfOneSampleAverageToThatSample) {
    struct SCase {
        const char* name;
        std::function<void(CT2Sample&)> setting;
        // The text of the corrections the source's reduction applied.
        UINT corrections;
        double temperature; // 0: none recorded
    };
    const SCase cases[] = {
        {"plain", {}, 19930, 0},
        {"blank", &CalculatedBlank, 19928, 0},
        {"compress", &Compressibility, 19931, 0},
        // A sample that gives way under pressure: its corrected volumes fall at the top.
        {"yielding", [](CT2Sample& s) { CompressibilityOf(s, -4e-6); }, 19931, 0},
        {"warm", [](CT2Sample& s) { RecordedAt(s, 19.9); }, 19930, 19.9},
        {"all",
         [](CT2Sample& s) {
             CalculatedBlank(s);
             Compressibility(s);
             RecordedAt(s, 21.5);
         },
         19929, 21.5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = std::string(c.name) + "1.SMP";
        const std::string copy = std::string(c.name) + "2.SMP";
        SBundle bundle;
        bundle.totalVolume = 0.3;
        bundle.lowPressure = 1;
        bundle.highPressure = 30000;
        ASSERT_NO_FATAL_FAILURE(MakeWeighedSample(
            first, {bundle.Points(1.8e6)},
            [](const CT2Sample&) {
                // 2 g of bulk volume 1.25 mL in a 6 mL penetrometer, filled with 64.3 g of mercury.
                return SWeighing{2.0, 66.0 + 2.0 + 64.3, 66.0, 6.0};
            },
            c.setting));
        std::filesystem::copy_file(Folder() + "/" + first, Folder() + "/" + copy);
        auto source = Prepared(first);
        ASSERT_TRUE(source && source->GetState() >= PREPARED_REDUCED_OLD);
        ASSERT_GT(source->GetApparentDensity(), source->GetBulkDensity());

        g_opened = SOpened{};
        ASSERT_NO_FATAL_FAILURE(AverageByClicks({first, copy}));
        ASSERT_EQ(g_opened.count, 1);
        EXPECT_NEAR(g_opened.mercuryDensity, source->GetHgDensity().GetValue(), 1e-9);
        EXPECT_NEAR(g_opened.bulkDensity, source->GetBulkDensity(), 1e-6 * source->GetBulkDensity());
        EXPECT_NEAR(g_opened.apparentDensity, source->GetApparentDensity(),
                    1e-5 * source->GetApparentDensity());
        EXPECT_NEAR(g_opened.porosity, source->GetPorosity().GetValue(), 1e-3);
        EXPECT_NEAR(g_opened.totalVolume, source->GetTotalIntrusionVolume(), 1e-5);
        ASSERT_EQ(g_opened.volumes.size(), source->GetPointCount(0));
        double largestDifference = 0;
        for (WORD j = 0; j < source->GetPointCount(0); ++j)
            largestDifference = std::max(largestDifference,
                                         std::fabs(g_opened.volumes[j].second - source->GetRow(0, j).Get(1)));
        EXPECT_LT(largestDifference, 1e-5) << "mL/g, the volumes row by row";

        EXPECT_EQ(g_opened.correctionType, CORRECTION_NONE) << "no blank applied again";
        EXPECT_EQ(g_opened.correctCompressibility, 0) << "no compressibility applied again";
        EXPECT_EQ(g_opened.notes, CStr(FormatFromResource(CT2SampleAverage::kIdsAveragedNote) %
                                       CStr(Text(first + ", " + copy)) % CStr(c.corrections)));
        EXPECT_EQ(g_opened.temperatureRecorded, c.temperature != 0);
        if (c.temperature != 0)
            EXPECT_NEAR(g_opened.temperature, c.temperature, 1e-9);
    }
}

// Two different samples, each reduced with a calculated blank and a compressibility correction
// and run at its own temperature, against the figures tests/reduction/average/averaged_figures.py
// works out apart from the program (its output pasted below).
TEST_F(T2SampleAverageTest, TwoDifferentSourcesAverageToFiguresWorkedApart) {
    const std::vector<double> pressures = {10.0, 100.0, 1000.0, 10000.0, 30000.0};
    struct SSource {
        const char* name;
        SWeighing weighing;
        double temperature;
        std::vector<double> volumes; // mL as measured
        double total;                // mL/g, the script's
        double bulk;
        double apparent;
    };
    const SSource sources[] = {
        {"first.SMP",
         {1.0, 137.0, 66.0, 6.0},
         19.0,
         {0.0, 0.05, 0.20, 0.35, 0.40},
         0.462931,
         1.199828,
         2.698895},
        {"second.SMP",
         {2.0, 137.0, 67.0, 6.2},
         21.0,
         {0.0, 0.10, 0.30, 0.50, 0.60},
         0.362358,
         1.695990,
         4.400086},
    };
    for (const SSource& source : sources) {
        std::vector<SPoint> run;
        for (std::size_t j = 0; j < pressures.size(); ++j)
            run.push_back(SPoint{pressures[j], source.volumes[j]});
        ASSERT_NO_FATAL_FAILURE(MakeWeighedSample(
            source.name, {run}, [&](const CT2Sample&) { return source.weighing; },
            [&](CT2Sample& sample) {
                CalculatedBlank(sample);
                Compressibility(sample);
                RecordedAt(sample, source.temperature);
            }));
        auto prepared = Prepared(source.name);
        ASSERT_TRUE(prepared);
        EXPECT_NEAR(prepared->GetTotalIntrusionVolume(), source.total, 1e-5) << source.name;
        EXPECT_NEAR(prepared->GetBulkDensity(), source.bulk, 1e-5) << source.name;
        EXPECT_NEAR(prepared->GetApparentDensity(), source.apparent, 1e-4) << source.name;
    }

    // Saved and opened again, the averaged sample reduces to the same figures.
    g_saveAs = Spec("averaged.SMP");
    g_reopened = SReopened{};
    AverageByClicks({"first.SMP", "second.SMP"});
    g_saveAs = CFileSpec();
    ASSERT_EQ(g_opened.count, 1);
    // averaged volumes mL/g: 0.000021, 0.050208, 0.168752, 0.304183, 0.395882
    // averaged: temperature 20.0 C bulk 1.490579 apparent 3.636387 porosity 59.0094 %
    const std::vector<double> volumes = {0.000021, 0.050208, 0.168752, 0.304183, 0.395882};
    ASSERT_EQ(g_opened.volumes.size(), volumes.size());
    for (std::size_t j = 0; j < volumes.size(); ++j) {
        EXPECT_DOUBLE_EQ(g_opened.volumes[j].first, pressures[j]);
        EXPECT_NEAR(g_opened.volumes[j].second, volumes[j], 2e-6) << "at " << pressures[j] << " psia";
    }
    EXPECT_TRUE(g_opened.temperatureRecorded);
    EXPECT_NEAR(g_opened.temperature, 20.0, 1e-9);
    EXPECT_NEAR(g_opened.mercuryDensity, 13.5462, 1e-9);
    EXPECT_NEAR(g_opened.bulkDensity, 1.490579, 2e-6);
    EXPECT_NEAR(g_opened.apparentDensity, 3.636387, 2e-5);
    EXPECT_NEAR(g_opened.porosity, 59.0094, 2e-4);
    ASSERT_TRUE(g_reopened.read);
    EXPECT_TRUE(g_reopened.temperatureRecorded);
    EXPECT_NEAR(g_reopened.bulkDensity, 1.490579, 2e-6);
    EXPECT_NEAR(g_reopened.apparentDensity, 3.636387, 2e-5);
    EXPECT_NEAR(g_reopened.totalVolume, 0.395882, 2e-6);
    EXPECT_EQ(g_opened.notes, CStr(FormatFromResource(CT2SampleAverage::kIdsAveragedNote) %
                                   CStr(u"first.SMP, second.SMP") % CStr(19929u)));
}

} // namespace

namespace {

// A run of a bundle of tubes on its own pressures: rising through the given ones, then falling
// through the others, with half of what left at each falling step kept in the sample.
std::vector<std::vector<SPoint>> BundleRun(const SBundle& bundle, const std::vector<double>& rising,
                                           const std::vector<double>& falling) {
    constexpr double k = 1.8e6;
    std::vector<SPoint> up;
    for (double p : rising)
        up.push_back({p, bundle.VolumeWiderThan(k / p) * bundle.sampleMass});
    const double top = up.back().volume;
    std::vector<SPoint> down;
    for (double p : falling)
        down.push_back({p, 0.5 * (top + bundle.VolumeWiderThan(k / p) * bundle.sampleMass)});
    return {up, down};
}

// Pressures from low to high at so many to the decade, ending exactly on high.
std::vector<double> Rising(double low, double high, int perDecade) {
    std::vector<double> pressures;
    for (double p = low; p < high * (1 - 1e-9); p *= std::pow(10.0, 1.0 / perDecade))
        pressures.push_back(p);
    pressures.push_back(high);
    return pressures;
}
std::vector<double> Falling(double high, double low, int perDecade) {
    std::vector<double> pressures = Rising(low, high, perDecade);
    std::reverse(pressures.begin(), pressures.end());
    return pressures;
}

void ExpectWithin(double value, double a, double b, const char* what) {
    const double slack = 1e-9 * std::max(std::fabs(a), std::fabs(b));
    EXPECT_GE(value, std::min(a, b) - slack) << what << " below both sources'";
    EXPECT_LE(value, std::max(a, b) + slack) << what << " above both sources'";
}

// Two samples run on pressures of their own: one to 61,000 psia from 0.5 psia whose extrusion
// starts at 46,102.35 psia, one from 0.1 psia to 60,002.34 psia whose extrusion starts higher and
// next steps to 40,136.28 psia. Whichever comes first, each averaged set starts and ends on the ends
// of the range both cover; every figure of the average lies between the sources'; and the figures
// that rest on the ends of the curve (total volume, densities, porosity) are the same in both
// orders, the others within the small part that the first source's pressures still move.
TEST_F(T2SampleAverageTest, EachAveragedSetRunsOverTheCommonRangeWhicheverSourceComesFirst) {
    SBundle coarse;
    coarse.totalVolume = 0.3;
    coarse.medianDiameter = 1e4;
    coarse.sigma = 0.3;
    coarse.sampleMass = 2.0;
    SBundle fine;
    fine.totalVolume = 0.5;
    fine.medianDiameter = 3e3;
    fine.sigma = 0.4;
    fine.sampleMass = 1.5;
    std::vector<double> fineFalling = {52000.0};
    for (double p : Falling(40136.28, 15, 9))
        fineFalling.push_back(p);
    ASSERT_NO_FATAL_FAILURE(
        MakeWeighedSample("ALU-2.SMP", BundleRun(coarse, Rising(0.5, 61000, 20), Falling(46102.35, 20, 10)),
                          [](const CT2Sample&) {
                              return SWeighing{2.0, 66.0 + 2.0 + 64.3, 66.0, 6.0};
                          }));
    ASSERT_NO_FATAL_FAILURE(MakeWeighedSample(
        "alone.SMP", BundleRun(fine, Rising(0.1, 60002.34, 13), fineFalling), [](const CT2Sample&) {
            return SWeighing{1.5, 67.0 + 1.5 + 66.0, 67.0, 6.2};
        }));
    const char* names[] = {"ALU-2.SMP", "alone.SMP"};
    SOpened::SFigures sources[2];
    std::vector<std::pair<double, double>> sourceEnds[2];
    for (int n = 0; n < 2; ++n) {
        auto prepared = Prepared(names[n]);
        ASSERT_TRUE(prepared && prepared->GetState() >= PREPARED_REDUCED_OLD) << names[n];
        sources[n] = FiguresOf(*prepared);
        sourceEnds[n] = SetEndsOf(*prepared);
        ASSERT_EQ(sourceEnds[n].size(), 2u) << names[n];
    }
    // The range both cover: from the higher start to the lower top rising, from the lower top to
    // the higher bottom falling.
    const std::pair<double, double> common[2] = {
        {std::max(sourceEnds[0][0].first, sourceEnds[1][0].first),
         std::min(sourceEnds[0][0].second, sourceEnds[1][0].second)},
        {std::min(sourceEnds[0][1].first, sourceEnds[1][1].first),
         std::max(sourceEnds[0][1].second, sourceEnds[1][1].second)}};
    ASSERT_DOUBLE_EQ(common[0].first, 0.5);
    ASSERT_NEAR(common[0].second, 60002.34, 0.01);
    ASSERT_NEAR(common[1].first, 46102.35, 0.01);

    SOpened::SFigures averaged[2];
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(names[order]);
        g_opened = SOpened{};
        CT2SampleAverage dialog;
        dialog.SetSource(0, Spec(names[order]));
        dialog.SetSource(1, Spec(names[1 - order]));
        ASSERT_TRUE(dialog.CanCloseWithOK());
        ASSERT_EQ(g_opened.count, 1);
        ASSERT_EQ(g_opened.setEnds.size(), 2u);
        for (int set = 0; set < 2; ++set) {
            SCOPED_TRACE(set == 0 ? "intrusion" : "extrusion");
            EXPECT_NEAR(g_opened.setEnds[set].first, common[set].first, 1e-6 * common[set].first) << "start";
            EXPECT_NEAR(g_opened.setEnds[set].second, common[set].second, 1e-6 * common[set].second) << "end";
        }
        // The header shows no analysis end for a sample that was not analysed: its note says why.
        EXPECT_NE(g_opened.notes.Find(CStr(u"no LP or HP Analysis End")), -1) << g_opened.notes.GetNarrow();
        averaged[order] = g_opened.figures;
        const SOpened::SFigures& f = averaged[order];
        ExpectWithin(f.total, sources[0].total, sources[1].total, "total intrusion volume");
        ExpectWithin(f.area, sources[0].area, sources[1].area, "total pore area");
        ExpectWithin(f.medianByVolume, sources[0].medianByVolume, sources[1].medianByVolume,
                     "median by volume");
        ExpectWithin(f.medianByArea, sources[0].medianByArea, sources[1].medianByArea, "median by area");
        ExpectWithin(f.average4VA, sources[0].average4VA, sources[1].average4VA, "average diameter 4V/A");
        ExpectWithin(f.bulk, sources[0].bulk, sources[1].bulk, "bulk density");
        ExpectWithin(f.apparent, sources[0].apparent, sources[1].apparent, "apparent density");
        ExpectWithin(f.porosity, sources[0].porosity, sources[1].porosity, "porosity");
    }
    const SOpened::SFigures& a = averaged[0];
    const SOpened::SFigures& b = averaged[1];
    // The same in either order but for the rounding of the stored points.
    EXPECT_NEAR(a.total, b.total, 1e-5 * a.total);
    EXPECT_NEAR(a.bulk, b.bulk, 1e-5 * a.bulk);
    EXPECT_NEAR(a.apparent, b.apparent, 1e-5 * a.apparent);
    EXPECT_NEAR(a.porosity, b.porosity, 1e-3);
    // What the user guide says of the others: they may move, by a fraction of a percent.
    EXPECT_NEAR(a.area, b.area, 5e-3 * a.area);
    EXPECT_NEAR(a.medianByVolume, b.medianByVolume, 5e-3 * a.medianByVolume);
    EXPECT_NEAR(a.medianByArea, b.medianByArea, 5e-3 * a.medianByArea);
    EXPECT_NEAR(a.average4VA, b.average4VA, 5e-3 * a.average4VA);
}

} // namespace
