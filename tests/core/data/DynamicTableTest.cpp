/*
 * Covers three table templates: TDynamicTable for plain values, TDynamicTableDC for elements that
 * are data containers, and TDynamicPtrTable for pointers that a table may own or just refer to.
 * Their streams start with a version byte and a 16-bit count; the first two then store a default
 * element ahead of the elements, and the pointer table stores a flag per slot instead. A second
 * template argument fixes the number of slots, and such a table still has to consume the number
 * that was stored. Many tests therefore put a marker behind the table, or feed it false counts and
 * cut streams, to check how far a read goes and what it leaves behind.
 */
#include "core/data/DynamicTable.h"

#include "core/data/ByteStream.h"

#include "support/StreamBytes.h"
#include "tests/core/data/ContainerBytes.h"
#include <gtest/gtest.h>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// A 20-byte row.
struct CRow {
    // Streamed field by field as 8 + 8 + 4 bytes, so padding that the compiler adds to the struct
    // does not reach the stream.
    template <class Ar> void Fields(Ar& ar) { ar(m_x, m_y, m_flags); }
    // Lets the tests compare a whole row with the table's default.
    bool operator==(const CRow&) const = default;
    double m_x = 0;
    double m_y = 0;
    std::int32_t m_flags = 0;
};

// 7 bytes streamed: the version byte and a 6-byte body.
class CCell : public TPlainRecord<CCell> {
public:
    // The two-argument constructor suppresses the implicit default one, which is needed wherever a
    // cell is made before its values are known.
    CCell() = default;
    CCell(std::int16_t tag, std::int32_t value) : m_tag(tag), m_value(value) {}
    template <class Ar> void Fields(Ar& ar) { ar(m_tag, m_value); }
    void Clear() override {
        m_tag = 0;
        m_value = 0;
    }
    std::int16_t m_tag = 0;
    std::int32_t m_value = 0;
};

// Counts its own destruction, so that ownership can be checked.
class CTracked : public CCell {
public:
    CTracked() = default;
    CTracked(std::int32_t value, int* deaths) : CCell(1, value), m_deaths(deaths) {}
    ~CTracked() override {
        // Stays null in objects made with the default constructor, so those are not counted.
        if (m_deaths)
            ++*m_deaths;
    }
    // Points to a counter owned by the test, which must outlive the table because the last objects
    // die in the table's destructor.
    int* m_deaths = nullptr;
};

// Even without rows the default is written: version 1, count 0, then 1.0, 0.0 and the flags low
// byte first, giving 3 + 20 = 23 bytes.
TEST(DynamicTable, EmptyTableWritesCountAndDefault) {
    TDynamicTable<CRow> table;
    table.SetDefault(CRow{1.0, 0, 0x01020304});
    EXPECT_EQ(table.GetSize(), 23u);
    std::string expected = Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    expected += std::string(8, '\0');
    expected += Bytes({4, 3, 2, 1});
    EXPECT_EQ(ContainerBytes(table), expected);
}

TEST(DynamicTable, GetSizeMatchesBytesWritten) {
    for (WORD count : {0, 1, 2, 7}) {
        TDynamicTable<CRow> table;
        table.SetSize(count);
        // The extra 1 is the default row: a count of 7 gives 3 + 20 * 8 = 163 bytes.
        EXPECT_EQ(table.GetSize(), 3 + 20u * (count + 1u));
        EXPECT_EQ(ContainerBytes(table).size(), table.GetSize());
    }
}

TEST(DynamicTable, RoundTripsElementsAndDefault) {
    TDynamicTable<std::int16_t> table;
    table.SetDefault(-2);
    table.Add(5);
    table.Add(6);
    const std::string bytes = ContainerBytes(table);
    // Version 1, count 2, the default -2 as FE FF, then 5 and 6.
    EXPECT_EQ(bytes, Bytes({1, 2, 0, 0xFE, 0xFF, 5, 0, 6, 0}));

    // Starts with four elements, more than are stored, so the read has to shrink the table as well
    // as overwrite it.
    TDynamicTable<std::int16_t> read;
    for (int i = 0; i < 4; ++i)
        read.Add(9);
    ASSERT_NE(ReadContainerBytes(read, bytes), 0);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read[0], 5);
    EXPECT_EQ(read[1], 6);
    EXPECT_EQ(read.GetDefault(), -2);
}

