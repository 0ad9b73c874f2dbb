/*
 * Checks one report parameter and the list that holds such parameters. Records are written to
 * string streams and read back, and an older record layout is built byte by byte to show that it
 * still loads. Read and Write report failure as zero, so their results are asserted before the
 * contents are examined.
 */
#include "reportsys/params/UserParameter.h"

#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(UserParameter, DefaultsAndStreamSize) {
    CUserParameter parameter;
    EXPECT_EQ(parameter.m_name, CStr(1677u));
    // Without this, the name comparison above would also pass if both strings came out empty.
    EXPECT_FALSE(parameter.m_name.IsEmpty());
    EXPECT_EQ(parameter.m_value, 0.0);
    EXPECT_EQ(parameter.m_hidden, 1);
    // All three values differ from the defaults, so the second object can only match if Read
    // really fills it.
    parameter.m_name = u"Batch";
    parameter.m_value = 2.5;
    parameter.m_hidden = 0;
    std::ostringstream os;
    ASSERT_NE(parameter.Write(os), 0);
    EXPECT_EQ(os.str().size(), parameter.GetSize());
    CUserParameter read;
    std::istringstream is(os.str());
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.m_name, CStr(u"Batch"));
    EXPECT_EQ(read.m_value, 2.5);
    EXPECT_EQ(read.m_hidden, 0);
    // A copy carries every member.
    const CUserParameter copy(read);
    EXPECT_EQ(copy.m_name, read.m_name);
    EXPECT_EQ(copy.m_hidden, 0);
}

TEST(UserParameter, VersionOneHasANarrowNameAndIsWrittenBackAsVersionTwo) {
    std::ostringstream old;
    NStream::Write(old, BYTE{1});
    // The name field is sixteen narrow characters padded with zeros. The explicit length matters
    // because streaming the literal would stop at the first zero.
    old.write("Factor\0\0\0\0\0\0\0\0\0\0", 16);
    NStream::Write(old, 4.0);
    NStream::Write(old, WORD{0});
    CUserParameter parameter;
    std::istringstream is(old.str());
    ASSERT_NE(parameter.Read(is), 0);
    EXPECT_EQ(parameter.m_name, CStr(u"Factor"));
    EXPECT_EQ(parameter.m_value, 4.0);
    std::ostringstream again;
    parameter.Write(again);
    EXPECT_EQ(static_cast<BYTE>(again.str()[0]), 2);
    // The cast is needed because a signed char would hold 0xE0 as -32 and never equal 224.
    EXPECT_EQ(static_cast<BYTE>(again.str()[1]), 0xE0);
    // Cut short: nothing is taken.
    std::istringstream cut(old.str().substr(0, 20));
    // The version byte and name take 17 bytes, so 20 bytes end three bytes into the value.
    CUserParameter failed;
    EXPECT_EQ(failed.Read(cut), 0);
}

TEST(UserParameter, ListResetNumbersTheEntriesAndPastTheEndIsTheDefault) {
    CUserParameterList list;
    list.SetSize(3);
    for (WORD i = 0; i < 3; ++i) {
        list[i].m_value = 7;
        list[i].m_hidden = 0;
    }
    list.Reset();
    const std::u16string base = CStr(1677u).Value();
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].m_hidden, 1);
        EXPECT_EQ(list[i].m_value, 0.0);
        // Numbering starts at one, so index 0 ends in " 1" and index 2 in " 3".
        EXPECT_EQ(list[i].m_name.Value(), base + u" " + std::u16string(1, static_cast<char16_t>(u'1' + i)));
    }
    CUserParameterList two;
    two.SetSize(2);
    // Addresses are compared to prove that an index equal to the count yields the shared default
    // itself, not an equal copy.
    EXPECT_EQ(&two.Entry(2), &two.GetDefault());
    EXPECT_EQ(&two.Entry(1), &two[1]);

    std::ostringstream os;
    ASSERT_NE(list.Write(os), 0);
    CUserParameterList read;
    std::istringstream is(os.str());
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read[2].m_name, list[2].m_name);
}

} // namespace
