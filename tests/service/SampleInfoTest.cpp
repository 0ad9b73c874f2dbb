/*
 * Checks how the sample information is read, written, reset and listed. Hand-built version-15
 * bytes are read into an object, which is then written in the current form and read into a second,
 * fresh object, so that both directions are covered. Shortened records have to be refused with a
 * result of 0. The last test resets the object and compares its listing, row by row, with the
 * texts that are not hidden.
 */
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/document/ScrSampleInfo.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Returns the same builder it was given, so the call can stand inside a chain of appends.
CRecordBytes& EmptyTexts(CRecordBytes& bytes, int count) {
    for (int i = 0; i < count; ++i)
        bytes.Text(CStr());
    return bytes;
}

// A version-15 record: the mass first, the texts as strings, the prefix last.
std::string Version15(bool truncated) {
    // The appends run in record order, so moving one shifts all that follows. The first two texts
    // are read back as ident texts 1 and 2.
    CRecordBytes bytes;
    bytes.U8(15).F64(0.75).U16(0);
    bytes.Text(CStr(u"Leak check")).Text(CStr(u"Ann")).Text(CStr()).Text(CStr()).U16(0).U16(1).U16(1);
    bytes.Text(CStr(u"Test")).Text(CStr(u"Operator")).Text(CStr()).Text(CStr()).Text(CStr(u"a note"));
    bytes.F64(4.5).U16(3);
    EmptyTexts(bytes, 680).Raw(std::string(18, '\0')).Text(CStr(u"LC"));
    std::string image = bytes.Str();
    // The prefix is written last, so dropping three bytes leaves it incomplete.
    if (truncated)
        image.resize(image.size() - 3);
    return image;
}

class SampleInfoTest : public ::testing::Test {
protected:
    // The cast gives the null pointer the type CCoordSubset*, which settles which constructor
    // argument is meant.
    CScrSampleInfo info{0, static_cast<CCoordSubset*>(nullptr)};
};

TEST_F(SampleInfoTest, AVersion15RecordTakesTheDefaultsAndIsRewrittenAsVersion18) {
    // Both fields are set away from their defaults first, so the 0 and 60 found afterwards must
    // come from the read and not from the constructor.
    info.ConfirmationFlag = 1;
    info.TestValue = 7;
    ASSERT_NE(ReadRecord(info, Version15(false)), 0);
    EXPECT_EQ(info.ConfirmationFlag, 0);
    EXPECT_EQ(info.TestValue, 60);
    EXPECT_EQ(info.GetIdentText(1), CStr(u"Leak check"));
    EXPECT_EQ(info.GetShortCode(), CStr(u"LC"));
    const std::string rewritten = WriteRecord(info);
    EXPECT_EQ(rewritten[0], 18);
    EXPECT_EQ(rewritten.size(), info.GetSize());
    // The common part alone, as the porosimetry record stores it, is five bytes shorter.
    EXPECT_EQ(rewritten.size(),
              static_cast<const CSampleInformationBase&>(info).CSampleInformationBase::GetSize() + 5);
    // A fresh object takes the rewritten bytes, so the values checked below can only have
    // travelled through the record.
    CScrSampleInfo back(0, static_cast<CCoordSubset*>(nullptr));
    ASSERT_NE(ReadRecord(back, rewritten), 0);
    EXPECT_EQ(back.GetIdentText(2), CStr(u"Ann"));
    EXPECT_EQ(back.TestValue, 60);
}

TEST_F(SampleInfoTest, AVersion15RecordCutInItsCommonBodyFailsToRead) {
    EXPECT_EQ(ReadRecord(info, Version15(true)), 0);
}

TEST_F(SampleInfoTest, TheTestFieldsRoundTripAndACutRecordFails) {
    info.ConfirmationFlag = 1;
    info.TestValue = 4321;
    info.SetFileNamePrefix(CStr(u"QC"));
    EXPECT_EQ(info.GetShortCode(), CStr(u"QC"));
    EXPECT_EQ(info.TestValue, 4321);
    const std::string bytes = WriteRecord(info);
    CScrSampleInfo back(0, static_cast<CCoordSubset*>(nullptr));
    ASSERT_NE(ReadRecord(back, bytes), 0);
    EXPECT_EQ(back.ConfirmationFlag, 1);
    EXPECT_EQ(back.TestValue, 4321);
    EXPECT_EQ(back.GetShortCode(), CStr(u"QC"));
    // The cut of five equals the size difference measured in the version-15 test, so that record
    // is just as long as the common part alone and must still be refused.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 2, bytes.size() - 5})
        EXPECT_EQ(ReadRecord(back, bytes.substr(0, cut)), 0) << cut;
}

TEST_F(SampleInfoTest, ClearGivesTestAndOperatorAndTheListingFollowsTheHideFlag) {
    // A text is filled in and caption 3 is unhidden first, so that Clear has something to undo:
    // the text must be empty and text 3 hidden again.
    info.SetIdentText(1, CStr(u"x"));
    info.SetHideFlag(3, 0);
    info.Clear();
    EXPECT_EQ(info.GetCaption(1), CStr(u"Test"));
    EXPECT_EQ(info.GetCaption(2), CStr(u"Operator"));
    EXPECT_TRUE(info.GetIdentText(1).IsEmpty());
    EXPECT_FALSE(info.IsTextHidden(2));
    EXPECT_TRUE(info.IsTextHidden(3));
    EXPECT_EQ(info.TestValue, 60);

    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"t"));
    info.SetIdentText(1, CStr(u"Quick"));
    info.SetIdentText(2, CStr(u"Bo"));
    auto* shown = dynamic_cast<CReportTableData*>(info.AddReportItems(type, &model, nullptr));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(NReportText::Rows(shown),
              (std::vector<NReportText::Row>{{"Test", "Quick"}, {"Operator", "Bo"}}));
    // With text 3 hidden since Clear, hiding text 2 as well leaves one row, "Test". The first
    // listing had two.
    info.SetHideFlag(2, 1);
    auto* hidden = dynamic_cast<CReportTableData*>(info.AddReportItems(type, &model, nullptr));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(NReportText::Rows(hidden).size(), 1u);
}

} // namespace
