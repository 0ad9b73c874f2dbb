/*
 * Runs text through the import, from in-memory streams up to the clipboard and a chosen file. A
 * header line must name a pressure unit and then a volume unit, and the number pairs below it
 * become intrusion points in base units. The parameterised suite varies the header alone, while
 * the fixture with the shared table shows what an import does to points already there. The pair
 * reader is also tested by itself for its limit and end position, and the last fixture goes
 * through ImportPoints on a sample opened exclusively.
 */
#include "MeasuredTestSupport.h"
#include "forms/files/FileSelector.h"
#include "platform/window/Clipboard.h"
#include "sample/measured/NumberPairs.h"
#include "sample/measured/TextPointImporter.h"
#include "tests/forms/AnsweringFileDialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The two unit codes are compared only when result is kImportDone; refused headers carry 0 in both
// places.
struct SHeaderCase {
    const char* name;
    std::string text;
    int result;
    short pressureUnit;
    short volumeUnit;
};

class ImportHeaderTest : public ::testing::TestWithParam<SHeaderCase> {};

TEST_P(ImportHeaderTest, FindsTheUnits) {
    const SHeaderCase& c = GetParam();
    CT2PenetrometerProp pen(static_cast<Hub*>(nullptr));
    CTextPointImporter importer(pen);
    CIntrusionData points;
    CStr error;
    // One valid pair follows every header, so a refusal comes from the header and not from a lack
    // of data.
    std::istringstream is(c.text + "\n10 0.5\n", std::ios::binary);
    EXPECT_EQ(importer.Import(is, points, error), c.result);
    if (c.result != kImportDone) {
        EXPECT_FALSE(error.IsEmpty());
        return;
    }
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(importer.GetPressureUnit(), c.pressureUnit);
    EXPECT_EQ(importer.GetVolumeUnit(), c.volumeUnit);
}

