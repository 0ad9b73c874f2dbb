/*
 * Exercises the binary reading and writing of number arrays and matrices, and the resizing and
 * copying of a matrix. Streams that claim far more values than they hold are the main concern: a
 * read must fail without reserving memory for the claim and must leave the target as it was. This
 * is tried on streams that can tell their length, that cannot seek and that never end, since each
 * lets the reader know something different. An allocation watch measures the memory where its
 * hooks exist; round trips and truncated bytes need no watch.
 */
#include "udr/models/DoubleMatrix.h"

#include "udr/models/ModelTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using NModelTest::CAllocationWatch;
using NModelTest::CBytes;
using NModelTest::CEndlessStreambuf;
using NModelTest::CUnseekableStreambuf;

namespace {

// 1 MiB. It leaves room for stream buffers and the like, yet lies far below the 80 MB that ten
// million doubles would need.
constexpr std::size_t kSmallAllocation = 1 << 20;

// The first row sets the width, so every row must have its length.
CDoubleMatrix MakeMatrix(const std::vector<std::vector<double>>& rows) {
    CDoubleMatrix m;
    m.Resize(static_cast<std::uint32_t>(rows.size()),
             rows.empty() ? 0 : static_cast<std::uint32_t>(rows[0].size()));
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        for (std::uint32_t c = 0; c < rows[r].size(); ++c)
            m[r][c] = rows[r][c];
    }
    return m;
}

// Checks on the way that each row is as long as the matrix says, so comparing the result covers
// the shape too, except that zero rows look the same whatever the column count.
std::vector<std::vector<double>> Values(const CDoubleMatrix& m) {
    std::vector<std::vector<double>> rows;
    for (std::uint32_t r = 0; r < m.GetRowCount(); ++r) {
        EXPECT_EQ(m[r].GetCount(), m.GetColumnCount()) << "row " << r;
        rows.emplace_back(m[r].begin(), m[r].end());
    }
    return rows;
}

std::string WriteMatrix(const CDoubleMatrix& m) {
    std::ostringstream os(std::ios::binary);
    EXPECT_TRUE(WriteDoubleMatrix(os, m));
    return os.str();
}

} // namespace

TEST(DoubleArrayTest, RoundTripsAndSizes) {
    for (const std::vector<double>& values :
         {std::vector<double>{}, std::vector<double>{1.5}, std::vector<double>{-1, 0, 1e300, 4.25}}) {
        const std::string bytes = CBytes().Doubles(values).Str();
        CDoubleArray array{7, 8};
        std::istringstream is(bytes, std::ios::binary);
        ASSERT_TRUE(array.Read(is));
        EXPECT_EQ(std::vector<double>(array.begin(), array.end()), values);
        // A 4-byte count and 8 bytes per value: four values make 36.
        EXPECT_EQ(DoubleArrayStreamSize(array), bytes.size());
        std::ostringstream os(std::ios::binary);
        ASSERT_TRUE(array.Write(os));
        EXPECT_EQ(os.str(), bytes);
        // The read has to stop exactly at the end of the array, since other data may follow it in
        // a stream.
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
    }
}

TEST(DoubleArrayTest, AllocationWatchSeesLargeAllocations) {
    // The checks below that a read allocates nothing large would pass vacuously if the watch
    // saw nothing.
    if (!CAllocationWatch::Available())
        GTEST_SKIP() << "allocation hooks exist only in the sanitizer build";
    CAllocationWatch watch;
    CDoubleArray large(2 * kSmallAllocation / sizeof(double));
    EXPECT_GE(watch.LargestAllocation(), 2 * kSmallAllocation);
    EXPECT_GE(watch.TotalAllocated(), 2 * kSmallAllocation);
}

