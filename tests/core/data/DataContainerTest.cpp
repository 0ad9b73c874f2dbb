/*
 * Drives CDataContainer through small derived records whose stream is one version byte followed by
 * a body. ContainerBytes turns a record into bytes and ReadContainerBytes feeds bytes back,
 * returning 0 when the read fails, after which the fields must be cleared. CVersionedRecord writes
 * its body by hand and carries switches that force refusals and failures, while CPlain gets
 * reader, writer and size from a single Fields list. The snapshot and copy tests reuse these
 * records to pin down which state travels with an object and which stays behind.
 */
#include "core/data/DataContainer.h"

#include "core/data/ByteStream.h"
#include "core/runtime/DateTime.h"

#include "support/StreamBytes.h"
#include "tests/core/data/ContainerBytes.h"
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Version 3 added m_extra after m_value; version 2 streams end after m_value.
class CVersionedRecord : public CDataContainer {
public:
    // Written in front of the body. GetVersionByte() reports the version last read or written
    // instead, so after a version 2 stream the two differ until the next write.
    BYTE GetVersion() const override { return 3; }
    // With the default limit of 3 a version 4 stream is refused; a test that raises the limit to 4
    // lets it through.
    bool AcceptVersion(BYTE version) const override { return version <= m_acceptUpTo; }
    void Clear() override {
        m_value = 0;
        m_extra = 0;
    }
    // Counts the version byte as well as both fields: 7 bytes.
    std::size_t GetSize() const override { return 1 + 4 + 2; }

    std::int32_t m_value = 0;
    std::int16_t m_extra = 0;
    BYTE m_acceptUpTo = 3;
    // Filled from inside ReadBody, which proves that the version byte is already set when the body
    // reader runs.
    BYTE m_versionSeen = 0;
    // Makes ReadBody report failure after it has filled both fields, so zeros afterwards must come
    // from the base class clearing the record.
    bool m_failBody = false;

protected:
    WORD ReadBody(std::istream& is) override {
        m_versionSeen = GetVersionByte();
        NStream::Read(is, m_value);
        // A version 2 stream has no bytes for this field, and the object being read into may still
        // hold an older value such as 0x0506.
        m_extra = 0;
        if (GetVersionByte() >= 3)
            NStream::Read(is, m_extra);
        // Does not look at the stream state: a body that was cut short still returns 1 here, and
        // the base class has to notice the failed stream.
        return m_failBody ? 0 : 1;
    }
    WORD WriteBody(std::ostream& os) override {
        NStream::Write(os, m_value);
        NStream::Write(os, m_extra);
        return os ? 1 : 0;
    }
};

// Nonzero values make a clear visible, and a different value in each byte makes a swapped byte or
// field visible.
CVersionedRecord Filled() {
    CVersionedRecord record;
    record.m_value = 0x01020304;
    record.m_extra = 0x0506;
    return record;
}

// 0x01020304 goes out low byte first as 04 03 02 01, then 0x0506 as 06 05; with the version byte
// that makes the 7 bytes GetSize reports.
TEST(DataContainer, WritesVersionByteThenBody) {
    CVersionedRecord record = Filled();
    const std::string bytes = ContainerBytes(record);
    EXPECT_EQ(bytes, Bytes({3, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05}));
    EXPECT_EQ(bytes.size(), record.GetSize());
}

// The name becomes the suffix of the generated test, so it must be unique and hold just letters,
// digits or underscores.
struct FailingStream {
    const char* name;
    std::string bytes;
};

class DataContainerFailedRead : public testing::TestWithParam<FailingStream> {};

// Starts from a filled record, since a fresh one is zero already and would pass without being
// cleared.
TEST_P(DataContainerFailedRead, ClearsAndFails) {
    CVersionedRecord record = Filled();
    EXPECT_EQ(ReadContainerBytes(record, GetParam().bytes), 0);
    EXPECT_EQ(record.m_value, 0);
    EXPECT_EQ(record.m_extra, 0);
}

