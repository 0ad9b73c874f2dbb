/*
 * Checks how CT2PenetrometerProp reads and rewrites its stored records, takes over a blank
 * correction and saves into files. The record tests build byte strings by hand and pass them
 * through ReadRecord and WriteRecord on objects with a null hub. The correction tests feed points
 * held in memory to LoadBlankCorrection and look at the resulting curve, flags and messages. The
 * file tests go through the catalogue, where the order in which files are opened and closed
 * matters.
 */
#include "MeasuredTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/measured/MeasuredStrings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Uses the file specification's own Write, so the hand-built records hold exactly the bytes that
// class produces.
std::string SpecBytes(const CStr& path) {
    CFileSpec spec(path);
    std::ostringstream os(std::ios::binary);
    spec.Write(os);
    return os.str();
}

// The reading test looks at the first value, 12.5, as the constant and the last, 4.5, as the head
// pressure, so a value skipped or read twice in between shifts the last one and shows.
std::string Values() {
    return CRecordBytes().F64(12.5).F64(30).F64(5).F64(0.5).F64(4.5).Str();
}

// One curve with a single point, placed at the end of both the V2 and the V3 record; hence the one
// curve point those cases expect.
std::string CurveV3() {
    return CRecordBytes().U8(3).U16(1).U16(1).U16(0).F64(10).F64(-2).U16(0).U16(0).F32(0).Str();
}

struct SPenCase {
    const char* name;
    std::string bytes;
    // Empty means that the record carries no description and the default text is expected in its
    // place.
    const char16_t* description;
    // Compared with m_volumesNotPerGram, so 1 stands for volumes that are not per gram, the
    // reverse of what the field's name suggests.
    WORD perGramFlag;
    WORD curvePoints;
};

class PenetrometerVersionTest : public ::testing::TestWithParam<SPenCase> {};

TEST_P(PenetrometerVersionTest, ReadsEachVersion) {
    const SPenCase& c = GetParam();
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(pen, c.bytes), 1);
    EXPECT_EQ(pen.m_name, CStr(u"Pen 7"));
    EXPECT_EQ(pen.m_correctionType, CORRECTION_BLANK_RUN);
    EXPECT_DOUBLE_EQ(pen.m_constant.GetValue(), 12.5);
    EXPECT_DOUBLE_EQ(pen.m_headPressure.GetValue(), 4.5);
    EXPECT_EQ(pen.m_blankDescription, c.description[0] ? CStr(c.description) : CStr(kIdsNoBlankDescription));
    EXPECT_EQ(pen.m_volumesNotPerGram, c.perGramFlag);
    EXPECT_EQ(pen.GetBlankCurve().GetPointCount(), c.curvePoints);
    // Whatever version was read, writing gives version 3 in the first byte, and GetSize must agree
    // with the bytes really written.
    const std::string written = WriteRecord(pen);
    EXPECT_EQ(written.size(), pen.GetSize());
    EXPECT_EQ(written[0], 3);
    // A second object reads the new bytes and must write them again unchanged, which also covers
    // the fields not compared one by one above.
    CT2PenetrometerProp back(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(back, written), 1);
    EXPECT_EQ(WriteRecord(back), written);
}