// Clear resets values and leaves the count alone; RemoveAll is what empties a table. A default of
// 4 tells this reset apart from plain zeroing.
TEST(DynamicTable, ClearKeepsCountAndResetsToDefault) {
    TDynamicTable<std::int16_t> table;
    table.SetDefault(4);
    table.Add(1);
    table.Add(2);
    table.Clear();
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table[0], 4);
    EXPECT_EQ(table[1], 4);
}

TEST(DynamicTable, RemoveAtCountChangesNothing) {
    TDynamicTable<int> table;
    table.Add(1);
    table.Add(2);
    // With two elements the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(table.RemoveAt(2));
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_TRUE(table.RemoveAt(0));
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table[0], 2);
}

// Growing from 2 to 5 keeps 1 and 2 and fills slots 2 to 4 with the default 7; shrinking to 1
// keeps the front.
TEST(DynamicTable, SetSizeAppendsDefaultsAndShrinks) {
    TDynamicTable<int> table;
    table.SetDefault(7);
    table.Add(1);
    table.Add(2);
    EXPECT_EQ(table.SetSize(5), 5);
    EXPECT_EQ(table[1], 2);
    for (WORD i = 2; i < 5; ++i)
        EXPECT_EQ(table[i], 7);
    EXPECT_EQ(table.SetSize(1), 1);
    EXPECT_EQ(table[0], 1);
    table.RemoveAll();
    EXPECT_TRUE(table.IsEmpty());
}

TEST(DynamicTable, GetAtPastCountThrows) {
    TDynamicTable<int> table;
    table.Add(1);
    EXPECT_EQ(table.GetAt(0), 1);
    EXPECT_THROW(table.GetAt(1), std::out_of_range);
}

// The three slots exist from construction. SetSize returns the count that results rather than the
// one asked for, and Add reports -1 because there is no room to append.
TEST(DynamicTableFixed, AlwaysHoldsExactlyN) {
    TDynamicTable<int, 3> table;
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.SetSize(5), 3);
    EXPECT_EQ(table.SetSize(3), 3);
    EXPECT_FALSE(table.RemoveAt(0));
    table.RemoveAll();
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.Add(1), -1);
    EXPECT_EQ(table.GetCount(), 3);
}

struct FixedReadCase {
    WORD storedCount;
    // Contents of the three fixed slots after the read; -1 marks a slot that got the stored
    // default.
    std::int16_t expected[3];
};

class DynamicTableFixedRead : public testing::TestWithParam<FixedReadCase> {};

// A fixed table reads the count that was stored, so whatever follows the table stays aligned.
TEST_P(DynamicTableFixedRead, KeepsNextFieldAligned) {
    TDynamicTable<std::int16_t> stored;
    // Differs from the 99 put into the fixed table below, so a slot without a stored element must
    // take the default from the stream, not keep its old value.
    stored.SetDefault(-1);
    for (WORD i = 0; i < GetParam().storedCount; ++i)
        stored.Add(static_cast<std::int16_t>(10 + i));
    std::ostringstream os(std::ios::binary);
    stored.Write(os);
    // A marker right behind the table. If a count of 5 were not consumed in full, the elements 13
    // and 14 would be read here in its place; if three were read for a count of 0, the marker
    // itself would be eaten.
    NStream::Write(os, std::int32_t{0x55667788});

    TDynamicTable<std::int16_t, 3> fixed;
    for (WORD i = 0; i < 3; ++i)
        fixed[i] = 99;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_NE(fixed.Read(is), 0);
    std::int32_t next = 0;
    ASSERT_TRUE(NStream::Read(is, next));
    EXPECT_EQ(next, 0x55667788);
    ASSERT_EQ(fixed.GetCount(), 3);
    for (WORD i = 0; i < 3; ++i)
        EXPECT_EQ(fixed[i], GetParam().expected[i]) << i;
}

// Empty, short, exact and long. With 5 stored, the elements 13 and 14 are read past and dropped.
INSTANTIATE_TEST_SUITE_P(Counts, DynamicTableFixedRead,
                         testing::Values(FixedReadCase{0, {-1, -1, -1}}, FixedReadCase{2, {10, 11, -1}},
                                         FixedReadCase{3, {10, 11, 12}}, FixedReadCase{5, {10, 11, 12}}),
                         [](const testing::TestParamInfo<FixedReadCase>& info) {
                             return "Stored" + std::to_string(info.param.storedCount);
                         });