TEST(DoubleArrayTest, CountBeyondTheStreamFailsWithoutAllocating) {
    if (!CAllocationWatch::Available())
        GTEST_SKIP() << "allocation hooks exist only in the sanitizer build";
    // 10,000,000 values claimed, 40 bytes there.
    const std::string bytes = CBytes().U32(10000000).Raw(std::string(36, '\x11')).Str();
    ASSERT_EQ(bytes.size(), 40u);
    CDoubleArray array{1, 2, 3};
    // Started after the bytes and the array exist, so their memory is not counted against the
    // read.
    CAllocationWatch watch;
    std::istringstream is(bytes, std::ios::binary);
    EXPECT_FALSE(array.Read(is));
    EXPECT_LT(watch.LargestAllocation(), kSmallAllocation);
    EXPECT_EQ(array.GetCount(), 3u);
}

TEST(DoubleArrayTest, CountAboveTheLimitFailsWhateverTheStreamHolds) {
    // One more than the limit of 10,000,000. The stream never runs dry, so the refusal has to come
    // from the count itself and not from missing bytes.
    CEndlessStreambuf endless(CBytes().U32(10000001).Str());
    std::istream is(&endless);
    CDoubleArray array;
    if (CAllocationWatch::Available()) {
        CAllocationWatch watch;
        EXPECT_FALSE(array.Read(is));
        EXPECT_LT(watch.TotalAllocated(), kSmallAllocation);
    } else {
        EXPECT_FALSE(array.Read(is));
    }
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(DoubleArrayTest, CountOnAStreamThatCannotSeekAllocatesWithTheBytes) {
    if (!CAllocationWatch::Available())
        GTEST_SKIP() << "allocation hooks exist only in the sanitizer build";
    // The largest count a stored array may claim, 100 bytes there, for each kind of array.
    const std::string bytes =
        CBytes().U32(TNumArray<double>::kMaxStreamCount).Raw(std::string(96, '\x11')).Str();
    // The array comes in by value and exists before the watch starts. The total is checked along
    // with the largest block, since a buffer grown in many small steps could pass the check of the
    // largest block alone.
    const auto check = [&bytes](auto array, const char* kind) {
        CUnseekableStreambuf buffer(bytes);
        std::istream is(&buffer);
        CAllocationWatch watch;
        EXPECT_FALSE(array.Read(is)) << kind;
        EXPECT_LT(watch.LargestAllocation(), kSmallAllocation) << kind;
        EXPECT_LT(watch.TotalAllocated(), kSmallAllocation) << kind;
    };
    check(CDoubleArray(), "double");
    check(CIntArray(), "int");
    check(CWordArray(), "word");
}

TEST(DoubleArrayTest, StreamThatCannotSeekReadsWholeArrays) {
    // Longer than one step of the reading, and not a multiple of it.
    std::vector<double> values(70001);
    // Each value is a distinct multiple of 0.5 and exact in a double, so a lost or repeated
    // stretch shows in an exact comparison.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 0.5 * static_cast<double>(i) - 7;
    CUnseekableStreambuf buffer(CBytes().Doubles(values).Str());
    std::istream is(&buffer);
    CDoubleArray array{1};
    ASSERT_TRUE(array.Read(is));
    EXPECT_EQ(std::vector<double>(array.begin(), array.end()), values);
    // Growing with the bytes leaves no spare capacity behind.
    EXPECT_EQ(array.GetCapacity(), array.GetCount());
}

TEST(DoubleMatrixTest, ClaimedRowOnAStreamThatCannotSeekAllocatesWithTheBytes) {
    if (!CAllocationWatch::Available())
        GTEST_SKIP() << "allocation hooks exist only in the sanitizer build";
    // One row of 536,870,911 values claimed in 108 bytes.
    const std::string bytes =
        CBytes().U32(1).U32(CDoubleMatrix::kMaxStreamColumns).Raw(std::string(100, '\x22')).Str();
    // 8 bytes of dimensions and 100 bytes of data, which is not even 13 values against a claim of
    // almost 4 GiB.
    ASSERT_EQ(bytes.size(), 108u);
    CUnseekableStreambuf buffer(bytes);
    std::istream is(&buffer);
    CDoubleMatrix m = MakeMatrix({{1, 2}});
    CAllocationWatch watch;
    EXPECT_FALSE(ReadDoubleMatrix(is, m));
    EXPECT_LT(watch.LargestAllocation(), kSmallAllocation);
    EXPECT_LT(watch.TotalAllocated(), kSmallAllocation);
    EXPECT_EQ(Values(m), (std::vector<std::vector<double>>{{1, 2}}));
}

TEST(DoubleMatrixTest, StreamThatCannotSeekReadsWholeMatrices) {
    std::vector<std::vector<double>> rows(3, std::vector<double>(20000));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            rows[r][c] = static_cast<double>(r) * 1e5 + static_cast<double>(c);
    }
    CUnseekableStreambuf buffer(CBytes().Matrix(rows).Str());
    std::istream is(&buffer);
    CDoubleMatrix m;
    ASSERT_TRUE(ReadDoubleMatrix(is, m));
    EXPECT_EQ(Values(m), rows);
}

