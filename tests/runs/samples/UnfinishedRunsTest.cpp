// The notes and copies of unfinished runs on a real file system: the copy of a sample file is made
// as a new file that follows no link at its name, only that copy is ever put back, a put-back that
// fails at a start is tried again at the next, a file that already holds its copy is settled, a
// copy that cannot be made beside its file is kept in the program folder, and a kill at any
// file-system step of a run's start, let-go or end, or of the start's settling, leaves nothing
// behind once the next start has settled, each run whose data went told.
#include "tests/runs/samples/UnfinishedRunsFixture.h"

#include "core/runtime/UserMessage.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace NUnfinishedRunsTests;
namespace fs = std::filesystem;

constexpr SKillChild kKillChild{"UnfinishedRunsKillChild.DISABLED_KilledAtAStep",
                                "HGPORO_UNFINISHED_KILL_CHILD"};

// A program folder, and a data folder with one sample file only its owner and group may read.
class UnfinishedRunsTest : public CUnfinishedRunsRig {
protected:
    void SetUp() override {
        CUnfinishedRunsRig::SetUp();
        fs::permissions(Sample(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    // A run takes the sample, saves its first points, and a save then fails: its data are held
    // unsaved.
    CUnfinishedRuns::SBegun BeginAndHoldUnsaved() const {
        const CUnfinishedRuns::SBegun begun =
            Runs().Begin(Sample(), NPlatform::FileIdentityOf(Sample()), "", 1);
        Append(Sample(), kRunData);
        Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
        return begun;
    }
};

struct SPlanted {
    const char* name;
    // Where the link stands: the copy's name, or the temporary file's it is written through.
    const char* suffix;
};

class UnfinishedRunsLinkTest : public UnfinishedRunsTest, public ::testing::WithParamInterface<SPlanted> {};

// A link planted where the run writes its copy points to another file of the operator's: the run's
// start leaves that file as it is (its bytes and its mode), the copy is a plain file of its own,
// and it puts the sample back.
TEST_P(UnfinishedRunsLinkTest, TheLinkedFileIsLeftAsItIs) {
    const std::string victim = home.Path() + "/private.txt";
    Write(victim, "the operator's own file");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    const std::string planted = CUnfinishedRuns::CopyPathOf(Sample()) + GetParam().suffix;
    fs::create_symlink(victim, planted);

    const CUnfinishedRuns::SBegun begun = BeginAndHoldUnsaved();

    EXPECT_EQ(Bytes(victim), "the operator's own file");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(begun.copy.IsMade());
    EXPECT_TRUE(begun.copy.beside);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(CUnfinishedRuns::CopyPathOf(Sample()))));
    EXPECT_EQ(fs::status(CUnfinishedRuns::CopyPathOf(Sample())).permissions(),
              fs::status(Sample()).permissions());

    EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
    EXPECT_EQ(Bytes(Sample()), kBefore);
    EXPECT_EQ(Bytes(victim), "the operator's own file");
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Planted, UnfinishedRunsLinkTest,
                         ::testing::Values(SPlanted{"AtTheCopy", ""}, SPlanted{"AtTheTemporary", ".part"}),
                         [](const ::testing::TestParamInfo<SPlanted>& info) {
                             return std::string(info.param.name);
                         });

// What stands at the copy's name once the run made it is put back only when it is that copy: a link
// put there, or another file, is not; the start says why and the sample keeps what it holds.
TEST_F(UnfinishedRunsTest, OnlyTheCopyTheRunMadeIsPutBack) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "another file");
        Write(Sample(), kBefore);
        BeginAndHoldUnsaved();
        const std::string other = home.Path() + "/other.SMP";
        Write(other, "another file of the operator's");
        const std::string copy = CUnfinishedRuns::CopyPathOf(Sample());
        fs::remove(copy);
        if (link)
            fs::create_symlink(other, copy);
        else
            fs::copy_file(other, copy);

        const std::string reason = NPlatform::Utf16ToUtf8(CStr(NRunStrings::kNoCopyReason).Value());
        const std::vector<std::string> boxes = NextStart();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(Sample() + " (not put back: " + reason + ")"), std::string::npos) << boxes[0];
        EXPECT_EQ(boxes[0].find("Each file holds what it held before"), std::string::npos) << boxes[0];
        EXPECT_EQ(Bytes(Sample()), std::string(kBefore) + kRunData);
        EXPECT_EQ(NextStart(), std::vector<std::string>()) << "nothing can be done: told once";
        fs::remove(copy);
    }
}

// The data folder is not there at one start (a share not mounted yet): the box says the file was
// not put back and that the next start tries again, and the note stays. At the next start, the
// folder back, the file is put back and the box says so; the start after that says nothing.
TEST_F(UnfinishedRunsTest, APutBackThatFailedIsTriedAgainAtTheNextStart) {
    BeginAndHoldUnsaved();
    const std::string away = home.Path() + "/away";
    fs::rename(Data(), away);

    std::vector<std::string> boxes = NextStart();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string line = NPlatform::Utf16ToUtf8(
        CStr(FormatFromResource(NRunStrings::kUnfinishedTriedAgain) % Utf16(Sample()) % FileErrorText(ENOENT))
            .Value());
    EXPECT_EQ(boxes[0],
              NPlatform::Utf16ToUtf8(
                  CStr(FormatFromResource(NRunStrings::kUnfinishedSomeNotPutBack) % Utf16(line)).Value()));

    fs::rename(away, Data());
    EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
    EXPECT_EQ(Bytes(Sample()), kBefore);
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
    EXPECT_EQ(NextStart(), std::vector<std::string>());
}

