// Columns 14-19 of prepared data: the difference from a reference sample and the deviation from
// the band of two spec-limit samples, with sample files saved as the program saves them.
#include "BundleOfTubes.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/cache/T2FileCache.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test runs with process-wide state swapped out: the constructor notes the current subset
// options, then installs a prepared-data access built on CreatePreparedDataFromFile and keeps the
// access that call hands back. Both members must hold the old state before the test body runs,
// because the destructor has no other source to restore from.
class ReferenceComparison : public NCatalogueTest::CCatalogueTest {
protected:
    ReferenceComparison()
        : m_context(GetCurrentSubsetOptions()),
          m_previousAccess(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))) {
        RegisterSampleDocuments();
    }
    ~ReferenceComparison() override {
        // The file cache is a process-wide instance, and two tests save different runs under the
        // name upper.SMP, so it is emptied before the old access and options return.
        CT2FileCache::Instance().DeleteAll();
        SetPreparedDataAccess(m_previousAccess);
        RestoreCurrentSubsetOptions(m_context);
    }

    // A saved sample of one intrusion set with these volumes per gram at these pressures.
    void MakeSample(const std::string& name, const std::vector<SPoint>& set) {
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, Spec(name), HUB_EXCLUSIVE, true);
        // A dynamic_cast of a null pointer gives null, so the assertion below covers both a failed
        // creation and a document of another type.
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        ASSERT_TRUE(sample && sample->IsBound() && sample->IsComplete());
        sample->SetDefaults();
        // The mass of 1 makes volume and volume per gram the same number. Fill uses the same two
        // masses, so saved and in-memory samples can be compared directly.
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(1);
        sample->GetT2SampleInfo()->GetAssemblyMass().SetValue(150);
        CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        pen.m_constant.SetValue(10);
        pen.m_stemVolume.SetValue(20);
        pen.m_correctionType = CORRECTION_NONE;
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        points.AddMarker(0);
        for (const SPoint& p : set) {
            // Index and time both come from the count before the point is added: a count of 2
            // gives 120000 ms, one minute per point.
            const auto ms = static_cast<std::uint32_t>(points.GetPointCount()) * 60000u;
            // The volume is turned into a reading through the penetrometer, so its constant, stem
            // volume and correction type have to be set before this loop.
            ASSERT_TRUE(points.AddPoint(points.GetPointCount(), p.pressure,
                                        CIntrusionData::ReadingFromVolume(p.volume, pen), ms, false));
        }
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    // In-memory parts of a sample with the same pressures and the given volumes.
    static void Fill(CSampleParts& parts, const std::vector<SPoint>& set) {
        parts.sampleMass = 1;
        parts.assemblyMass = 150;
        parts.AddSet(set);
    }

private:
    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_previousAccess;
};

// Compares one column of set 0 with the expected values. The row count is asserted first so that
// the loop asks for no row beyond the table; that assertion leaves only this helper, and the
// calling test goes on.
void ExpectColumns(const CT2PreparedData& data, int column, const std::vector<double>& expected) {
    ASSERT_EQ(data.GetPointCount(0), expected.size());
    for (WORD j = 0; j < expected.size(); ++j)
        EXPECT_NEAR(data.GetRow(0, j).Get(column), expected[j], 1e-4) << "column " << column << " row " << j;
}

TEST_F(ReferenceComparison, ReferenceFileGivesTheDifferenceOfTheCumulativeColumns) {
    // A fatal assertion inside MakeSample returns from the helper alone, so this wrapper is what
    // stops the test when the file could not be made.
    ASSERT_NO_FATAL_FAILURE(MakeSample("reference.SMP", {{10, 0.5}, {100, 1.0}, {1000, 2.0}}));
    CSampleParts parts;
    Fill(parts, {{10, 0.5}, {100, 1.5}, {1000, 2.25}});
    parts.params.refFiles[0].spec = Spec("reference.SMP");
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_TRUE(data->IsColumnAvailable(COL_REFERENCE_DIFFERENCE_VOLUME));
    // Sample minus reference, row by row: 0.5 - 0.5 = 0, 1.5 - 1.0 = 0.5 and 2.25 - 2.0 = 0.25.
    ExpectColumns(*data, COL_REFERENCE_DIFFERENCE_VOLUME, {0, 0.5, 0.25});

    // Without comparisons, or without a file, the columns stay 0 and unavailable.
    auto skipped = parts.Make();
    // The reference is still named in the parameters here, so the argument alone accounts for the
    // unavailable column.
    ASSERT_TRUE(skipped->Prepare(true));
    EXPECT_FALSE(skipped->IsColumnAvailable(COL_REFERENCE_DIFFERENCE_VOLUME));
    parts.params.refFiles[0].spec = Spec("missing.SMP");
    auto missing = parts.Make();
    // A reference that cannot be found does not fail the preparation; only the comparison columns
    // are affected.
    ASSERT_TRUE(missing->Prepare());
    EXPECT_FALSE(missing->IsColumnAvailable(COL_REFERENCE_DIFFERENCE_PERCENT));
    ExpectColumns(*missing, COL_REFERENCE_DIFFERENCE_VOLUME, {0, 0, 0});
}

