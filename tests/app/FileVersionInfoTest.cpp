// The version block: its strings by index and the window title built from it.
#include "app/FileVersionInfo.h"
#include "app/BaseApp.h"
#include "platform/runtime/Resources.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const std::array<NRes::SVersionString, 3> kStrings{{
    {u"ProductName", u"Porosimeter"},
    {u"ProductVersion", u"2.5"},
    {u"CompanyName", u"Maker"},
}};

// The tables returned point into kStrings, which has static storage, so they stay valid when
// copied and after this function ends. Without strings the block gets a null pointer together with
// a count of 0.
NRes::STables Tables(WORD a, WORD b, WORD c, WORD d, bool withStrings = true) {
    NRes::STables tables{};
    tables.version.fileVersion[0] = a;
    tables.version.fileVersion[1] = b;
    tables.version.fileVersion[2] = c;
    tables.version.fileVersion[3] = d;
    tables.version.strings = withStrings ? kStrings.data() : nullptr;
    tables.version.stringCount = withStrings ? kStrings.size() : 0;
    return tables;
}

TEST(FileVersionInfo, StringsByIndex) {
    const NRes::STables tables = Tables(2, 5, 0, 0);
    CFileVersionInfo info;
    ASSERT_TRUE(info.Load(tables));
    EXPECT_EQ(info.GetString(CFileVersionInfo::VS_PRODUCT_NAME), CStr(u"Porosimeter"));
    EXPECT_EQ(info.GetString(CFileVersionInfo::VS_COMPANY_NAME), CStr(u"Maker"));
    EXPECT_TRUE(info.GetString(CFileVersionInfo::VS_COMMENTS).IsEmpty());
    WCHAR buffer[5];
    ASSERT_TRUE(info.GetString(CFileVersionInfo::VS_PRODUCT_NAME, buffer, 5));
    // Five units hold four characters and the terminator, so a text too long is shortened and the
    // call still succeeds. Failure is kept for an index outside the block's names and for a buffer
    // of size 0.
    EXPECT_EQ(std::u16string(buffer), u"Poro") << "cut to the buffer";
    EXPECT_FALSE(info.GetString(13, buffer, 5));
    EXPECT_FALSE(info.GetString(CFileVersionInfo::VS_PRODUCT_NAME, buffer, 0));
    EXPECT_TRUE(info.IsFileVersion(2, 5, 0, 0));
}

TEST(FileVersionInfo, AnEmptyBlockIsNone) {
    const NRes::STables tables = Tables(0, 0, 0, 0, false);
    CFileVersionInfo info;
    // Zero version numbers and no strings together count as no block, and a later GetString on the
    // same object fails as well.
    EXPECT_FALSE(info.Load(tables));
    WCHAR buffer[8];
    EXPECT_FALSE(info.GetString(CFileVersionInfo::VS_PRODUCT_NAME, buffer, 8));
}

TEST(FileVersionInfo, TheTitleNamesTheProductAndItsVersion) {
    const NRes::STables tables = Tables(2, 5, 0, 0);
    CFileVersionInfo info;
    info.Load(tables);
    EXPECT_EQ(CBaseApp::FormatAppName(info), CStr(u"Porosimeter 2.5"));
}

TEST(FileVersionInfo, FileVersion1000LeavesTheVersionOutOfTheTitle) {
    const NRes::STables tables = Tables(1, 0, 0, 0);
    CFileVersionInfo info;
    info.Load(tables);
    EXPECT_EQ(CBaseApp::FormatAppName(info), CStr(u"Porosimeter "));
}

TEST(FileVersionInfo, WithoutABlockTheTitleHasEmptyTexts) {
    CFileVersionInfo none;
    // An object that was not loaded gives two empty texts, which leaves the separating space
    // alone.
    EXPECT_EQ(CBaseApp::FormatAppName(none), CStr(u" "));
}

TEST(FileVersionInfo, TheProgramHasItsOwnBlock) {
    CFileVersionInfo info;
    // Load without tables reads the block of the running program, here the test's own.
    ASSERT_TRUE(info.Load());
    EXPECT_EQ(info.GetString(CFileVersionInfo::VS_PRODUCT_NAME), CStr(u"hgporo"));
}

} // namespace
