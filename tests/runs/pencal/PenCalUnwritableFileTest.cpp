// A penetrometer file the calibration could not store its volume in is refused before the run, in
// the running program: when the operator chooses it through a port's combo (write-protected,
// damaged, another user's), and at Start when it became so after its choice, with one message
// saying why. Store names every port it could not store.
#include "PenCalProgramRig.h"

#include "core/catalogue/SubsetFactory.h"
#include "forms/files/FileSelectComboField.h"
#include "runs/pencal/PenCalWizardData.h"
#include "tests/support/SelfChild.h"

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using NPenCalProgramTest::Ascii;
using NPenCalProgramTest::COperatorBoxes;

constexpr UINT kIdsWriteProtected = 5222;
constexpr UINT kIdsNotStoredPorts = 30379;
constexpr UINT kIdsNothingStoredAtAll = 30381;

class PenCalUnwritableFileTest : public NPenCalProgramTest::CPenCalProgramRig {
protected:
    // A directory entry of the file (not the penetrometer's own) pointed past its end: the file
    // opens with the sound entries, read-only and marked damaged.
    static void DamagePen(const std::string& stem) {
        using namespace NSubsetFileTest;
        const std::string path = Pen(stem).GetLocalPath();
        std::string bytes = ReadAll(path);
        const std::size_t directory = U32At(bytes, 24) + 18;
        const WORD count = U16At(bytes, directory + 1);
        bool damaged = false;
        for (WORD i = 0; i < count && !damaged; ++i) {
            const std::size_t entry = directory + 3 + 10u * i;
            if (U16At(bytes, entry) != 777)
                continue;
            PutU32(bytes, entry + 2, 0x7FFFFFF0);
            damaged = true;
        }
        ASSERT_TRUE(damaged) << "the file has the entry of its first record";
        WriteAll(path, bytes);
    }
    void ShowCalibration() {
        Command(NPenCalProgramTest::kPenCalMenuCommand);
        ASSERT_NE(Frame(NPenCalProgramTest::kPenCalWindowKind), nullptr);
        ASSERT_NE(FormView(), nullptr);
    }

    // Both ports chosen with their masses, Start, and the run on the unit to the results page
    // with the filled masses typed.
    void ToResults() {
        ASSERT_NO_FATAL_FAILURE(StartOnBothPorts());
        ASSERT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kRunState);
        ASSERT_NO_FATAL_FAILURE(RunToResults());
    }
    static CStr NotWritable(const std::string& stem) {
        return CStr(FormatFromResource(kIdsWriteProtected) % Pen(stem).GetDisplayPath() % EACCES %
                    FileErrorText(EACCES));
    }
    static CStr Damaged(const std::string& stem) {
        return CStr(FormatFromResource(CPenCalWizard::kIdsDamagedPenFile) % Pen(stem).GetDisplayPath());
    }
    // Browse of the file on port 2 is refused with the one message, and the file left as it was.
    void ExpectRefusedByBrowse(const std::string& stem, const CStr& message) {
        const std::string before = BytesOf(Pen(stem));
        COperatorBoxes boxes;
        ASSERT_NO_FATAL_FAILURE(Browse(1, stem));
        EXPECT_FALSE(Calibration().GetPenCalData()->HasPortFile(1)) << "the port names no file";
        EXPECT_EQ(Calibration().GetPenCalData()->m_text[1], CStr(Ids::kIdsNoFile));
        EXPECT_TRUE(boxes.Saw(message)) << boxes.Listing();
        EXPECT_EQ(boxes.Count(UMK_OK), 1) << "one message\n" << boxes.Listing();
        EXPECT_EQ(BytesOf(Pen(stem)), before);
    }
};

enum class ESpoiled { WriteProtected, Damaged };

class PenCalRefusedPenTest : public PenCalUnwritableFileTest,
                             public ::testing::WithParamInterface<ESpoiled> {};

TEST_P(PenCalRefusedPenTest, BrowseRefusesItWithOneMessageSayingWhy) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPens());
    const bool writeProtected = GetParam() == ESpoiled::WriteProtected;
    if (writeProtected)
        WriteProtect("Pen B");
    else
        ASSERT_NO_FATAL_FAILURE(DamagePen("Pen B"));
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
    ASSERT_TRUE(Calibration().GetPenCalData()->HasPortFile(0)) << "a sound file is taken";
    ExpectRefusedByBrowse("Pen B", writeProtected ? NotWritable("Pen B") : Damaged("Pen B"));
    ClickButton(3);
}