// Version 0 fails although AcceptVersion says yes to it (0 <= 3) and its body is complete, so that
// refusal comes from the base class. TruncatedBody passes the version check and then has 3 of the
// 6 body bytes.
INSTANTIATE_TEST_SUITE_P(
    Streams, DataContainerFailedRead,
    testing::Values(FailingStream{"VersionZero", Bytes({0, 1, 0, 0, 0, 2, 0})}, FailingStream{"Empty", ""},
                    FailingStream{"NewerNotAccepted", Bytes({4, 1, 0, 0, 0, 2, 0})},
                    // A body that reports success on a stream that ran dry has read nothing real.
                    FailingStream{"TruncatedBody", Bytes({3, 1, 0, 0})}),
    [](const testing::TestParamInfo<FailingStream>& info) { return std::string(info.param.name); });

TEST(DataContainer, OlderVersionIsReadAndSeenByTheBodyReader) {
    CVersionedRecord record = Filled();
    EXPECT_NE(ReadContainerBytes(record, Bytes({2, 7, 0, 0, 0})), 0);
    EXPECT_EQ(record.m_versionSeen, 2);
    EXPECT_EQ(record.GetVersionByte(), 2);
    EXPECT_EQ(record.m_value, 7);
}

TEST(DataContainer, NewerVersionIsReadWhenAccepted) {
    CVersionedRecord record;
    record.m_acceptUpTo = 4;
    EXPECT_NE(ReadContainerBytes(record, Bytes({4, 7, 0, 0, 0, 8, 0})), 0);
    EXPECT_EQ(record.m_versionSeen, 4);
    EXPECT_EQ(record.m_extra, 8);
}

// As a signed char 0x80 would be -128 and pass the "<= 3" test; as an unsigned byte it is 128 and
// is refused.
TEST(DataContainer, VersionIsComparedAsUnsignedByte) {
    CVersionedRecord record = Filled();
    EXPECT_EQ(ReadContainerBytes(record, Bytes({0x80, 7, 0, 0, 0, 8, 0})), 0);
    EXPECT_EQ(record.m_value, 0);
}

// The read leaves 2 as the version byte, so this shows that a write replaces it with 3 both in the
// stream and in the object.
TEST(DataContainer, WriteAlwaysWritesCurrentVersion) {
    CVersionedRecord record;
    ASSERT_NE(ReadContainerBytes(record, Bytes({2, 7, 0, 0, 0})), 0);
    const std::string bytes = ContainerBytes(record);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(record.GetVersionByte(), 3);
}

TEST(DataContainer, FailingBodyClears) {
    CVersionedRecord record = Filled();
    record.m_failBody = true;
    EXPECT_EQ(ReadContainerBytes(record, Bytes({3, 7, 0, 0, 0, 8, 0})), 0);
    EXPECT_EQ(record.m_value, 0);
    EXPECT_EQ(record.m_extra, 0);
}

// A class that neither describes its fields nor writes a body cannot be streamed.
class CNoBody : public CDataContainer {
public:
    void Clear() override { m_cleared = true; }
    std::size_t GetSize() const override { return 5; }
    bool m_cleared = false;
};

// With no body override both directions return 0, and the failed read still reaches the Clear of
// the derived class.
TEST(DataContainer, DefaultBodyFails) {
    CNoBody object;
    std::ostringstream os;
    EXPECT_EQ(object.Write(os), 0);
    EXPECT_EQ(ReadContainerBytes(object, Bytes({1, 0, 0, 0, 0})), 0);
    EXPECT_TRUE(object.m_cleared);
}