TEST(DoubleMatrixTest, RoundTripsAndSizes) {
    struct SCase {
        const char* name;
        std::vector<std::vector<double>> rows;
    };
    for (const SCase& c :
         {SCase{"empty", {}}, SCase{"one value", {{2.5}}},
          SCase{"two by three", {{1, 2, 3}, {-4, 5e-300, 6}}}, SCase{"column", {{1}, {2}, {3}, {4}}}}) {
        const std::string bytes = CBytes().Matrix(c.rows).Str();
        // A 1 by 2 matrix beforehand, so the empty case must remove a row and the others must
        // change the shape.
        CDoubleMatrix m = MakeMatrix({{9, 9}});
        std::istringstream is(bytes, std::ios::binary);
        ASSERT_TRUE(ReadDoubleMatrix(is, m)) << c.name;
        EXPECT_EQ(Values(m), c.rows) << c.name;
        EXPECT_EQ(m.GetStreamSize(), bytes.size()) << c.name;
        EXPECT_EQ(WriteMatrix(m), bytes) << c.name;
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << c.name;
    }
}

TEST(DoubleMatrixTest, RowsWithoutColumnsReadEmpty) {
    // No value is stored, so no row is made, however many the stream claims.
    CDoubleMatrix m = MakeMatrix({{1, 2}});
    // The byte 0x5A follows the two dimensions; getting it back below proves that nothing beyond
    // these 8 bytes was consumed.
    std::istringstream is(CBytes().U32(CDoubleMatrix::kMaxStreamRows).U32(0).U8(0x5A).Str(),
                          std::ios::binary);
    ASSERT_TRUE(ReadDoubleMatrix(is, m));
    EXPECT_EQ(m.GetRowCount(), 0u);
    EXPECT_EQ(m.GetColumnCount(), 0u);
    EXPECT_EQ(is.get(), 0x5A);
}

// Even a cut in the last value, when the first row is already complete, must leave the old 1 by 1
// matrix whole and the stream marked as failed.
TEST(DoubleMatrixTest, TruncatedStreamFailsAndLeavesTheMatrix) {
    const std::string bytes = CBytes().Matrix({{1, 2}, {3, 4}}).Str();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CDoubleMatrix m = MakeMatrix({{7}});
        std::istringstream is(bytes.substr(0, cut), std::ios::binary);
        ASSERT_FALSE(ReadDoubleMatrix(is, m)) << cut;
        EXPECT_TRUE(is.fail()) << cut;
        EXPECT_EQ(Values(m), (std::vector<std::vector<double>>{{7}})) << cut;
    }
}

TEST(DoubleMatrixTest, DimensionsBeyondTheStreamFailWithoutAllocating) {
    if (!CAllocationWatch::Available())
        GTEST_SKIP() << "allocation hooks exist only in the sanitizer build";
    // 357,913,941 rows claimed in a 100-byte stream.
    const std::string bytes =
        CBytes().U32(CDoubleMatrix::kMaxStreamRows).U32(1).Raw(std::string(92, '\x22')).Str();
    // The dimensions take 8 bytes, so 92 bytes stand against claimed values of about 2.9 GB.
    ASSERT_EQ(bytes.size(), 100u);
    CDoubleMatrix m;
    CAllocationWatch watch;
    std::istringstream is(bytes, std::ios::binary);
    EXPECT_FALSE(ReadDoubleMatrix(is, m));
    EXPECT_LT(watch.LargestAllocation(), kSmallAllocation);
    EXPECT_EQ(m.GetRowCount(), 0u);
}

