/*
 * Pins down how a numbering control turns a number, a digit mask and a template into a sample ID,
 * and how it stores these settings. Most tests drive a control without a file: settings go in, and
 * formatted text, check results or messages come out. The parameterised test reads byte records of
 * versions 0 to 4 and writes them back. The last test goes through subset files, where the running
 * number must outlive the reading of another file.
 */
#include "SampleTestSupport.h"
#include "sample/ident/NewSampleIDControl.h"
#include "sample/measured/MeasuredStrings.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

CStr Text(const char16_t* text) {
    return CStr(text);
}

TEST(SampleIDControlTest, FormatSequence) {
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    const std::pair<DWORD, const char16_t*> cases[] = {
        {0, u"000-000"}, {42, u"000-042"}, {1234567, u"234-567"}};
    // The default mask has six digit places, so 42 is padded to 000-042, and 1234567 loses its
    // leading 1 and reads 234-567.
    for (const auto& [sequence, text] : cases) {
        control.SetSequence(sequence);
        EXPECT_EQ(control.FormatSequence(), Text(text)) << sequence;
    }
    control.SetMask(Text(u"~~"));
    control.SetSequence(7);
    EXPECT_EQ(control.FormatSequence(), Text(u"07"));
    // Mask characters other than ~ are copied as they are, so AB-~~~~ with 12 gives AB-0012.
    control.SetMask(Text(u"AB-~~~~"));
    control.SetSequence(12);
    EXPECT_EQ(control.FormatSequence(), Text(u"AB-0012"));
}

// The largest number follows from the mask: six ~ places end at 999999. Reaching it is silent; the
// step beyond it wraps to 0 and shows one message.
TEST(SampleIDControlTest, IncrementPastTheMaskStartsAgainAtZero) {
    NCatalogueTest::CMessageRecorder messages;
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    control.SetSequence(999998);
    control.IncrementSequence();
    EXPECT_EQ(control.GetSequence(), 999999u);
    EXPECT_TRUE(messages.shown.empty());
    control.IncrementSequence();
    EXPECT_EQ(control.GetSequence(), 0u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, CStr(kIdsSequenceOverflow));
}

TEST(SampleIDControlTest, BuildSampleID) {
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    control.SetSequence(5);
    // An empty argument falls back to the stored template, which starts as the bare mark $, so
    // just the number comes out.
    EXPECT_EQ(control.BuildSampleID(CStr()), Text(u"000-005"));
    EXPECT_EQ(control.BuildSampleID(Text(u"Run $ of $")), Text(u"Run 000-005 of 000-005"));
    // A text without $ still gets the number, appended after one space. That is also why an empty
    // stored template gives a leading space below.
    EXPECT_EQ(control.BuildSampleID(Text(u"Clay")), Text(u"Clay 000-005"));
    control.SetIDTemplate(CStr());
    EXPECT_EQ(control.BuildSampleID(CStr()), Text(u" 000-005"));
    // The call counts first and formats afterwards: 5 becomes 6, so the ID is S000-006.
    EXPECT_EQ(control.NextSampleID(true, Text(u"S$")), Text(u"S000-006"));
}

TEST(SampleIDControlTest, EditingTheWrittenNumber) {
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    EXPECT_EQ(NewSampleIDControl::CheckSequenceText(Text(u"07")), kSequenceTooFewDigits);
    EXPECT_FALSE(control.CommitSequenceText(Text(u"a-1")));
    // Typing a number sets mask and sequence together. The digits become ~ and the hyphen stays,
    // giving ~~-~~~~, while the digits alone, 070100, give 70100. Formatting with that mask brings
    // the leading zero back.
    ASSERT_TRUE(control.CommitSequenceText(Text(u"07-0100")));
    EXPECT_EQ(control.GetMask(), Text(u"~~-~~~~"));
    EXPECT_EQ(control.GetSequence(), 70100u);
    EXPECT_EQ(control.FormatSequence(), Text(u"07-0100"));
    EXPECT_EQ(NewSampleIDControl::CheckTemplateText(Text(u"ID")), kTemplateWithoutMark);
    EXPECT_EQ(NewSampleIDControl::CheckTemplateText(Text(u"ID-$")), kSampleIDOk);
}

TEST(SampleIDControlTest, TheFirstNumberForAFileStays) {
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    const CFileSpec method(CStr(u"/data/a.mth"));
    EXPECT_FALSE(control.HasSequenceFor(method));
    // The number offered first for a file is stored and returned; the later offer of 20 for the
    // same file is ignored. Another file has an entry of its own.
    EXPECT_EQ(control.SelectSequence(method, 10), 10u);
    EXPECT_EQ(control.SelectSequence(method, 20), 10u);
    EXPECT_TRUE(control.HasSequenceFor(method));
    EXPECT_EQ(control.SelectSequence(CFileSpec(CStr(u"/data/b.mth")), 20), 20u);
}

TEST(SampleIDControlTest, CopiesTakeTheStoredSettingsOnly) {
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    control.SetSequence(9);
    control.SetMask(Text(u"~~~~"));
    control.SetNameOption(1);
    control.RefreshDisplayText();
    NewSampleIDControl copy(static_cast<Hub*>(nullptr), control);
    EXPECT_EQ(copy.GetSequence(), 9u);
    EXPECT_EQ(copy.GetMask(), Text(u"~~~~"));
    EXPECT_EQ(copy.GetNameOption(), 1);
    EXPECT_TRUE(copy.GetDisplayText().IsEmpty());
}