// A count of 65535 would need more than 1.3 million bytes, while the 40 that follow suffice for
// the default and one row. The table keeps its single row, reset to the default.
TEST(DynamicTableRead, OversizedCountFailsBeforeGrowing) {
    TDynamicTable<CRow> table;
    table.Add(CRow{1, 2, 3});
    std::string bytes = Bytes({1, 0xFF, 0xFF});
    bytes += std::string(40, '\x01');
    EXPECT_EQ(ReadContainerBytes(table, bytes), 0);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table[0], table.GetDefault());
}

// Cuts the 83 bytes at lengths 0 to 82. Whatever count a failed read leaves, its rows must equal
// the default, so no half-read row stays visible.
TEST(DynamicTableRead, EveryTruncationFailsCleanly) {
    TDynamicTable<CRow> table;
    table.SetDefault(CRow{0, 0, 4});
    for (int i = 0; i < 3; ++i)
        table.Add(CRow{double(i), 1, i});
    const std::string bytes = ContainerBytes(table);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        TDynamicTable<CRow> read;
        EXPECT_EQ(ReadContainerBytes(read, bytes.substr(0, length)), 0) << length;
        for (WORD i = 0; i < read.GetCount(); ++i)
            EXPECT_EQ(read[i], read.GetDefault()) << length;
    }
}

// A stream that cannot tell its length, like a pipe: counts cannot be checked ahead, so the table may
// only grow as elements arrive.
class CUnseekableBuf : public std::streambuf {
public:
    // Sets up the get area and does not override seeking, so the streambuf base class answers a
    // seek with failure. The pointers lead into the member string, not the parameter, and a copy
    // of this object would still point at the original's string.
    explicit CUnseekableBuf(std::string bytes) : m_bytes(std::move(bytes)) {
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

private:
    std::string m_bytes;
};

TEST(DynamicTableRead, OversizedCountOnUnseekableStreamFails) {
    std::string bytes = Bytes({1, 0xFF, 0xFF});
    // Enough for the default and two rows, so the third row finds no data.
    bytes += std::string(20 * 3, '\0');
    CUnseekableBuf buf(bytes);
    std::istream is(&buf);
    // Guards the premise: if the length were known, the count would be refused by the check made
    // ahead and this test would prove nothing new.
    ASSERT_FALSE(NStream::Remaining(is).has_value());
    TDynamicTable<CRow> table;
    EXPECT_EQ(table.Read(is), 0);
    EXPECT_LE(table.GetCount(), 3);
}

TEST(DynamicTableDC, GetSizeAndBytes) {
    TDynamicTableDC<CCell> table;
    table.SetDefault(CCell(1, 2));
    table.Add(CCell(3, 0x04050607));
    table.Add(CCell(-1, -1));
    // Version, 16-bit count and two zero bytes make 5, then the default and two elements take 7
    // each: 5 + 21 = 26.
    EXPECT_EQ(table.GetSize(), 26u);
    // The default and the elements are complete containers, so each of the three carries its own
    // version byte 1.
    const std::string expected = Bytes(
        {1, 2, 0, 0, 0, 1, 1, 0, 2, 0, 0, 0, 1, 3, 0, 7, 6, 5, 4, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(ContainerBytes(table), expected);

    TDynamicTableDC<CCell> read;
    ASSERT_NE(ReadContainerBytes(read, expected), 0);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read[0].m_value, 0x04050607);
    EXPECT_EQ(read[1].m_tag, -1);
    EXPECT_EQ(read.GetDefault().m_tag, 1);
}

TEST(DynamicTableDC, ClearClearsEveryElement) {
    TDynamicTableDC<CCell> table;
    table.Add(CCell(3, 4));
    table.Clear();
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table[0].m_value, 0);
}

TEST(DynamicTableDC, FailingElementFailsTheRead) {
    TDynamicTableDC<CCell> table;
    table.Add(CCell(3, 4));
    table.Add(CCell(5, 6));
    std::string bytes = ContainerBytes(table);
    // 5 bytes of header + 7 for the default + 7 for the first element = 19. No bytes are missing,
    // so the failure comes from the element refusing version 0.
    bytes[19] = 0; // the second element's version byte
    TDynamicTableDC<CCell> read;
    EXPECT_EQ(ReadContainerBytes(read, bytes), 0);
}

TEST(DynamicTableDC, OversizedCountAndTruncationsFailCleanly) {
    TDynamicTableDC<CCell> oversized;
    // After the header just 7 bytes are left, as much as the default alone takes, against a claim
    // of 65535 elements.
    EXPECT_EQ(ReadContainerBytes(oversized, Bytes({1, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0, 0, 0, 0})), 0);
    EXPECT_EQ(oversized.GetCount(), 0);

    TDynamicTableDC<CCell> table;
    table.Add(CCell(3, 4));
    table.Add(CCell(5, 6));
    const std::string bytes = ContainerBytes(table);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        TDynamicTableDC<CCell> read;
        EXPECT_EQ(ReadContainerBytes(read, bytes.substr(0, length)), 0) << length;
    }
}

