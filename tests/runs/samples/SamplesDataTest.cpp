/*
 * Puts sample files into the slots of a CHgPoroSamplesData and checks which are taken, what is
 * remembered and what the user is told. Files made with a chosen status reach the slots by a
 * direct choice, a browse, a ready-made entry or a stored stream; the tests then read back the
 * slot paths, the count of loaded samples and the samples flag. A slot's path and its loaded
 * sample are separate things: releasing or streaming keeps the path without the sample, and
 * OpenSamples() loads it again. Shown messages pile up within a test, so tests clear them where an
 * earlier one could be mistaken for the one expected.
 */
#include "RunsTestSupport.h"

#include "forms/files/FileSelector.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using NRunsTest::Text;

// The system file dialog answers with the paths it is given, or cancels without any.
class CChoosingFileDialog : public ISystemFileDialog {
public:
    // Installs itself as the system dialog and keeps the one it replaces, which the destructor
    // puts back. It must therefore live as long as the browsing it answers.
    CChoosingFileDialog() : m_previous(CFileSelector::SetSystemFileDialog(this)) {}
    ~CChoosingFileDialog() override { CFileSelector::SetSystemFileDialog(m_previous); }
    // Not copyable: the destructor of a copy would put the previous dialog back while the first
    // object is still meant to answer.
    CChoosingFileDialog(const CChoosingFileDialog&) = delete;
    CChoosingFileDialog& operator=(const CChoosingFileDialog&) = delete;

    // Notes what the selector asked for before deciding, so a cancelled call can be inspected too.
    // On cancel the chosen list is left untouched.
    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override {
        ++asked;
        multiSelect = selector.GetRecord().multiSelect != 0;
        statusMask = selector.GetStatusMask();
        if (paths.empty())
            return 2;
        chosen = paths;
        return 1;
    }

    std::vector<CStr> paths;
    int asked = 0;
    bool multiSelect = false;
    // Starts at -1 so that a dialog never asked is not taken for one asked with a mask of 0.
    int statusMask = -1;

private:
    ISystemFileDialog* m_previous;
};

class SamplesDataTest : public NRunsTest::CRunsTest {
protected:
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value; a
    // failed write still yields the bytes written so far.
    std::string Stream(CAnalysisSamplesData& data) {
        std::ostringstream os(std::ios::binary);
        EXPECT_NE(data.Write(os), 0);
        return os.str();
    }
    // Hands back the result of the read, 0 for failure, so that tests can expect either outcome.
    WORD Read(CAnalysisSamplesData& data, const std::string& bytes) {
        std::istringstream is(bytes, std::ios::binary);
        return data.Read(is);
    }
};

TEST_F(SamplesDataTest, InactiveSlotsAnswerNeutrally) {
    // The arguments are the number of slots, the clear mask and the accept mask.
    CHgPoroSamplesData single(1, 48, 8);
    EXPECT_TRUE(single.IsSingleSlot());
    EXPECT_EQ(single.GetSelectedSlot(), 0u);
    EXPECT_TRUE(single.IsActiveSlot(0));
    EXPECT_FALSE(single.IsActiveSlot(1));

    CHgPoroSamplesData data(4, 48, 8);
    EXPECT_FALSE(data.IsSingleSlot());
    // Slot 7 lies outside the four slots: its entry is expired, and a state written to it is
    // dropped and reads back as 0.
    EXPECT_TRUE(data.GetEntry(7).expired());
    data.SetSampleState(7, 3);
    EXPECT_EQ(data.GetSampleState(7), 0);
    data.SetSampleState(2, 4);
    EXPECT_EQ(data.GetSampleState(2), 4);
    EXPECT_TRUE(data.AnySlotInState(4));
    EXPECT_FALSE(data.AnySlotInState(1));

    // The dummy check word of an inactive slot is reset on every call.
    data.GetCheckWord(9) = 5;
    EXPECT_EQ(data.GetCheckWord(9), 0);
    data.SetCheckWord(1, 2);
    EXPECT_TRUE(data.IsSlotChecked(1));
    EXPECT_FALSE(data.IsSlotChecked(9));
    // Without slots no state is found, not even 0, although 0 is what an inactive slot answers.
    EXPECT_FALSE(CHgPoroSamplesData(0, 0, 0).AnySlotInState(0));
}