INSTANTIATE_TEST_SUITE_P(Files, PenCalRefusedPenTest,
                         ::testing::Values(ESpoiled::WriteProtected, ESpoiled::Damaged),
                         [](const auto& info) {
                             return std::string(info.param == ESpoiled::WriteProtected ? "WriteProtected"
                                                                                       : "Damaged");
                         });

// Permissions do not bind root: the case runs in a new process of this program that becomes
// another user once the program is up, with the files the program (root) made.
TEST_F(PenCalUnwritableFileTest, AnotherUsersFileIsRefusedByBrowse) {
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  home.Path(), "PenCalUnwritableFileTest.DISABLED_AsAnotherUserBrowsesRootsFile"),
              0);
}

TEST_F(PenCalUnwritableFileTest, DISABLED_AsAnotherUserBrowsesRootsFile) {
    if (!SelfChildOrder(NSubsetFileTest::kOtherUserChildVariable))
        GTEST_SKIP() << "started by AnotherUsersFileIsRefusedByBrowse";
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPens());
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_TRUE(NSubsetFileTest::BecomeOtherUser());
    ASSERT_NE(::geteuid(), 0u);
    ExpectRefusedByBrowse("Pen B", NotWritable("Pen B"));
    EndSelfChild();
}

// A file can change between its choice and Start: the calibration does not start for a file whose
// volume it could not store.
TEST_F(PenCalUnwritableFileTest, StartRefusesAFileWriteProtectedAfterItWasChosen) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPens());
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
    ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
    Type(Ids::kAssembly, "50");
    Type(Ids::kAssembly + 1, "60");
    ASSERT_EQ(Calibration().GetButtonEnabled(0), 1);
    WriteProtect("Pen B");
    COperatorBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(ClickButton(0));
    EXPECT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kSelectState) << "no run started";
    EXPECT_EQ(Calibration().GetPenCalData()->m_passes, 0);
    EXPECT_TRUE(boxes.Saw(NotWritable("Pen B"))) << boxes.Listing();
    EXPECT_EQ(boxes.Count(UMK_OK), 1) << boxes.Listing();
    ClickButton(3);
}

// After the run port 1's file went and port 2's was damaged, which opens it for reading only: the
// summary names both ports, each port's message says why, and neither file is written.
TEST_F(PenCalUnwritableFileTest, StoreNamesEveryPortItCouldNotStore) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPens());
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_NO_FATAL_FAILURE(ToResults());
    std::filesystem::remove(Pen("Pen A").GetLocalPath());
    ASSERT_NO_FATAL_FAILURE(DamagePen("Pen B"));
    const std::string before = BytesOf(Pen("Pen B"));
    COperatorBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(ClickButton(1));
    EXPECT_TRUE(boxes.Saw(
        CStr(FormatFromResource(kIdsNotStoredPorts) % Ascii("1, 2") % CStr(kIdsNothingStoredAtAll))))
        << boxes.Listing();
    EXPECT_TRUE(boxes.Saw(UMK_OK, Pen("Pen A").GetDisplayPath()) &&
                boxes.Saw(UMK_OK, CStr(FileErrorText(ENOENT))))
        << boxes.Listing();
    EXPECT_TRUE(boxes.Saw(Damaged("Pen B"))) << boxes.Listing();
    EXPECT_EQ(BytesOf(Pen("Pen B")), before);
    EXPECT_FALSE(std::filesystem::exists(Pen("Pen A").GetLocalPath())) << "not made up";
    EXPECT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kResultsState) << "the results stay";
    ClickButton(3);
}

// A damaged file, in the ways a file is found damaged (its directory pointed past its end, its
// header overwritten, the file cut short), chosen through Browse, or damaged after its choice and
// found so at Start or at Store: one box per error, and nothing written into any file.
enum class EDamage { DirectoryPastTheEnd, HeaderOverwritten, CutShort };
enum class EFoundAt { Browse, Start, Store };

struct SDamagedAt {
    const char* name;
    EDamage damage;
    EFoundAt foundAt;
};

