// A copy of a subset file put over it while the file is open (a run's data let go: the copy
// renamed over the file, or written over its bytes). The open handle, told to read the file again,
// holds what the copy holds and keeps nothing of the file that was there: its close and its
// rollback leave the copy byte for byte, and its next save gives a sound file that holds the copy's
// subsets and the new one.
#include "SubsetFileFixtures.h"
#include "tests/core/ContainerCheck.h"

#include <filesystem>
#include <string>

using namespace NSubsetFileTest;

namespace {

enum class EPutOver { Renamed, WrittenOver };

class SubsetFileReadAgainTest : public CSubsetFileTestBase, public ::testing::WithParamInterface<EPutOver> {
protected:
    // What the file held before the run: subsets 5 and 6, committed.
    std::string MakeCopy() {
        auto file = Open("doc.smp", 2);
        CBlobItem a(5, std::string(100, 'a')), b(6, std::string(40, 'b'));
        EXPECT_TRUE(file->WriteSubset(a));
        EXPECT_TRUE(file->WriteSubset(b));
        EXPECT_TRUE(file->Commit());
        file.reset();
        return ReadAll(PathOf("doc.smp"));
    }
    // The copy put over the file as the case says.
    void PutOver(const std::string& copy) {
        if (GetParam() == EPutOver::WrittenOver) {
            WriteAll(PathOf("doc.smp"), copy);
            return;
        }
        WriteAll(PathOf(".doc.smp.copy"), copy);
        std::filesystem::rename(PathOf(".doc.smp.copy"), PathOf("doc.smp"));
    }
};

// The run committed data into the file, then a save of it stopped part-way (undo bytes kept, a
// larger directory in memory); the copy is put over the file under the open handle.
TEST_P(SubsetFileReadAgainTest, TheHandleHoldsTheCopyAndWritesNothingOfTheFileThatWasThere) {
    const std::string copy = MakeCopy();
    auto file = Open("doc.smp", 2);
    CBlobItem run(5, std::string(3000, 'r'));
    ASSERT_TRUE(file->WriteSubset(run));
    ASSERT_TRUE(file->Commit());
    CBlobItem more(5, std::string(100, 'm')), extra(7, std::string(500, 'x'));
    ASSERT_TRUE(file->WriteSubset(more));
    ASSERT_TRUE(file->WriteSubset(extra));
    PutOver(copy);

    ASSERT_TRUE(file->ReadAgainFromDisk());
    EXPECT_EQ(ReadBack(*file, 5), std::string(100, 'a'));
    EXPECT_EQ(ReadBack(*file, 6), std::string(40, 'b'));
    EXPECT_EQ(file->GetSubsetTypes().count(7), 0u);
    file->Rollback();
    EXPECT_TRUE(ReadAll(PathOf("doc.smp")) == copy) << "a rollback puts nothing of the run's file back";
    file.reset();
    EXPECT_TRUE(ReadAll(PathOf("doc.smp")) == copy) << "the close writes nothing";
}

// The handle's next save lands in the copy: a sound file with the copy's subsets and the new one.
TEST_P(SubsetFileReadAgainTest, TheNextSaveGivesASoundFile) {
    const std::string copy = MakeCopy();
    auto file = Open("doc.smp", 2);
    CBlobItem run(5, std::string(3000, 'r'));
    ASSERT_TRUE(file->WriteSubset(run));
    ASSERT_TRUE(file->Commit());
    CBlobItem more(6, std::string(900, 'm'));
    ASSERT_TRUE(file->WriteSubset(more));
    PutOver(copy);

    ASSERT_TRUE(file->ReadAgainFromDisk());
    CBlobItem edit(8, "edited");
    ASSERT_TRUE(file->WriteSubset(edit));
    ASSERT_TRUE(file->Commit());
    file.reset();
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("doc.smp")), "");
    auto again = Open("doc.smp", 3);
    ASSERT_TRUE(again->IsValid());
    EXPECT_EQ(ReadBack(*again, 5), std::string(100, 'a'));
    EXPECT_EQ(ReadBack(*again, 6), std::string(40, 'b'));
    EXPECT_EQ(ReadBack(*again, 8), "edited");
}

INSTANTIATE_TEST_SUITE_P(PutOver, SubsetFileReadAgainTest,
                         ::testing::Values(EPutOver::Renamed, EPutOver::WrittenOver),
                         [](const ::testing::TestParamInfo<EPutOver>& info) {
                             return std::string(info.param == EPutOver::Renamed ? "Renamed" : "WrittenOver");
                         });

} // namespace
