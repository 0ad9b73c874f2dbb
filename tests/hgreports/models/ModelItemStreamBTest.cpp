// The stored records of the fractal-dimension, Mayer-Stowe, pore-throat ratio, sample-log and
// options items: every older version read field by field from hand-made bytes, the current one
// written and read back with its size, a record cut at any byte refused with the item reset, and
// copies equal to their originals.
#include "core/data/ByteStream.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "hgreports/models/samplelog/HGOptionsReportType.h"
#include "hgreports/models/samplelog/SampleLogReport.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Builds stored records by hand, field by field, and compares what the items read from them and
// write back. The records start with a version byte and the enabled word, and the version decides
// which fields follow. ReadFrom hands bytes to an item and returns its result, where 0 means
// refused, while WriteOf turns an item into bytes, so that two items can be compared by their
// whole stored state. ExpectTruncationsFail uses both on every shortened form of a record.
class CBytes {
public:
    CBytes& Byte(BYTE v) { return Put(v); }
    CBytes& Word(WORD v) { return Put(v); }
    CBytes& Double(double v) { return Put(v); }
    std::string Text() const { return m_os.str(); }

private:
    // The number of bytes follows from the type of v. The named methods fix that type, so a plain
    // literal such as 1 is written with the width of the field and not as an int.
    template <class T> CBytes& Put(T v) {
        NStream::Write(m_os, v);
        return *this;
    }
    std::ostringstream m_os;
};

WORD ReadFrom(CBaseReport& item, const std::string& bytes) {
    std::istringstream is(bytes);
    return item.Read(is);
}

// Uses EXPECT because a function that returns a value cannot contain a fatal assertion. The item
// is passed as non-const, so const objects need a cast.
std::string WriteOf(CBaseReport& item) {
    std::ostringstream os;
    EXPECT_NE(item.Write(os), 0);
    return os.str();
}

// Every shorter prefix of a record fails and leaves the item as a new one.
template <class T> void ExpectTruncationsFail(const std::string& bytes) {
    const std::string fresh = WriteOf(*std::make_unique<T>());
    // Starts with an empty stream and stops one byte short of the full record: 61 bytes give 61
    // attempts, with 0 to 60 bytes.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        T item;
        EXPECT_EQ(ReadFrom(item, bytes.substr(0, n)), 0) << n;
        // The fields read before the cut must not remain. Comparing with the bytes of a new item
        // covers all stored fields at once.
        EXPECT_EQ(WriteOf(item), fresh) << n;
    }
}

class ModelItemStreamTest : public testing::Test {
protected:
    CTempHome home;
};

TEST_F(ModelItemStreamTest, FractalReadsEveryVersion) {
    // The body writes what follows the version byte and the enabled word. The other members are
    // the expected values: r1b is the maximum of range 1, r2a the minimum of range 2 and calcMax
    // the upper end of the pressure range.
    struct SCase {
        BYTE version;
        std::function<void(CBytes&)> body;
        WORD threshold;
        double r1b;
        double r2a;
        double calcMax;
    };
    // One stored fit takes 20 bytes: the graph flag, the table flag, then the minimum and maximum.
    // The flags differ, 0 and 1, so that swapping them would be noticed.
    const auto fits = [](CBytes& b) { b.Word(0).Word(1).Double(10).Double(1000); };
    const auto fit2 = [](CBytes& b) { b.Word(1).Word(1).Double(1000).Double(20000); };
    // Version 1 has nothing after the enabled word, so its row holds the defaults: range 1 ends at
    // 61000 and range 2 starts at 0.1.
    const std::vector<SCase> cases{
        {1, [](CBytes&) {}, 0, 61000, 0.1, 61000},
        {2,
         [&](CBytes& b) {
             fits(b);
             fit2(b);
         },
         0, 1000, 1000, 61000},
        {3,
         [&](CBytes& b) {
             fits(b);
             // Version 3 has an extra double after each fit, which the item does not keep. If this
             // one were not read past, the second fit would begin eight bytes too early, and its
             // limits would come out wrong.
             b.Double(-7);
             fit2(b);
             b.Double(-8);
         },
         0, 1000, 1000, 61000},
        {4,
         [&](CBytes& b) {
             // Version 4 has its extra double in front of the new threshold flag instead; version
             // 5 keeps the flag and drops the double.
             b.Double(-9).Word(1);
             fits(b);
             fit2(b);
         },
         1, 1000, 1000, 61000},
        {5,
         [&](CBytes& b) {
             b.Word(1);
             fits(b);
             fit2(b);
         },
         1, 1000, 1000, 61000},
        {6,
         [&](CBytes& b) {
             b.Word(1);
             fits(b);
             fit2(b);
             // Version 6 adds the pressure range at the end, so here the upper limit is the stored
             // 30000 and not the default 61000.
             b.Double(5).Double(30000);
         },
         1, 1000, 1000, 30000},
    };
    for (const SCase& c : cases) {
        CBytes bytes;
        // The enabled word is given a value other than 0 or 1, to show that it is kept as read.
        bytes.Byte(c.version).Word(0x77);
        c.body(bytes);
        CFractalDimension item;
        ASSERT_NE(ReadFrom(item, bytes.Text()), 0) << int(c.version);
        EXPECT_EQ(item.GetEnabled(), 0x77);
        EXPECT_EQ(item.showThresholdGraph, c.threshold) << int(c.version);
        EXPECT_DOUBLE_EQ(item.range1Max.GetValue(), c.r1b) << int(c.version);
        EXPECT_DOUBLE_EQ(item.range2Min.GetValue(), c.r2a) << int(c.version);
        EXPECT_DOUBLE_EQ(item.GetPressureRange().second.GetValue(), c.calcMax) << int(c.version);
        // Version 1 stores no fits, so these values can be expected only from version 2 on.
        if (c.version >= 2) {
            EXPECT_EQ(item.showFit1Graph, 0);
            EXPECT_EQ(item.showFit1Table, 1);
            EXPECT_DOUBLE_EQ(item.range2Max.GetValue(), 20000);
        }
        if (c.version >= 2 && c.version <= 5) {
            EXPECT_DOUBLE_EQ(item.GetPressureRange().first.GetValue(), 0.1) << "no calculation range stored";
        }
        // Each older layout is cut at its own length, from 3 bytes for version 1 to 61 for version
        // 6.
        ExpectTruncationsFail<CFractalDimension>(bytes.Text());
    }
}