// Keeps 10 and 11 and must still read past the 7 bytes of the third cell. Otherwise the marker
// would come out as 0x0201, from that cell's version byte 1 and tag 2.
TEST(DynamicTableDC, FixedTableSkipsSurplusElements) {
    TDynamicTableDC<CCell> stored;
    for (std::int16_t i = 0; i < 3; ++i)
        stored.Add(CCell(i, 10 + i));
    std::ostringstream os(std::ios::binary);
    stored.Write(os);
    NStream::Write(os, std::int16_t{0x1234});

    TDynamicTableDC<CCell, 2> fixed;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_NE(fixed.Read(is), 0);
    std::int16_t next = 0;
    ASSERT_TRUE(NStream::Read(is, next));
    EXPECT_EQ(next, 0x1234);
    EXPECT_EQ(fixed[1].m_value, 11);
}

// A slot starts with a 16-bit flag in which 1 means null and 0 means that an element follows.
// There is no default element here, so one null slot takes 3 + 2 = 5 bytes.
TEST(DynamicPtrTable, NullSlotWritesAbsentFlagOnly) {
    TDynamicPtrTable<CCell> table;
    table.SetSize(1);
    EXPECT_EQ(table.GetSize(), 5u);
    EXPECT_EQ(ContainerBytes(table), Bytes({1, 1, 0, 1, 0}));
}

TEST(DynamicPtrTable, RoundTripsPresentAndNullSlots) {
    TDynamicPtrTable<CCell> table;
    table.Add(new CCell(1, 2));
    table.Add(nullptr);
    table.Add(new CCell(3, 4));
    const std::string bytes = ContainerBytes(table);
    // Header, three flags and two cells: 3 + 6 + 14 = 23 bytes.
    EXPECT_EQ(table.GetSize(), 3 + 3 * 2 + 2 * 7u);
    EXPECT_EQ(bytes.size(), table.GetSize());

    TDynamicPtrTable<CCell> read;
    read.SetSize(2);
    // The stream holds null for this slot, so the read must drop an existing cell here, besides
    // creating cells for the null slot 0 and the new slot 2.
    read.SetAt(1, new CCell(9, 9));
    ASSERT_NE(ReadContainerBytes(read, bytes), 0);
    ASSERT_EQ(read.GetCount(), 3);
    ASSERT_NE(read[0], nullptr);
    EXPECT_EQ(read[0]->m_value, 2);
    EXPECT_EQ(read[1], nullptr);
    ASSERT_NE(read[2], nullptr);
    EXPECT_EQ(read[2]->m_tag, 3);
}

// SetAt deletes object 1 and RemoveAt(1) deletes object 2, which leaves 5, 3 and 4. Shrinking to
// one slot deletes 3 and 4, and the destructor at the end of the block deletes 5.
TEST(DynamicPtrTable, OwningTableDeletesReplacedRemovedAndRemaining) {
    int deaths = 0;
    {
        TDynamicPtrTable<CTracked> table;
        table.Add(new CTracked(1, &deaths));
        table.Add(new CTracked(2, &deaths));
        table.Add(new CTracked(3, &deaths));
        table.Add(new CTracked(4, &deaths));
        table.SetAt(0, new CTracked(5, &deaths));
        EXPECT_EQ(deaths, 1);
        EXPECT_TRUE(table.RemoveAt(1));
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(table.SetSize(1), 1);
        EXPECT_EQ(deaths, 4);
    }
    EXPECT_EQ(deaths, 5);
}

// The stream holds one null slot: the first object gives way to that null, the second falls beyond
// the new count, and both must be deleted.
TEST(DynamicPtrTable, ReadReplacingElementsWithNullDeletesThem) {
    int deaths = 0;
    TDynamicPtrTable<CTracked> table;
    table.Add(new CTracked(1, &deaths));
    table.Add(new CTracked(2, &deaths));
    ASSERT_NE(ReadContainerBytes(table, Bytes({1, 1, 0, 1, 0})), 0);
    EXPECT_EQ(deaths, 2);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table[0], nullptr);
}

