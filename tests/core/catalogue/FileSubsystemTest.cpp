// The file subsystem over a real INI file in a fresh program folder: the options with their defaults
// and fallbacks, what is written back, the directory records and their groups, the menu commands with
// the password rules, the default objects, and the three queues.
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FileManager.h"
#include "core/data/ByteStream.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"
#include "support/TempHome.h"
#include "tests/core/Utf8TestSupport.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace NUtf8Test;

// The main frame's side: handlers kept by command, check marks, password answers in order.
class CFakeMenu : public IFileSubsystemMenu {
public:
    void SubscribeCommand(UINT id, std::function<void()> handler) override {
        // A second subscription for the same id replaces the first here, while menu-update
        // handlers pile up in a list and all run on Update.
        commands[id] = std::move(handler);
    }
    void SubscribeMenuUpdate(std::function<void()> handler) override {
        updates.push_back(std::move(handler));
    }
    void CheckMenuItem(UINT id, bool checked) override { checks[id] = checked; }
    void RegisterCommands(bool restricted) override { restrictedTold.push_back(restricted); }
    // Notes the mode before looking for an answer, so a refused question still counts in
    // passwordModes. With no answer queued it refuses, so a test that expects a confirmed password
    // must push true first.
    bool ConfirmOptionsPassword(int mode) override {
        passwordModes.push_back(mode);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // at() throws when nothing was subscribed for the id, so a missing subscription fails the test
    // instead of calling an empty function.
    void Command(UINT id) { commands.at(id)(); }
    void Update() {
        for (auto& update : updates)
            update();
    }

    std::map<UINT, std::function<void()>> commands;
    std::vector<std::function<void()>> updates;
    std::map<UINT, bool> checks;
    std::vector<bool> restrictedTold;
    std::vector<int> passwordModes;
    std::deque<bool> answers;
};

// A test writes the INI file, builds the subsystem with Make, and reads the file back after the
// subsystem is gone. The home and the message recorder are base members, so they outlive a
// subsystem held by a test body or by a derived fixture, and its destructor still has a folder to
// save into.
class FileSubsystemTest : public ::testing::Test {
protected:
    fs::path IniPath() const { return fs::path(home.Path()) / "hgporo.INI"; }
    // Replaces the whole file, so each call must give the full text wanted. Binary mode keeps the
    // line ends as given, and the stream closes on return, before anything reads the file.
    void WriteIni(const std::string& text) {
        std::ofstream ini(IniPath(), std::ios::binary);
        ini << text;
    }
    // The options and directory records are read during construction, so WriteIni and the creation
    // of folders must come before this call. Returning a pointer lets a test end the subsystem at
    // a block's end and then check what was saved.
    std::unique_ptr<CFileSubsystem> Make() {
        return std::make_unique<CFileSubsystem>(CStr(u"T410"), SpecOf(IniPath()));
    }
    // Missing keys read as the marker.
    int IniInt(const char* section, const char* key, int missing = -999) const {
        // The marker lies outside the values these tests store, so a key that was not written can
        // be told apart from one written as 0.
        return NPlatform::GetPrivateProfileInt(NPlatform::Utf8ToUtf16(section), NPlatform::Utf8ToUtf16(key),
                                               missing, IniPath().string());
    }
    std::string IniText(const char* section, const char* key) const {
        std::u16string out;
        // A missing key and an empty value both come back as an empty string, so callers that care
        // compare with the exact text.
        NPlatform::GetPrivateProfileString(NPlatform::Utf8ToUtf16(section), NPlatform::Utf8ToUtf16(key), u"",
                                           out, 10000, IniPath().string());
        return NPlatform::Utf16ToUtf8(out);
    }

    // The messages that name the exports folder.
    std::vector<std::string> AboutExports() const {
        std::vector<std::string> told;
        for (const auto& message : messages.shown) {
            if (message.second.find("exports") != std::string::npos)
                told.push_back(message.second);
        }
        return told;
    }

    CTempHome home;
    CMessages messages;
};

// One INI text and the values expected after reading it. The name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct SOptionsCase {
    const char* name;
    std::string ini;
    int userType;
    bool restricted;
    bool degas;
    bool shield;
    WORD report, list, print, exportDest;
};

class FileSubsystemOptionsTest : public FileSubsystemTest,
                                 public ::testing::WithParamInterface<SOptionsCase> {};

