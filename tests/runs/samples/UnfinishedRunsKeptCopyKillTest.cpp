// A run whose copy of its sample could not be made beside the file keeps it in the program folder;
// a kill at each file-system step of that run's start, its let-go (the copy written back over the
// file, then the copy and the note removed) and the end: every box and every event-log line the
// next start writes is true of the file. A file that holds its copy is told as holding what it
// held before the run, never as one that may hold part of the run's data.
#include "tests/runs/samples/UnfinishedRunsFixture.h"

#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace NUnfinishedRunsTests;
namespace fs = std::filesystem;

constexpr SKillChild kKillChild{"UnfinishedRunsKeptCopyKillChild.DISABLED_KilledAtAStep",
                                "HGPORO_KEPT_COPY_KILL_CHILD"};

// A program folder with a unit's event log, and a data folder with one sample file.
class UnfinishedRunsKeptCopyRig : public CUnfinishedRunsRig {
protected:
    void SetUp() override {
        CUnfinishedRunsRig::SetUp();
        Write(EventLog(), "");
    }

    std::string EventLog() const { return home.Path() + "/unit.log"; }

    // How many records of the unit's event log start their text with these words (a record's text
    // is stored as UTF-16, little-endian).
    int EventLogLines(const std::u16string& words) const {
        std::string stored;
        for (const char16_t ch : words) {
            stored.push_back(static_cast<char>(ch & 0xFF));
            stored.push_back(static_cast<char>(ch >> 8));
        }
        const std::string log = Bytes(EventLog());
        int count = 0;
        for (std::size_t at = log.find(stored); at != std::string::npos; at = log.find(stored, at + 1))
            ++count;
        return count;
    }
    // The event log's line that the start put the file back.
    int PutBackLines() const {
        return EventLogLines(
            CStr(FormatFromResource(NRunStrings::kEventPutBackAtStart) % CStr(u"S.SMP") % CStr(u"1"))
                .Value() +
            u'\0');
    }
    // The event log's lines that the start could not put the file back, whatever the reason.
    int NotPutBackLines() const {
        const std::u16string line = CStr(FormatFromResource(NRunStrings::kEventNotPutBackAtStart) %
                                         CStr(u"S.SMP") % CStr(u"1") % CStr(u"|"))
                                        .Value();
        return EventLogLines(line.substr(0, line.rfind(u'|')));
    }
};

// The ways a run with its copy in the program folder ends, each of which a kill may cut short.
enum class EScenario { LetGo, End };

struct SKeptKillCase {
    const char* name;
    EScenario scenario;
};

void PrintTo(const SKeptKillCase& c, std::ostream* os) {
    *os << c.name;
}

class UnfinishedRunsKeptCopyKillTest : public UnfinishedRunsKeptCopyRig,
                                       public ::testing::WithParamInterface<SKeptKillCase> {};

// Every step of the scenario in turn is where a child running it is killed; then the next start
// settles, and the one after it. A run whose data were held unsaved leaves the file as it was before
// the run; a box and an event-log line, where the start writes them, say that the file holds what it
// held before the run (never that it may hold part of the run's data), and are written once; nothing
// of the run is left.
TEST_P(UnfinishedRunsKeptCopyKillTest, EveryBoxAndEventLogLineIsTrue) {
    const auto ready = [this] {
        Write(EventLog(), "");
        fs::remove(home.Path() + "/unsaved");
        fs::remove(home.Path() + "/kept");
    };
    const auto check = [this] {
        const bool unsaved = fs::exists(home.Path() + "/unsaved");
        if (fs::exists(home.Path() + "/kept"))
            EXPECT_EQ(Bytes(home.Path() + "/kept"), "program folder")
                << "the copy was kept in the program folder";

        const std::vector<std::string> boxes = NextStart();
        EXPECT_EQ(LeftOver(), std::vector<std::string>());
        EXPECT_EQ(NotPutBackLines(), 0) << "the event log says the file was not put back";
        if (unsaved) {
            EXPECT_EQ(Bytes(Sample()), kBefore);
            EXPECT_TRUE(boxes.empty() || boxes == std::vector<std::string>{Told(Sample())})
                << (boxes.empty() ? std::string() : boxes.front());
            EXPECT_EQ(PutBackLines(), boxes.empty() ? 0 : 1);
        } else {
            EXPECT_TRUE(Bytes(Sample()) == kBefore || Bytes(Sample()) == std::string(kBefore) + kRunData);
            EXPECT_EQ(boxes, std::vector<std::string>()) << "the run's data reached the file";
            EXPECT_EQ(PutBackLines(), 0);
        }
        EXPECT_EQ(NextStart(), std::vector<std::string>()) << "told once";
    };
    KillAtEachStep(kKillChild, static_cast<int>(GetParam().scenario), ready, check);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, UnfinishedRunsKeptCopyKillTest,
                         ::testing::Values(SKeptKillCase{"LetGo", EScenario::LetGo},
                                           SKeptKillCase{"End", EScenario::End}),
                         [](const ::testing::TestParamInfo<SKeptKillCase>& info) {
                             return std::string(info.param.name);
                         });

// Started by the kills above on their program folder: the scenario, cut short at its step. A marker
// says when its data were held unsaved, another where its copy was kept.
class UnfinishedRunsKeptCopyKillChild : public UnfinishedRunsKeptCopyRig {
protected:
    void SetUp() override {}
};

TEST_F(UnfinishedRunsKeptCopyKillChild, DISABLED_KilledAtAStep) {
    const std::optional<SKillOrder> order = KillOrderOf(kKillChild.variable);
    if (!order)
        GTEST_SKIP() << "started by the kills in a child";
    const auto scenario = static_cast<EScenario>(order->scenario);
    CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(Data(), KillAtCall(order->step)));

    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), identity, EventLog(), 1);
    Write(home.Path() + "/kept", begun.copy.beside ? "beside" : "program folder");
    Append(Sample(), kRunData);
    if (scenario == EScenario::LetGo) {
        Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
        Write(home.Path() + "/unsaved", "");
        // The operator's No: the copy written back over the file, then the run forgotten.
        if (CUnfinishedRuns::PutBack(Sample(), identity, begun.copy) == 0)
            Runs().End(Sample());
    } else {
        Runs().End(Sample());
    }
    CUnfinishedRuns::SetStepHookForTest({});
    EndSelfChild();
}

} // namespace