TEST_F(ModelItemStreamTest, RoundTripsKeepEveryFieldAndTheSize) {
    CFractalDimension fractal;
    fractal.SetEnabled(1);
    fractal.showThresholdGraph = 1;
    fractal.range1Min.SetValue(12);
    fractal.range2Max.SetValue(15000);
    CMayerStoweReport mayerStowe;
    mayerStowe.showTable = 1;
    CPoreThroatRatio poreThroat;
    poreThroat.showGraph = 0;
    CSampleLogReport log;
    CHGOptionsReportType options;
    options.optionWord = 0xBEEF;
    // The sizes follow from the fields. The fractal item takes 3 bytes for version and enabled
    // word, 2 for the threshold flag, 20 for each fit and 16 for the pressure range, 61 in all.
    // The 23 are 3, two flags of 2 and a range of 16. The log stores only the first 3 bytes, and
    // the options add one word.
    const std::vector<std::pair<CBaseReport*, std::size_t>> items{
        {&fractal, 61}, {&mayerStowe, 23}, {&poreThroat, 23}, {&log, 3}, {&options, 5}};
    for (const auto& [item, size] : items) {
        const std::string bytes = WriteOf(*item);
        EXPECT_EQ(bytes.size(), size) << item->GetClassName().GetNarrow();
        // GetSize must agree with the bytes really written.
        EXPECT_EQ(item->GetSize(), size) << item->GetClassName().GetNarrow();
    }
    CFractalDimension fractalBack;
    ASSERT_NE(ReadFrom(fractalBack, WriteOf(fractal)), 0);
    EXPECT_EQ(WriteOf(fractalBack), WriteOf(fractal));
    // Equal bytes alone would not reveal a field that is neither written nor read, so some values
    // are checked directly as well.
    EXPECT_EQ(fractalBack.showThresholdGraph, 1);
    EXPECT_DOUBLE_EQ(fractalBack.range1Min.GetValue(), 12);
    CMayerStoweReport mayerStoweBack;
    ASSERT_NE(ReadFrom(mayerStoweBack, WriteOf(mayerStowe)), 0);
    EXPECT_EQ(mayerStoweBack.showTable, 1);
    CPoreThroatRatio poreThroatBack;
    ASSERT_NE(ReadFrom(poreThroatBack, WriteOf(poreThroat)), 0);
    EXPECT_EQ(poreThroatBack.showGraph, 0);
    CHGOptionsReportType optionsBack;
    ASSERT_NE(ReadFrom(optionsBack, WriteOf(options)), 0);
    EXPECT_EQ(optionsBack.optionWord, 0xBEEF) << "kept though the page does not read it";

    ExpectTruncationsFail<CFractalDimension>(WriteOf(fractal));
    ExpectTruncationsFail<CMayerStoweReport>(WriteOf(mayerStowe));
    ExpectTruncationsFail<CPoreThroatRatio>(WriteOf(poreThroat));
    ExpectTruncationsFail<CSampleLogReport>(WriteOf(log));
    ExpectTruncationsFail<CHGOptionsReportType>(WriteOf(options));
}

