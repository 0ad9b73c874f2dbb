// A file let go on a share is closed by a thread of its own, which keeps the file's lock until the
// share has answered that close: an open of the same file right after (the window opened again, an
// open tried again after a failed read) waits for that close instead of getting the file read-only
// from this program itself.
#include "platform/runtime/LetGoCloser.h"
#include "tests/core/SubsetFileFixtures.h"
#include "tests/support/FuseShare.h"
#include "tests/support/HangLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using NFuseShare::CFuseShare;
using NSubsetFileTest::CBlobItem;
using NSubsetFileTest::SpecOf;

constexpr WORD kPayloadType = 5;

class SubsetFileReopenOnShareTest : public NSubsetFileTest::CSubsetFileTestBase {
protected:
    static CHubKey KeyAt(const CFileSpec& spec) {
        CHubKey key;
        key.name = spec.GetPath();
        return key;
    }

    // The program's closes of the share's files ended, so that the share goes with nothing open.
    static void WaitForCloses() {
        const NHangLimit::CDeadline deadline;
        while (NPlatform::PendingLetGoCloses() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

TEST_F(SubsetFileReopenOnShareTest, AFileOpenedAgainWhileItsCloseWaitsForTheShareIsWritableOnceTheCloseEnds) {
    if (const std::string missing = NFuseShare::FuseMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string backing = PathOf("backing");
    std::filesystem::create_directories(backing);
    CFuseShare share(backing);
    if (!share.Mounted())
        GTEST_SKIP() << share.WhyNot();
    const CFileSpec spec = SpecOf(share.MountPoint() + "/doc.smp");
    {
        CSubsetFile made(nullptr, spec, KeyAt(spec), 2);
        ASSERT_TRUE(made.IsValid());
        CBlobItem payload(kPayloadType, "saved before the close");
        ASSERT_TRUE(made.WriteSubset(payload));
        ASSERT_TRUE(made.Commit());
    }

    auto first = std::make_unique<CSubsetFile>(nullptr, spec, KeyAt(spec), 0);
    ASSERT_TRUE(first->IsValid());
    ASSERT_FALSE(first->IsReadOnly());
    ASSERT_TRUE(first->MayWait()) << "the share's file is closed where it is let go";
    share.Stall(NFuseShare::kCloseCalls);
    CSubsetFile::CloseWithoutWaiting(std::move(first));
    ASSERT_TRUE(share.WaitUntilHeld(1, NHangLimit::kLimit)) << "the close never reached the share";
    // The share answers the close a moment after the file is opened again.
    std::jthread answer([&share] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        share.Answer();
    });
    {
        CSubsetFile again(nullptr, spec, KeyAt(spec), 0);
        EXPECT_TRUE(again.IsValid());
        EXPECT_FALSE(again.IsReadOnly()) << "the file was opened read-only while its own close held it";
        EXPECT_EQ(ReadBack(again, kPayloadType), "saved before the close");
    }
    answer.join();
    WaitForCloses();
}

} // namespace