// The records contain zero bytes, so they are held as std::string. The sequence is 77 in each case
// and needs no field.
struct SIdCase {
    const char* name;
    std::string bytes;
    const char16_t* mask;
    const char16_t* idTemplate;
    WORD nameOption;
};

class SampleIDVersionTest : public ::testing::TestWithParam<SIdCase> {};

TEST_P(SampleIDVersionTest, ReadsEachVersion) {
    const SIdCase& c = GetParam();
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    // These values differ from what versions 0 to 3 must give, so a read that left them untouched
    // would fail: template and name option have to return to $ and 0.
    control.SetNameOption(1);
    control.SetIDTemplate(Text(u"X"));
    ASSERT_EQ(ReadRecord(control, c.bytes), 1);
    EXPECT_EQ(control.GetSequence(), 77u);
    EXPECT_EQ(control.GetMask(), Text(c.mask));
    EXPECT_EQ(control.GetIDTemplate(), Text(c.idTemplate));
    EXPECT_EQ(control.GetNameOption(), c.nameOption);
    const std::string written = WriteRecord(control);
    EXPECT_EQ(written.size(), control.GetSize());
    EXPECT_EQ(written[0], 4);
    NewSampleIDControl back(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(back, written), 1);
    EXPECT_EQ(WriteRecord(back), written);
}

std::string Narrow(const std::string& text, std::size_t width) {
    return CRecordBytes().Narrow(text, width).Str();
}

// The sequence is stored low byte first, so 4d 00 00 00 is 77; the explicit length 4 keeps the
// zeros of the literal. The narrow texts of V0 take 51 + 41 + 41 = 133 bytes, the same stretch
// that V1 fills with z, so its content must not matter.
INSTANTIATE_TEST_SUITE_P(
    Versions, SampleIDVersionTest,
    ::testing::Values(
        SIdCase{"V0",
                CRecordBytes()
                    .U8(0)
                    .Raw(std::string("\x4d\0\0\0", 4))
                    .Narrow("~~-~~", 9)
                    .Raw(Narrow("a", 51))
                    .Raw(Narrow("b", 41))
                    .Raw(Narrow("c", 41))
                    .Str(),
                u"~~-~~", u"$", 0},
        SIdCase{"V1",
                CRecordBytes()
                    .U8(1)
                    .Raw(std::string("\x4d\0\0\0", 4))
                    .Narrow("~~~", 9)
                    .Raw(std::string(133, 'z'))
                    .Str(),
                u"~~~", u"$", 0},
        SIdCase{"V2",
                CRecordBytes()
                    .U8(2)
                    .Raw(std::string("\x4d\0\0\0", 4))
                    .Text(CStr(u"~~~~"))
                    .Text(CStr(u"a"))
                    .Text(CStr(u"b"))
                    .Text(CStr(u"c"))
                    .Str(),
                u"~~~~", u"$", 0},
        SIdCase{"V3", CRecordBytes().U8(3).Raw(std::string("\x4d\0\0\0", 4)).Text(CStr(u"~-~~")).Str(),
                u"~-~~", u"$", 0},
        SIdCase{"V4",
                CRecordBytes()
                    .U8(4)
                    .Raw(std::string("\x4d\0\0\0", 4))
                    .Text(CStr(u"~~~"))
                    .Text(CStr(u"ID $"))
                    .U16(1)
                    .U16(1)
                    .Text(CStr(u"/data"))
                    .Str(),
                u"~~~", u"ID $", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleIDControlTest, UnknownVersionsAndDamageGiveTheDefaults) {
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    control.SetSequence(3);
    // Version 5 is above the newest known one: the read reports 0, and the earlier 3 gives way to
    // the default 0.
    EXPECT_EQ(ReadRecord(control, CRecordBytes().U8(5).Raw(std::string(4, '\0')).Str()), 0);
    EXPECT_EQ(control.GetSequence(), 0u);
    EXPECT_EQ(ReadRecord(control, CRecordBytes().U8(4).Raw(std::string("\x4d\0\0\0", 4)).Str()), 0);
    EXPECT_EQ(control.GetMask(), Text(u"~~~-~~~"));
}

class SampleIDFileTest : public NCatalogueTest::CCatalogueTest {};

TEST_F(SampleIDFileTest, ReadingAnotherFileKeepsTheRunningNumber) {
    {
        CSubsetFile file(nullptr, Spec("m.mth"), CHubKey{}, 2);
        NewSampleIDControl stored(static_cast<Hub*>(nullptr));
        stored.SetSequence(500);
        stored.SetMask(Text(u"~~~~~"));
        ASSERT_TRUE(file.WriteSubset(stored));
        ASSERT_TRUE(file.Commit());
    }
    NCatalogueTest::CTestDoc sample(&catalogue, Spec("m.mth"), HUB_READ, 625);
    // Built on a document whose file holds the settings, the control picks up the stored 500
    // without an explicit read.
    NewSampleIDControl control(&sample);
    EXPECT_EQ(control.GetSequence(), 500u);
    control.SetSequence(12);
    MakeFile("other.mth", {{777, ""}}, {{1, "V01.00"}});
    {
        CSubsetFile file(nullptr, Spec("other.mth"), CHubKey{}, 4);
        NewSampleIDControl stored(static_cast<Hub*>(nullptr));
        stored.SetSequence(900);
        stored.SetMask(Text(u"~~"));
        ASSERT_TRUE(file.WriteSubset(stored));
        ASSERT_TRUE(file.Commit());
    }
    ASSERT_TRUE(control.ReadFromFile(Spec("other.mth"), HUB_READ));
    EXPECT_EQ(control.GetMask(), Text(u"~~"));
    EXPECT_EQ(control.GetSequence(), 12u);
}

} // namespace