// RestoreSnapshot leaves the snapshot on the stack, which is why a second restore, after the
// change to 97, gives 0x01020304 again.
TEST(DataContainerSnapshot, RestoreGivesBackOldValuesAndStays) {
    CVersionedRecord record = Filled();
    EXPECT_FALSE(record.HasSnapshot());
    EXPECT_TRUE(record.PushSnapshot());
    EXPECT_TRUE(record.HasSnapshot());

    record.m_value = 99;
    record.m_extra = 98;
    EXPECT_NE(record.RestoreSnapshot(), 0);
    EXPECT_EQ(record.m_value, 0x01020304);
    EXPECT_EQ(record.m_extra, 0x0506);

    record.m_value = 97;
    EXPECT_NE(record.RestoreSnapshot(), 0);
    EXPECT_EQ(record.m_value, 0x01020304);
    EXPECT_TRUE(record.HasSnapshot());
}

// The stack holds 0x01020304 and then 2 while the live value is 3. Restoring gives 2; after a pop
// the next restore gives 0x01020304, and the second pop empties the stack.
TEST(DataContainerSnapshot, NewestIsRestoredAndPopDiscardsIt) {
    CVersionedRecord record = Filled();
    record.PushSnapshot();
    record.m_value = 2;
    record.PushSnapshot();
    record.m_value = 3;

    EXPECT_NE(record.RestoreSnapshot(), 0);
    EXPECT_EQ(record.m_value, 2);
    record.PopSnapshot();
    EXPECT_NE(record.RestoreSnapshot(), 0);
    EXPECT_EQ(record.m_value, 0x01020304);
    record.PopSnapshot();
    EXPECT_FALSE(record.HasSnapshot());
}

// Unlike a failed read, a restore with nothing to restore returns 0 without clearing the fields.
TEST(DataContainerSnapshot, EmptyStackChangesNothing) {
    CVersionedRecord record = Filled();
    record.PopSnapshot();
    EXPECT_EQ(record.RestoreSnapshot(), 0);
    EXPECT_EQ(record.m_value, 0x01020304);
    EXPECT_FALSE(record.HasSnapshot());
}

TEST(DataContainerSnapshot, ClearSnapshotsDiscardsAll) {
    CVersionedRecord record = Filled();
    record.PushSnapshot();
    record.PushSnapshot();
    record.ClearSnapshots();
    EXPECT_FALSE(record.HasSnapshot());
}

// GetSize should be exact, but an undo point must survive a size that is not.
class CUndersizedRecord : public CVersionedRecord {
public:
    std::size_t GetSize() const override { return 2; }
};

// The claimed size is 2 while the stream form takes 7 bytes. Both fields are zeroed before the
// restore, so 5 and 6 can come from nowhere but the snapshot.
TEST(DataContainerSnapshot, SurvivesWrongGetSize) {
    CUndersizedRecord record;
    record.m_value = 5;
    record.m_extra = 6;
    record.PushSnapshot();
    record.m_value = 0;
    record.m_extra = 0;
    EXPECT_NE(record.RestoreSnapshot(), 0);
    EXPECT_EQ(record.m_value, 5);
    EXPECT_EQ(record.m_extra, 6);
}

TEST(DataContainerCopy, CopyHasNoSnapshotsButTheVersionByte) {
    CVersionedRecord record;
    record.PushSnapshot();
    ASSERT_NE(ReadContainerBytes(record, Bytes({2, 7, 0, 0, 0})), 0);

    const CVersionedRecord copy(record);
    EXPECT_FALSE(copy.HasSnapshot());
    EXPECT_EQ(copy.GetVersionByte(), 2);
    EXPECT_EQ(copy.m_value, record.m_value);
    EXPECT_TRUE(record.HasSnapshot());
}

// The target ends up with neither its own two snapshots nor the one the source holds, yet it takes
// over the version byte 2.
TEST(DataContainerCopy, AssignmentDiscardsTargetSnapshots) {
    CVersionedRecord source;
    source.PushSnapshot();
    ASSERT_NE(ReadContainerBytes(source, Bytes({2, 7, 0, 0, 0})), 0);
    CVersionedRecord target = Filled();
    target.PushSnapshot();
    target.PushSnapshot();

    target = source;
    EXPECT_FALSE(target.HasSnapshot());
    EXPECT_EQ(target.GetVersionByte(), 2);
    EXPECT_EQ(target.m_value, 7);
    EXPECT_TRUE(source.HasSnapshot());
}