// Killed after the copy was renamed over the file and before its note went: the next start finds
// the file holding the copy, tells that it holds what it held before the run, and forgets it.
TEST_F(UnfinishedRunsTest, AFileThatHoldsItsCopyAlreadyIsSettled) {
    const CUnfinishedRuns::SBegun begun = BeginAndHoldUnsaved();
    ASSERT_EQ(CUnfinishedRuns::PutBack(Sample(), NPlatform::FileIdentityOf(Sample()), begun.copy), 0);
    ASSERT_EQ(Bytes(Sample()), kBefore);

    EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
    EXPECT_EQ(Bytes(Sample()), kBefore);
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
}

// No copy can be written beside the sample (no room, a folder the operator may not write into): the
// program folder keeps it, and it puts the file back, in the program (the operator's No) and at the
// next start after a kill alike.
TEST_F(UnfinishedRunsTest, ACopyThatCannotBeMadeBesideTheFileIsKeptInTheProgramFolder) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "a kill, then the next start" : "No");
        Write(Sample(), kBefore);
        CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(Data()));
        const CUnfinishedRuns::SBegun begun = BeginAndHoldUnsaved();
        CUnfinishedRuns::SetStepHookForTest({});
        ASSERT_TRUE(begun.copy.IsMade());
        EXPECT_FALSE(begun.copy.beside);
        EXPECT_EQ(begun.copy.path.rfind(Notes() + "/", 0), 0u) << begun.copy.path;

        if (killed) {
            EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
        } else {
            EXPECT_EQ(CUnfinishedRuns::PutBack(Sample(), NPlatform::FileIdentityOf(Sample()), begun.copy), 0);
            Runs().End(Sample());
        }
        EXPECT_EQ(Bytes(Sample()), kBefore);
        EXPECT_EQ(LeftOver(), std::vector<std::string>());
    }
}

// The ways a run's notes and copy are written and removed, each of which a kill may cut short.
enum class EScenario { Start, LetGo, End, Settle };

struct SKillCase {
    const char* name;
    EScenario scenario;
};

class UnfinishedRunsKillTest : public UnfinishedRunsTest, public ::testing::WithParamInterface<SKillCase> {};

// Every step of the scenario in turn is where a child running it is killed; then the next start
// settles. Afterwards no copy, temporary file or note is left; a file whose run's data were unsaved
// holds what it held before the run; each such run is told (by the start that was killed once it
// had told, or by the next), the next start tells it at most once, and the start after that says
// nothing.
TEST_P(UnfinishedRunsKillTest, NothingIsLeftAndEveryLostRunIsTold) {
    const auto ready = [this] {
        fs::remove(home.Path() + "/unsaved");
        fs::remove(home.Path() + "/told");
    };
    const auto check = [this] {
        const bool unsaved = fs::exists(home.Path() + "/unsaved");
        const bool toldBefore = fs::exists(home.Path() + "/told");

        const std::vector<std::string> boxes = NextStart();
        EXPECT_LE(boxes.size(), 1u);
        EXPECT_EQ(LeftOver(), std::vector<std::string>());
        if (unsaved) {
            EXPECT_EQ(Bytes(Sample()), kBefore);
            if (GetParam().scenario == EScenario::Settle)
                EXPECT_TRUE(toldBefore || boxes == std::vector<std::string>{Told(Sample())});
        } else {
            EXPECT_TRUE(Bytes(Sample()) == kBefore || Bytes(Sample()) == std::string(kBefore) + kRunData);
        }
        EXPECT_EQ(NextStart(), std::vector<std::string>());
    };
    KillAtEachStep(kKillChild, static_cast<int>(GetParam().scenario), ready, check);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, UnfinishedRunsKillTest,
    ::testing::Values(SKillCase{"Start", EScenario::Start}, SKillCase{"LetGo", EScenario::LetGo},
                      SKillCase{"End", EScenario::End}, SKillCase{"Settle", EScenario::Settle}),
    [](const ::testing::TestParamInfo<SKillCase>& info) { return std::string(info.param.name); });

// Started by the kills above on their program folder: the scenario, cut short at its step. A marker
// says when its data were held unsaved, another when it told of the run.
class UnfinishedRunsKillChild : public UnfinishedRunsTest {
protected:
    void SetUp() override {}
};

TEST_F(UnfinishedRunsKillChild, DISABLED_KilledAtAStep) {
    const std::optional<SKillOrder> order = KillOrderOf(kKillChild.variable);
    if (!order)
        GTEST_SKIP() << "started by the kills in a child";
    const auto scenario = static_cast<EScenario>(order->scenario);
    CUnfinishedRuns::SetStepHookForTest([kill = KillAtCall(order->step)](const char*, const std::string&) {
        kill();
        return true;
    });
    class CToldMarker : public CShownBoxes {
    public:
        explicit CToldMarker(std::string marker) : m_marker(std::move(marker)) {}
        int Show(int kind, const CStr& text, HWND parent, DWORD flags) override {
            if (kind == UMK_OK)
                Write(m_marker, "told");
            return CShownBoxes::Show(kind, text, parent, flags);
        }

    private:
        std::string m_marker;
    } told(home.Path() + "/told");

    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), identity, "", 1);
    if (scenario != EScenario::Start) {
        Append(Sample(), kRunData);
        if (scenario != EScenario::End) {
            Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
            Write(home.Path() + "/unsaved", "");
        }
        if (scenario == EScenario::LetGo && CUnfinishedRuns::PutBack(Sample(), identity, begun.copy) == 0)
            Runs().End(Sample());
        if (scenario == EScenario::End)
            Runs().End(Sample());
        if (scenario == EScenario::Settle)
            Runs().PutBackAndTell();
    }
    CUnfinishedRuns::SetStepHookForTest({});
    EndSelfChild();
}

} // namespace