class PenCalDamagedFileTest : public PenCalUnwritableFileTest,
                              public ::testing::WithParamInterface<SDamagedAt> {
protected:
    static void Damage(const std::string& stem, EDamage damage) {
        using namespace NSubsetFileTest;
        const std::string path = Pen(stem).GetLocalPath();
        std::string bytes = ReadAll(path);
        switch (damage) {
        case EDamage::DirectoryPastTheEnd:
            PutU32(bytes, 24, 0x7FFFFFF0);
            break;
        case EDamage::HeaderOverwritten:
            bytes.replace(0, 16, std::string(16, 'x'));
            break;
        case EDamage::CutShort:
            bytes.resize(20);
            break;
        }
        WriteAll(path, bytes);
    }
    // Port 2's file damaged where the case says, up to the click that finds it; the boxes it gave.
    void FindDamaged(COperatorBoxes& boxes) {
        const EFoundAt foundAt = GetParam().foundAt;
        if (foundAt == EFoundAt::Store) {
            ASSERT_NO_FATAL_FAILURE(ToResults());
        } else {
            ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
        }
        if (foundAt == EFoundAt::Start) {
            ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
            Type(Ids::kAssembly, "50");
            Type(Ids::kAssembly + 1, "60");
            ASSERT_EQ(Calibration().GetButtonEnabled(0), 1);
        }
        ASSERT_NO_FATAL_FAILURE(Damage("Pen B", GetParam().damage));
        damaged = BytesOf(Pen("Pen B"));
        boxes.shown.clear();
        if (foundAt == EFoundAt::Browse)
            ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
        else
            ASSERT_NO_FATAL_FAILURE(ClickButton(foundAt == EFoundAt::Store ? 1 : 0));
    }

    std::string damaged;
};

TEST_P(PenCalDamagedFileTest, OneBoxPerErrorAndNothingWritten) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPens());
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    const std::string soundBefore = BytesOf(Pen("Pen A"));
    COperatorBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(FindDamaged(boxes));
    std::vector<CStr> texts;
    for (const auto& [kind, text] : boxes.shown) {
        if (kind >= UMK_OK)
            texts.push_back(text);
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_NE(texts[i], texts[j]) << "one box per error\n" << boxes.Listing();
    EXPECT_TRUE(boxes.Saw(UMK_OK, Pen("Pen B").GetDisplayPath())) << "the file is named\n" << boxes.Listing();
    EXPECT_EQ(BytesOf(Pen("Pen B")), damaged);
    EXPECT_EQ(BytesOf(Pen("Pen A")), soundBefore) << "nothing stored while a port failed";
    switch (GetParam().foundAt) {
    case EFoundAt::Browse:
        EXPECT_FALSE(Calibration().GetPenCalData()->HasPortFile(1)) << "the port names no file";
        break;
    case EFoundAt::Start:
        EXPECT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kSelectState) << "no run started";
        break;
    case EFoundAt::Store:
        EXPECT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kResultsState) << "the results stay";
        break;
    }
    ClickButton(3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PenCalDamagedFileTest,
    ::testing::Values(SDamagedAt{"DirectoryPastTheEndAtBrowse", EDamage::DirectoryPastTheEnd,
                                 EFoundAt::Browse},
                      SDamagedAt{"HeaderOverwrittenAtBrowse", EDamage::HeaderOverwritten, EFoundAt::Browse},
                      SDamagedAt{"CutShortAtBrowse", EDamage::CutShort, EFoundAt::Browse},
                      SDamagedAt{"DirectoryPastTheEndAtStart", EDamage::DirectoryPastTheEnd, EFoundAt::Start},
                      SDamagedAt{"HeaderOverwrittenAtStart", EDamage::HeaderOverwritten, EFoundAt::Start},
                      SDamagedAt{"CutShortAtStart", EDamage::CutShort, EFoundAt::Start},
                      SDamagedAt{"DirectoryPastTheEndAtStore", EDamage::DirectoryPastTheEnd, EFoundAt::Store},
                      SDamagedAt{"HeaderOverwrittenAtStore", EDamage::HeaderOverwritten, EFoundAt::Store},
                      SDamagedAt{"CutShortAtStore", EDamage::CutShort, EFoundAt::Store}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
