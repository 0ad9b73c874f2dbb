// A run whose copy of its sample could not be made beside the file keeps it in the program folder;
// a kill at each file-system step of that run's start, its let-go (the copy written back over the
// file, then the copy and the note removed) and the end: every box and every event-log line the
// next start writes is true of the file. A file that holds its copy is told as holding what it
// held before the run, never as one that may hold part of the run's data.
#include "tests/support/SelfChild.h"
#include "tests/support/TempHome.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/TextCodec.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kBefore = "the sample as it was before the run";
constexpr const char* kRunData = " + the run's first points";
constexpr const char* kKillVariable = "HGPORO_KEPT_COPY_KILL_CHILD";
constexpr const char* kKillTest = "UnfinishedRunsKeptCopyKillChild.DISABLED_KilledAtAStep";
// The exit code of a child killed at its step.
constexpr int kKilled = 77;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

CStr Utf16(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

std::string Utf8(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

// The boxes shown while it lives.
class CKeptCopyBoxes : public IUserMessageService {
public:
    CKeptCopyBoxes() : m_previous(InstallUserMessageService(this)) {}
    ~CKeptCopyBoxes() override { InstallUserMessageService(m_previous); }
    CKeptCopyBoxes(const CKeptCopyBoxes&) = delete;
    CKeptCopyBoxes& operator=(const CKeptCopyBoxes&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_OK)
            shown.push_back(Utf8(text));
        return 0;
    }

    std::vector<std::string> shown;

private:
    IUserMessageService* m_previous;
};

// Refuses the copy's write beside the sample (as a full disk or a folder the operator may not
// write into does), and shows every other step to `also`.
CUnfinishedRuns::TStepHook NoCopyBeside(const std::string& data, std::function<void()> also = {}) {
    return [data, also](const char* step, const std::string& path) {
        if (also)
            also();
        return std::string(step) != "copy" || path.rfind(data + "/", 0) != 0;
    };
}

// A program folder with a unit's event log, and a data folder with one sample file.
class UnfinishedRunsKeptCopyRig : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Data());
        Write(Sample(), kBefore);
        Write(EventLog(), "");
    }
    void TearDown() override { CUnfinishedRuns::SetStepHookForTest({}); }

    std::string Data() const { return home.Path() + "/data"; }
    std::string Sample() const { return Data() + "/S.SMP"; }
    std::string Notes() const { return home.Path() + "/unfinished"; }
    std::string EventLog() const { return home.Path() + "/unit.log"; }
    CUnfinishedRuns Runs() const { return CUnfinishedRuns(Notes()); }

    // The start's settling, with the boxes it shows.
    std::vector<std::string> NextStart() const {
        CKeptCopyBoxes boxes;
        Runs().PutBackAndTell();
        return boxes.shown;
    }
    std::vector<std::string> LeftOver() const {
        std::vector<std::string> left;
        std::error_code ec;
        for (const std::string& folder : {Data(), Notes()}) {
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                if (entry.path() != fs::path(Sample()))
                    left.push_back(entry.path().string());
            }
        }
        return left;
    }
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
    std::string PutBackBox() const {
        return Utf8(CStr(FormatFromResource(NRunStrings::kUnfinishedRuns) % Utf16(Sample())));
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

    CTempHome home;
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
    const std::string order = std::to_string(static_cast<int>(GetParam().scenario));
    int step = 1;
    for (; step < 100; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        Write(Sample(), kBefore);
        Write(EventLog(), "");
        fs::remove(home.Path() + "/unsaved");
        fs::remove(home.Path() + "/kept");
        const int code = RunSelfOnTest(kKillTest, kKillVariable, order + ":" + std::to_string(step),
                                       std::chrono::minutes(2), true);
        ASSERT_TRUE(code == 0 || code == kKilled) << "the child ended with " << code;
        const bool unsaved = fs::exists(home.Path() + "/unsaved");
        if (fs::exists(home.Path() + "/kept"))
            EXPECT_EQ(Bytes(home.Path() + "/kept"), "program folder")
                << "the copy was kept in the program folder";

        const std::vector<std::string> boxes = NextStart();
        EXPECT_EQ(LeftOver(), std::vector<std::string>());
        EXPECT_EQ(NotPutBackLines(), 0) << "the event log says the file was not put back";
        if (unsaved) {
            EXPECT_EQ(Bytes(Sample()), kBefore);
            EXPECT_TRUE(boxes.empty() || boxes == std::vector<std::string>{PutBackBox()})
                << (boxes.empty() ? std::string() : boxes.front());
            EXPECT_EQ(PutBackLines(), boxes.empty() ? 0 : 1);
        } else {
            EXPECT_TRUE(Bytes(Sample()) == kBefore || Bytes(Sample()) == std::string(kBefore) + kRunData);
            EXPECT_EQ(boxes, std::vector<std::string>()) << "the run's data reached the file";
            EXPECT_EQ(PutBackLines(), 0);
        }
        EXPECT_EQ(NextStart(), std::vector<std::string>()) << "told once";
        if (code == 0)
            break;
    }
    EXPECT_LT(step, 100) << "the scenario never ran to its end";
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
    const std::optional<std::string> order = NPlatform::GetEnvironment(kKillVariable);
    if (!order)
        GTEST_SKIP() << "started by the kills in a child";
    const std::size_t colon = order->find(':');
    const auto scenario = static_cast<EScenario>(std::stoi(order->substr(0, colon)));
    const int killAt = std::stoi(order->substr(colon + 1));
    int steps = 0;
    CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(Data(), [&steps, killAt] {
        if (++steps == killAt)
            ::_exit(kKilled);
    }));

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
