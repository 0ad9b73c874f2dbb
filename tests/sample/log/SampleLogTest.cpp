/*
 * Checks how a sample's log is read from stored bytes, written back, extended, announced to
 * listeners and shown as a table. Stamp and Item build the stored form of single entries, the
 * tests put a header in front of them, and Texts reduces the resulting log to plain strings for
 * comparison. The early tests work on a log built with a null Hub. The later ones open real sample
 * files, where the log is filled by opening the file and stored through WriteSubset or Save.
 */
#include "MeasuredTestSupport.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "sample/log/SampleLogItem.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using CRawSubset = NCatalogueTest::CRawSubsetItem;

// Returns the bytes CDateTime::Write produces for a fixed base time plus the given minutes, so
// Stamp(1) and Stamp(2) are 60 seconds apart.
std::string Stamp(int minute) {
    CDateTime when(static_cast<std::time_t>(1700000000 + 60 * minute));
    std::ostringstream os(std::ios::binary);
    when.Write(os);
    return os.str();
}

// Lays out one stored entry as the date bytes followed by the text. A narrow text is a 16-bit
// length and then plain bytes, so "first" becomes the word 5 and five bytes; otherwise
// CRecordBytes::Text encodes it.
std::string Item(int minute, const std::string& text, bool narrow = false) {
    CRecordBytes bytes;
    bytes.Raw(Stamp(minute));
    if (narrow)
        bytes.U16(static_cast<int>(text.size())).Raw(text);
    else {
        CStr wide;
        wide = text;
        bytes.Text(wide);
    }
    return bytes.Str();
}

std::vector<std::string> Texts(const CSampleLog& log) {
    std::vector<std::string> texts;
    for (const CSampleLogItem& item : log.GetItems())
        texts.emplace_back(item.GetText().GetNarrow());
    return texts;
}

struct SLogCase {
    const char* name;
    std::string bytes;
};

class SampleLogVersionTest : public ::testing::TestWithParam<SLogCase> {};

TEST_P(SampleLogVersionTest, ReadsTheEntries) {
    CSampleLog log(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(log, GetParam().bytes), 1);
    EXPECT_EQ(log.GetLogWord(), 9);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"first", "second"}));
    // Whichever version was read, writing gives the version 3 layout, and GetSize has to match the
    // number of bytes really written.
    const std::string written = WriteRecord(log);
    EXPECT_EQ(written.size(), log.GetSize());
    // The seven bytes are 1 + 2 + 2 + 2: version 3, the log word 9, the entry count 2 and one more
    // word, zero here, that the version 0 and 1 headers do not have.
    EXPECT_EQ(written.substr(0, 7), CRecordBytes().U8(3).U16(9).U16(2).U16(0).Str());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SampleLogVersionTest,
    ::testing::Values(
        SLogCase{"V0", CRecordBytes().U8(0).U16(9).U16(2).Raw(Item(1, "first")).Raw(Item(2, "second")).Str()},
        SLogCase{"V1Narrow", CRecordBytes()
                                 .U8(1)
                                 .U16(9)
                                 .U16(2)
                                 .Raw(Item(1, "first", true))
                                 .Raw(Item(2, "second", true))
                                 .Str()},
        SLogCase{
            "V3",
            CRecordBytes().U8(3).U16(9).U16(2).U16(0).Raw(Item(1, "first")).Raw(Item(2, "second")).Str()}),
    [](const auto& info) { return std::string(info.param.name); });

// Both count words are 0xFFFF, far more than the two entries present, so the end of the data has
// to stop the reading and not the count.
TEST(SampleLogTest, ADamagedEntryEndsTheLogAndTheEntriesBeforeStay) {
    CSampleLog log(static_cast<Hub*>(nullptr));
    const std::string bytes = CRecordBytes()
                                  .U8(3)
                                  .U16(0)
                                  .U16(0xFFFF)
                                  .U16(0xFFFF)
                                  .Raw(Item(1, "first"))
                                  .Raw(Item(2, "second"))
                                  .Str();
    // Cutting three bytes lands inside the text of "second". The read still reports success and
    // keeps "first", unlike records that reset when damaged.
    ASSERT_EQ(ReadRecord(log, bytes.substr(0, bytes.size() - 3)), 1);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"first"}));
}

