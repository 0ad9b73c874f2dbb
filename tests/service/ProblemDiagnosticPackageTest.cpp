// The problem-diagnostic package: the operator's texts kept in the unit's file, the information
// text, the proposed name, and the archive with its entries in order under unique names, the
// settings without their secrets, and every source that could not be packed named.
#include "PackageZipReading.h"

#include "core/runtime/UserMessage.h"
#include "service/package/PackageStrings.h"
#include "service/package/ProblemDiagnosticData.h"
#include "service/package/ProblemDiagnosticPackage.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/support/SelfChild.h"

#include <boost/format.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The parent tests hand this name to RunSelfOnTest and the DISABLED_ tests ask SelfChildOrder for
// it, so both sides have to use the same one. A DISABLED_ test that finds no order under it skips
// itself, because it would otherwise change the user of the whole test process.
constexpr const char* kPackageChildVariable = "HGPORO_PROBLEM_PACKAGE_CHILD";

using NCatalogueTest::Text;
using NPackageTest::Entries;
using NPackageTest::Extract;
using NPackageTest::PassesTest;

std::string Utf16Le(std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

class ProblemDiagnosticPackageTest : public NCatalogueTest::CCatalogueTest {
protected:
    // The parent folders are made first because an output stream does not create them. The
    // temporary stream closes at the end of its statement, so the bytes are written out before a
    // test goes on to read the file.
    void Put(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    // Lists files and folders at every depth. The iterator's order is unspecified, so the sort is
    // what lets two snapshots be compared with ==.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder()))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A unit's sources beside a few sample files.
    SProblemPackage Package() {
        // Two of these keys hold values that must come out blank in the archive, while Serial has
        // to come through unchanged.
        Put("hgporo.INI",
            "[public]\nServiceModePassword=hash123\n[Unit 1]\nSerial=DEM1\nXAPIToken=s3cr3t-token\n");
        Put("Hardware/infoDEM1.dat", Utf16Le(u"\uFEFFinfo\r\n"));
        Put("Hardware/DEM1.log", std::string(5000, 'L'));
        Put("Hardware/calDEM1.dat", "calibration");
        Put("a/Sample.SMP", "first sample");
        Put("b/Sample.SMP", "second sample");
        // The list below names a/Sample.SMP twice and a file of the same name in b. The archive is
        // expected to hold the repeated file once and to call the one from b Sample_2.SMP.
        SProblemPackage package;
        package.texts = {Text("Ann"), Text("Street 1\r\nTown"), Text("555"), Text("ann@example.org"),
                         Text("Lab")};
        package.description = Text("It stops\r\nat 20 psia");
        package.files = {Spec("a/Sample.SMP"), Spec("b/Sample.SMP"), Spec("a/Sample.SMP")};
        package.settings = Spec("hgporo.INI");
        package.information = Spec("Hardware/infoDEM1.dat");
        package.eventLog = Spec("Hardware/DEM1.log");
        package.calibration = Spec("Hardware/calDEM1.dat");
        return package;
    }
};

// Started by the tests above in new processes on their program folder, as another user.
TEST_F(ProblemDiagnosticPackageTest, DISABLED_AsAnotherUserWritesIntoALockedFolder) {
    if (!SelfChildOrder(kPackageChildVariable))
        GTEST_SKIP() << "started by AnArchiveThatCannotBeWrittenLeavesNothingAndSaysSo";
    // Package() writes its sample files again, so it has to run while the process is still root.
    const SProblemPackage package = Package();
    // The group is changed first: once the user is no longer root, setgid would be refused.
    // Neither change can be taken back here, which is why this runs in a process of its own.
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    const SPackageOutcome outcome = WriteProblemPackage(Spec("locked/package.zip"), package);
    EXPECT_FALSE(outcome.written);
    ASSERT_FALSE(outcome.failures.empty());
    // The message is the resource text filled with the archive's display path and the first
    // failure, so at least one failure has to be present before front() is called.
    EXPECT_EQ(outcome.message, CStr(FormatFromResource(kIdsProbDiagFailed) %
                                    Spec("locked/package.zip").GetDisplayPath() % outcome.failures.front()));
    EndSelfChild();
}

TEST_F(ProblemDiagnosticPackageTest, DISABLED_AsAnotherUserPacksWhatItMayRead) {
    if (!SelfChildOrder(kPackageChildVariable))
        GTEST_SKIP() << "started by AFileTheUserMayNotReadIsNamedAndTheRestIsPacked";
    // The unreadable file is put at the front of the list, so that a failure on the first source
    // is shown not to stop the sources behind it.
    SProblemPackage package = Package();
    package.files.insert(package.files.begin(), Spec("secret/Locked.SMP"));
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    const SPackageOutcome outcome = WriteProblemPackage(Spec("out/package.zip"), package);
    EXPECT_TRUE(outcome.written);
    // One failure and no more: the other sources must stay readable for the new user, which
    // depends on the folder permissions the parent test sets.
    EXPECT_EQ(outcome.failures.size(), 1u);
    EXPECT_GE(outcome.message.Find(Text("Locked.SMP")), 0);
    EndSelfChild();
}

} // namespace

TEST_F(ProblemDiagnosticPackageTest, TheFiveTextsAreKeptInTheUnitsFile) {
    const CFileSpec file = Spec("probdiagDEM1.dat");
    {
        // The inner scope destroys the first object before a second one is bound to the same file,
        // so the texts read later come from the file and not from shared memory.
        CProblemDiagnosticData data(&catalogue, file);
        ASSERT_TRUE(data.IsBound());
        for (std::size_t i = 0; i < CProblemDiagnosticData::kTexts; ++i)
            EXPECT_TRUE(data.Text(i).IsEmpty()) << i;
        data.Text(0) = Text("Ann");
        data.Text(1) = Text("Street 1\r\nTown");
        // Characters outside ASCII show that the stored form keeps Unicode. Texts 2 and 3 are left
        // unset on purpose, to cover empty ones.
        data.Text(4) = Text("Läb Ω");
        // The size is one byte plus the stream sizes of the five texts. The two 7s stand for texts
        // 2 and 3, which are empty but still take room in the stream.
        EXPECT_EQ(data.GetSize(), 1 + Text("Ann").GetStreamSize() + Text("Street 1\r\nTown").GetStreamSize() +
                                      7 + 7 + Text("Läb Ω").GetStreamSize());
        // A null spec names no other target, so the data goes to the file it is bound to; the
        // second object below reads it from there.
        ASSERT_TRUE(data.WriteToFile(CFileSpec::NullSpec()))
            << data.GetFileStatus() << " " << data.GetFileError();
    }
    CProblemDiagnosticData again(&catalogue, file);
    ASSERT_TRUE(again.IsBound());
    EXPECT_EQ(again.Text(0), Text("Ann"));
    EXPECT_EQ(again.Text(1), Text("Street 1\r\nTown"));
    EXPECT_TRUE(again.Text(2).IsEmpty());
    EXPECT_EQ(again.Text(4), Text("Läb Ω"));
    // Cleared, the texts are empty again.
    again.Clear();
    EXPECT_TRUE(again.Text(0).IsEmpty());
}

TEST_F(ProblemDiagnosticPackageTest, AFileThatCannotBeBoundLeavesTheTextsEmptyAndSaysSo) {
    // A folder under the wanted name makes binding fail even for root, whom file permissions would
    // not stop.
    std::filesystem::create_directories(PathOf("folder.dat"));
    CProblemDiagnosticData data(&catalogue, Spec("folder.dat"));
    EXPECT_FALSE(data.IsBound());
    EXPECT_TRUE(data.Text(0).IsEmpty());
    const CStr expected(FormatFromResource(kIdsProbDiagUnbound) % Spec("folder.dat").GetDisplayPath());
    // The notice may arrive as either kind of status message; the text is what has to match.
    EXPECT_TRUE(messages.Saw(UMK_STATUS_ONCE, expected) || messages.Saw(UMK_STATUS, expected));
}

TEST_F(ProblemDiagnosticPackageTest, TheUserInformationHasSixLinesWithLineFeedsOnly) {
    // These five texts fill the first five lines and the description passed separately fills the
    // sixth. Two of the values hold "\r\n", which must come out as "\n".
    const std::array<CStr, 5> texts = {Text("Ann"), Text("Street 1\r\nTown"), Text("555"), Text("a@b"),
                                       Text("Lab")};
    std::u16string expected = u"\uFEFF";
    const std::u16string values[] = {u"Ann", u"Street 1\nTown",      u"555", u"a@b",
                                     u"Lab", u"It stops\nat 20 psia"};
    // The six labels have consecutive resource ids, so label i belongs to values[i]. Inserting a
    // string among those ids would shift the labels against their values.
    for (UINT i = 0; i < 6; ++i)
        expected += CStr(kIdsProbDiagFirstLabel + i).Value() + values[i] + u"\n";
    EXPECT_EQ(BuildUserInformation(texts, Text("It stops\r\nat 20 psia")), Utf16Le(expected));
}

TEST_F(ProblemDiagnosticPackageTest, TheProposedNameIsTheSerialAndTodayAsAFileName) {
    // The name is checked twice: against the resource format, and then as a literal that would
    // also catch a change of the resource itself.
    const CStr expected(FormatFromResource(kIdsProbDiagArchiveName) % Text("123") % 2026 % 12 % 11);
    EXPECT_EQ(ProposeArchiveName(Text("123"), 2026, 12, 11), CStr(expected.Value() + u".zip"));
    EXPECT_EQ(ProposeArchiveName(Text("123"), 2026, 12, 11), Text("ProbDiag_123_2026-12-11.zip"));
    // Each character that a file name may not hold becomes one underscore. The six after D, with
    // the format's own separator, give the seven underscores before 2027; month and day are padded
    // to two digits.
    EXPECT_EQ(ProposeArchiveName(Text("A/B\\C:D*?\"<>|"), 2027, 1, 2),
              Text("ProbDiag_A_B_C_D_______2027-01-02.zip"));
}

TEST_F(ProblemDiagnosticPackageTest, EntryNamesAreMadeUnique) {
    struct SCase {
        const char* name;
        std::vector<const char*> taken;
        const char* unique;
    };
    // The number starts at 2 and goes before the last dot, so "a.b.c" gives "a.b_2.c". A name
    // without a dot, or with just a leading one, gets it at the end. Names differing in case alone
    // count as taken: "sample.smp" blocks "Sample.SMP", and with "Sample_2.SMP" gone too the
    // result is "Sample_3.SMP".
    const SCase cases[] = {
        {"Sample.SMP", {}, "Sample.SMP"},
        {"Sample.SMP", {"Sample.SMP"}, "Sample_2.SMP"},
        {"Sample.SMP", {"sample.smp", "Sample_2.SMP"}, "Sample_3.SMP"},
        {"README", {"README"}, "README_2"},
        {".profile", {".profile"}, ".profile_2"},
        {"a.b.c", {"a.b.c"}, "a.b_2.c"},
    };
    for (const SCase& c : cases) {
        std::vector<CStr> taken;
        for (const char* name : c.taken)
            taken.push_back(Text(name));
        EXPECT_EQ(UniqueEntryName(Text(c.name), taken), Text(c.unique)) << c.name;
    }
}

TEST_F(ProblemDiagnosticPackageTest, TheArchiveHoldsEveryEntryInOrderUnderUniqueNames) {
    const SProblemPackage package = Package();
    std::filesystem::create_directories(PathOf("out"));
    // Taken after the sources and "out" exist, so that later differences come from the packing
    // alone.
    std::vector<std::string> before = Names();
    const SPackageOutcome outcome = WriteProblemPackage(Spec("out/package.zip"), package);
    ASSERT_TRUE(outcome.written) << outcome.message.GetNarrow();
    EXPECT_TRUE(outcome.message.IsEmpty()) << outcome.message.GetNarrow();
    const std::string archive = PathOf("out/package.zip");
    EXPECT_TRUE(PassesTest(archive));
    // The order is fixed: user information, chosen files, settings, unit information, event log,
    // calibration.
    EXPECT_EQ(Entries(archive),
              (std::vector<std::string>{"UserInformation.TXT", "Sample.SMP", "Sample_2.SMP", "hgporo.INI",
                                        "infoDEM1.dat", "DEM1.log", "calDEM1.dat"}));
    EXPECT_EQ(Extract(archive, "UserInformation.TXT"),
              BuildUserInformation(package.texts, package.description));
    EXPECT_EQ(Extract(archive, "Sample.SMP"), "first sample");
    EXPECT_EQ(Extract(archive, "Sample_2.SMP"), "second sample");
    // The keys stay and their values go, so a reader of the archive can still see that the
    // settings were present.
    EXPECT_EQ(Extract(archive, "hgporo.INI"),
              "[public]\nServiceModePassword=\n[Unit 1]\nSerial=DEM1\nXAPIToken=\n");
    EXPECT_EQ(Extract(archive, "DEM1.log"), std::string(5000, 'L'));
    EXPECT_EQ(Extract(archive, "calDEM1.dat"), "calibration");
    // Nothing was left beside the sources.
    std::vector<std::string> after = Names();
    // With the archive and its folder taken out of the lists, a temporary file left by the packing
    // would show as a difference.
    std::erase(after, PathOf("out/package.zip"));
    std::erase(after, PathOf("out"));
    std::erase(before, PathOf("out"));
    EXPECT_EQ(after, before);
}

TEST_F(ProblemDiagnosticPackageTest, MissingSourcesAreNamedAndTheRestIsPacked) {
    SProblemPackage package = Package();
    // One fixed source is removed and one chosen file never existed, so both ways of naming a
    // source are covered.
    std::filesystem::remove(PathOf("Hardware/DEM1.log"));
    package.files.push_back(Spec("nowhere.SMP"));
    const SPackageOutcome outcome = WriteProblemPackage(Spec("package.zip"), package);
    ASSERT_TRUE(outcome.written);
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_GE(outcome.message.Find(Text("nowhere.SMP")), 0);
    EXPECT_GE(outcome.message.Find(Text("DEM1.log")), 0);
    // The archive was written, yet the message still names it along with the two failures.
    EXPECT_GE(outcome.message.Find(Spec("package.zip").GetDisplayPath()), 0);
    EXPECT_EQ(Entries(PathOf("package.zip")),
              (std::vector<std::string>{"UserInformation.TXT", "Sample.SMP", "Sample_2.SMP", "hgporo.INI",
                                        "infoDEM1.dat", "calDEM1.dat"}));
    EXPECT_TRUE(PassesTest(PathOf("package.zip")));
}

TEST_F(ProblemDiagnosticPackageTest, TheSettingsChosenAsAFileStillGoInWithoutTheirSecrets) {
    SProblemPackage package = Package();
    package.files = {Spec("hgporo.INI")};
    const SPackageOutcome outcome = WriteProblemPackage(Spec("package.zip"), package);
    ASSERT_TRUE(outcome.written);
    // The settings are named both as a chosen file and as the settings, but appear once. The
    // chosen path must not bring in the raw copy.
    EXPECT_EQ(Entries(PathOf("package.zip")),
              (std::vector<std::string>{"UserInformation.TXT", "hgporo.INI", "infoDEM1.dat", "DEM1.log",
                                        "calDEM1.dat"}));
    EXPECT_EQ(Extract(PathOf("package.zip"), "hgporo.INI").find("s3cr3t"), std::string::npos);
}

TEST_F(ProblemDiagnosticPackageTest, AnArchiveThatCannotBeWrittenLeavesNothingAndSaysSo) {
    const SProblemPackage package = Package();
    const SPackageOutcome missing = WriteProblemPackage(Spec("no/such/folder/package.zip"), package);
    EXPECT_FALSE(missing.written);
    EXPECT_GE(missing.message.Find(Spec("no/such/folder/package.zip").GetDisplayPath()), 0);
    // Even the first missing folder of the path must not have been created.
    EXPECT_FALSE(std::filesystem::exists(PathOf("no")));

    // Tests run as root, who may write anywhere: the package is written as another user.
    std::filesystem::create_directories(PathOf("locked"));
    // The child calls Package() again, but that rewrites files already in this list, so the names
    // stay comparable.
    const std::vector<std::string> before = Names();
    // The child is found by its full test name, so renaming that test means changing this string
    // too. A result of 0 says that its checks held.
    EXPECT_EQ(RunSelfOnTest("ProblemDiagnosticPackageTest.DISABLED_AsAnotherUserWritesIntoALockedFolder",
                            kPackageChildVariable, "locked", std::chrono::minutes(5), true),
              0);
    EXPECT_EQ(Names(), before);
}

TEST_F(ProblemDiagnosticPackageTest, AFileTheUserMayNotReadIsNamedAndTheRestIsPacked) {
    SProblemPackage package = Package();
    Put("secret/Locked.SMP", "locked");
    // Owner access alone: root can read the file, the child's user cannot. The folder around it is
    // opened up below, so the refusal comes from the file and not from the path.
    std::filesystem::permissions(PathOf("secret/Locked.SMP"), std::filesystem::perms(0600));
    package.files.insert(package.files.begin(), Spec("secret/Locked.SMP"));
    std::filesystem::create_directories(PathOf("out"));
    // Tests run as root, who may read anything: the package is written as another user, who may
    // reach every folder and write into "out".
    for (const std::string& folder :
         {home.Path(), Folder(), PathOf("secret"), PathOf("Hardware"), PathOf("a"), PathOf("b")})
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    // The child creates the archive here under its new user and so needs write permission on the
    // folder.
    std::filesystem::permissions(PathOf("out"), std::filesystem::perms(0777));
    EXPECT_EQ(RunSelfOnTest("ProblemDiagnosticPackageTest.DISABLED_AsAnotherUserPacksWhatItMayRead",
                            kPackageChildVariable, "out", std::chrono::minutes(5), true),
              0);
    EXPECT_TRUE(PassesTest(PathOf("out/package.zip")));
    // Locked.SMP leaves no entry, and the two samples keep the names they have without it.
    EXPECT_EQ(Entries(PathOf("out/package.zip")),
              (std::vector<std::string>{"UserInformation.TXT", "Sample.SMP", "Sample_2.SMP", "hgporo.INI",
                                        "infoDEM1.dat", "DEM1.log", "calDEM1.dat"}));
}