TEST_F(ModelItemStreamTest, MayerStoweVersionOneIsItsRecord) {
    CBytes bytes;
    // Here the pressure range comes before the two flags, while the pore-throat record has its
    // flags first.
    bytes.Byte(1).Word(1).Double(5).Double(50000).Word(0).Word(1);
    CMayerStoweReport item;
    ASSERT_NE(ReadFrom(item, bytes.Text()), 0);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().first.GetValue(), 5);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().second.GetValue(), 50000);
    EXPECT_EQ(item.showGraph, 0);
    EXPECT_EQ(item.showTable, 1);
    // Writing gives back the same bytes, so version 1 is also the version that is written.
    EXPECT_EQ(WriteOf(item), bytes.Text());
}

TEST_F(ModelItemStreamTest, PoreThroatReadsItsThreeVersions) {
    CBytes v1;
    v1.Byte(1).Word(1);
    CBytes v2;
    v2.Byte(2).Word(1).Word(0).Word(1);
    CBytes v3;
    v3.Byte(3).Word(1).Word(0).Word(1).Double(3).Double(40000);
    struct SCase {
        const CBytes* bytes;
        WORD graph, table;
        double low;
    };
    // What a version does not store must come out as the default: graph on and table off for
    // version 1, and a lower limit of 0.1 for versions 1 and 2.
    for (const SCase& c : {SCase{&v1, 1, 0, 0.1}, SCase{&v2, 0, 1, 0.1}, SCase{&v3, 0, 1, 3}}) {
        CPoreThroatRatio item;
        ASSERT_NE(ReadFrom(item, c.bytes->Text()), 0);
        EXPECT_EQ(item.showGraph, c.graph);
        EXPECT_EQ(item.showTable, c.table);
        EXPECT_DOUBLE_EQ(item.GetPressureRange().first.GetValue(), c.low);
        ExpectTruncationsFail<CPoreThroatRatio>(c.bytes->Text());
    }
    EXPECT_EQ(WriteOf(*std::make_unique<CPoreThroatRatio>()).size(), 23u);
}

TEST_F(ModelItemStreamTest, OptionsVersionOneHasNoOptionWordAndNewerVersionsAreRefused) {
    CBytes v1;
    v1.Byte(1).Word(1);
    CHGOptionsReportType options;
    ASSERT_NE(ReadFrom(options, v1.Text()), 0);
    EXPECT_EQ(options.optionWord, 0);
    // One version below the first and one above the current.
    for (BYTE version : {BYTE{0}, BYTE{3}}) {
        CBytes newer;
        // The record has the full length of 5 bytes, so the refusal comes from the version and not
        // from missing data.
        newer.Byte(version).Word(1).Word(5);
        CHGOptionsReportType item;
        // Set beforehand, so that the 0 found after the failed read shows a reset and not an
        // untouched new item.
        item.optionWord = 9;
        EXPECT_EQ(ReadFrom(item, newer.Text()), 0) << int(version);
        EXPECT_EQ(item.optionWord, 0) << "reset";
    }
    CBytes fractal7;
    fractal7.Byte(7).Word(1);
    CFractalDimension fractal;
    EXPECT_EQ(ReadFrom(fractal, fractal7.Text()), 0);
}

TEST_F(ModelItemStreamTest, CopiesEqualTheirOriginalsResultsIncluded) {
    CFractalDimension fractal;
    fractal.showFit2Table = 1;
    fractal.range2Min.SetValue(2000);
    const CFractalDimension fractalCopy(fractal);
    // The cast is needed only because WriteOf takes a non-const reference.
    EXPECT_EQ(WriteOf(const_cast<CFractalDimension&>(fractalCopy)), WriteOf(fractal));
    // Results are not part of the stored record, so equal bytes say nothing about them and they
    // are compared separately.
    EXPECT_EQ(fractalCopy.GetFittedVolumes(), fractal.GetFittedVolumes());
    EXPECT_EQ(fractalCopy.GetThresholdPressure(), fractal.GetThresholdPressure());
    CMayerStoweReport mayerStowe;
    mayerStowe.showGraph = 0;
    CMayerStoweReport mayerStoweCopy(mayerStowe);
    EXPECT_EQ(WriteOf(mayerStoweCopy), WriteOf(mayerStowe));
    CPoreThroatRatio poreThroat;
    poreThroat.showTable = 1;
    CPoreThroatRatio poreThroatCopy(poreThroat);
    EXPECT_EQ(WriteOf(poreThroatCopy), WriteOf(poreThroat));
    EXPECT_EQ(poreThroatCopy.GetRatios(), poreThroat.GetRatios());
    CHGOptionsReportType options;
    options.optionWord = 3;
    CHGOptionsReportType optionsCopy(options);
    EXPECT_EQ(optionsCopy.optionWord, 3);
}

} // namespace