// The masks of the wizard kinds against the status of the chosen file.
TEST_F(SamplesDataTest, MasksDecideWhichFilesAreAccepted) {
    struct SCase {
        DWORD clearMask;
        DWORD acceptMask;
        WORD status;
        bool accepted;
        WORD samplesFlag;
    };
    // A file is accepted when its status shares a bit with the accept mask, and the samples flag
    // is then 1 only if the status shares none with the clear mask. In the last case 16 & 56 is
    // 16, so the file is taken, but 16 & 48 is also 16, so the flag stays 0. In the third 8 & 48
    // is 0 and the file is refused.
    const SCase cases[] = {
        {48, 8, 8, true, 1},   // LP: a sample without data
        {48, 8, 16, false, 0}, // LP: LP data already collected
        {8, 48, 8, false, 0},  // HP analysis: no LP data yet
        {8, 48, 16, true, 1},  // HP analysis after the LP run
        {0, 56, 8, true, 1},   // HP reference takes anything
        {0, 56, 32, true, 1},  //
        {48, 56, 16, true, 0}, // accepted, but its status clears the samples flag
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "accept " << c.acceptMask << " status " << c.status);
        MakeSample("s.smp", c.status);
        // A refusal left from the case before would otherwise count as shown for this one.
        messages.shown.clear();
        CHgPoroSamplesData data(2, c.clearMask, c.acceptMask);
        EXPECT_EQ(data.SetSlotFile(0, Spec("s.smp")), c.accepted);
        EXPECT_EQ(data.GetSamplesFlag(), c.samplesFlag);
        EXPECT_EQ(data.CountLoadedSamples(), c.accepted ? 1u : 0u);
        EXPECT_EQ(Shown(NRunStrings::kStatusNotAccepted, Spec("s.smp").GetDisplayPath()), !c.accepted);
        EXPECT_EQ(data.IsPlaced(0), c.accepted);
    }
}

TEST_F(SamplesDataTest, AFileWithoutStatusCountsAsNoData) {
    // A sample-shaped file whose catalogue entry has no status attribute.
    MakeFile("bare.smp", {{1, "x"}});
    // A missing status reads as 8, the same as a sample without data.
    EXPECT_EQ(CAnalysisSamplesData::ReadStatusAttribute(Spec("bare.smp")), 8u);
    // The stored text may be hexadecimal or octal.
    MakeSample("coded.smp");
    ASSERT_TRUE(catalogue.SetFileAttribute(Spec("coded.smp"), 3, Text("0x10")));
    EXPECT_EQ(CAnalysisSamplesData::ReadStatusAttribute(Spec("coded.smp")), 16u);
    // The leading zero makes the text octal: 4 * 8 = 32, not 40.
    ASSERT_TRUE(catalogue.SetFileAttribute(Spec("coded.smp"), 3, Text("040")));
    EXPECT_EQ(CAnalysisSamplesData::ReadStatusAttribute(Spec("coded.smp")), 32u);

    CHgPoroSamplesData hp(2, 8, 48);
    // The assumed status 8 has no bit in the accept mask 48, so the file is refused like any
    // sample without data.
    EXPECT_FALSE(hp.SetSlotFile(0, Spec("bare.smp")));
    EXPECT_TRUE(Shown(NRunStrings::kStatusNotAccepted, Spec("bare.smp").GetDisplayPath()));
}

TEST_F(SamplesDataTest, TheSameFileIsNotChosenTwice) {
    MakeSample("a.smp");
    CHgPoroSamplesData data(4, 48, 8);
    ASSERT_TRUE(data.SetSlotFile(0, Spec("a.smp")));
    messages.shown.clear();
    // The refusal leaves slot 2 empty and slot 0 as it was.
    EXPECT_FALSE(data.SetSlotFile(2, Spec("a.smp")));
    EXPECT_TRUE(Shown(NRunStrings::kAlreadyChosen, Text("a.smp")));
    EXPECT_TRUE(data.GetSlotFile(2).IsNull());
    EXPECT_EQ(data.CountLoadedSamples(), 1u);
    // The slot that holds it may take it again.
    EXPECT_TRUE(data.CheckNotDuplicate(0, Spec("a.smp")));
}

