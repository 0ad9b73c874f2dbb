/*
 * Tests an entry under the RunOnce registry key that is held by a count: it is there while at
 * least one busy period is open and goes when the last one is released. The count sits behind free
 * functions and is shared by the whole process, so the fixture destroys the holder after each
 * test. The last test checks the registry store itself, on which the entry relies.
 */
#include "app/RunOnceEntry.h"

#include "platform/runtime/RegistryStore.h"
#include "platform/runtime/TextCodec.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char16_t* kRunOnceKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

class RunOnceEntryTest : public testing::Test {
protected:
    // Without this, a count left above zero by one test would be carried into the next.
    ~RunOnceEntryTest() override { DestroyRunOnceHolder(); }

    // An empty optional means that the key has no such value; a key that fails to open is reported
    // as a test failure as well.
    std::optional<std::u16string> Entry() const {
        NPlatform::CRegistryKey key;
        EXPECT_TRUE(key.Open(kRunOnceKey));
        return key.QueryString(u"hgporo");
    }

    CTempHome m_home;
};

} // namespace

TEST_F(RunOnceEntryTest, NestedBusyPeriodsKeepTheEntryUntilTheLastEnds) {
    AcquireRunOnceEntry();
    AcquireRunOnceEntry();
    EXPECT_TRUE(IsRunOnceActive());
    ReleaseRunOnceEntry();
    ASSERT_TRUE(Entry().has_value());
    EXPECT_EQ(*Entry(), NPlatform::Utf8ToUtf16(m_home.Path() + "/hgporo"));
    EXPECT_TRUE(IsRunOnceActive());

    ReleaseRunOnceEntry();
    EXPECT_FALSE(Entry().has_value());
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(RunOnceEntryTest, AReleaseAtZeroTouchesNothing) {
    ReleaseRunOnceEntry();
    EXPECT_FALSE(IsRunOnceActive());
    // A release with nothing held must not even create the store's file.
    EXPECT_FALSE(std::filesystem::exists(NPlatform::RegistryStorePath()));
}

TEST_F(RunOnceEntryTest, AfterTheHolderIsDestroyedOnlyANewPairRemovesTheEntry) {
    AcquireRunOnceEntry();
    DestroyRunOnceHolder();
    EXPECT_FALSE(IsRunOnceActive());
    // Destroying the holder dropped the count but left the entry, so this release has nothing to
    // count down and the entry stays.
    ReleaseRunOnceEntry();
    EXPECT_TRUE(Entry().has_value());

    AcquireRunOnceEntry();
    ReleaseRunOnceEntry();
    EXPECT_FALSE(Entry().has_value());
}

TEST_F(RunOnceEntryTest, WithoutAProgramFolderTheCountStillChanges) {
    // With the home gone, only the count is checked and not the entry.
    std::filesystem::remove_all(m_home.Path());
    AcquireRunOnceEntry();
    EXPECT_TRUE(IsRunOnceActive());
    ReleaseRunOnceEntry();
    EXPECT_FALSE(IsRunOnceActive());
}

TEST(RegistryStoreTest, ValuesKeepAnyTextAndMatchWithoutCase) {
    CTempHome home;
    NPlatform::CRegistryKey key;
    // A key that has not been opened refuses to be written.
    EXPECT_FALSE(key.SetString(u"a", u"b"));
    ASSERT_TRUE(key.Open(u"Software\\Test"));
    // Tabs, line breaks and a backslash at the very end would damage a text store that did not
    // escape them.
    const std::u16string awkward = u"C:\\path\twith\ttabs\nand lines \u00e9\\";
    ASSERT_TRUE(key.SetString(u"Name", awkward));
    ASSERT_TRUE(key.SetString(u"Other", u"x"));

    NPlatform::CRegistryKey again;
    ASSERT_TRUE(again.Open(u"SOFTWARE\\test"));
    EXPECT_EQ(again.QueryString(u"name"), awkward);
    ASSERT_TRUE(again.SetString(u"NAME", u"replaced"));
    // The first object sees what the second one wrote, so values are not kept per object.
    EXPECT_EQ(key.QueryString(u"Name"), u"replaced");

    EXPECT_TRUE(key.DeleteValue(u"name"));
    EXPECT_FALSE(key.DeleteValue(u"name"));
    EXPECT_FALSE(key.QueryString(u"Name").has_value());
    EXPECT_EQ(key.QueryString(u"Other"), u"x");

    NPlatform::CRegistryKey elsewhere;
    ASSERT_TRUE(elsewhere.Open(u"Software\\Elsewhere"));
    EXPECT_FALSE(elsewhere.QueryString(u"Other").has_value());
}
