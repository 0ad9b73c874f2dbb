// The summary's record: the current version written and read back whole, older versions built by
// hand field by field, the test and percentile records, and every truncation of a record failing
// cleanly with the item reset.
#include "SummarySamples.h"

#include "core/data/ByteStream.h"
#include "core/data/DynamicTable.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace NSummaryTest;

namespace {

// Serialises a record to a string the tests can compare, cut and parse again. Write reports
// failure as zero, and the check is an EXPECT because this helper must still return a string.
std::string Bytes(CDataContainer& record) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(record.Write(os), 0);
    return os.str();
}

// Returns the record's own Read result, where zero means refused. The stream ends exactly with the
// given bytes, so a shortened string runs into the end of input at the cut.
WORD ReadFrom(CDataContainer& record, const std::string& bytes) {
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is);
}

// A summary with every setting away from its default.
void FillSettings(CPorosimetrySummary& s) {
    s.SetEnabled(1);
    s.showTotalVolume = 0;
    s.showAverage = 0;
    s.bulkDensityPressure.SetValue(1.25);
    s.apparentDensityPressure.SetValue(33000);
    s.reserved = {7, 9};
    s.percentiles.flags[3] = 1;
    s.percentiles.percentages[3].SetValue(42);
    s.tests[1].enabled = 1;
    s.tests[1].variable = PASSFAIL_PERCENT_STEM;
    s.tests[1].checkMinimum = 1;
    // The limit takes the formatter of its variable first and its value second. The round-trip
    // test later looks at both, so the pair has to match the variable set above.
    s.tests[1].minimum = CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_PERCENT_STEM);
    s.tests[1].minimum.SetValue(20);
    s.tests[1].belowMinimumText = CStr(u"Too little stem used");
    s.tests[3].variable = PASSFAIL_PERMEABILITY;
    s.showGraph = 1;
    s.showIntervalTable = {1, 0, 1};
    s.showPeakTable = 1;
    s.poreStructRows.flags[2] = 1;
    s.phyPropRows.flags[3] = 1;
    s.peakTable.mode = 1;
    // The two lists differ in length, two size ranges against one volume range, so a reader that
    // mixed them up would show in the counts.
    s.peakTable.sizeRanges = {{100, 1000}, {1000, 10000}};
    s.peakTable.volumeRanges = {{0.1, 0.2}};
    s.peakTable.valleyDepth.SetValue(12.5);
}

// Writers of the parts of an old record.
struct SOldRecord {
    std::ostringstream os{std::ios::binary};
    // The type of the argument picks the field written, which is why callers spell out BYTE{1} or
    // WORD{0}. A bare 1 would go in as an int and shift every field behind it.
    template <class T> SOldRecord& Put(T value) {
        NStream::Write(os, value);
        return *this;
    }
    SOldRecord& Words(std::initializer_list<WORD> words) {
        for (WORD w : words)
            Put(w);
        return *this;
    }
    // Embeds a complete record in its present layout, whatever version the outer record claims.
    // Old layouts of the nested records therefore need a test that writes them field by field.
    SOldRecord& Record(CDataContainer& record) {
        record.Write(os);
        return *this;
    }
    std::string Str() const { return os.str(); }
};

TEST(SummaryStreamTest, TheCurrentVersionReadsBackWholeAndItsSizeIsTheBytesWritten) {
    CPorosimetrySummary written;
    FillSettings(written);
    const std::string bytes = Bytes(written);
    EXPECT_EQ(bytes.size(), written.GetSize());
    // The first byte of the record is its version. Raising the version means changing this number
    // and adding a hand-written record for version 10 to the tests below.
    EXPECT_EQ(static_cast<BYTE>(bytes[0]), 10);
    CPorosimetrySummary read;
    ASSERT_NE(ReadFrom(read, bytes), 0);
    // Writing the copy again compares every stored field at once. A field missing from both Write
    // and Read would slip through that, so the values below are also checked directly.
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_EQ(read.showTotalVolume, 0);
    EXPECT_EQ(read.bulkDensityPressure.GetValue(), 1.25);
    EXPECT_EQ(read.apparentDensityPressure.GetValue(), 33000);
    EXPECT_EQ(read.tests[1].variable, PASSFAIL_PERCENT_STEM);
    EXPECT_EQ(read.tests[1].minimum.GetValue(), 20);
    // Addresses are compared, not texts: the reader has to attach the shared formatter object of
    // the stored variable.
    EXPECT_EQ(&read.tests[1].minimum.GetFormatter(), &DPercentStem::Formatter());
    EXPECT_EQ(read.tests[1].belowMinimumText, CStr(u"Too little stem used"));
    EXPECT_EQ(read.peakTable.sizeRanges.size(), 2u);
    EXPECT_EQ(read.peakTable.volumeRanges.size(), 1u);
    EXPECT_EQ(read.percentiles.percentages[3].GetValue(), 42);
}