TEST_F(SamplesDataTest, ReleaseKeepsTheChoiceAndOpenSamplesReloadsIt) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CHgPoroSamplesData data(2, 48, 8);
    ASSERT_TRUE(data.SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(data.SetSlotFile(1, Spec("b.smp")));
    data.SetSampleState(1, 2);
    // Returns 1 when it had samples to let go and 0 when none were loaded, as the second call
    // shows. Paths and slot states stay, which is what lets OpenSamples() load the same files
    // again; Clear() drops those too.
    EXPECT_EQ(data.ReleaseSamples(), 1);
    EXPECT_EQ(data.CountLoadedSamples(), 0u);
    EXPECT_EQ(data.ReleaseSamples(), 0);
    EXPECT_EQ(data.GetSlotFile(1), Spec("b.smp"));
    EXPECT_EQ(data.GetSampleState(1), 2);

    EXPECT_TRUE(data.OpenSamples(5));
    EXPECT_EQ(data.CountLoadedSamples(), 2u);
    ASSERT_TRUE(data.GetT2Sample(1));
    EXPECT_EQ(data.GetT2Sample(1)->GetFileSpec(), Spec("b.smp"));

    data.Clear();
    EXPECT_EQ(data.CountLoadedSamples(), 0u);
    EXPECT_TRUE(data.GetSlotFile(0).IsNull());
    EXPECT_EQ(data.GetSampleState(1), 0);
    EXPECT_EQ(data.GetSamplesFlag(), 0);
}

TEST_F(SamplesDataTest, OpenSampleReportsWhatItCannotOpen) {
    CHgPoroSamplesData data(2, 48, 8);
    // A folder that does not exist.
    const CFileSpec nowhere = NCatalogueTest::SpecOf(home.Path() + "/missing/x.smp");
    // The fourth argument says whether the file must exist. Even when it need not, a missing
    // folder is reported.
    data.OpenSample(0, nowhere, 5, false, 0);
    EXPECT_TRUE(Shown(NRunStrings::kFolderMissing, nowhere.GetDisplayPath()));
    // A stored file that is gone, when it must exist.
    data.OpenSample(0, Spec("gone.smp"), 5, true, 0);
    EXPECT_TRUE(Shown(NRunStrings::kNotASample, Text("gone")));
    EXPECT_EQ(data.CountLoadedSamples(), 0u);
    EXPECT_FALSE(data.OpenSamples(5));
}

TEST_F(SamplesDataTest, StreamKeepsThePathsAndDropsFilesThatAreGone) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CHgPoroSamplesData data(3, 48, 8);
    ASSERT_TRUE(data.SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(data.SetSlotFile(2, Spec("b.smp")));
    const std::string bytes = Stream(data);
    EXPECT_EQ(bytes.size(), data.GetSize());
    EXPECT_EQ(static_cast<BYTE>(bytes[0]), 1);     // version
    EXPECT_EQ(static_cast<BYTE>(bytes[1]), 1);     // sub-version
    EXPECT_EQ(static_cast<BYTE>(bytes.back()), 1); // trailer

    // Both samples are let go before one of the files is removed, so the reading below starts from
    // what the stream and the disk hold.
    data.ReleaseSamples();
    ASSERT_TRUE(std::filesystem::remove(PathOf("b.smp")));
    CHgPoroSamplesData back(3, 48, 8);
    // A stored file that is gone does not fail the read: its slot is emptied, the user is told,
    // and the other slots keep their numbers.
    ASSERT_NE(Read(back, bytes), 0);
    EXPECT_EQ(back.GetSlotFile(0), Spec("a.smp"));
    EXPECT_TRUE(back.GetSlotFile(1).IsNull());
    EXPECT_TRUE(back.GetSlotFile(2).IsNull());
    EXPECT_EQ(back.GetSamplesFlag(), 1);
    EXPECT_TRUE(Shown(NRunStrings::kStoredFileGone, Spec("b.smp").GetCompactPath(54)));
    // Reading restores paths and the flag but loads nothing; that is left to OpenSamples().
    EXPECT_EQ(back.CountLoadedSamples(), 0u);
}

