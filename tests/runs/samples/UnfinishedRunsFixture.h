#pragma once
// The unfinished-runs tests take one sample through a run's notes and copy on a real file system and
// look at what the next start shows and leaves. Their folders, the boxes they read, and the children
// they kill at each step are made here once, so that every suite's "nothing left" and "told" mean
// the same and a kill's order is written and read in one way.
#include "tests/runs/samples/UnfinishedRunsNoCopyBeside.h"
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

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace NUnfinishedRunsTests {

inline constexpr const char* kBefore = "the sample as it was before the run";
inline constexpr const char* kRunData = " + the run's first points";
// The exit code of a child killed at its step.
inline constexpr int kKilled = 77;

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

inline CStr Utf16(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

inline std::string Utf8(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

// The boxes shown while it lives.
class CShownBoxes : public IUserMessageService {
public:
    CShownBoxes() : m_previous(InstallUserMessageService(this)) {}
    ~CShownBoxes() override { InstallUserMessageService(m_previous); }
    CShownBoxes(const CShownBoxes&) = delete;
    CShownBoxes& operator=(const CShownBoxes&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_OK)
            shown.push_back(Utf8(text));
        return 0;
    }

    std::vector<std::string> shown;

private:
    IUserMessageService* m_previous;
};

// The child killed at a step of a scenario: the test it runs, and the variable its order comes in.
struct SKillChild {
    const char* test;
    const char* variable;
};

// The order of a child killed at a step of a scenario.
struct SKillOrder {
    int scenario = 0;
    int step = 0;
};

inline std::string KillOrderText(int scenario, int step) {
    return std::to_string(scenario) + ":" + std::to_string(step);
}

// The child's side: its order when this process was started as a child on `variable`.
inline std::optional<SKillOrder> KillOrderOf(const char* variable) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(variable);
    if (!order)
        return std::nullopt;
    const std::size_t colon = order->find(':');
    return SKillOrder{std::stoi(order->substr(0, colon)), std::stoi(order->substr(colon + 1))};
}

// Ends this process at the step-th call, as a kill there would.
inline std::function<void()> KillAtCall(int step) {
    auto calls = std::make_shared<int>(0);
    return [calls, step] {
        if (++*calls == step)
            ::_exit(kKilled);
    };
}

// A program folder, and a data folder with one sample file.
class CUnfinishedRunsRig : public ::testing::Test {
protected:
    // What a folder that is not there means when looking for what a run left: nothing there, or a
    // fault of its own (where the test made the folder and nothing may take it away).
    enum class EAbsentFolder { HoldsNothing, IsAFault };

    void SetUp() override {
        std::filesystem::create_directories(Data());
        Write(Sample(), kBefore);
    }
    void TearDown() override { CUnfinishedRuns::SetStepHookForTest({}); }

    std::string Data() const { return home.Path() + "/data"; }
    std::string Sample() const { return Data() + "/S.SMP"; }
    std::string Notes() const { return home.Path() + "/unfinished"; }
    CUnfinishedRuns Runs() const { return CUnfinishedRuns(Notes()); }

    // The start's settling, with the boxes it shows.
    std::vector<std::string> NextStart() const {
        CShownBoxes boxes;
        Runs().PutBackAndTell();
        return boxes.shown;
    }
    // Whatever a run left: hidden files beside the sample, anything in the program folder's notes.
    std::vector<std::string> LeftOver(EAbsentFolder absent = EAbsentFolder::HoldsNothing) const {
        std::vector<std::string> left;
        std::error_code ec;
        for (const std::string& folder : {Data(), Notes()}) {
            const std::filesystem::directory_iterator entries =
                absent == EAbsentFolder::IsAFault ? std::filesystem::directory_iterator(folder)
                                                  : std::filesystem::directory_iterator(folder, ec);
            for (const auto& entry : entries) {
                if (entry.path() != std::filesystem::path(Sample()))
                    left.push_back(entry.path().string());
            }
        }
        return left;
    }
    // The start's box that the files named in the lines hold what they held before their runs.
    static std::string Told(const std::string& lines) {
        return Utf8(CStr(FormatFromResource(NRunStrings::kUnfinishedRuns) % Utf16(lines)));
    }

    // Every step of the scenario in turn is where a child running it is killed, until the child runs
    // it to its end. Before each child the sample is as it was before the run and `ready` readies
    // the rest; after each, `check` looks at what the child left.
    void KillAtEachStep(const SKillChild& child, int scenario, const std::function<void()>& ready,
                        const std::function<void()>& check) const {
        int step = 1;
        for (; step < kMostSteps; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            Write(Sample(), kBefore);
            ready();
            const int code = RunSelfOnTest(child.test, child.variable, KillOrderText(scenario, step),
                                           std::chrono::minutes(2), true);
            ASSERT_TRUE(code == 0 || code == kKilled) << "the child ended with " << code;
            check();
            if (code == 0)
                break;
        }
        EXPECT_LT(step, kMostSteps) << "the scenario never ran to its end";
    }

    CTempHome home;

private:
    // More steps than any scenario takes: a scenario that never ends is a fault, not a long test.
    static constexpr int kMostSteps = 100;
};

} // namespace NUnfinishedRunsTests
