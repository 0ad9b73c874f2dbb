/*
 * Builds stored report sections byte by byte, reads them into section objects and checks what
 * those hold and write back. The helpers below make the records: ListBytes wraps single section
 * records into a list, which the list tests pass to ReadRecord. Tests that read a list first
 * create a CTestSectionMakers, because the list needs a maker for each kind it meets. The later
 * tests work on single sections, on the table a log section adds to a report, and on the verdict
 * texts.
 */
#include "TestSections.h"
#include "reportsys/model/ReportModel.h"
#include "sample/log/SampleLog.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptLog.h"
#include "service/summary/ScrRptSummary.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace NServiceTest;

// Layout of a list: a byte 1, a 16-bit count, then for each section its kind as a word followed by
// its record. No length stands between sections, so each one must read exactly its own bytes for
// the next kind to be found.
std::string ListBytes(const std::vector<std::pair<WORD, std::string>>& sections) {
    CRecordBytes bytes;
    bytes.U8(1).U16(static_cast<int>(sections.size()));
    for (const auto& [kind, record] : sections)
        bytes.U16(kind).Raw(record);
    return bytes.Str();
}

// A log section in its version 2 form: version byte, title, and the enabled flag as a word, here
// set.
std::string LogRecord(const CStr& title) {
    return CRecordBytes().U8(2).Text(title).U16(1).Str();
}

std::string TestRecord(const CStr& title) {
    return CRecordBytes().U8(1).Text(title).U16(1).U16(0).Str();
}

TEST(SectionListTest, KindsReadBackInTheirOrder) {
    CTestSectionMakers makers;
    CScrRptList list(0);
    ASSERT_NE(ReadRecord(list, ListBytes({{2, TestRecord(CStr(u"Summary"))},
                                          {0, LogRecord(CStr(u"Log"))},
                                          {1, TestRecord(CStr(u"Data"))}})),
              0);
    ASSERT_EQ(list.GetCount(), 3u);
    const WORD kinds[] = {2, 0, 1};
    const char16_t* names[] = {u"Summary", u"Log", u"Data"};
    for (std::size_t i = 0; i < 3; ++i) {
        CStr name;
        EXPECT_EQ(list.GetAt(i)->GetTypeId(), kinds[i]);
        EXPECT_EQ(list.GetAt(i)->GetName(name), CStr(names[i]));
    }
    // The size the list reports must match the bytes it really writes, and those bytes must read
    // back as a list.
    const std::string written = WriteRecord(list);
    EXPECT_EQ(written.size(), list.GetSize());
    CScrRptList back(0);
    ASSERT_NE(ReadRecord(back, written), 0);
    EXPECT_EQ(back.GetCount(), 3u);
}

TEST(SectionListTest, AnUnknownKindOrASectionThatFailsFailsTheList) {
    CTestSectionMakers makers;
    // The failing part differs: a kind without a maker (7), a section whose own read fails, and a
    // log record cut off after five bytes. In the first two a good section comes first, so success
    // at the start must not save the list.
    const std::string cases[] = {
        ListBytes({{0, LogRecord(CStr(u"Log"))}, {7, LogRecord(CStr(u"Log"))}}),
        ListBytes({{0, LogRecord(CStr(u"Log"))}, {1, TestRecord(CStr(u"unreadable"))}}),
        ListBytes({{0, LogRecord(CStr(u"Log")).substr(0, 5)}}),
    };
    for (const std::string& bytes : cases) {
        CScrRptList list(0);
        // The list starts with one section, so a count of 0 afterwards shows that a failed read
        // leaves neither old nor partly read sections behind.
        list.InsertAt(std::make_unique<CScrRptLog>(), 0);
        EXPECT_EQ(ReadRecord(list, bytes), 0);
        EXPECT_EQ(list.GetCount(), 0u);
    }
    // Without a maker for data sections, a data section cannot be read either.
    CScrRptList list(0);
    SetScrRptMaker(CScrRpt::KIND_DATA, nullptr);
    EXPECT_EQ(ReadRecord(list, ListBytes({{1, TestRecord(CStr(u"Data"))}})), 0);
}