TEST_F(SamplesDataTest, BadStreamsFailAndReset) {
    CHgPoroSamplesData data(2, 48, 8);
    const std::string good = Stream(data);
    struct SCase {
        const char* what;
        std::string bytes;
    };
    // Each copy is damaged in one place: byte 0 is the version, byte 1 the sub-version and the
    // last byte the trailer. The short one loses its last three bytes.
    std::string badSub = good;
    badSub[1] = 2;
    std::string badTrailer = good;
    badTrailer.back() = 0;
    std::string badVersion = good;
    badVersion[0] = 2;
    const SCase cases[] = {{"sub-version", badSub},
                           {"trailer", badTrailer},
                           {"version", badVersion},
                           {"short", good.substr(0, good.size() - 3)}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CHgPoroSamplesData back(2, 48, 8);
        EXPECT_EQ(Read(back, c.bytes), 0);
        EXPECT_TRUE(back.GetSlotFile(0).IsNull());
    }
    // The undamaged stream does read, so the failures above come from the damage alone.
    CHgPoroSamplesData back(2, 48, 8);
    EXPECT_NE(Read(back, good), 0);
}

TEST_F(SamplesDataTest, BrowseFillsSlotsFromTheChosenOne) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    MakeSample("c.smp");
    CChoosingFileDialog dialog;
    CHgPoroSamplesData data(4, 48, 8);

    // Cancelled: nothing changes.
    EXPECT_FALSE(data.BrowseSamples(0, true));
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_TRUE(dialog.multiSelect);
    // The dialog is given the accept mask, 8 here, to filter by.
    EXPECT_EQ(dialog.statusMask, 8);

    // Three files from slot 2 of four: refused with the slot count.
    dialog.paths = {Spec("a.smp").GetPath(), Spec("b.smp").GetPath(), Spec("c.smp").GetPath()};
    // Slots 2 and 3 are all that remain for three files, 2 + 3 > 4, so the whole choice is refused
    // and not even the first two go in. The message gives the total of four slots, not the two
    // left.
    EXPECT_FALSE(data.BrowseSamples(2, true));
    EXPECT_TRUE(Shown(NRunStrings::kTooManyChosen, Text("4")));
    EXPECT_EQ(data.CountLoadedSamples(), 0u);
    EXPECT_FALSE(dialog.multiSelect);

    // From slot 1: slots 1 to 3 in the order chosen.
    EXPECT_TRUE(data.BrowseSamples(1, true));
    EXPECT_TRUE(data.GetSlotFile(0).IsNull());
    EXPECT_EQ(data.GetSlotFile(1), Spec("a.smp"));
    EXPECT_EQ(data.GetSlotFile(3), Spec("c.smp"));
    EXPECT_EQ(data.CountLoadedSamples(), 3u);

    // A file already in another slot is skipped with 2604, the rest still go in.
    messages.shown.clear();
    MakeSample("d.smp");
    dialog.paths = {Spec("d.smp").GetPath(), Spec("c.smp").GetPath()};
    // The first path goes to slot 0; c.smp is still in slot 3 and is skipped. The result is true
    // even though one of the two files was not placed.
    EXPECT_TRUE(data.BrowseSamples(0, true));
    EXPECT_EQ(data.GetSlotFile(0), Spec("d.smp"));
    EXPECT_TRUE(Shown(NRunStrings::kAlreadyChosen, Text("c.smp")));
    EXPECT_EQ(data.GetSlotFile(1), Spec("a.smp"));
}

// The flag follows the clear mask 48: status 8 shares no bit with it and gives 1, while status 16
// does and brings the flag down to 0 although the first sample is still there. A null entry
// empties its slot.
TEST_F(SamplesDataTest, SetEntryFollowsTheClearMask) {
    MakeSample("a.smp", 8);
    MakeSample("b.smp", 16);
    CHgPoroSamplesData data(2, 48, 56);
    std::shared_ptr<CSampleBase> a = CreateT2Sample(Spec("a.smp"), HUB_READ);
    std::shared_ptr<CSampleBase> b = CreateT2Sample(Spec("b.smp"), HUB_READ);
    data.SetEntry(0, a);
    EXPECT_EQ(data.GetSamplesFlag(), 1);
    EXPECT_EQ(data.GetSlotFile(0), Spec("a.smp"));
    data.SetEntry(1, b);
    EXPECT_EQ(data.GetSamplesFlag(), 0);
    data.SetEntry(1, nullptr);
    EXPECT_TRUE(data.GetSlotFile(1).IsNull());
    data.SetEntry(0, nullptr);
    EXPECT_EQ(data.GetSamplesFlag(), 0);
    EXPECT_EQ(data.CountLoadedSamples(), 0u);
}

} // namespace