TEST_P(FileSubsystemOptionsTest, OptionsAreReadWithTheirDefaultsAndFallbacks) {
    const SOptionsCase& c = GetParam();
    // An empty text leaves the file absent, which is a different case from a file that has the
    // section but no keys.
    if (!c.ini.empty())
        WriteIni(c.ini);
    auto subsystem = Make();
    EXPECT_TRUE(subsystem->IsValid());
    EXPECT_EQ(subsystem->GetUserType(), c.userType);
    EXPECT_EQ(subsystem->IsRestricted(), c.restricted);
    EXPECT_EQ(subsystem->ShowDegasConditions(), c.degas);
    EXPECT_EQ(subsystem->WarnIfNoShield(), c.shield);
    EXPECT_EQ(subsystem->GetReportDest(), c.report);
    EXPECT_EQ(subsystem->GetListDest(), c.list);
    EXPECT_EQ(subsystem->GetPrintDest(), c.print);
    EXPECT_EQ(subsystem->GetExportDest(), c.exportDest);
}

// A missing key and a bad value need not give the same result: without ExportDest the option is 2,
// but ExportDest=-1 gives 0. ReportDest=7 and UserType=2 also drop to 0. In AllSet the section and
// one key are written in another letter case and still match, and RestrictUser=5 counts as true.
INSTANTIATE_TEST_SUITE_P(
    Ini, FileSubsystemOptionsTest,
    ::testing::Values(
        SOptionsCase{"NoIniFile", "", 0, false, true, true, 0, 0, 0, 2},
        SOptionsCase{"EmptySection", "[private]\n", 0, false, true, true, 0, 0, 0, 2},
        SOptionsCase{"OutOfRangeFallBack", "[private]\nReportDest=7\nUserType=2\nExportDest=-1\n", 0, false,
                     true, true, 0, 0, 0, 0},
        SOptionsCase{"AllSet",
                     "[Private]\nuserTYPE=1\nRestrictUser=5\nShowDegasConditions=0\nWarnIfNoShield=0\n"
                     "ReportDest=1\nListDest=2\nPrintDest=1\nExportDest=0\n",
                     1, true, false, false, 1, 2, 1, 0},
        SOptionsCase{"OtherSectionIgnored", "[public]\nUserType=1\nExportDest=1\n", 0, false, true, true, 0,
                     0, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSubsystemTest, DestructionWritesTheOptionsBack) {
    // ReportDest and UserType start out of range, so the zeros read back below show that the
    // corrected values are saved, not the text that was found.
    WriteIni("[private]\nReportDest=7\nUserType=2\nShowSplash=0\n");
    {
        auto subsystem = Make();
        subsystem->SetPrintDest(1);
    }
    EXPECT_EQ(IniInt("private", "UserType"), 0);
    EXPECT_EQ(IniInt("private", "RestrictUser"), 0);
    EXPECT_EQ(IniInt("private", "ShowDegasConditions"), 1);
    EXPECT_EQ(IniInt("private", "WarnIfNoShield"), 1);
    EXPECT_EQ(IniInt("private", "ReportDest"), 0);
    EXPECT_EQ(IniInt("private", "PrintDest"), 1);
    EXPECT_EQ(IniInt("private", "ListDest"), 0);
    // Neither the file nor the test set this key; the default of 2 is written out all the same.
    EXPECT_EQ(IniInt("private", "ExportDest"), 2);
    // The 0 is the one from the starting text, so saving must replace single keys and leave the
    // rest of the section alone.
    EXPECT_EQ(IniInt("private", "ShowSplash"), 0) << "not kept, so not written";
    // The starting file had no sections for the directory records; saving adds them even when
    // nobody changed a record.
    EXPECT_EQ(IniInt("SampleDirectoryInfo", "Status"), 0);
    EXPECT_FALSE(IniText("MethodDirectoryInfo", "Directory").empty());
    EXPECT_EQ(IniInt("", "Status"), -999) << "the general record is not saved";
}

// One subsystem gives both answers, before and after the file changes, so the value must be read
// from the file on each call and not kept from construction. A missing key means on, and 2 means
// off, unlike RestrictUser, where 5 counts as on.
TEST_F(FileSubsystemTest, ShowSplashIsReadWhenAsked) {
    auto subsystem = Make();
    EXPECT_TRUE(subsystem->ShowSplash());
    WriteIni("[private]\nShowSplash=2\n");
    EXPECT_FALSE(subsystem->ShowSplash());
}

TEST_F(FileSubsystemTest, DirectoryRecordsByKind) {
    auto subsystem = Make();
    // Kinds 21 and -1 lie outside the table and fall back to the general record, whose key is
    // empty. Callers therefore get a valid reference for any number tried here.
    const std::vector<std::pair<int, std::string>> keys = {{0, ""},
                                                           {1, "SampleDirectoryInfo"},
                                                           {4, "ScriptUserDiagDirectoryInfo"},
                                                           {9, "LibraryDirectoryInfo"},
                                                           {18, "MassSpecDirectoryInfo"},
                                                           {20, "BasicModeExportDataDirInfo"},
                                                           {21, ""},
                                                           {-1, ""}};
    for (const auto& [kind, key] : keys)
        EXPECT_EQ(Utf8(subsystem->FindSelectorInfo(kind).GetKey()), key) << "kind " << kind;
    // Compares addresses, since another record with an empty key would pass the check on keys.
    EXPECT_EQ(&subsystem->FindSelectorInfo(21), &subsystem->FindSelectorInfo(0));
    EXPECT_EQ(Utf8(subsystem->FindSelectorInfo(1).GetLocation().GetFileName()), "*.SMP");
    EXPECT_EQ(subsystem->FindSelectorInfo(3).GetMissingFolderMessageId(), 2063);
    EXPECT_EQ(Utf8(subsystem->GetRepositoryInfo().GetKey()), "RepositoryDirectoryInfo");
    EXPECT_NE(&subsystem->GetRepositoryInfo(), &subsystem->FindSelectorInfo(19));
}

TEST_F(FileSubsystemTest, FileTypesBelongToTheirGroups) {
    auto subsystem = Make();
    // Each pair is a file type and the kind of record its group uses. The values sit around the
    // edges of the groups: 15, 17, 20 and 22 share kind 3, but 18 in their midst goes to the
    // general record, as do 0, -5 and the gaps such as 3, 9 and 55.
    const std::vector<std::pair<int, int>> groups = {
        {1, 1},   {2, 2},  {3, 0},   {4, 7},  {8, 7},   {9, 0},   {11, 7},  {12, 7},  {13, 10}, {14, 0},
        {15, 3},  {17, 3}, {18, 0},  {20, 3}, {22, 3},  {23, 0},  {24, 10}, {28, 10}, {29, 0},  {31, 16},
        {32, 16}, {40, 7}, {46, 11}, {49, 0}, {50, 18}, {54, 18}, {55, 0},  {0, 0},   {-5, 0}};
    for (const auto& [type, kind] : groups)
        EXPECT_EQ(&subsystem->GetGroupSelectorInfo(type), &subsystem->FindSelectorInfo(kind))
            << "type " << type;

    CFileSelectorInfo own(CStr(u"OwnRecord"), CStr(), CStr(u"*.XYZ"), 0, 1945);
    // The lookup is asked before the groups. For type 2 it returns its own record, which wins over
    // kind 2; for type 1 it returns null, and the group's record is used.
    subsystem->SetFileTypeRecordLookup([&own](int type) { return type == 2 ? &own : nullptr; });
    EXPECT_EQ(&subsystem->GetFileSelectorInfo(2), &own);
    EXPECT_EQ(&subsystem->GetFileSelectorInfo(1), &subsystem->FindSelectorInfo(1));
}

TEST_F(FileSubsystemTest, RecordsTakeTheirRememberedFolderOrFallBackWithAMessage) {
    const fs::path samples = fs::path(home.Path()) / "elsewhere";
    fs::create_directories(samples);
    // This is the default subfolder for kind 2 and has to exist for the first fallback to work.
    // The default subfolder for kind 10 is left out on purpose, so that record ends at the program
    // folder.
    fs::create_directories(fs::path(home.Path()) / "param");
    WriteIni("[SampleDirectoryInfo]\nDirectory=" + samples.string() +
             "\nStatus=4\nSortColumn=2\nSortAscending=1\n" +
             "[MethodDirectoryInfo]\nDirectory=" + home.Path() + "/gone\n");
    auto subsystem = Make();

    const CFileSelectorInfo& sample = subsystem->FindSelectorInfo(1);
    // The file holds the folder without a closing slash; the record adds one.
    EXPECT_EQ(sample.GetLocation().GetLocalFolder(), samples.string() + "/");
    EXPECT_EQ(sample.GetStatusFilter(), 4);
    EXPECT_EQ(sample.GetSortColumn(), 2);
    EXPECT_EQ(sample.GetSortAscending(), 1);
    EXPECT_EQ(Utf8(sample.GetLocation().GetFileName()), "*.SMP");

    // A remembered folder that is gone: its group's default subfolder, after a message naming it.
    EXPECT_EQ(subsystem->FindSelectorInfo(2).GetLocation().GetLocalFolder(), home.Path() + "/param/");
    // The message may show the folder with either separator, so both forms are accepted, but the
    // kind must be UMK_OK.
    bool told = false;
    for (const auto& [kind, text] : messages.shown)
        told = told || (kind == UMK_OK && text.find("/gone") != std::string::npos) ||
               (kind == UMK_OK && text.find("\\gone") != std::string::npos);
    EXPECT_TRUE(told);

    // Neither the remembered folder nor the default subfolder: the program folder.
    EXPECT_EQ(subsystem->FindSelectorInfo(10).GetLocation().GetLocalFolder(), home.Path() + "/");
}

// A folder the lab set that is missing at a start (a share not mounted yet): each start uses the
// default folder and says so with the folder as this system writes it; the setting stays as the lab
// wrote it across starts, and once the folder is there it is used again without a word.
TEST_F(FileSubsystemTest, AFolderMissingAtAStartStaysTheSettingAndIsUsedOnceItIsThere) {
    constexpr int kExportRecord = 14;
    const fs::path share = fs::path(home.Path()) / "share" / "exports";
    std::string asSet = share.string() + "/";
    // The setting is stored with backslashes while the folder on disk uses slashes. The two forms
    // let the test check that the message shows the local form and that the INI file keeps the
    // stored one.
    std::replace(asSet.begin(), asSet.end(), '/', '\\');
    // Without this folder the record would fall through to the program folder and the check for
    // /data/ would fail.
    fs::create_directories(fs::path(home.Path()) / "data");
    WriteIni("[ExportDirectoryInfo]\nDirectory=" + asSet + "\n");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        // Cleared for each start, so the count of one message applies to that start alone.
        messages.shown.clear();
        {
            auto subsystem = Make();
            const CFileSelectorInfo& exports = subsystem->FindSelectorInfo(kExportRecord);
            ASSERT_EQ(Utf8(exports.GetKey()), "ExportDirectoryInfo");
            EXPECT_EQ(exports.GetLocation().GetLocalFolder(), home.Path() + "/data/");
            const std::vector<std::string> told = AboutExports();
            // Must stop the test when the list is empty, because the next lines call front() on
            // it.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told.front().find(share.string() + "/"), std::string::npos) << told.front();
            EXPECT_EQ(told.front().find('\\'), std::string::npos) << told.front();
        }
        // The block above has ended, so the subsystem is destroyed and its records are saved by
        // now.
        EXPECT_EQ(IniText("ExportDirectoryInfo", "Directory"), asSet) << "the setting is kept at exit";
    }

    fs::create_directories(share);
    messages.shown.clear();
    {
        auto subsystem = Make();
        EXPECT_EQ(subsystem->FindSelectorInfo(kExportRecord).GetLocation().GetLocalFolder(),
                  share.string() + "/");
        EXPECT_TRUE(AboutExports().empty());
    }
    EXPECT_EQ(IniText("ExportDirectoryInfo", "Directory"), asSet);
}

// A folder chosen while the default stood in for a missing one is the new setting.
TEST_F(FileSubsystemTest, AFolderChosenWhileTheDefaultStandsInIsSaved) {
    constexpr int kExportRecord = 14;
    fs::create_directories(fs::path(home.Path()) / "data");
    WriteIni("[ExportDirectoryInfo]\nDirectory=" + home.Path() + "/unmounted/\n");
    {
        auto subsystem = Make();
        // An explicit SetFolder has to override the remembered setting that is otherwise kept for
        // a missing folder; if it did not, the user's choice would be lost at exit.
        subsystem->FindSelectorInfo(kExportRecord).SetFolder(Text(home.Path() + "/chosen/"));
    }
    // Passing the saved text through CFileSpec brings it to the local form, so the check does not
    // depend on which separators the INI file uses.
    CFileSpec saved;
    saved.SetFolder(Text(IniText("ExportDirectoryInfo", "Directory")));
    EXPECT_EQ(saved.GetLocalFolder(), home.Path() + "/chosen/");
}

TEST_F(FileSubsystemTest, LibraryRecordAlwaysUsesTheProgramsLibrariesFolder) {
    WriteIni("[LibraryDirectoryInfo]\nDirectory=/somewhere/else\n");
    {
        auto subsystem = Make();
        // The Libraries folder does not exist here, yet the record still points to it. Other
        // records would drop to the program folder, so this one needs its own path through the
        // loading code.
        EXPECT_EQ(subsystem->FindSelectorInfo(9).GetLocation().GetLocalFolder(), home.Path() + "/Libraries/");
        bool told = false;
        for (const auto& message : messages.shown)
            told = told || message.second.find("Libraries") != std::string::npos;
        EXPECT_TRUE(told) << "a missing library folder is reported";
    }
    // The folder found in the file is overwritten at exit with the fixed one, so a remembered
    // library folder does not survive a run.
    EXPECT_EQ(IniText("LibraryDirectoryInfo", "Directory").find("Libraries") != std::string::npos, true);
}

TEST_F(FileSubsystemTest, RecordsAreSavedIntoTheirSections) {
    fs::create_directories(fs::path(home.Path()) / "data");
    {
        auto subsystem = Make();
        CFileSelectorInfo& sample = subsystem->FindSelectorInfo(1);
        sample.SetStatusFilter(8);
        sample.SetSortColumn(3);
        // The chosen folder is not created, so saving must not depend on its existence.
        sample.SetFolder(Text(home.Path() + "/chosen"));
    }
    EXPECT_EQ(IniInt("SampleDirectoryInfo", "Status"), 8);
    EXPECT_EQ(IniInt("SampleDirectoryInfo", "SortColumn"), 3);
    const std::string directory = IniText("SampleDirectoryInfo", "Directory");
    EXPECT_NE(directory.find("chosen"), std::string::npos);
}

TEST_F(FileSubsystemTest, GeneralRecordKeepsItsFolder) {
    auto subsystem = Make();
    CFileSelectorInfo& general = subsystem->FindSelectorInfo(0);
    // Taken before the change, because SetFolder on the general record is expected to do nothing
    // and the test has no fixed value to compare with.
    const CStr before = general.GetFolder();
    general.SetFolder(Text(home.Path()));
    EXPECT_EQ(Utf8(general.GetFolder()), Utf8(before));
}

// --- menu commands --------------------------------------------------------------------------------

class FileSubsystemMenuTest : public FileSubsystemTest {
protected:
    void SetUp() override {
        subsystem = Make();
        subsystem->SubscribeMenuCommands(menu);
    }
    // Queues one confirmation, lets the command use it up, then forgets the question so that a
    // test counts just its own. Call it only when not yet restricted: otherwise no question is
    // asked, and the unused true would confirm the next one.
    void Restrict() {
        menu.answers.push_back(true);
        menu.Command(ID_USER_RESTRICTED);
        menu.passwordModes.clear();
    }

    // Declared before the subsystem and so destroyed after it, since the subsystem's handlers call
    // back into the menu.
    CFakeMenu menu;
    std::unique_ptr<CFileSubsystem> subsystem;
};

TEST_F(FileSubsystemMenuTest, EveryCommandIsSubscribed) {
    for (UINT id : {1092u, 1093u, 1094u, 1095u, 1096u, 1183u, 1184u})
        EXPECT_EQ(menu.commands.count(id), 1u) << id;
    EXPECT_EQ(menu.updates.size(), 1u);
}

TEST_F(FileSubsystemMenuTest, EnteringRestrictedModeAsksThePasswordAndWritesAtOnce) {
    menu.answers.push_back(true);
    menu.Command(ID_USER_RESTRICTED);
    // Entering restricted mode asks with mode 0; leaving it asks with mode 1, as the next test
    // shows.
    EXPECT_EQ(menu.passwordModes, (std::vector<int>{0}));
    EXPECT_TRUE(subsystem->IsRestricted());
    EXPECT_EQ(subsystem->GetUserType(), 0);
    // Read while the subsystem is still alive, so the value comes from the command itself and not
    // from the saving at destruction.
    EXPECT_EQ(IniInt("private", "RestrictUser"), 1);
    EXPECT_EQ(IniInt("private", "UserType"), 0);

    // Already restricted: no question.
    menu.Command(ID_USER_RESTRICTED);
    EXPECT_EQ(menu.passwordModes.size(), 1u);
}

TEST_F(FileSubsystemMenuTest, UnconfirmedPasswordChangesNothing) {
    // No answer is queued, so the fake refuses. The marker read back two lines below shows that a
    // refusal does not write the key at all.
    menu.Command(ID_USER_RESTRICTED);
    EXPECT_FALSE(subsystem->IsRestricted());
    EXPECT_EQ(IniInt("private", "RestrictUser"), -999);

    Restrict();
    menu.answers.push_back(false);
    menu.Command(ID_USER_ADVANCED);
    EXPECT_EQ(menu.passwordModes, (std::vector<int>{1}));
    EXPECT_TRUE(subsystem->IsRestricted());
    EXPECT_EQ(subsystem->GetUserType(), 0);
    EXPECT_EQ(IniInt("private", "UserType"), 0);
}

// The state before a command, the command, and what must hold after it. The first user type and
// mode are reached through menu commands, not set directly.
struct SUserCommandCase {
    const char* name;
    bool restricted;
    int userType;
    UINT command;
    bool asksPassword;
    int newUserType;
    bool newRestricted;
};

class FileSubsystemUserCommandTest : public FileSubsystemMenuTest,
                                     public ::testing::WithParamInterface<SUserCommandCase> {};

TEST_P(FileSubsystemUserCommandTest, UserCommandsSetTypeAndMode) {
    const SUserCommandCase& c = GetParam();
    // Advanced has to come before Restrict: the advanced command also leaves restricted mode, so
    // the other order would undo the restriction and ask a question too.
    if (c.userType == 1)
        menu.Command(ID_USER_ADVANCED);
    if (c.restricted)
        Restrict();
    menu.passwordModes.clear();
    // Queued for each case, also for those that should not ask; there it stays unused, and
    // passwordModes shows that no question came.
    menu.answers.push_back(true);
    menu.Command(c.command);
    EXPECT_EQ(!menu.passwordModes.empty(), c.asksPassword);
    EXPECT_EQ(subsystem->GetUserType(), c.newUserType);
    EXPECT_EQ(subsystem->IsRestricted(), c.newRestricted);
    EXPECT_EQ(IniInt("private", "UserType"), c.newUserType);
    EXPECT_EQ(IniInt("private", "RestrictUser"), c.newRestricted ? 1 : 0);
}

// Under restriction the toggle differs from the other two commands. With type 0 and restricted on,
// a confirmed toggle gives type 1 and keeps the restriction, while standard and advanced both end
// it and set their own type.
INSTANTIATE_TEST_SUITE_P(
    Commands, FileSubsystemUserCommandTest,
    ::testing::Values(
        SUserCommandCase{"ToggleToAdvanced", false, 0, ID_USER_TYPE_TOGGLE, false, 1, false},
        SUserCommandCase{"ToggleBack", false, 1, ID_USER_TYPE_TOGGLE, false, 0, false},
        SUserCommandCase{"ToggleUnderRestriction", true, 0, ID_USER_TYPE_TOGGLE, true, 1, true},
        SUserCommandCase{"Standard", false, 1, ID_USER_STANDARD, false, 0, false},
        SUserCommandCase{"StandardLeavesRestriction", true, 0, ID_USER_STANDARD, true, 0, false},
        SUserCommandCase{"Advanced", false, 0, ID_USER_ADVANCED, false, 1, false},
        SUserCommandCase{"AdvancedLeavesRestriction", true, 0, ID_USER_ADVANCED, true, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSubsystemMenuTest, ShowSplashToggles) {
    // The missing key counts as on, so the first toggle writes 0 and the second writes 1. The
    // value is read straight from the file each time, with no need to end the subsystem.
    menu.Command(ID_SHOW_SPLASH);
    EXPECT_EQ(IniInt("private", "ShowSplash"), 0);
    EXPECT_FALSE(subsystem->ShowSplash());
    menu.Command(ID_SHOW_SPLASH);
    EXPECT_EQ(IniInt("private", "ShowSplash"), 1);
}

TEST_F(FileSubsystemMenuTest, FlagCommandsToggleCheckAndWrite) {
    menu.Command(ID_SHOW_DEGAS_CONDITIONS);
    EXPECT_FALSE(subsystem->ShowDegasConditions());
    // The mark is set by the command itself, with no menu update in between; at() throws if the
    // command set none.
    EXPECT_FALSE(menu.checks.at(ID_SHOW_DEGAS_CONDITIONS));
    EXPECT_EQ(IniInt("private", "ShowDegasConditions"), 0);

    menu.Command(ID_WARN_IF_NO_SHIELD);
    // Toggled twice, from on to off and back, so the option, the check mark and the file must
    // agree after a round trip and not just after one change.
    menu.Command(ID_WARN_IF_NO_SHIELD);
    EXPECT_TRUE(subsystem->WarnIfNoShield());
    EXPECT_TRUE(menu.checks.at(ID_WARN_IF_NO_SHIELD));
    EXPECT_EQ(IniInt("private", "WarnIfNoShield"), 1);
}

TEST_F(FileSubsystemMenuTest, MenuUpdateSetsTheCheckMarksAndTellsTheFrame) {
    menu.Command(ID_USER_ADVANCED);
    menu.Update();
    // Compares the whole map, so a mark left unset or one set for another id fails as well as a
    // wrong value.
    EXPECT_EQ(menu.checks, (std::map<UINT, bool>{{1092, true},
                                                 {1093, false},
                                                 {1094, false},
                                                 {1095, true},
                                                 {1096, true},
                                                 {1183, true},
                                                 {1184, true}}));
    EXPECT_EQ(menu.restrictedTold, (std::vector<bool>{false}));

    // Restricted mode takes over the user marks: 1092 was set for the advanced user and is now
    // cleared, though no command chose another user type directly.
    Restrict();
    menu.Update();
    EXPECT_TRUE(menu.checks.at(1093));
    EXPECT_FALSE(menu.checks.at(1092));
    EXPECT_FALSE(menu.checks.at(1094));
    EXPECT_FALSE(menu.checks.at(1095));
    EXPECT_EQ(menu.restrictedTold.back(), true);
}

// --- default objects ------------------------------------------------------------------------------

class CDefaultDoc : public CCoordSubset {
public:
    CDefaultDoc(Hub* hub, const CFileSpec& spec, int mode, WORD type)
        : CCoordSubset(hub, spec, mode, 1), m_type(type) {
        // Called here and not in a base constructor, because virtual calls reach this class's
        // overrides only once the base is built. The type and the text are already set at this
        // point.
        Bind();
    }
    WORD GetSubsetType() const override { return m_type; }
    void Clear() override { text.clear(); }
    // The 4 is the length that WriteBody puts first, followed by the bytes of the text; the extra
    // 1 is not written by WriteBody. With the starting text "defaults" this gives 1 + 4 + 8 = 13.
    // Keep it in step with WriteBody.
    std::size_t GetSize() const override { return 1 + 4 + text.size(); }
    std::string text = "defaults";

protected:
    WORD ReadBody(std::istream& is) override {
        DWORD length = 0;
        // The conditional covers both reads: 1 when both succeed, 0 otherwise. If the length
        // cannot be read, the text is not tried, so a length that was not read is not used.
        return NStream::Read(is, length) && NStream::ReadBytes(is, length, text) ? 1 : 0;
    }
    WORD WriteBody(std::ostream& os) override {
        NStream::Write(os, static_cast<DWORD>(text.size()));
        os.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Checked once after both writes, since a stream that failed stays failed and a failed
        // length is noticed here too.
        return os ? 1 : 0;
    }

private:
    WORD m_type;
};

// Makes one object per entry; an entry's own file (when set) stands in for the defaults file.
class CFakeApplication : public IDefaultObjectSource {
public:
    struct SObject {
        WORD type;
        CFileSpec spec;
    };
    CFileSpec GetDefaultsSpec() const override { return defaults; }
    CCoordSubset* CreateFirstDefaultObject(CFileManager& catalogue, const CFileSpec& spec,
                                           int mode) override {
        // Starts the list again, so the same source can serve more than one load.
        m_next = 0;
        return Make(catalogue, spec, mode);
    }
    CCoordSubset* CreateNextDefaultObject(CFileManager& catalogue, const CFileSpec& spec, int mode) override {
        return Make(catalogue, spec, mode);
    }

    CFileSpec defaults;
    std::vector<SObject> objects;
    std::vector<int> modes;

private:
    // Null marks the end of the list, and also an empty list at the first call. The mode is noted
    // only for an object that is really made. The fake keeps no pointer to the object, so the
    // caller takes it over.
    CCoordSubset* Make(CFileManager& catalogue, const CFileSpec& spec, int mode) {
        if (m_next >= objects.size())
            return nullptr;
        modes.push_back(mode);
        const SObject& object = objects[m_next++];
        return new CDefaultDoc(&catalogue, object.spec.IsNull() ? spec : object.spec, mode, object.type);
    }
    std::size_t m_next = 0;
};

class FileSubsystemDefaultsTest : public FileSubsystemTest {
protected:
    void SetUp() override {
        application.defaults = SpecOf(fs::path(home.Path()) / "T410.SMP");
        subsystem = Make();
    }
    CFakeApplication application;
    std::unique_ptr<CFileSubsystem> subsystem;
};

TEST_F(FileSubsystemDefaultsTest, MissingDefaultsFileIsCreatedFromTheObjects) {
    // The second object keeps its own file: one file takes one exclusive holder.
    application.objects = {{625, {}}, {627, SpecOf(fs::path(home.Path()) / "T410B.SMP")}};
    ASSERT_FALSE(fs::exists(fs::path(home.Path()) / "T410.SMP"));

    EXPECT_TRUE(subsystem->LoadDefaultObjects(application));

    EXPECT_TRUE(fs::exists(fs::path(home.Path()) / "T410.SMP"));
    // One entry per object made: two objects, both created with mode 4.
    EXPECT_EQ(application.modes, (std::vector<int>{4, 4}));
    ASSERT_NE(subsystem->GetDefaultObject(625), nullptr);
    EXPECT_EQ(subsystem->GetDefaultObject(625)->GetSubsetType(), 625);
    EXPECT_EQ(subsystem->GetDefaultObject(627)->GetSubsetType(), 627);
    // Type 0 and the unknown type 999 both lead to the first object, so a lookup returns null only
    // when no general object is held.
    EXPECT_EQ(subsystem->GetDefaultObject(0), subsystem->GetDefaultObject(625))
        << "the first is the general one";
    EXPECT_EQ(subsystem->GetDefaultObject(999), subsystem->GetDefaultObject(625));
    EXPECT_EQ(subsystem->FindDefaultType(application.defaults), 625);
    EXPECT_EQ(subsystem->FindDefaultType(SpecOf(fs::path(home.Path()) / "Other.SMP")), 0);
    EXPECT_FALSE(subsystem->GetCatalogue().GetDefaultFileSpec(627).IsNull());
}

TEST_F(FileSubsystemDefaultsTest, NoFirstObjectFails) {
    // The list of objects is empty, so the first request already returns null.
    EXPECT_FALSE(subsystem->LoadDefaultObjects(application));
    EXPECT_EQ(subsystem->GetDefaultObject(0), nullptr);
}

TEST_F(FileSubsystemDefaultsTest, AnUnboundObjectAndThoseAfterItAreDropped) {
    // The folder is not created, so the file cannot be made and the object stays unbound.
    const CFileSpec nowhere = SpecOf(fs::path(home.Path()) / "absent" / "X.SMP");
    application.objects = {{625, {}}, {628, nowhere}, {629, {}}};

    EXPECT_FALSE(subsystem->LoadDefaultObjects(application));

    EXPECT_EQ(subsystem->GetDefaultObject(625)->GetSubsetType(), 625);
    // A dropped type falls back to the general object, so the test compares with that one instead
    // of null. The entry for 629 is dropped although it stands after the failure and not at it.
    EXPECT_EQ(subsystem->GetDefaultObject(628), subsystem->GetDefaultObject(0)) << "not registered";
    EXPECT_EQ(subsystem->GetDefaultObject(629), subsystem->GetDefaultObject(0))
        << "dropped after the failure";
    EXPECT_TRUE(subsystem->GetCatalogue().GetDefaultFileSpec(629).IsNull());
}

// Here the first object itself fails. The subsystem must let go of its pointer, or later lookups,
// which fall back to the general object, would return one that was dropped.
TEST_F(FileSubsystemDefaultsTest, UnboundGeneralObjectIsForgotten) {
    application.defaults = SpecOf(fs::path(home.Path()) / "absent" / "T410.SMP");
    application.objects = {{625, {}}};
    EXPECT_FALSE(subsystem->LoadDefaultObjects(application));
    EXPECT_EQ(subsystem->GetDefaultObject(0), nullptr);
}

TEST_F(FileSubsystemDefaultsTest, TitleAndApplicationCategoryComeFromTheCatalogue) {
    application.objects = {{625, {}}};
    ASSERT_TRUE(subsystem->LoadDefaultObjects(application));
    CFileManager& catalogue = subsystem->GetCatalogue();
    // The title comes from attribute 0 when it has text and from attribute 8 otherwise. Emptying 0
    // gives "Type title"; setting it to "T2XX" afterwards makes that the title although 8 is still
    // set.
    catalogue.SetFileAttribute(application.defaults, 0, CStr());
    catalogue.SetFileAttribute(application.defaults, 8, CStr(u"Type title"));
    EXPECT_EQ(Utf8(subsystem->GetDefaultFileTitle(625)), "Type title");
    catalogue.SetFileAttribute(application.defaults, 0, CStr(u"T2XX"));
    EXPECT_EQ(Utf8(subsystem->GetDefaultFileTitle(0)), "T2XX");

    // The file's attribute 0 is now "T2XX", which matches the second entry, so its category is 1.
    // The entry for "T410" with category 4 no longer applies.
    catalogue.SetIncludeList({{0, CStr(u"T410"), 4}, {0, CStr(u"T2XX"), 1}});
    EXPECT_TRUE(subsystem->IsFileOfAppCategory(application.defaults, 1));
    EXPECT_FALSE(subsystem->IsFileOfAppCategory(application.defaults, 4));
}

// --- queues ---------------------------------------------------------------------------------------

class CCountingJob : public CInteruptFunc {
public:
    // The counters are references to the test's own variables because the job deletes itself in
    // Discard, and the test reads the counts after that.
    CCountingJob(int& steps, int& discards) : m_steps(steps), m_discards(discards) {}
    CInteruptFunc* Step() override {
        ++m_steps;
        return this;
    }
    void Discard() override {
        ++m_discards;
        // The job must come from new, and nobody may touch it after this call.
        delete this;
    }

private:
    int& m_steps;
    int& m_discards;
};

TEST_F(FileSubsystemTest, OwnsThreeQueuesWhosePendingJobsAreDiscarded) {
    int steps = 0;
    int discards = 0;
    {
        auto subsystem = Make();
        // The argument is an index and not the owner id: index 0 has owner 2 and index 2 has owner
        // 8, while the queue with owner 4 is reached through GetQueue4.
        EXPECT_EQ(subsystem->GetQueue(0).GetOwnerId(), 2);
        EXPECT_EQ(subsystem->GetQueue4().GetOwnerId(), 4);
        EXPECT_EQ(subsystem->GetQueue(2).GetOwnerId(), 8);
        // Nothing runs the queue before the block ends, so the job is still pending when the
        // subsystem is destroyed. It must be discarded once and not stepped, as the counts below
        // check.
        subsystem->GetQueue4().Post(new CCountingJob(steps, discards));
    }
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(discards, 1);
}

TEST_F(FileSubsystemTest, FirstSubsystemIsTheProgramsOne) {
    // Holds only if each earlier test in the same process has destroyed its subsystem.
    EXPECT_EQ(GetFileSubsystem(), nullptr);
    auto first = Make();
    auto second = Make();
    EXPECT_EQ(GetFileSubsystem(), first.get());
    // The second subsystem is still alive but does not move up when the first goes, so the global
    // pointer becomes null instead of pointing to a destroyed object.
    first.reset();
    EXPECT_EQ(GetFileSubsystem(), nullptr);
}

} // namespace