TEST(SectionListTest, InsertRemoveAndCount) {
    CScrRptList list(0);
    // An index may not lie beyond the end: in an empty list 0 is accepted and 1 is refused.
    EXPECT_FALSE(list.InsertAt(std::make_unique<CScrRptLog>(), 1));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(list.InsertAt(std::make_unique<CScrRptLog>(), 0));
    EXPECT_GE(list.GetCapacity(), 12u);
    auto first = std::make_unique<CScrRptLog>();
    first->SetTitle(CStr(u"first"));
    ASSERT_TRUE(list.InsertAt(std::move(first), 0));
    // Inserting at 0 moved the others up, so index 1 is one of the twelve untitled sections.
    // Disabling it leaves 12 enabled out of 13.
    list.GetAt(1)->SetEnabled(false);
    EXPECT_EQ(list.CountEnabled(), 12);
    // Removing the disabled section brings the count to 12 and leaves the enabled count at 12.
    // Index 40 is out of range and changes nothing.
    list.RemoveAt(1);
    list.RemoveAt(40);
    EXPECT_EQ(list.GetCount(), 12u);
    EXPECT_EQ(list.CountEnabled(), 12);
    CStr name;
    EXPECT_EQ(list.GetAt(0)->GetName(name), CStr(u"first"));
    list.DeleteAll();
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(LogSectionTest, ReadsVersion1AndClones) {
    CScrRptLog log;
    // Version 1 keeps its title as narrow text in a field of 64, where version 2 uses Text; the
    // flag word is 0 here, so the section reads as disabled.
    ASSERT_NE(ReadRecord(log, CRecordBytes().U8(1).Narrow("Old log", 64).U16(0).Str()), 0);
    CStr name;
    EXPECT_EQ(log.GetName(name), CStr(u"Old log"));
    EXPECT_FALSE(log.IsEnabled());
    const std::unique_ptr<CScrRpt> copy = log.Clone();
    EXPECT_EQ(copy->GetName(name), CStr(u"Old log"));
    EXPECT_FALSE(copy->IsEnabled());
    const std::string written = WriteRecord(log);
    // The section was read as version 1 but is written as version 2, so saving moves an old record
    // to the newer form.
    EXPECT_EQ(written[0], 2);
    EXPECT_EQ(written.size(), log.GetSize());
    EXPECT_TRUE(log.HasShownItems(nullptr));
    EXPECT_FALSE(log.GetVerdicts(nullptr, nullptr).AnyTextFlagged());
    EXPECT_FALSE(log.HasEditor());
    // Clear drops the title that was read and brings back the default one.
    log.Clear();
    EXPECT_EQ(log.GetName(name), CStr(u"Sample log"));
}

// Each kind of section stores its enabled flag in the width its files have always had: a word in the
// log and the data section, a byte in the summary. Any non-zero flag reads as enabled.
TEST(SectionListTest, EachKindKeepsTheStoredWidthOfItsEnabledFlag) {
    struct SCase {
        const char* kind;
        std::function<std::unique_ptr<CScrRpt>()> make;
        // The stored section titled "T" with the flag.
        std::function<std::string(int flag)> record;
    };
    const SCase cases[] = {
        {"log", [] { return std::make_unique<CScrRptLog>(); },
         [](int flag) { return CRecordBytes().U8(2).Text(CStr(u"T")).U16(flag).Str(); }},
        {"data", [] { return std::make_unique<CScrRptData>(0); },
         [](int flag) {
             return CRecordBytes().U8(2).Text(CStr(u"T")).Text(CStr(u"Continuous")).U16(flag).U16(0).Str();
         }},
        {"summary", [] { return std::make_unique<CScrRptSummary>(0); },
         [](int flag) {
             // The flag is a single byte here, with four words after it; reading it as a word
             // would shift all that follows.
             return CRecordBytes().U8(1).Text(CStr(u"T")).U8(flag).U16(0).U16(0).U16(0).U16(0).Str();
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::unique_ptr<CScrRpt> section = c.make();
        ASSERT_NE(ReadRecord(*section, c.record(0)), 0);
        EXPECT_FALSE(section->IsEnabled());
        EXPECT_EQ(WriteRecord(*section), c.record(0));
        // A flag of 5 reads as enabled but is written back as 1, so the bytes match record(1) and
        // not the ones read.
        ASSERT_NE(ReadRecord(*section, c.record(5)), 0);
        EXPECT_TRUE(section->IsEnabled());
        EXPECT_EQ(WriteRecord(*section), c.record(1));
        EXPECT_EQ(section->GetSize(), c.record(1).size());
        section->SetEnabled(false);
        EXPECT_EQ(WriteRecord(*section), c.record(0));
    }
}

TEST(LogSectionTest, ResultsAreTheLogTable) {
    auto log = std::make_shared<CSampleLog>(static_cast<Hub*>(nullptr));
    log->AddEntry(CDateTime(static_cast<std::time_t>(1700000000)), CStr(u"first entry"));
    log->AddEntry(CDateTime(static_cast<std::time_t>(1700000100)), CStr(u"second entry"));
    CScrRptLog section;
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Log - 1"));
    // The call returns the last item it added, which for a log section is the table itself. The
    // log is the one source handed in; the other arguments stay null.
    CReportDataItemBase* last = section.AddResultItems(type, &model, nullptr, nullptr, nullptr, log);
    const auto* table = dynamic_cast<const CReportTableData*>(last);
    ASSERT_NE(table, nullptr);
    // Rows and columns count from 0, so row 1 is the second entry and column 2 holds its text.
    EXPECT_EQ(table->GetColumn(2)->GetCellText(1), CStr(u"second entry"));
}

TEST(VerdictTest, TheEmptyAndTheNotEvaluatedVerdict) {
    const CFlaggedText empty = MakeEmptyFlaggedText();
    EXPECT_TRUE(empty.GetText().IsEmpty());
    EXPECT_FALSE(empty.HasAnyFlag());
    const CFlaggedText missing = MakeNotEvaluatedVerdict(CStr(u"Readings"));
    EXPECT_EQ(missing.GetText(), CStr(u"Readings"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(missing.GetFlag(i), 0) << i;
    // A verdict that was not evaluated keeps the name it was given and is marked by flag 3 alone,
    // which tells it apart from the empty verdict with no flag set.
    EXPECT_EQ(missing.GetFlag(3), 1);
}

} // namespace
