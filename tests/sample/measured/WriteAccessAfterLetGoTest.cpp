// A sample's measured data and penetrometer, opened for editing while a run writes the same file,
// are refused their save while the run holds the file. Once the run has let go, the save goes
// through: the copy first takes what the run left in the file, so that nothing older is written
// over it.
#include "../MeasuredTestSupport.h"

#include <gtest/gtest.h>

namespace {

class WriteAccessAfterLetGoTest : public CMeasuredFileTest {};

TEST_F(WriteAccessAfterLetGoTest, AnEditorOpenedDuringARunSavesOnceTheRunLetGo) {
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

    // What the editor's copy changed while it was refused is not written over what the run left.
    collected.GetIntrusionData().Clear();
    pen.m_constant.SetValue(3);
    EXPECT_TRUE(pen.WriteSubset(editor->GetSubsetFile()));
    EXPECT_TRUE(collected.WriteSubset(editor->GetSubsetFile()));
    ASSERT_TRUE(editor->GetSubsetFile()->Commit());
    EXPECT_EQ(messages.shown.size(), told) << "no box once the run let go";
    EXPECT_FALSE(collected.IsWriteRefused());
    EXPECT_FALSE(pen.IsWriteProtected());

    auto reader = Open("a.smp", HUB_READ);
    EXPECT_EQ(reader->collected->GetIntrusionData().GetPointCount(), 3) << "every point of the run";
    EXPECT_DOUBLE_EQ(reader->collected->GetPenetrometerProp()->m_constant.GetValue(), 12.5);
}

} // namespace