TEST(SampleLogTest, AnEmptyNarrowTextAndAnEmptyEntry) {
    CSampleLog log(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(log, CRecordBytes().U8(1).U16(0).U16(1).Raw(Item(1, "", true)).Str()), 1);
    ASSERT_EQ(log.GetItems().size(), 1u);
    EXPECT_TRUE(log.GetItems()[0].GetText().IsEmpty());
    // An entry with an empty text is not added, although one read from a record is kept. The text
    // decides this, since other tests add entries with a default date and a real text.
    log.AddEntry(CDateTime(), CStr());
    EXPECT_EQ(log.GetItems().size(), 1u);
}

// Plays both listener roles at once. Lines are inserted at the front, so lines[0] is the newest.
class CCountingObserver : public ISampleLogObserver, public ISampleLogView {
public:
    void OnLogEntryAdded() override { ++added; }
    void InsertLineAtTop(const CStr& line) override { lines.insert(lines.begin(), line); }
    int added = 0;
    std::vector<CStr> lines;
};

TEST(SampleLogTest, ObserversAndTheViewHearNewEntries) {
    CSampleLog log(static_cast<Hub*>(nullptr));
    CCountingObserver observer;
    log.AddObserver(&observer);
    // Adding the same observer twice must still give one call per entry, and the single
    // RemoveObserver below must be enough to silence it.
    log.AddObserver(&observer);
    log.AttachView(&observer);
    log.AddEntry(CDateTime(static_cast<std::time_t>(1700000000)), CStr(u"Run started"));
    EXPECT_EQ(observer.added, 1);
    ASSERT_EQ(observer.lines.size(), 1u);
    // A position above 0 means that something stands before the tab, so the text is not the first
    // thing on the line.
    EXPECT_GT(observer.lines[0].Find(CStr(u"\tRun started")), 0);
    log.RemoveObserver(&observer);
    log.AttachView(nullptr);
    log.AddEntry(CDateTime(), CStr(u"more"));
    EXPECT_EQ(observer.added, 1);
}

// The number of entries to add, the rows expected in the table and the text expected in its first
// row.
struct STableCase {
    int entries;
    std::size_t rows;
    const char* firstText;
};

class SampleLogTableTest : public ::testing::TestWithParam<STableCase> {};

TEST_P(SampleLogTableTest, ShowsAtMostTheNewest2000) {
    CSampleLog log(static_cast<Hub*>(nullptr));
    for (int i = 1; i <= GetParam().entries; ++i) {
        CStr text;
        text = "entry " + std::to_string(i);
        log.AddEntry(CDateTime(static_cast<std::time_t>(1700000000 + i)), text);
    }
    CReportModel model;
    const auto table = log.CreateLogTable(nullptr, &model, nullptr);
    const auto& texts = table->GetDataColumn(2)->GetStrings();
    ASSERT_EQ(texts.size(), GetParam().rows);
    EXPECT_EQ(std::string(texts.front().GetNarrow()), GetParam().firstText);
    EXPECT_EQ(table->GetDataColumn(0)->GetStrings().size(), GetParam().rows);
    // An empty log still gives one row with an empty text, but it has no last item to compare
    // with, and calling back() on an empty list is undefined.
    if (GetParam().entries > 0) {
        EXPECT_EQ(texts.back(), log.GetItems().back().GetText());
    }
}

