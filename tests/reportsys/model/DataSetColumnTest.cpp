/*
 * Exercises a data column that stores numbers and texts under one current kind, and a point with
 * two coordinates, mostly through their binary stream form. The column cases fill one object,
 * write it to a string stream and read the bytes into another, which may already hold data.
 * Expected sizes are summed field by field, so a change to the record layout shows up here. One
 * record is put together by hand to carry a count that its bytes cannot satisfy.
 */
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/MMPoint.h"

#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(DataSetColumn, AppendingSwitchesTheKindWithoutEmptying) {
    CDataSetColumn column(4);
    EXPECT_EQ(column.GetKind(), CDataSetColumn::kEmpty);
    const double values[] = {1.5, 2.5};
    column.AppendNumbers(values, 2);
    column.AppendString(CStr(u"a"));
    EXPECT_EQ(column.GetKind(), CDataSetColumn::kTexts);
    // The count follows the current kind: one text, although both numbers are still stored.
    EXPECT_EQ(column.GetValueCount(), 1);
    EXPECT_EQ(column.GetNumbers().size(), 2u);

    // Only the texts are written.
    std::ostringstream os;
    column.Write(os);
    CDataSetColumn read(0);
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(read.GetKind(), CDataSetColumn::kTexts);
    EXPECT_TRUE(read.GetNumbers().empty());

    // Unlike appending, setting numbers drops the stored texts as well as changing the kind.
    column.SetNumbers(values, 1);
    EXPECT_EQ(column.GetKind(), CDataSetColumn::kNumbers);
    EXPECT_TRUE(column.GetStrings().empty());
    column.Clear();
    EXPECT_EQ(column.GetKind(), CDataSetColumn::kEmpty);
    EXPECT_EQ(column.GetValueCount(), 0);
}

TEST(DataSetColumn, LargestAndSmallestNumber) {
    struct SCase {
        std::vector<double> numbers;
        bool texts;
        double max;
        double min;
    };
    // The all-negative list would catch a search for the maximum that starts from 0. In the last
    // case the 4 stays stored, but the kind is texts, so both results are 0.
    for (const SCase& c : {SCase{{-5, -2}, false, -2, -5}, SCase{{3, 9, 1}, false, 9, 1},
                           SCase{{}, false, 0, 0}, SCase{{4}, true, 0, 0}}) {
        CDataSetColumn column(0);
        column.SetNumbers(c.numbers.data(), static_cast<int>(c.numbers.size()));
        if (c.texts)
            column.AppendString(CStr(u"x"));
        EXPECT_EQ(column.GetMaxNumber(), c.max);
        EXPECT_EQ(column.GetMinNumber(), c.min);
    }
}

TEST(DataSetColumn, RecordRoundTripAndReadingIntoAnExistingColumn) {
    CDataSetColumn numbers(7);
    numbers.SetName(CStr(u"Pressure"));
    const double values[] = {0.1, 1e9, -3};
    numbers.SetNumbers(values, 3);
    std::ostringstream os;
    ASSERT_TRUE(numbers.Write(os));
    // Mark, version, id, the name, kind, count, the values.
    EXPECT_EQ(os.str().size(), 2u + 2 + 4 + CStr(u"Pressure").GetStreamSize() + 4 + 4 + 3 * 8);

    CDataSetColumn read(0);
    const double old[] = {42};
    // The old 42 must be gone after the read, since numbers are replaced.
    read.SetNumbers(old, 1);
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(read.GetId(), 7);
    EXPECT_EQ(read.GetName(), CStr(u"Pressure"));
    EXPECT_EQ(read.GetNumbers(), (std::vector<double>{0.1, 1e9, -3}));
    EXPECT_EQ(read.GetReadVersion(), 16);

    CDataSetColumn texts(1);
    texts.AppendString(CStr(u"b"));
    std::ostringstream tos;
    texts.Write(tos);
    CDataSetColumn target(1);
    target.AppendString(CStr(u"a"));
    std::istringstream tis(tos.str());
    ASSERT_TRUE(target.Read(tis));
    // Texts are added behind those already held, so "b" lands at index 1.
    ASSERT_EQ(target.GetStrings().size(), 2u);
    EXPECT_EQ(target.GetStrings()[1], CStr(u"b"));
}

TEST(DataSetColumn, ACountLargerThanTheRecordFailsBeforeAllocating) {
    std::ostringstream os;
    NStream::Write(os, WORD{0x1D07});
    NStream::Write(os, WORD{16});
    NStream::Write(os, std::int32_t{3});
    CStr().Write(os);
    NStream::Write(os, DWORD{2});
    // The count claims 4294967295 values while the stream holds just one more double.
    NStream::Write(os, DWORD{0xFFFFFFFF});
    NStream::Write(os, 1.0);
    CDataSetColumn column(9);
    std::istringstream is(os.str());
    EXPECT_FALSE(column.Read(is));
    // After the failure the column keeps its own id 9 instead of the record's 3.
    EXPECT_EQ(column.GetId(), 9);
    EXPECT_EQ(column.GetKind(), CDataSetColumn::kEmpty);
}

TEST(MMPoint, CoordinatesByParityAndDifference) {
    CMMPoint p(3, 4);
    // An even index selects x and an odd one y.
    EXPECT_EQ(*p.GetCoordinate(2), 3);
    EXPECT_EQ(*p.GetCoordinate(3), 4);
    const CMMPoint d = p.Difference(CMMPoint(1, 10));
    EXPECT_EQ(d.GetX(), 2);
    EXPECT_EQ(d.GetY(), -6);
}

TEST(MMPoint, StreamKeepsBothValuesExactly) {
    // A detour through float would round 0.1 and turn -1e-300 into zero.
    CMMPoint p(0.1, -1e-300);
    std::ostringstream os;
    ASSERT_NE(p.Write(os), 0);
    const std::string bytes = os.str();
    ASSERT_EQ(bytes.size(), p.GetSize());
    // The explicit length 2 is needed because the zero byte would otherwise end the string after
    // one character.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x02\x00", 2));

    std::string changed = bytes;
    changed[0] = 9; // the leading word is not checked
    CMMPoint read;
    std::istringstream is(changed);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.GetX(), 0.1);
    EXPECT_EQ(read.GetY(), -1e-300);

    CMMPoint shortRead(5, 5);
    // Ten bytes cannot hold two doubles, so the read returns 0 and x ends as 0, not its earlier 5.
    std::istringstream cut(bytes.substr(0, 10));
    EXPECT_EQ(shortRead.Read(cut), 0);
    EXPECT_EQ(shortRead.GetX(), 0);
}

} // namespace