TEST_F(ReferenceComparison, OwnFileNamedWithOtherCaseComparesWithItsOwnRows) {
    CSampleParts parts;
    Fill(parts, {{10, 0.5}, {100, 1.5}, {1000, 2.25}});
    SPreparedSource source = parts.Source();
    // No file of this name is saved by the test, so the comparison can succeed only by recognising
    // the source's own name, whatever its case, and using its own rows.
    source.file = Spec("Self.SMP");
    parts.params.refFiles[0].spec = Spec("SELF.smp");
    CT2PreparedData data(source, nullptr);
    ASSERT_TRUE(data.Prepare());
    // Zeros alone would not tell a comparison with itself from a comparison that was left out, so
    // availability is checked as well.
    EXPECT_TRUE(data.IsColumnAvailable(COL_REFERENCE_DIFFERENCE_AREA));
    for (const int column : {14, 15, 16})
        ExpectColumns(data, column, {0, 0, 0});
}

TEST_F(ReferenceComparison, SpecLimitsGiveTheDeviationOutsideTheBand) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("upper.SMP", {{10, 1}, {100, 2}, {1000, 8}}));
    ASSERT_NO_FATAL_FAILURE(MakeSample("lower.SMP", {{10, 0.5}, {100, 1}, {1000, 7}}));
    CSampleParts parts;
    // On the upper curve, 2 above it, 3 below the lower curve.
    Fill(parts, {{10, 1}, {100, 4}, {1000, 4}});
    parts.params.specFiles[0].spec = Spec("upper.SMP");
    parts.params.specFiles[1].spec = Spec("lower.SMP");
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_TRUE(data->IsColumnAvailable(COL_SPEC_LIMIT_DEVIATION_VOLUME));
    // Row by row: 1 equals the upper limit, giving 0; 4 - 2 = 2 above it; 4 - 7 = -3, negative
    // because it lies below the lower limit.
    ExpectColumns(*data, COL_SPEC_LIMIT_DEVIATION_VOLUME, {0, 2, -3});
}

TEST_F(ReferenceComparison, OneRowSpecTableTakesTheMissingDefaultFileAsLowerLimit) {
    ASSERT_NO_FATAL_FAILURE(MakeSample("upper.SMP", {{10, 1}, {100, 2}, {1000, 8}}));
    CSampleParts parts;
    Fill(parts, {{10, 1}, {100, 4}, {1000, 4}});
    // With both limits these points deviate by 2 and -3. With only the upper one named, even the
    // point above it is expected to give 0, so there is no one-sided deviation.
    parts.params.specFiles.SetSize(1);
    parts.params.specFiles[0].spec = Spec("upper.SMP");
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_FALSE(data->IsColumnAvailable(COL_SPEC_LIMIT_DEVIATION_PERCENT));
    for (const int column : {17, 18, 19})
        ExpectColumns(*data, column, {0, 0, 0});
}

TEST_F(ReferenceComparison, PathsThatNameNoPlainSampleFileAreLeftAlone) {
    std::filesystem::create_directories(PathOf("folder.SMP"));
    {
        // The inner scope closes the stream, so the text is on disk before any preparation opens
        // the file.
        std::ofstream text(PathOf("notes.SMP"));
        text << "not a sample";
    }
    for (const char* name : {"folder.SMP", "notes.SMP"}) {
        CSampleParts parts;
        Fill(parts, {{10, 1}, {100, 4}});
        parts.params.refFiles[0].spec = Spec(name);
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare()) << name;
        EXPECT_FALSE(data->IsColumnAvailable(COL_REFERENCE_DIFFERENCE_VOLUME)) << name;
    }
    // The text is 12 bytes long; an equal size afterwards shows that the attempt to read it as a
    // sample neither truncated nor extended it.
    const auto size = std::filesystem::file_size(PathOf("notes.SMP"));
    EXPECT_EQ(size, std::string("not a sample").size());
}

} // namespace