// With 2500 entries the oldest 500 drop out, so the first row is 2500 - 2000 + 1 = 501. Exactly
// 2000 entries all fit.
INSTANTIATE_TEST_SUITE_P(Cases, SampleLogTableTest,
                         ::testing::Values(STableCase{2500, 2000, "entry 501"},
                                           STableCase{2000, 2000, "entry 1"}, STableCase{0, 1, ""}));

TEST(SampleLogTest, FormatTableGivesTheRowsAsText) {
    CSampleLog log(static_cast<Hub*>(nullptr));
    log.AddEntry(CDateTime(static_cast<std::time_t>(1700000000)), CStr(u"one"));
    const CStr text = log.FormatTable();
    EXPECT_GT(text.Find(CStr(u"\tone\n")), 0);
}

// ---------------------------------------------------------------------------------------------
// In a sample file

class SampleLogFileTest : public CMeasuredFileTest {};

TEST_F(SampleLogFileTest, Version2PartsReadLikeTheOthersAndSaveAsVersion3) {
    MakeFile("old.smp", {{777, ""}}, {{1, "V01.00"}});
    {
        CSubsetFile file(nullptr, Spec("old.smp"), CHubKey{}, 4);
        // The version 2 record holds no entries itself: after the log word 9 it announces 3 parts,
        // which are stored as subsets numbered from 1100.
        CRawSubset own(kSampleLogType, CRecordBytes().U8(2).U16(9).U16(3).Str());
        CRawSubset part0(1100, CRecordBytes().U8(1).U16(1).Raw(Item(1, "first")).Str());
        // One part uses the wide text form and the other the narrow one, so both must be readable
        // under the same part version.
        CRawSubset part1(1101, CRecordBytes().U8(1).U16(1).Raw(Item(2, "second", true)).Str());
        // Subset 1102 is missing: the reading stops there.
        ASSERT_TRUE(file.WriteSubset(own));
        ASSERT_TRUE(file.WriteSubset(part0));
        ASSERT_TRUE(file.WriteSubset(part1));
        ASSERT_TRUE(file.Commit());
    }
    {
        auto sample = Open("old.smp", HUB_EXCLUSIVE);
        EXPECT_EQ(Texts(*sample->log), (std::vector<std::string>{"first", "second"}));
        sample->log->AddEntry(CDateTime(), CStr(u"third"));
        ASSERT_TRUE(sample->log->WriteSubset(sample->GetSubsetFile()));
        ASSERT_TRUE(sample->GetSubsetFile()->Commit());
    }
    auto again = Open("old.smp", HUB_READ);
    EXPECT_EQ(Texts(*again->log), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(SampleLogFileTest, ARefusedWriteReadsTheStoredLogBack) {
    NewSampleFile("a.smp");
    auto first = Open("a.smp", HUB_EXCLUSIVE);
    first->log->AddEntry(CDateTime(), CStr(u"kept"));
    ASSERT_TRUE(first->Save());
    auto second = Open("a.smp", HUB_EDIT_DETACHED);
    // The first holder is still open, so this write is refused. The refusal also discards the
    // unsaved "lost" and brings the stored "kept" back into memory.
    second->log->AddEntry(CDateTime(), CStr(u"lost"));
    EXPECT_FALSE(second->log->WriteSubset(second->GetSubsetFile()));
    EXPECT_EQ(Texts(*second->log), (std::vector<std::string>{"kept"}));
}

// The editor's log object is not reopened or reloaded here; the run's Save alone has to bring the
// new entry into it.
TEST_F(SampleLogFileTest, ARunsEntriesReachAnEditorOfTheFile) {
    NewSampleFile("a.smp");
    auto run = Open("a.smp", kRunWriteStatus);
    auto editor = Open("a.smp", HUB_EXCLUSIVE);
    run->log->AddEntry(CDateTime(), CStr(u"Analysis started"));
    ASSERT_TRUE(run->Save());
    EXPECT_EQ(Texts(*editor->log), (std::vector<std::string>{"Analysis started"}));
}

} // namespace
