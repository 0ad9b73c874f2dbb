// A sample's measured data and penetrometer, opened for editing while a run writes the same file,
// are refused their save while the run holds the file. When the run lets go, the copy takes what
// the run left in the file at once; what the operator changes after that is saved as changed.
#include "../MeasuredTestSupport.h"

#include <gtest/gtest.h>

namespace {

class WriteAccessAfterLetGoTest : public CMeasuredFileTest {};

TEST_F(WriteAccessAfterLetGoTest, AnEditorOpenedDuringARunSavesItsEditsOnceTheRunLetGo) {
    NewSampleFile("a.smp");
    auto run = Open("a.smp", kRunWriteStatus);
    auto editor = Open("a.smp", HUB_EXCLUSIVE);
    ASSERT_TRUE(editor->IsBound());
    CT2CollectedData& collected = *editor->collected;
    CT2PenetrometerProp& pen = *collected.GetPenetrometerProp();
    ASSERT_TRUE(collected.IsWriteRefused()) << "the run writes the file";
    ASSERT_TRUE(pen.IsWriteProtected());

    // While the run holds the file, the editor's saves are refused, each saying so.
    EXPECT_FALSE(pen.WriteSubset(editor->GetSubsetFile()));
    const std::size_t told = messages.shown.size();
    EXPECT_GT(told, 0u);

    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(run->collected->AddRunPoint(i * 10.0, 0, 0, false));
    run->collected->GetPenetrometerProp()->m_constant.SetValue(12.5);
    ASSERT_TRUE(run->collected->SaveToFile());
    ASSERT_TRUE(run->GetSubsetFile()->Commit());
    run.reset();

    // The run let go: the copy reads what the run left and is the editor's again, at once.
    collected.FollowLetGo(editor->GetSubsetFile());
    EXPECT_FALSE(collected.IsWriteRefused());
    EXPECT_FALSE(pen.IsWriteProtected());
    EXPECT_EQ(collected.GetIntrusionData().GetPointCount(), 3) << "every point of the run";
    EXPECT_DOUBLE_EQ(pen.m_constant.GetValue(), 12.5);

    // What the operator changes then is saved as changed, without a box.
    pen.m_constant.SetValue(3);
    EXPECT_TRUE(pen.WriteSubset(editor->GetSubsetFile()));
    EXPECT_TRUE(collected.WriteSubset(editor->GetSubsetFile()));
    ASSERT_TRUE(editor->GetSubsetFile()->Commit());
    EXPECT_EQ(messages.shown.size(), told) << "no box once the run let go";
    EXPECT_DOUBLE_EQ(pen.m_constant.GetValue(), 3) << "the edit stays in the copy";
    editor.reset();

    auto reader = Open("a.smp", HUB_READ);
    EXPECT_EQ(reader->collected->GetIntrusionData().GetPointCount(), 3) << "every point of the run";
    EXPECT_DOUBLE_EQ(reader->collected->GetPenetrometerProp()->m_constant.GetValue(), 3) << "the edit";
}

} // namespace