// Plain records describe their fields once; the archives give the bytes, the reader and the size.
struct CPair {
    // A nested struct adds no header of its own: its 3 bytes stand directly among those of the
    // enclosing record.
    template <class Ar> void Fields(Ar& ar) { ar(m_low, m_high); }
    std::uint8_t m_low = 0;
    std::int16_t m_high = 0;
};

// The second template argument is the version, so the stream of this record starts with 2.
class CPlain : public TPlainRecord<CPlain, 2> {
public:
    // The order here is the order in the stream. Clear does not go through this list, so a new
    // field has to be added in both places.
    template <class Ar> void Fields(Ar& ar) { ar(m_count, m_scale, m_codes, m_pair, m_flag, m_when); }
    void Clear() override {
        m_count = 0;
        m_scale = 0;
        m_codes[0] = m_codes[1] = 0;
        m_pair = CPair();
        m_flag = false;
        m_when.Clear();
    }

    std::uint16_t m_count = 0;
    double m_scale = 0;
    std::int32_t m_codes[2] = {};
    CPair m_pair;
    bool m_flag = false;
    CDateTime m_when{std::time_t{0}};
};

CPlain FilledPlain() {
    CPlain plain;
    plain.m_count = 0x0102;
    plain.m_scale = 1.0;
    plain.m_codes[0] = -1;
    plain.m_codes[1] = 0x0A0B0C0D;
    plain.m_pair.m_low = 0x11;
    plain.m_pair.m_high = 0x2233;
    plain.m_flag = true;
    std::tm when{};
    when.tm_mday = 1;
    when.tm_year = 100;
    plain.m_when.SetTm(when);
    return plain;
}

TEST(PlainRecord, WritesItsFieldsInOrderLittleEndian) {
    CPlain plain = FilledPlain();
    const std::string bytes = ContainerBytes(plain);
    // Version 2, m_count, 1.0 as eight bytes, the two codes, the pair in 3 bytes and the flag: 23
    // bytes.
    std::string expected = Bytes({2,    0x02, 0x01, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A, 0x11, 0x33, 0x22, 1});
    // The date follows as nine 16-bit values in std::tm order: the fourth is the day 1, the sixth
    // the year 100 counted from 1900. These 18 bytes bring the total to 41.
    expected += Bytes({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(plain.GetSize(), expected.size());
}

TEST(PlainRecord, RoundTripsAndSnapshots) {
    CPlain plain = FilledPlain();
    const std::string bytes = ContainerBytes(plain);
    CPlain read;
    EXPECT_NE(ReadContainerBytes(read, bytes), 0);
    EXPECT_EQ(ContainerBytes(read), bytes);

    plain.PushSnapshot();
    plain.m_codes[1] = 0;
    plain.m_when.Clear();
    EXPECT_NE(plain.RestoreSnapshot(), 0);
    EXPECT_EQ(ContainerBytes(plain), bytes);
}

TEST(PlainRecord, StoredBoolOtherThanOneReadsAsTrue) {
    CPlain plain = FilledPlain();
    std::string bytes = ContainerBytes(plain);
    // Offset of m_flag: 1 version byte + 2 + 8 + 8 + 3 = 22.
    bytes[22] = 7;
    CPlain read;
    ASSERT_NE(ReadContainerBytes(read, bytes), 0);
    EXPECT_TRUE(read.m_flag);
}

// Cuts the 41 bytes at lengths 0 to 40. The target is filled anew for each cut, so a null date and
// a zero count show that it was cleared.
TEST(PlainRecord, EveryTruncationFailsAndClears) {
    CPlain plain = FilledPlain();
    const std::string bytes = ContainerBytes(plain);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        CPlain read = FilledPlain();
        EXPECT_EQ(ReadContainerBytes(read, bytes.substr(0, length)), 0) << length;
        EXPECT_EQ(read.m_count, 0) << length;
        EXPECT_TRUE(read.m_when.IsNull()) << length;
    }
}

} // namespace