TEST(DynamicPtrTable, ReferringTableSharesAndNeverDeletes) {
    CCell first(1, 1);
    CCell second(2, 2);
    // false makes a table that refers without owning. The cells live on the stack, so a delete by
    // either table would be undefined behaviour.
    TDynamicPtrTable<CCell> owner(false);
    owner.Add(&first);
    owner.Add(&second);

    TDynamicPtrTable<CCell> referring(false);
    referring.Assign(owner);
    ASSERT_EQ(referring.GetCount(), 2);
    EXPECT_EQ(referring[1], &second);
    EXPECT_TRUE(referring.RemoveAt(0));
    referring.RemoveAll();
    EXPECT_EQ(first.m_value, 1);
}

// Had the pointer been copied, the owning table would delete a stack object at the end of the
// test. It stays empty instead.
TEST(DynamicPtrTable, OwningTableDoesNotShareOnAssign) {
    CCell shared(1, 1);
    TDynamicPtrTable<CCell> referring(false);
    referring.Add(&shared);
    TDynamicPtrTable<CCell> owning;
    owning.Assign(referring);
    EXPECT_EQ(owning.GetCount(), 0);
}

// The bytes are a valid empty table, so the refusal is due to the table not owning its elements,
// not to the data.
TEST(DynamicPtrTable, ReferringTableCannotBeRead) {
    TDynamicPtrTable<CCell> table(false);
    EXPECT_EQ(ReadContainerBytes(table, Bytes({1, 0, 0})), 0);
}

TEST(DynamicPtrTable, OversizedCountAndTruncationsFailCleanly) {
    TDynamicPtrTable<CCell> oversized;
    // The 4 bytes after the count are room for two null flags, not 65535.
    EXPECT_EQ(ReadContainerBytes(oversized, Bytes({1, 0xFF, 0xFF, 1, 0, 1, 0})), 0);
    EXPECT_EQ(oversized.GetCount(), 0);

    TDynamicPtrTable<CCell> table;
    table.Add(new CCell(1, 2));
    table.Add(nullptr);
    table.Add(new CCell(3, 4));
    const std::string bytes = ContainerBytes(table);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        TDynamicPtrTable<CCell> read;
        EXPECT_EQ(ReadContainerBytes(read, bytes.substr(0, length)), 0) << length;
    }
}

// An element class that cannot be made without help: reading into an empty slot must fail, not crash.
class CAbstractCell : public CCell {
public:
    // Being pure virtual, this stops the table from creating an element of the class.
    virtual void Kind() = 0;
};

TEST(DynamicPtrTable, ElementThatCannotBeCreatedFailsTheRead) {
    TDynamicPtrTable<CAbstractCell> table;
    // One present slot with a complete 7-byte cell, so the data gives no cause for failure.
    EXPECT_EQ(ReadContainerBytes(table, Bytes({1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})), 0);
}

// The third cell must be read past, flag included, for the marker to line up.
TEST(DynamicPtrTable, FixedTableSkipsSurplusAndEmptiesMissingSlots) {
    TDynamicPtrTable<CCell> stored;
    stored.Add(new CCell(1, 1));
    stored.Add(new CCell(2, 2));
    stored.Add(new CCell(3, 3));
    std::ostringstream os(std::ios::binary);
    stored.Write(os);
    NStream::Write(os, std::int16_t{0x1234});

    TDynamicPtrTable<CCell, 2> fixed;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_NE(fixed.Read(is), 0);
    std::int16_t next = 0;
    ASSERT_TRUE(NStream::Read(is, next));
    EXPECT_EQ(next, 0x1234);
    ASSERT_NE(fixed[1], nullptr);
    EXPECT_EQ(fixed[1]->m_value, 2);

    TDynamicPtrTable<CCell, 2> fewer;
    // Lies beyond the single stored slot and must become null; a fixed table does not keep old
    // elements there.
    fewer.SetAt(1, new CCell(8, 8));
    ASSERT_NE(ReadContainerBytes(fewer, Bytes({1, 1, 0, 0, 0, 1, 5, 0, 6, 0, 0, 0})), 0);
    ASSERT_NE(fewer[0], nullptr);
    EXPECT_EQ(fewer[0]->m_value, 6);
    EXPECT_EQ(fewer[1], nullptr);
}

} // namespace
