// File > Exit while a unit's analysis window is open: the question says which window is open and
// that nothing runs, rather than that a unit is still working.
#include "tests/runs/endtoend/RunningProgram.h"

namespace {

using NEndToEnd::CRunningProgram;

constexpr int kLowPressureCommand = 30;
constexpr int kLowPressureKind = 0;

class ExitQuestionTest : public CRunningProgram {};

TEST_F(ExitQuestionTest, AnOpenAnalysisWindowBeforeItsStartIsNamedAndNothingRuns) {
    ASSERT_TRUE(Start("T430"));
    Command(kLowPressureCommand);
    CAnalysisFrame* window = Frame(kLowPressureKind);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsRunOnceActive()) << "the open window keeps the unit busy";

    messages->shown.clear();
    EXPECT_TRUE(CInitStartupType::CanCloseUnits(0)) << "the answer Yes lets the program close";
    ASSERT_EQ(messages->shown.size(), 1u);
    const CStr& question = messages->shown.front().second;
    EXPECT_EQ(question.Find(CStr(1988u)), -1) << "not 'a unit is still working'";
    EXPECT_GE(question.Find(CStr(u"Nothing is running")), 0) << NPlatform::Utf16ToUtf8(question.Value());
    EXPECT_GE(question.Find(CStr(window->GetWindowText())), 0) << NPlatform::Utf16ToUtf8(question.Value());
}

} // namespace