// Letter case does not matter in units, and mL, mL/g and cm3 share code 8. A unit is found at the
// line start, after a blank or in parentheses, but not straight after a colon, and pressure has to
// come before volume.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportHeaderTest,
    ::testing::Values(SHeaderCase{"MPaAndPerGram", "Pressure (MPa)\tVolume (mL/g)", kImportDone, 13, 8},
                      SHeaderCase{"KiloPascal", "Pressure (kpa) Volume (ml)", kImportDone, 21, 8},
                      SHeaderCase{"Millibar", "Pressure (mbar) Volume (cm3)", kImportDone, 16, 8},
                      SHeaderCase{"PsiaCountsAsPsi", "Pressure (psia)\tIntrusion (mm3)", kImportDone, 12, 67},
                      SHeaderCase{"UnitAtLineStart", "psi ml", kImportDone, 12, 8},
                      SHeaderCase{"AfterAColonNoUnit", "Pressure:MPa\tVolume (mL)", kImportNoHeader, 0, 0},
                      SHeaderCase{"VolumeFirst", "Volume (mL)\tPressure (psia)", kImportNoHeader, 0, 0},
                      SHeaderCase{"NoVolumeUnit", "Pressure (psia)\tVolume", kImportNoHeader, 0, 0},
                      SHeaderCase{"Empty", "", kImportNoHeader, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class TextImportTest : public ::testing::Test {
protected:
    // The constant of 10 enters the expected reading in DataLines: -1000 * 0.5 / 10 = -50.
    TextImportTest() : pen(static_cast<Hub*>(nullptr)) { pen.m_constant.SetValue(10); }

    // Each call makes a new importer but fills the same points and error, so a second call meets
    // the table the first one left.
    int Import(const std::string& text) {
        CTextPointImporter importer(pen);
        std::istringstream is(text, std::ios::binary);
        return importer.Import(is, points, error);
    }

    CT2PenetrometerProp pen;
    CIntrusionData points;
    CStr error;
};

TEST_F(TextImportTest, DataLines) {
    // Three lines give points. "1 2" stands before the header, "word 3 4" does not begin with a
    // number and "20" has no second number. "10, 0.5, 7" gives its first two numbers, "12abc"
    // counts as 12, and a plus sign, a tab and CRLF are accepted.
    const std::string text = "1 2\nPressure (psia)\tVolume (mL)\n"
                             "10, 0.5, 7\n"
                             "word 3 4\n"
                             "12abc 0.25\n"
                             "\n"
                             "+15\t0.75\r\n"
                             "20\n";
    ASSERT_EQ(Import(text), kImportDone);
    ASSERT_EQ(points.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(points.GetPressure(0, pen), 10);
    EXPECT_DOUBLE_EQ(points.GetVolume(0, pen), 0.5);
    EXPECT_DOUBLE_EQ(points.GetPoint(0)->reading, -1000 * 0.5 / 10);
    EXPECT_DOUBLE_EQ(points.GetPressure(1, pen), 12);
    EXPECT_DOUBLE_EQ(points.GetPressure(2, pen), 15);
    EXPECT_EQ(points.GetMarkerCount(), 1);
}

TEST_F(TextImportTest, UnitsAreConvertedToBase) {
    ASSERT_EQ(Import("Pressure (MPa) Volume (mm3)\n1 500\n"), kImportDone);
    // 1 MPa is about 145.04 psi, and 500 mm3 is 0.5 mL.
    EXPECT_NEAR(points.GetPressure(0, pen), 1 / 0.006894757, 1e-6);
    EXPECT_NEAR(points.GetVolume(0, pen), 0.5, 1e-12);
}

TEST_F(TextImportTest, NoPairsLeavesTheTable) {
    // The point added beforehand shows that a failed import does not empty the table.
    points.AddPoint(0, 1, 0, 0, false);
    EXPECT_EQ(Import("Pressure (psia) Volume (mL)\nnothing here\n"), kImportNoPairs);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(points.GetPointCount(), 1);
}

TEST_F(TextImportTest, ImportingTwiceReplacesThePoints) {
    ASSERT_EQ(Import("psi ml\n1 0\n2 0\n"), kImportDone);
    // A count of 1 rules out appending, which would give 3 points.
    ASSERT_EQ(Import("psi ml\n3 0\n"), kImportDone);
    EXPECT_EQ(points.GetPointCount(), 1);
}

TEST_F(TextImportTest, ALongLineIsReadWhole) {
    // The header words start beyond 1500 characters and a data line runs past 2000, so a reader
    // that cut lines into pieces would miss the header or take the leftover digits for a line.
    const std::string longHeader = std::string(1500, ' ') + "x\tPressure (psia)\tVolume (mL)";
    const std::string longData = "5 0.1 " + std::string(2000, '9') + "\n6 0.2\n";
    ASSERT_EQ(Import(longHeader + "\n" + longData), kImportDone);
    EXPECT_EQ(points.GetPointCount(), 2);
}

TEST_F(TextImportTest, MoreThanTheTableHoldsKeepsTheFirstPointsAndSaysSo) {
    std::string text = "psi ml\n";
    for (int i = 1; i <= 3000; ++i)
        text += std::to_string(i) + " 0\n";
    EXPECT_EQ(Import(text), kImportLimitReached);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(points.GetPointCount(), CIntrusionData::kMaxPoints);
    // Pressure i sits at index i - 1, so 2500 at the last index means the first 2500 pairs were
    // kept.
    EXPECT_DOUBLE_EQ(points.GetPressure(CIntrusionData::kMaxPoints - 1, pen), 2500);
}

TEST(ReadNumberPairsTest, StopsAtTheLimitAndAtTheEndPosition) {
    std::istringstream is("1 2\n3 4\n5 6\n7 8\n", std::ios::binary);
    std::vector<double> a, b;
    ASSERT_TRUE(ReadNumberPairs(is, a, b, 2));
    EXPECT_EQ(a, (std::vector<double>{1, 3}));
    std::istringstream bounded("1 2\n3 4\n5 6\n", std::ios::binary);
    a.clear();
    b.clear();
    // The first line fills bytes 0 to 3 and the second ends at 8, beyond the end position 6. That
    // pair is not taken, and the stream is left at 4, where its line begins.
    ASSERT_TRUE(ReadNumberPairs(bounded, a, b, 100, 6));
    EXPECT_EQ(a, (std::vector<double>{1}));
    EXPECT_EQ(bounded.tellg(), std::streampos(4));
}

class ImportFileTest : public CMeasuredFileTest {};

TEST_F(ImportFileTest, FromTheClipboard) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_EXCLUSIVE);
    NPlatform::SetClipboardText(u"Pressure (psia)\tVolume (mL)\n10\t0.1\n20\t0.2\n");
    EXPECT_TRUE(sample->collected->ImportPoints(true));
    EXPECT_EQ(sample->collected->GetIntrusionData().GetPointCount(), 2);
    EXPECT_TRUE(messages.shown.empty());
    NPlatform::SetClipboardText(u"no header\n");
    // A refused header still returns true: the failure shows as one message, and the two earlier
    // points stay.
    EXPECT_TRUE(sample->collected->ImportPoints(true));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(sample->collected->GetIntrusionData().GetPointCount(), 2);
}

TEST_F(ImportFileTest, FromAChosenTextFile) {
    NewSampleFile("a.smp");
    auto sample = Open("a.smp", HUB_EXCLUSIVE);
    {
        // The inner block closes the stream, so the text is on disk before the import reads it.
        std::ofstream text(PathOf("points.txt"), std::ios::binary);
        text << "Pressure (kPa)\tVolume (mL)\n100\t0.1\n200\t0.2\n300\t0.3\n";
    }
    CAnsweringFileDialog dialog;
    // Cancelled: nothing imported.
    EXPECT_FALSE(sample->collected->ImportPoints(false));
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_EQ(sample->collected->GetIntrusionData().GetPointCount(), 0);

    dialog.Answer(Spec("points.txt").GetPath());
    EXPECT_TRUE(sample->collected->ImportPoints(false));
    const CIntrusionData& points = sample->collected->GetIntrusionData();
    ASSERT_EQ(points.GetPointCount(), 3);
    // Pressure is held in psi: 300 kPa is about 43.51.
    EXPECT_NEAR(points.GetPressure(2, *sample->collected->GetPenetrometerProp()), 300 / 6.8947332607512255,
                1e-9);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