TEST(DoubleMatrixTest, DimensionsAboveTheLimitsFailWhateverTheStreamHolds) {
    struct SCase {
        std::uint32_t rows;
        std::uint32_t columns;
    };
    // One row too many, one column too many, and both at their largest, where rows times columns
    // times 8 no longer fits in 64 bits.
    for (const SCase& c : {SCase{CDoubleMatrix::kMaxStreamRows + 1, 1},
                           SCase{1, CDoubleMatrix::kMaxStreamColumns + 1}, SCase{0xFFFFFFFF, 0xFFFFFFFF}}) {
        CEndlessStreambuf endless(CBytes().U32(c.rows).U32(c.columns).Str());
        std::istream is(&endless);
        CDoubleMatrix m;
        EXPECT_FALSE(ReadDoubleMatrix(is, m)) << c.rows << " x " << c.columns;
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(m.GetRowCount(), 0u);
    }
}

TEST(DoubleMatrixTest, ResizeKeepsValuesAndRowStorage) {
    CDoubleMatrix m = MakeMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // Taken before any resize and only compared later, so they tell whether a row kept its
    // storage.
    const double* row0 = m[0].GetData();
    const double* row2 = m[2].GetData();

    // Shrinking cuts rows and columns from view but gives no storage back: the row capacity stays
    // 3.
    m.Resize(2, 2);
    EXPECT_EQ(Values(m), (std::vector<std::vector<double>>{{1, 2}, {4, 5}}));
    EXPECT_EQ(m.GetRowCapacity(), 3u);
    EXPECT_EQ(m[0].GetData(), row0);

    // Growing back within the capacity reuses the rows, and what comes back in is 0, not the
    // values that were cut off.
    m.Resize(3, 3);
    EXPECT_EQ(Values(m), (std::vector<std::vector<double>>{{1, 2, 0}, {4, 5, 0}, {0, 0, 0}}));
    EXPECT_EQ(m[0].GetData(), row0);
    EXPECT_EQ(m[2].GetData(), row2);

    // A row is reallocated only when it has to grow beyond its capacity.
    m.Resize(4, 5);
    EXPECT_EQ(Values(m), (std::vector<std::vector<double>>{
                             {1, 2, 0, 0, 0}, {4, 5, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
    EXPECT_EQ(m.GetRowCapacity(), 4u);
    // Rows that grow from 3 to 5 values may move, so the pointer is only required not to be null.
    EXPECT_NE(m[0].GetData(), nullptr);
}

TEST(DoubleMatrixTest, CopiesAreIndependent) {
    const CDoubleMatrix source = MakeMatrix({{1, 2}, {3, 4}});
    CDoubleMatrix copy(source);
    // Writes made after copying would show in the source if the two shared storage.
    copy[1][1] = 40;
    CDoubleMatrix assigned = MakeMatrix({{5, 6, 7}, {8, 9, 10}, {11, 12, 13}});
    // The target is larger in both directions: it shrinks to 2 by 2 but keeps its capacity of
    // three rows.
    assigned = source;
    assigned[0][0] = 10;
    EXPECT_EQ(Values(source), (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
    EXPECT_EQ(Values(copy), (std::vector<std::vector<double>>{{1, 2}, {3, 40}}));
    EXPECT_EQ(Values(assigned), (std::vector<std::vector<double>>{{10, 2}, {3, 4}}));
    EXPECT_EQ(assigned.GetRowCapacity(), 3u);

    CDoubleMatrix moved(std::move(copy));
    // The matrix that was moved from must report no columns as well as no rows, so that it is a
    // consistent empty matrix.
    EXPECT_EQ(copy.GetRowCount(), 0u);
    EXPECT_EQ(copy.GetColumnCount(), 0u);
    EXPECT_EQ(moved[1][1], 40);
}