TEST(SummaryStreamTest, ATestOfAnotherVariableKeepsItsLimitsInThatVariablesFormatter) {
    CHGSummaryPassFail test;
    test.enabled = 1;
    test.variable = PASSFAIL_PERMEABILITY;
    test.checkMaximum = 1;
    test.maximum = CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_PERMEABILITY);
    test.maximum.SetValue(350);
    // The minimum gets a value although this test never switches its check on, as a limit has to
    // survive the round trip whether or not it is in use.
    test.minimum = CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_PERMEABILITY);
    test.minimum.SetValue(12);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(test.WriteTestBody(os));
    EXPECT_EQ(os.str().size(), test.GetSize());
    CHGSummaryPassFail read;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_TRUE(read.ReadTestBody(is));
    EXPECT_EQ(read.maximum.GetValue(), 350);
    EXPECT_EQ(read.minimum.GetValue(), 12);
    EXPECT_EQ(&read.maximum.GetFormatter(), &DPermeability::Formatter());
    EXPECT_EQ(&read.minimum.GetFormatter(), &DPermeability::Formatter());
}

// The record is just three bytes, a version and a zero word. The item is filled beforehand, so the
// zeros and defaults found afterwards must come from the read and not from construction.
TEST(SummaryStreamTest, Version1KeepsTheEnabledWordAndResetsTheRest) {
    CPorosimetrySummary s;
    FillSettings(s);
    SOldRecord old;
    old.Put(BYTE{1}).Put(WORD{0});
    ASSERT_NE(ReadFrom(s, old.Str()), 0);
    EXPECT_EQ(s.GetEnabled(), 0);
    EXPECT_EQ(s.tests[1].enabled, 0);
    EXPECT_EQ(s.tests[1].variable, 0);
    EXPECT_EQ(s.showTotalVolume, 1);
    EXPECT_EQ(s.peakTable.sizeRanges.size(), 0u);
}

// The fields of versions 2 to 5 up to the percentile record.
SOldRecord OldHead(BYTE version) {
    SOldRecord old;
    old.Put(version).Put(WORD{1});
    old.Words({11, 12, 13, 14});      // dropped
    old.Words({1, 0, 1, 0, 1, 1, 0}); // settings 2 to 6, 8 and 10
    old.Words({99});                  // dropped
    old.Put(0.75);                    // setting 7
    // The word for flag 2 stands ahead of the other pore-structure flags, not between flags 1 and
    // 3. A reader that expects it in the wrong version takes every later field from the wrong
    // place.
    if (version == 4)
        old.Words({1});         // pore-structure flag 2
    // The words are not in flag order. Flag n ends up at index n - 1, so 1, 0, 1, 0, 1 for flags
    // 1, 4, 3, 5, 6 sets indices 0, 2 and 5 and clears 3 and 4.
    old.Words({1, 0, 1, 0, 1}); // pore-structure flags 1, 4, 3, 5, 6
    old.Words({1});             // flag 7
    if (version > 3)
        old.Words({0});            // flag 8
    // The same shuffle for the physical rows: 1, 0, 1 for flags 3, 1, 2 gives the array 0, 1, 1,
    // 0, where the fourth flag has no word and stays 0.
    old.Words({1, 0, 1});          // physical flags 3, 1, 2
    old.Put(2.5).Put(1.0 / 300.0); // legacy exponent and constant
    old.Words({4, 5});             // reserved
    // The sizes record has to be passed over exactly, or the percentile record behind it is not
    // found. The value 10 in the first percentage lets a test see that it was.
    CHGSummarySizes sizes;
    old.Record(sizes);
    CHGSummaryPercentiles percentiles;
    percentiles.percentages[0].SetValue(10);
    old.Record(percentiles);
    return old;
}