// V1 has no description, no flag after it and no curve, so the default text, flag 1 and 0 points
// are expected. V2 and V3 carry all three; the flag expected is the number that follows the
// description, 0 in V2 and 1 in V3.
INSTANTIATE_TEST_SUITE_P(Versions, PenetrometerVersionTest,
                         ::testing::Values(SPenCase{"V1",
                                                    CRecordBytes()
                                                        .U8(1)
                                                        .Narrow("Pen 7", 41)
                                                        .U16(0)
                                                        .Raw(Values())
                                                        .Raw(SpecBytes(CStr(u"/x/b.smp")))
                                                        .Str(),
                                                    u"", 1, 0},
                                           SPenCase{"V2",
                                                    CRecordBytes()
                                                        .U8(2)
                                                        .Narrow("Pen 7", 41)
                                                        .U16(0)
                                                        .Narrow("Blank A", 51)
                                                        .U16(0)
                                                        .Raw(Values())
                                                        .Raw(SpecBytes(CStr(u"/x/b.smp")))
                                                        .Raw(CurveV3())
                                                        .Str(),
                                                    u"Blank A", 0, 1},
                                           SPenCase{"V3",
                                                    CRecordBytes()
                                                        .U8(3)
                                                        .Text(CStr(u"Pen 7"))
                                                        .U16(0)
                                                        .Text(CStr(u"Blank B"))
                                                        .U16(1)
                                                        .Raw(Values())
                                                        .Raw(SpecBytes(CStr(u"/x/b.smp")))
                                                        .Raw(CurveV3())
                                                        .Str(),
                                                    u"Blank B", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The constant is 20 both in the object and in the record, so finding 10.79 after the failed read
// shows that the defaults were put back, and neither the old value nor a half-read one was kept.
TEST(PenetrometerTest, ADamagedRecordGivesTheDefaults) {
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    pen.m_constant.SetValue(20);
    const std::string whole = WriteRecord(pen);
    EXPECT_EQ(ReadRecord(pen, whole.substr(0, whole.size() - 4)), 0);
    EXPECT_DOUBLE_EQ(pen.m_constant.GetValue(), 10.79);
    EXPECT_EQ(pen.m_correctionType, CORRECTION_NONE);
}

TEST(PenetrometerTest, ReportTextRows) {
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Pen"));
    EXPECT_NE(pen.AppendReportText(type, &model, nullptr), nullptr);
    EXPECT_EQ(type->GetItemCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Blank correction

class BlankCorrectionTest : public ::testing::Test {
protected:
    // MakeBlank divides by this same constant of 10; changing it in one place only would scale
    // every expected volume.
    BlankCorrectionTest() : pen(static_cast<Hub*>(nullptr)), blankPen(static_cast<Hub*>(nullptr)) {
        pen.m_constant.SetValue(10);
    }

    // A blank run of (pressure, volume) points in one set, stored as readings under constant 10.
    void MakeBlank(const std::vector<std::pair<double, double>>& points) {
        // The points are rebuilt from nothing, with a marker at 0 to open the one set. A reading
        // is the volume divided by -0.01, so a volume of 0.1 is stored as -10 and comes back as
        // 0.1 under constant 10.
        blankPoints.Clear();
        blankPoints.AddMarker(0);
        for (const auto& [p, v] : points)
            blankPoints.AddPoint(blankPoints.GetPointCount(), p, v / (10 * -0.001), 0, false);
    }

    // Volumes are worked out through the pen rather than read raw, so the tests can compare them
    // with the figures given to MakeBlank.
    std::vector<double> CurveVolumes() const {
        std::vector<double> volumes;
        for (WORD i = 0; i < pen.GetBlankCurve().GetPointCount(); ++i)
            volumes.push_back(pen.GetBlankCurve().GetVolume(i, pen));
        return volumes;
    }

    // Points at the fixture's own blankPoints without copying them, so a later MakeBlank also
    // changes what an earlier result refers to. A mass of 0 stands for a blank without a mass.
    SBlankSample Blank(double mass, bool reversals) const {
        SBlankSample blank;
        blank.points = &blankPoints;
        blank.sampleMass = mass;
        blank.description = CStr(u"Empty pen");
        blank.reversalsAllowed = reversals;
        return blank;
    }

    // Declared ahead of the pens, so it is built before them and destroyed after them.
    NCatalogueTest::CMessageRecorder messages;
    CT2PenetrometerProp pen;
    CT2PenetrometerProp blankPen;
    CIntrusionData blankPoints;
    const CFileSpec spec{CStr(u"/data/blank.smp")};
};

// Reversals are not allowed here, yet the fall from 0.3 to 0.2 stays and no message appears:
// without a mass the volumes are not held.
TEST_F(BlankCorrectionTest, WithoutMassThePlainVolumesAreTakenEvenWhenTheyFall) {
    MakeBlank({{10, 0.1}, {20, 0.3}, {30, 0.2}});
    ASSERT_TRUE(pen.LoadBlankCorrection(Blank(0, false), spec, true));
    EXPECT_EQ(pen.m_correctionType, CORRECTION_BLANK_RUN);
    EXPECT_EQ(pen.m_volumesNotPerGram, 1);
    EXPECT_EQ(pen.m_blankFile.GetPath(), spec.GetPath());
    EXPECT_EQ(pen.m_blankDescription, CStr(u"Empty pen"));
    const std::vector<double> volumes = CurveVolumes();
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_NEAR(volumes[2], 0.2, 1e-12);
    EXPECT_TRUE(messages.shown.empty());
}

// Divided by the mass of 2 the volumes are 0.05, 0.15, 0.10, 0.05 and 0.25. The third and fourth
// lie below the 0.15 already reached and are raised to it; the fifth passes it and stands as it
// is.
TEST_F(BlankCorrectionTest, WithAMassTheVolumesArePerGramAndHeldWhenTheyRunBack) {
    MakeBlank({{10, 0.1}, {20, 0.3}, {30, 0.2}, {40, 0.1}, {50, 0.5}});
    ASSERT_TRUE(pen.LoadBlankCorrection(Blank(2, false), spec, true));
    EXPECT_EQ(pen.m_volumesNotPerGram, 0);
    const std::vector<double> volumes = CurveVolumes();
    ASSERT_EQ(volumes.size(), 5u);
    EXPECT_NEAR(volumes[0], 0.05, 1e-12);
    EXPECT_NEAR(volumes[1], 0.15, 1e-12);
    EXPECT_NEAR(volumes[2], 0.15, 1e-12);
    EXPECT_NEAR(volumes[3], 0.15, 1e-12);
    EXPECT_NEAR(volumes[4], 0.25, 1e-12);
    // Two points were held, but the operator is told once for the whole curve.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.Saw(messages.shown.front().first, CStr(kIdsBlankAdjusted)));
}

TEST_F(BlankCorrectionTest, ReversalsAllowedKeepTheFall) {
    MakeBlank({{10, 0.1}, {20, 0.3}, {30, 0.2}});
    ASSERT_TRUE(pen.LoadBlankCorrection(Blank(2, true), spec, true));
    EXPECT_NEAR(CurveVolumes()[2], 0.1, 1e-12);
    EXPECT_TRUE(messages.shown.empty());
}

// If the second load added to the curve instead of replacing it, there would be four volumes and a
// second marker.
TEST_F(BlankCorrectionTest, LoadingTwiceReplacesTheCurve) {
    MakeBlank({{10, 0.1}, {20, 0.3}});
    ASSERT_TRUE(pen.LoadBlankCorrection(Blank(0, true), spec, false));
    const std::vector<double> first = CurveVolumes();
    ASSERT_TRUE(pen.LoadBlankCorrection(Blank(0, true), spec, false));
    EXPECT_EQ(CurveVolumes(), first);
    EXPECT_EQ(pen.GetBlankCurve().GetMarkerCount(), 1);
}

TEST_F(BlankCorrectionTest, ABlankWithoutUsablePointsChangesNothing) {
    blankPoints.AddMarker(0);
    blankPoints.AddExcludedPoint(0, 10, 0, 0);
    // A value other than the one a successful load sets, so that a refused load which still
    // touched the type would be noticed.
    pen.m_correctionType = CORRECTION_CALCULATED;
    EXPECT_FALSE(pen.LoadBlankCorrection(Blank(0, true), spec, true));
    EXPECT_EQ(pen.m_correctionType, CORRECTION_CALCULATED);
    EXPECT_EQ(messages.shown.size(), 1u);
    // With false as the last argument the refusal is silent: the count stays at the one message
    // from the call before.
    EXPECT_FALSE(pen.LoadBlankCorrection(Blank(0, true), spec, false));
    EXPECT_EQ(messages.shown.size(), 1u);
}

class PenetrometerFileTest : public CMeasuredFileTest {
protected:
    // The opener is process-wide, and the sample documents install theirs when a test registers
    // them: these files are no whole samples, so the points-only opener reads them, whatever ran
    // before.
    PenetrometerFileTest() : previousOpener(CT2PenetrometerProp::SetBlankSampleOpener(nullptr)) {}
    // The destructor also runs after a failed assertion, so the opener that was in place returns
    // for the tests that follow in the same process.
    ~PenetrometerFileTest() override { CT2PenetrometerProp::SetBlankSampleOpener(previousOpener); }

    BlankSampleOpener previousOpener;
};

TEST_F(PenetrometerFileTest, TheBlankIsTakenFromASampleFile) {
    NewSampleFile("blank.smp");
    {
        // Held exclusively only within this block; the file is saved and let go before the
        // penetrometer opens it by its path.
        auto blank = Open("blank.smp", HUB_EXCLUSIVE);
        blank->collected->GetIntrusionData().AddMarker(0);
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(blank->collected->AddRunPoint(i * 100.0, -i, 0, false));
        ASSERT_TRUE(blank->Save());
    }
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    ASSERT_TRUE(pen.LoadBlankCorrection(Spec("blank.smp"), true));
    EXPECT_EQ(pen.GetBlankCurve().GetPointCount(), 4);
    // The load must not keep the sample file open once it has its points.
    EXPECT_FALSE(IsOpen("blank.smp"));

    // A file that is no sample and a file that does not exist are each refused with a message of
    // their own, and the four points already loaded remain.
    MakeFile("other.txt", {{7, "x"}});
    EXPECT_FALSE(pen.LoadBlankCorrection(Spec("other.txt"), true));
    EXPECT_FALSE(pen.LoadBlankCorrection(Spec("missing.smp"), true));
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(pen.GetBlankCurve().GetPointCount(), 4);
}

// The same file is opened twice, exclusively and then as a detached copy. Only the copy's
// penetrometer is write protected.
TEST_F(PenetrometerFileTest, AProtectedCopyRefusesItsSaveVisibly) {
    NewSampleFile("a.smp");
    auto first = Open("a.smp", HUB_EXCLUSIVE);
    auto second = Open("a.smp", HUB_EDIT_DETACHED);
    const auto firstPen = first->collected->GetPenetrometerProp();
    const auto secondPen = second->collected->GetPenetrometerProp();
    EXPECT_FALSE(firstPen->IsWriteProtected());
    EXPECT_TRUE(secondPen->IsWriteProtected());
    // Protection does not stop the change in memory; it is the write below that fails, and it must
    // show a message. The exclusive holder can still write afterwards.
    secondPen->m_constant.SetValue(33);
    EXPECT_FALSE(secondPen->WriteSubset(second->GetSubsetFile()));
    EXPECT_FALSE(messages.shown.empty());
    firstPen->m_constant.SetValue(22);
    EXPECT_TRUE(firstPen->WriteSubset(first->GetSubsetFile()));
}

TEST_F(PenetrometerFileTest, AStandAloneFileCarriesItsAttributes) {
    MakeFile("p.pen", {{777, ""}}, {{1, "V01.00"}});
    {
        // The block ends the exclusive hold before the file is opened again for reading, so the
        // values below come from what was written.
        CT2PenetrometerProp pen(&catalogue, Spec("p.pen"), HUB_EXCLUSIVE);
        ASSERT_TRUE(pen.IsBound());
        pen.m_name = CStr(u"Pen 12");
        ASSERT_TRUE(pen.WriteSubset(pen.GetSubsetFile()));
    }
    CT2PenetrometerProp back(&catalogue, Spec("p.pen"), HUB_READ);
    EXPECT_EQ(back.m_name, CStr(u"Pen 12"));
    // Neither attribute was passed to MakeFile, and the test set only m_name: writing the subset
    // fills in both, the fourth from the penetrometer's name.
    EXPECT_EQ(back.GetSubsetFile()->GetAttribute(2), CStr(u"PenProp"));
    EXPECT_EQ(back.GetSubsetFile()->GetAttribute(4), CStr(u"Pen 12"));
}

} // namespace
