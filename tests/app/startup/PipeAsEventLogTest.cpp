// A named pipe where the unit's event log belongs (Hardware/<serial>.log), there before the start or
// made while the program runs, never holds the program: the unit starts, Event Log > Add Message
// shows the note, and the application log says why the event log could not be written. The
// program runs in a child process (this test program started again on its child test), so that a
// program that waits on the pipe is killed after a bound instead of stalling the test.
#include "tests/app/startup/ChildWait.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/support/SelfChild.h"

#include "app/instlog/InstLogView.h"
#include "forms/lists/MMListBoxField.h"
#include "platform/runtime/Environment.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using NEndToEnd::CRunningProgram;

constexpr const char* kPipeChildVariable = "HGPORO_PIPE_EVENT_LOG_CHILD";
constexpr const char* kPipeChildTest = "PipeAsEventLogTest.DISABLED_ChildProgram";
// Unit > Event Log.
constexpr int kEventLogCommand = 4;
// What the program logs of a file that is no plain file.
constexpr char16_t kNotAPlainFile[] = u"not a plain file";

// When the pipe takes the event log's place.
enum class EPipeMade { BeforeStart, AfterStart };

std::string PipeMadeName(EPipeMade when) {
    return when == EPipeMade::BeforeStart ? "before" : "after";
}

bool IsPipe(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The event-log view among the window's descendants.
CInstLogView* FindLogView(CWnd* window) {
    for (CWnd* child = window ? window->GetWindow(GW_CHILD) : nullptr; child;
         child = child->GetWindow(GW_HWNDNEXT)) {
        if (auto* view = dynamic_cast<CInstLogView*>(child))
            return view;
        if (CInstLogView* inner = FindLogView(child))
            return inner;
    }
    return nullptr;
}

class PipeAsEventLogTest : public CRunningProgram {
protected:
    std::string EventLogPath() const { return home.Path() + "/Hardware/DEM1.log"; }

    void MakePipe() {
        fs::create_directories(home.Path() + "/Hardware");
        fs::remove(EventLogPath());
        ASSERT_EQ(::mkfifo(EventLogPath().c_str(), 0666), 0);
    }

    // Unit > Event Log, a note typed into its field and Add clicked.
    void AddMessage(const std::u16string& note) {
        Command(kEventLogCommand);
        CInstLogView* view = FindLogView(frame->GetMDIClient());
        ASSERT_NE(view, nullptr) << "the event log window opened";
        CWnd* field = view->FindField(CInstLogView::kMessageId)->GetControl();
        NPlatform::SimulateClick(field);
        NPlatform::SimulateTyping(note);
        Settle();
        NPlatform::SimulateClick(view->FindField(CInstLogView::kAddButtonId)->GetControl());
        Settle();
        ASSERT_GT(view->GetList()->GetCount(), 0);
        bool listed = false;
        for (int i = 0; i < view->GetList()->GetCount(); ++i)
            listed = listed || view->GetList()->CListBox::GetText(i).find(note) != std::u16string::npos;
        EXPECT_TRUE(listed) << "the note is shown in the window";
    }

    // The program with the pipe in place, up to a note added; marks each step in result.
    void RunChild(EPipeMade when, const fs::path& result) {
        if (when == EPipeMade::BeforeStart) {
            ASSERT_NO_FATAL_FAILURE(MakePipe());
        }
        ASSERT_TRUE(Start("T430"));
        std::ofstream(result / "started") << 1;
        if (when == EPipeMade::AfterStart) {
            ASSERT_NO_FATAL_FAILURE(MakePipe());
        }
        ASSERT_NO_FATAL_FAILURE(AddMessage(u"Mercury topped up"));
        std::ofstream(result / "added") << 1;
        EXPECT_TRUE(IsPipe(EventLogPath())) << "the pipe is left as it is";
        std::u16string told;
        for (const auto& [kind, text] : messages->shown)
            told += text.Value() + u"\n";
        EXPECT_NE(told.find(kNotAPlainFile), std::u16string::npos)
            << "the application log says why the event log was not written:\n"
            << NPlatform::Utf16ToUtf8(told);
    }

    // The child's exit code, -1 when it hung and was killed; the steps it got through in result.
    int RunInChild(EPipeMade when, const fs::path& result) {
        fs::create_directories(result);
        const pid_t child =
            StartSelfOnTest(kPipeChildTest, kPipeChildVariable, PipeMadeName(when) + ":" + result.string());
        if (child < 0) {
            ADD_FAILURE() << "the child did not start";
            return -1;
        }
        return NChildWait::WaitForChild(child);
    }
};

// Started by the test below in a child process; skipped where nobody asked for it.
TEST_F(PipeAsEventLogTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kPipeChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the pipe tests";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    RunChild(parts->first == "before" ? EPipeMade::BeforeStart : EPipeMade::AfterStart, parts->second);
}

TEST_F(PipeAsEventLogTest, APipeAsTheUnitsEventLogHoldsNeitherTheStartNorAnAddedMessage) {
    for (const EPipeMade when : {EPipeMade::BeforeStart, EPipeMade::AfterStart}) {
        const fs::path result = fs::path(home.Path()) / ("pipe-" + PipeMadeName(when));
        EXPECT_EQ(RunInChild(when, result), 0) << PipeMadeName(when) << ": the child's checks passed";
        EXPECT_TRUE(fs::exists(result / "started")) << PipeMadeName(when) << ": the unit started";
        EXPECT_TRUE(fs::exists(result / "added")) << PipeMadeName(when) << ": Add Message returned";
    }
}

} // namespace