TEST(SummaryStreamTest, Version3SharesOneFractalFlagAndKeepsTheLegacyPoreStructureValues) {
    CPorosimetrySummary s;
    ASSERT_NE(ReadFrom(s, OldHead(3).Str()), 0);
    EXPECT_EQ(s.showTotalVolume, 1);
    EXPECT_EQ(s.showPoreArea, 0);
    EXPECT_EQ(s.showApparentDensity, 1);
    EXPECT_EQ(s.showPorosity, 0);
    EXPECT_EQ(s.bulkDensityPressure.GetValue(), 0.75);
    // The version 3 record holds a single pressure, 0.75, for the bulk density. The other one has
    // no field there and must come out as its default.
    EXPECT_EQ(s.apparentDensityPressure.GetValue(), 61000);
    // Version 3 has no word for flag 2, so index 1 stays 0, and none for flag 8, so index 7
    // repeats the 1 read for flag 7.
    const std::array<WORD, 8> pore{1, 0, 1, 0, 0, 1, 1, 1};
    EXPECT_EQ(s.poreStructRows.flags, pore);
    const std::array<WORD, 4> physical{0, 1, 1, 0};
    EXPECT_EQ(s.phyPropRows.flags, physical);
    EXPECT_EQ(s.legacyPoreShapeExponent.GetValue(), 2.5);
    EXPECT_EQ(s.legacyPermeabilityConstant.GetValue(), 1.0 / 300.0);
    EXPECT_EQ(s.reserved[1], 5);
    EXPECT_EQ(s.percentiles.percentages[0].GetValue(), 10);
}

TEST(SummaryStreamTest, Version4ReadsTheExtraThresholdFlag) {
    CPorosimetrySummary s;
    ASSERT_NE(ReadFrom(s, OldHead(4).Str()), 0);
    // Compared with version 3, index 1 is now 1 from the extra word, and index 7 is 0 because flag
    // 8 has its own word and no longer follows flag 7.
    const std::array<WORD, 8> pore{1, 1, 1, 0, 0, 1, 1, 0};
    EXPECT_EQ(s.poreStructRows.flags, pore);
}

// Versions 6 to 9: the tests, settings 13 to 17 and the section records follow.
std::string NewerRecord(BYTE version, CPorosimetrySummary& source) {
    // Builds the common layout and branches where the versions differ. The sections come from the
    // source item, so a test can compare what it reads with what it put into that item.
    SOldRecord r;
    r.Put(version).Put(WORD{1});
    r.Words({0, 1, 1, 1, 1, 1, 1});
    r.Put(0.5);
    if (version >= 7)
        r.Put(40000.0);
    r.Put(1.5).Put(0.01);
    r.Words({0, 0});
    r.Record(source.percentiles);
    for (const CHGSummaryPassFail& test : source.tests)
        test.WriteTestBody(r.os);
    r.Words({1, 1, 1, 1, 1});
    // Versions 6 and 7 hold two old tables here, each a byte followed by a dynamic table. The
    // reader must consume them although nothing is kept, since the section records start right
    // behind them.
    if (version < 8) {
        for (int i = 0; i < 2; ++i) {
            TDynamicTable<double> table;
            table.Add(1.5 + i);
            r.Put(BYTE{1});
            r.Record(table);
        }
    }
    r.Record(source.poreStructRows).Record(source.phyPropRows).Record(source.peakTable).Record(source.graph);
    if (version >= 8) {
        r.Record(source.intervalTables[0]);
        r.Record(source.intervalTables[1]);
    }
    if (version >= 9)
        r.Record(source.intervalTables[2]);
    return r.Str();
}

TEST(SummaryStreamTest, Versions6To9ReadTheirSectionsAndDropTheOldTableRecords) {
    for (BYTE version : {BYTE{6}, BYTE{7}, BYTE{8}, BYTE{9}}) {
        CPorosimetrySummary source;
        FillSettings(source);
        // The two tables get different choices, 17 and 16, so that reading them in the wrong order
        // cannot go unnoticed.
        source.intervalTables[2].SetColumnChoice(0, 17);
        source.intervalTables[1].SetColumnChoice(0, 16);
        CPorosimetrySummary s;
        ASSERT_NE(ReadFrom(s, NewerRecord(version, source)), 0) << int(version);
        EXPECT_EQ(s.showTotalVolume, 0);
        EXPECT_EQ(s.apparentDensityPressure.GetValue(), version >= 7 ? 40000.0 : 61000.0);
        EXPECT_EQ(s.tests[1].belowMinimumText, CStr(u"Too little stem used"));
        EXPECT_EQ(s.showPeakTable, 1);
        EXPECT_EQ(s.peakTable.sizeRanges.size(), 2u);
        EXPECT_EQ(s.poreStructRows.flags[2], 1);
        EXPECT_EQ(s.legacyPermeabilityConstant.GetValue(), 0.01);
        // No third interval table before version 9: it keeps its reset state.
        EXPECT_EQ(s.intervalTables[1].GetColumnChoice(0),
                  version >= 8 ? 16 : CPorosimetrySummary().intervalTables[1].GetColumnChoice(0));
        // The expected default is taken from a newly made summary, so this test need not change
        // when the default columns do.
        EXPECT_EQ(s.intervalTables[2].GetColumnChoice(0),
                  version >= 9 ? 17 : CPorosimetrySummary().intervalTables[2].GetColumnChoice(0));
    }
}

