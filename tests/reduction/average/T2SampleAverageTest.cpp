// Averaging analysed sample files into a new sample: the points on the reference's pressures
// inside the range every source covers, the means of the masses, and the new file's fate when no
// window takes it.
#include "reduction/average/T2SampleAverage.h"
#include "BundleOfTubes.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "support/TempHome.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/DefaultSampleSource.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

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
};
SOpened g_opened;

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
    // The same with every mass given; the weighing may ask the sample (its mercury density).
    void MakeWeighedSample(const std::string& name, const std::vector<std::vector<SPoint>>& sets,
                           const std::function<SWeighing(const CT2Sample&)>& weigh) {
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
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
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
    WORD expected = 0;
    for (WORD j = 0; j < reference->GetPointCount(0); ++j) {
        const double p = reference->GetRow(0, j).Get(0);
        expected += p >= 5.0 && p <= 30000.0 ? 1 : 0;
    }
    ASSERT_EQ(target.GetPointCount(), expected);
    EXPECT_GE(target.GetPressure(0, pen), 5.0);
    EXPECT_LE(target.GetPressure(target.GetPointCount() - 1, pen), 30000.0);
    EXPECT_DOUBLE_EQ(dialog.GetMeanSampleMass(), 1.5);
    EXPECT_DOUBLE_EQ(dialog.GetMeanAssemblyMass(), 140.0);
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

} // namespace