TEST(SummaryStreamTest, PercentileRecordsOfVersions1And2KeepThePercentagesAndLoseTheFlags) {
    for (BYTE version : {BYTE{1}, BYTE{2}}) {
        SOldRecord r;
        r.Put(version).Put(WORD{1});
        for (int i = 0; i < 10; ++i)
            r.Put(10.0 + i);
        r.Words({1, 1, 1, 1, 1, 1});
        if (version == 2)
            r.Words({1});
        CHGSummaryPercentiles p;
        // Flags are 1 in the item beforehand and 1 in the record as well, so the 0 checked below
        // proves that the reader clears them and does not merely skip the words.
        p.flags.fill(1);
        const std::string bytes = r.Str();
        std::istringstream is(bytes, std::ios::binary);
        ASSERT_NE(p.Read(is), 0) << int(version);
        // The position must be the record's full length, 95 bytes for version 1 and 97 with the
        // extra word of version 2. A failed stream would give -1 here.
        EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(bytes.size()));
        EXPECT_EQ(p.percentages[9].GetValue(), 19.0);
        EXPECT_EQ(p.flags[0], 0);
    }
}

TEST(SummaryStreamTest, PeakRecordOfVersion1HasNoVolumeRanges) {
    SOldRecord r;
    // Version 1 goes from the single size range, 10 to 100, straight to the minimum peak size and
    // the valley depth, with no count of volume ranges between them.
    r.Put(BYTE{1}).Words({1, 1}).Put(std::uint32_t{1}).Put(10.0).Put(100.0).Put(7.0).Put(8.0);
    CHgPeakTable peaks;
    // A range is put in beforehand so that the empty list below is the work of the read.
    peaks.volumeRanges = {{1, 2}};
    ASSERT_NE(ReadFrom(peaks, r.Str()), 0);
    EXPECT_EQ(peaks.sizeRanges.size(), 1u);
    EXPECT_TRUE(peaks.volumeRanges.empty());
    EXPECT_EQ(peaks.GetMinimumPeakSize().GetValue(), 7.0);
    EXPECT_EQ(peaks.GetValleyDepth().GetValue(), 8.0);
    // In the present layout one size range takes 16 bytes. The other 29 are the version byte, two
    // words, two counts and two doubles: 1 + 4 + 8 + 16.
    EXPECT_EQ(peaks.GetSize(), 29u + 16u);
}

TEST(SummaryStreamTest, EveryTruncatedRecordFailsAndResetsTheItem) {
    CPorosimetrySummary full;
    FillSettings(full);
    CPorosimetrySummary fresh;
    const std::string reset = Bytes(fresh);
    std::vector<std::string> records{Bytes(full), OldHead(3).Str(), OldHead(4).Str()};
    CPorosimetrySummary source;
    FillSettings(source);
    records.push_back(NewerRecord(6, source));
    for (const std::string& bytes : records) {
        // The cuts run from 0, where even the version byte is missing, to one byte short of the
        // whole. The full length is left out because it reads successfully.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            CPorosimetrySummary s;
            // Each attempt starts from a filled item. Comparing its bytes with those of a new one
            // then shows that a failure at any depth leaves no half-read setting behind.
            FillSettings(s);
            ASSERT_EQ(ReadFrom(s, bytes.substr(0, cut)), 0) << cut;
            ASSERT_EQ(Bytes(s), reset) << cut;
        }
    }
}

TEST(SummaryStreamTest, EveryTruncatedSectionFails) {
    CHGSummaryPassFail test;
    test.aboveMaximumText = CStr(u"high");
    std::ostringstream os(std::ios::binary);
    test.WriteTestBody(os);
    const std::string body = os.str();
    for (std::size_t cut = 0; cut < body.size(); ++cut) {
        CHGSummaryPassFail read;
        std::istringstream is(body.substr(0, cut), std::ios::binary);
        EXPECT_FALSE(read.ReadTestBody(is)) << cut;
    }
    CHgPeakTable peaks;
    peaks.sizeRanges = {{1, 2}};
    CHGSummaryPercentiles percentiles;
    CPoreStructSummary pore;
    for (CDataContainer* record : std::initializer_list<CDataContainer*>{&peaks, &percentiles, &pore}) {
        const std::string bytes = Bytes(*record);
        // The size is compared before the loop, because the failing reads that follow may change
        // the record. The loop reuses one object for all cuts, so each read must fail whatever the
        // previous one left.
        EXPECT_EQ(bytes.size(), record->GetSize());
        for (std::size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_EQ(ReadFrom(*record, bytes.substr(0, cut)), 0) << cut;
    }
}

} // namespace
