#include "FileDialogTestSupport.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "forms/fields/FieldSizeLog.h"
#include "forms/files/DialogEventHandler.h"
#include "forms/files/MMFileFilter.h"
#include "forms/files/PlaceLooks.h"
#include "forms/files/QuietFileListing.h"
#include "forms/files/ShellFileDialog.h"
#include "forms/views/ProgramSettings.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderReader.h"
#include "platform/window/SimulatedInput.h"
#include "support/HangLimit.h"
#include "support/SpecialFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace NFileDialogTest;
using NPlatform::CScopedFileDialogRunner;
using NPlatform::CScriptedFileDialogRunner;

namespace {

struct SListCase {
    const char16_t* path;
    bool isFolder;
    bool listed;
};

} // namespace

TEST(FileDialogListing, FoldersAndLinksAlwaysOthersAsTheFilterSays) {
    NPlatform::SFileDialogOptions options;
    options.showFile = [](const std::u16string& path) { return path.ends_with(u".SMP"); };
    const SListCase cases[] = {
        {u"/d/a.SMP", false, true}, {u"/d/a.TXT", false, false}, {u"/d/sub", true, true},
        {u"/d/x.LNK", false, true}, {u"/d/x.lnk", false, true},  {u"/d/lnk", false, false},
    };
    for (const SListCase& c : cases)
        EXPECT_EQ(NPlatform::FileDialogListsEntry(options, c.path, c.isFolder), c.listed) << CStr(c.path);
    options.showFile = nullptr;
    EXPECT_TRUE(NPlatform::FileDialogListsEntry(options, u"/d/a.TXT", false));
}

TEST(FileDialogRunner, RefusedOkCheckKeepsNothing) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Choose({u"/d/a.SMP"});
    NPlatform::SFileDialogOptions options;
    options.okCheck = [](const std::vector<std::u16string>&) { return false; };
    EXPECT_EQ(NPlatform::RunFileDialog(options).result, IDCANCEL);
    runner.Choose({u"/d/a.SMP", u"/d/b.SMP"}, 2);
    options.okCheck = nullptr;
    const NPlatform::SFileDialogResult result = NPlatform::RunFileDialog(options);
    EXPECT_EQ(result.result, IDOK);
    EXPECT_EQ(result.paths, (std::vector<std::u16string>{u"/d/a.SMP", u"/d/b.SMP"}));
    EXPECT_EQ(result.typeIndex, 2);
}

TEST(FileDialogRunner, MissingFileWhereOneMustExistIsRefusedBeforeTheCheck) {
    CTempHome home;
    const std::u16string present = CStr(Text(home.Path() + "/here.SMP")).Value();
    std::ofstream(home.Path() + "/here.SMP") << "x";
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    NPlatform::SFileDialogOptions options;
    options.mustExist = true;
    int checks = 0;
    options.okCheck = [&checks](const std::vector<std::u16string>&) { return ++checks > 0; };
    runner.Choose({present, CStr(Text(home.Path() + "/gone.SMP")).Value()});
    EXPECT_EQ(NPlatform::RunFileDialog(options).result, IDCANCEL);
    EXPECT_EQ(checks, 0);
    runner.Choose({present});
    EXPECT_EQ(NPlatform::RunFileDialog(options).result, IDOK);
    EXPECT_EQ(checks, 1);
    // A save dialog names files that are still to be written.
    options.mode = NPlatform::EFileDialogMode::Save;
    runner.Choose({CStr(Text(home.Path() + "/gone.SMP")).Value()});
    EXPECT_EQ(NPlatform::RunFileDialog(options).result, IDOK);
}

TEST_F(CFileDialogTest, StatusMaskDecidesAsTheMappedStatus) {
    struct SCase {
        int mask;
        int status;
        bool passes;
    };
    const SCase cases[] = {
        {0, 1, true},   {0, 128, false}, {0, 255, false}, {16, 16, true},   {16, 256, true},  {16, 1, false},
        {16, 2, false}, {3, 2, true},    {3, 4, false},   {512, 512, true}, {512, 32, false}, {32, 512, true},
    };
    for (const SCase& c : cases) {
        CMMFileFilter filter(Selector(3, c.mask), c.mask);
        EXPECT_EQ(filter.PassesStatus(c.status), c.passes) << "mask " << c.mask << " status " << c.status;
    }
}

TEST_F(CFileDialogTest, ItemFilterOverRealFiles) {
    MakeSubsetFile("ok.SMP", "TestApp", "1");
    MakeSubsetFile("done.SMP", "TestApp", "16");
    MakeSubsetFile("hidden.SMP", "TestApp", "128");
    MakeSubsetFile("foreign.SMP", "OtherApp", "1");
    MakeSubsetFile("noapp.SMP", "", "1");
    MakePlainFile("notes.TXT");
    MakePlainFile("shortcut.LNK");
    std::filesystem::create_directories(PathOf("sub"));
    CFileSelector& own = Selector(3, 0);
    own.ExcludeAppName(Text("Excluded"));
    const CMMFileFilter all(own, 0);
    EXPECT_TRUE(all.IncludeItem(Spec("ok.SMP"), false));
    EXPECT_TRUE(all.IncludeItem(Spec("done.SMP"), false));
    EXPECT_FALSE(all.IncludeItem(Spec("hidden.SMP"), false));
    EXPECT_TRUE(all.IncludeItem(Spec("noapp.SMP"), false));
    EXPECT_FALSE(all.IncludeItem(Spec("notes.TXT"), false));
    EXPECT_TRUE(all.IncludeItem(Spec("shortcut.LNK"), false));
    EXPECT_TRUE(all.IncludeItem(Spec("sub"), true));
    EXPECT_FALSE(all.IncludeItem(Spec("foreign.SMP"), false));
    own.IncludeAppName(Text("OtherApp"));
    EXPECT_TRUE(all.IncludeItem(Spec("foreign.SMP"), false));
    const CMMFileFilter finished(own, 16);
    EXPECT_TRUE(finished.IncludeItem(Spec("done.SMP"), false));
    EXPECT_FALSE(finished.IncludeItem(Spec("ok.SMP"), false));
}

namespace {

using NPlatform::EFileJudgment;
using SJudgments = std::map<std::string, EFileJudgment>;

// Asked from another thread, as the dialog's judging threads ask.
SJudgments JudgeInAnotherThread(const NPlatform::FolderFileJudge& judge, const SJudgments& names) {
    SJudgments judged;
    std::thread([&] {
        for (const auto& [name, judgment] : names)
            judged[name] = judge(NPlatform::Utf8ToUtf16(name));
    }).join();
    return judged;
}

} // namespace

class CFolderJudgeTest : public CFileDialogTest {
protected:
    // The documents of every kind a judge tells apart, read by reader's listing, then some changed
    // or made new; what a judge says of each.
    SJudgments MakeJudgedFolder(CFileManager& reader);
};

SJudgments CFolderJudgeTest::MakeJudgedFolder(CFileManager& reader) {
    MakeSubsetFile("ok.SMP", "TestApp", "1");
    MakeSubsetFile("done.SMP", "TestApp", "16");
    MakeSubsetFile("hidden.SMP", "TestApp", "128");
    MakeSubsetFile("foreign.SMP", "OtherApp", "1");
    MakeSubsetFile("noapp.SMP", "", "1");
    MakeSubsetFile("excluded.SMP", "Excluded", "1");
    MakeSubsetFile("turned.SMP", "TestApp", "1");
    MakeSubsetFile("method.MTH", "TestApp", "1");
    std::vector<CatalogRecord> records;
    EXPECT_EQ(reader.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
    EXPECT_EQ(reader.CollectFileData(Spec("any.MTH"), records, {}, {}), 0);
    // Changed, or new, since the catalogue read the folder.
    std::filesystem::copy_file(PathOf("hidden.SMP"), PathOf("turned.SMP"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(PathOf("turned.SMP"),
                                     std::filesystem::last_write_time(PathOf("turned.SMP")) +
                                         std::chrono::seconds(10));
    MakeSubsetFile("new.SMP", "TestApp", "1");
    EXPECT_TRUE(NSpecialFiles::Make(Folder()));
    return {{"ok.SMP", EFileJudgment::Listed},       {"done.SMP", EFileJudgment::Listed},
            {"noapp.SMP", EFileJudgment::Listed},    {"hidden.SMP", EFileJudgment::Refused},
            {"foreign.SMP", EFileJudgment::Refused}, {"excluded.SMP", EFileJudgment::Refused},
            {"method.MTH", EFileJudgment::Refused},  {"PIPE.SMP", EFileJudgment::Refused},
            {"SOCKET.SMP", EFileJudgment::Refused},  {"turned.SMP", EFileJudgment::Refused},
            {"new.SMP", EFileJudgment::Listed},      {"missing.SMP", EFileJudgment::Refused}};
}

// A folder's judge, asked from another thread as the dialog asks it, says of every file what the
// listing says, from what the catalogue held when the judge was made; a file the catalogue has not
// read as it is now (changed or new since) the judge reads itself, in that thread, and a file gone
// is not listed.
TEST_F(CFolderJudgeTest, AFolderJudgeSaysWhatTheListingSaysOfEveryDocumentTheCatalogueReadAsItIs) {
    const SJudgments expected = MakeJudgedFolder(catalogue);
    CFileSelector& samples = Selector(3, 0);
    samples.ExcludeAppName(Text("Excluded"));
    const CMMFileFilter filter(samples, 0);
    CQuietFileListing listing;
    const NPlatform::FolderFileJudge judge = listing.FolderJudge(filter, Text(Folder()));
    ASSERT_TRUE(judge);
    const SJudgments judged = JudgeInAnotherThread(judge, expected);
    EXPECT_EQ(judged, expected);
    CQuietFileListing fresh;
    for (const auto& [name, judgment] : judged) {
        if (judgment != EFileJudgment::Unknown)
            EXPECT_EQ(fresh.Lists(filter, Spec(name)), judgment == EFileJudgment::Listed) << name;
    }
}

// A folder an earlier run of the program listed, which this run's catalogue has not taken up: the
// judge reads the folder's database in a thread of its own and looks each document up on its own
// meanwhile. It says the same of every file while it reads and once it has read the whole database.
TEST_F(CFolderJudgeTest, AFolderJudgeReadingTheDatabaseItselfSaysTheSameWhileItReadsAndAfter) {
    SJudgments expected;
    {
        CFileManager earlierRun(Text("TestApp"));
        earlierRun.AddKnownApplication(Text("TestApp"));
        earlierRun.SetIncludeList({CAppNameEntry(0, Text("TestApp"), 4)});
        expected = MakeJudgedFolder(earlierRun);
    }
    CFileSelector& samples = Selector(3, 0);
    samples.ExcludeAppName(Text("Excluded"));
    const CMMFileFilter filter(samples, 0);
    CQuietFileListing listing;
    const NPlatform::FolderFileJudge judge = listing.FolderJudge(filter, Text(Folder()));
    ASSERT_TRUE(judge);
    EXPECT_EQ(JudgeInAnotherThread(judge, expected), expected);
    // The listing waits for the judge's reading of the folder and takes it over.
    EXPECT_TRUE(listing.Lists(filter, Spec("ok.SMP")));
    EXPECT_EQ(JudgeInAnotherThread(judge, expected), expected);
    EXPECT_EQ(NPlatform::Utf16ToUtf8(listing.Attribute(Spec("done.SMP"), 3).Value()), "16");
}

// Choosing a file reads that file again for the catalogue (it may have changed since the list was
// made) and leaves the rest of its folder, which may hold tens of thousands, to the next listing.
TEST_F(CFileDialogTest, ChoosingAFileReadsThatFileAgainAndNotItsWholeFolder) {
    MakeSubsetFile("chosen.SMP", "TestApp", "1");
    MakeSubsetFile("other.SMP", "TestApp", "1");
    MakeSubsetFile("changed.SMP", "TestApp", "2");
    std::vector<CatalogRecord> records;
    ASSERT_EQ(catalogue.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
    // Both files change on the disk behind the catalogue's back, a while later.
    for (const char* name : {"chosen.SMP", "other.SMP"}) {
        std::filesystem::copy_file(PathOf("changed.SMP"), PathOf(name),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(PathOf(name), std::filesystem::last_write_time(PathOf(name)) +
                                                           std::chrono::seconds(10));
    }
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Choose({PathText("chosen.SMP").Value()});
    FileTypeRecord single = *FindFileTypeRecord(3);
    single.multiSelect = 0;
    ASSERT_EQ(RunItemDialog(Selector(single), spec, path, CStr(), chosen), 1);
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("chosen.SMP"), 3), Text("2"))
        << "the chosen file is read again";
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("other.SMP"), 3), Text("1"))
        << "the folder is not walked again";
}

TEST_F(CFileDialogTest, ExcludedApplicationIsHiddenEvenWhenKnown) {
    MakeSubsetFile("mine.SMP", "TestApp", "1");
    CFileSelector& own = Selector(3, 0);
    own.ExcludeAppName(Text("testapp"));
    EXPECT_FALSE(CMMFileFilter(own, 0).IncludeItem(Spec("mine.SMP"), false));
}

TEST_F(CFileDialogTest, OkOnAFileInAMissingFolderIsRefusedWith1932) {
    CDialogEventHandler handler(Selector(3));
    std::vector<CStr> paths{PathText("gone/a.SMP")};
    EXPECT_FALSE(handler.OnFileOk(paths));
    EXPECT_TRUE(messages.Saw(Formatted(1932, Spec("gone/a.SMP").GetFolder())));
}

TEST_F(CFileDialogTest, WrongTypeWhereTheFileMustExistIsRefusedWith1423) {
    MakePlainFile("notes.TXT");
    CDialogEventHandler handler(Selector(5));
    std::vector<CStr> paths{PathText("notes.TXT")};
    EXPECT_FALSE(handler.OnFileOk(paths));
    EXPECT_TRUE(messages.Saw(CStr(static_cast<UINT>(1423))));
}

TEST_F(CFileDialogTest, ForeignApplicationIsRefusedWith1418) {
    MakeSubsetFile("foreign.SMP", "OtherApp", "1");
    CDialogEventHandler handler(Selector(5));
    std::vector<CStr> paths{PathText("foreign.SMP")};
    EXPECT_FALSE(handler.OnFileOk(paths));
    EXPECT_TRUE(messages.Saw(Formatted(1418, Text("foreign.SMP"), Text("OtherApp"))));
}

TEST_F(CFileDialogTest, MissingFileAsksWith1501AndCancelKeepsTheDialog) {
    CDialogEventHandler handler(Selector(3));
    std::vector<CStr> paths{PathText("new.SMP")};
    messages.answer = 2;
    EXPECT_FALSE(handler.OnFileOk(paths));
    EXPECT_TRUE(messages.Saw(Formatted(1501, Text("new.SMP"))));
    messages.answer = 0;
    EXPECT_TRUE(handler.OnFileOk(paths));
}

// As the selector's own form: the message says why the file is refused (1519 when it holds no
// data yet, 1518 for any other status), once, naming the file.
TEST_F(CFileDialogTest, StatusOutsideTheMaskIsRefusedWithItsReasonUnlessSkipped) {
    MakeSubsetFile("running.SMP", "TestApp", "1");
    MakeSubsetFile("empty.SMP", "TestApp", "8");
    CFileSelector& own = Selector(5, 48);
    CDialogEventHandler handler(own);
    const struct {
        const char* name;
        UINT message;
    } cases[] = {{"running.SMP", 1518}, {"empty.SMP", 1519}};
    for (const auto& c : cases) {
        messages.shown.clear();
        std::vector<CStr> paths{PathText(c.name)};
        EXPECT_FALSE(handler.OnFileOk(paths)) << c.name;
        EXPECT_EQ(messages.Boxes(), (std::vector<CStr>{Formatted(c.message, Text(c.name))})) << c.name;
    }
    own.SetSkipStatusCheck();
    std::vector<CStr> paths{PathText("running.SMP")};
    EXPECT_TRUE(handler.OnFileOk(paths));
}

// A new name makes a file without data: where the choice needs data (the high-pressure Browse takes
// samples with low-pressure data) it is refused for that reason, and not first offered to be made.
TEST_F(CFileDialogTest, ANewNameWhereDataAreNeededIsRefusedAsHoldingNoDataWithoutAskingToCreateIt) {
    CFileSelector& own = Selector(3, 48);
    CDialogEventHandler handler(own);
    std::vector<CStr> paths{PathText("000-003.SMP")};
    EXPECT_FALSE(handler.OnFileOk(paths));
    EXPECT_EQ(messages.Boxes(), (std::vector<CStr>{Formatted(1519, Text("000-003.SMP"))}));
    EXPECT_FALSE(Spec("000-003.SMP").FileExists());
    // Where a new sample may be chosen, the name is offered to be made as before.
    messages.shown.clear();
    CDialogEventHandler accepting(Selector(3, 8));
    EXPECT_TRUE(accepting.OnFileOk(paths));
    EXPECT_EQ(messages.Boxes(), (std::vector<CStr>{Formatted(1501, Text("000-003.SMP"))}));
}

// File > Open lists only documents; so does every dialog that lists documents, whatever its status
// filter: an empty file or another program's text under a document's name is hidden, and chosen by
// its name it is refused once, with a message that says it is not this program's.
TEST_F(CFileDialogTest, AnotherProgramsFileUnderADocumentsNameIsHiddenAndRefusedOnceByName) {
    MakeSubsetFile("good.SMP", "TestApp", "16");
    std::ofstream(PathOf("empty.SMP")).flush();
    MakePlainFile("text.SMP");
    MakePlainFile("text.SVT");
    for (const int mask : {0, 8, 16, 48}) {
        CFileSelector& own = Selector(3, mask);
        own.AddFileTypeByMask(Text("*.SMP"));
        own.AddFileTypeByMask(Text("*.SVT"));
        const CMMFileFilter filter(own, mask);
        EXPECT_EQ(filter.IncludeItem(Spec("good.SMP"), false), mask == 0 || (mask & 16) != 0) << mask;
        for (const char* name : {"empty.SMP", "text.SMP", "text.SVT"}) {
            EXPECT_FALSE(filter.IncludeItem(Spec(name), false)) << name << " mask " << mask;
            messages.shown.clear();
            CDialogEventHandler handler(own);
            std::vector<CStr> paths{PathText(name)};
            EXPECT_FALSE(handler.OnFileOk(paths)) << name;
            EXPECT_EQ(messages.Boxes(), (std::vector<CStr>{CStr(FormatFromResource(3367) %
                                                                Spec(name).GetCompactPath(54).ToWide())}))
                << name << " mask " << mask;
        }
    }
    // A dialog for other files (points to import, kind 1) takes any file.
    std::vector<CStr> paths{PathText("text.SMP")};
    messages.shown.clear();
    EXPECT_TRUE(CDialogEventHandler(Selector(1)).OnFileOk(paths));
    EXPECT_TRUE(messages.Boxes().empty());
}

TEST_F(CFileDialogTest, OverwriteRefusedWith1503WithoutPermission) {
    FileTypeRecord noOverwrite = *FindFileTypeRecord(15);
    noOverwrite.overwriteAllowed = 0;
    CDialogEventHandler refusing(Selector(noOverwrite));
    EXPECT_FALSE(refusing.OnOverwrite(Spec("old.SMP")));
    EXPECT_TRUE(messages.Saw(Formatted(1503, Text("old.SMP"))));
    CDialogEventHandler allowing(Selector(15));
    EXPECT_TRUE(allowing.OnOverwrite(Spec("old.SMP")));
}

TEST_F(CFileDialogTest, NameWithoutTheTypeExtensionIsCompleted) {
    MakeSubsetFile("a.SMP", "TestApp", "1");
    CDialogEventHandler handler(Selector(3));
    std::vector<CStr> paths{PathText("a")};
    EXPECT_TRUE(handler.OnFileOk(paths));
    EXPECT_EQ(CFileSpec(paths.front()).GetFileName(), Text("a.SMP"));
    EXPECT_EQ(handler.AdjustChosenName(Spec("b.xyz"), false).GetFileName(), Text("b.xyz.SMP"));
    EXPECT_EQ(handler.AdjustChosenName(Spec("b.SMP"), true).GetFileName(), Text("b.SMP"));
}

// A name of a type the dialog lists keeps its name. A new name of any other type takes the
// dialog's extension, so that what is made is listed there again (a sample's name typed into the
// service tests' Browse makes a service test the Browse lists); an existing file of another type is
// refused rather than taken for the dialog's type.
TEST_F(CFileDialogTest, ANewNameOfAnotherTypeTakesTheDialogsExtensionAndAnExistingOneIsRefused) {
    MakeSubsetFile("Example.SVT", "TestApp", "1");
    MakeSubsetFile("Sample.SMP", "TestApp", "8");
    FileTypeRecord tests = *FindFileTypeRecord(3);
    tests.mask = Text("*.SVT");
    CFileSelector& own = Selector(tests);
    own.AddFileTypeByMask(Text("*.SVT"));
    CDialogEventHandler handler(own);
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {
        {"Leak check.SMP", "Leak check.SMP.SVT"},
        {"b.MTH", "b.MTH.SVT"},
        {"Old.SVT-067", "Old.SVT-067.SVT"},
        {"New test", "New test.SVT"},
        {"New.SVT", "New.SVT"},
        {"Example.SVT", "Example.SVT"},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        std::vector<CStr> paths{PathText(c.typed)};
        EXPECT_TRUE(handler.OnFileOk(paths)) << c.typed;
        EXPECT_EQ(CFileSpec(paths.front()).GetFileName(), Text(c.chosen)) << c.typed;
    }
    messages.shown.clear();
    std::vector<CStr> paths{PathText("Sample.SMP")};
    EXPECT_FALSE(handler.OnFileOk(paths));
    EXPECT_EQ(messages.Boxes(), (std::vector<CStr>{CStr(static_cast<UINT>(1423))}));
    EXPECT_FALSE(Spec("Sample.SMP.SVT").FileExists());
}

TEST_F(CFileDialogTest, ColumnLayoutDefaultsAndSurvivesInTheProfile) {
    using H = CDialogEventHandler;
    EXPECT_EQ(H::DefaultColumns(3, true), (std::vector<SDialogColumn>{H::kNameColumn, H::kFileIdColumn,
                                                                      H::kStatusColumn, H::kDateColumn}));
    EXPECT_EQ(H::DefaultColumns(10, false), (std::vector<SDialogColumn>{H::kNameColumn, H::kDateColumn}));
    CDialogEventHandler handler(Selector(3));
    EXPECT_EQ(handler.LoadColumns(), H::DefaultColumns(3, true));
    H::SaveColumns({H::kDateColumn, H::kNameColumn});
    EXPECT_EQ(handler.LoadColumns(), (std::vector<SDialogColumn>{H::kDateColumn, H::kNameColumn}));
}

// The forms keep their settings in the program's one settings file, not in a second file whose
// name differs only in case.
TEST_F(CFileDialogTest, SettingsGoToTheProgramsOneSettingsFile) {
    const std::string settings = home.Path() + "/hgporo.INI";
    EXPECT_EQ(ProgramSettingsPath(), settings);
    CDialogEventHandler::SaveColumns({CDialogEventHandler::kDateColumn});
    EXPECT_EQ(NPlatform::GetPrivateProfileInt(u"FileSelector", u"ColumnCount", 0, settings), 1);
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"LogDlgSizeError", u"1", settings));
    CFieldSizeLog::Instance().Reset();
    EXPECT_TRUE(CFieldSizeLog::Instance().IsOn());
    CFieldSizeLog::Instance().Reset();
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/hgporo.ini"));
}

TEST_F(CFileDialogTest, ItemDialogReturnsTheChosenFilesInOrder) {
    MakeSubsetFile("a.SMP", "TestApp", "1");
    MakeSubsetFile("b.SMP", "TestApp", "1");
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Choose({PathText("b.SMP").Value(), PathText("a").Value()});
    CFileSelector& own = Selector(3);
    EXPECT_EQ(RunItemDialog(own, spec, path, CStr(u"Pick"), chosen), 1);
    EXPECT_EQ(chosen, (std::vector<CStr>{Spec("b.SMP").GetPath(), Spec("a.SMP").GetPath()}));
    EXPECT_EQ(path, Spec("b.SMP").GetPath());
    ASSERT_EQ(runner.Runs().size(), 1u);
    EXPECT_TRUE(runner.Runs().front().multiSelect);
    EXPECT_TRUE(static_cast<bool>(runner.Runs().front().showFile));
}

TEST_F(CFileDialogTest, ASelectorOfSeveralFilesHandsItsInitialEntriesToTheDialog) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    runner.Cancel();
    const std::vector<CStr> recent{Spec("b.SMP").GetPath(), Spec("a.SMP").GetPath()};
    CFileSelector& several = Selector(3);
    several.SetInitialEntries(recent);
    RunItemDialog(several, spec, path, CStr(), chosen);
    ASSERT_EQ(runner.Runs().size(), 1u);
    EXPECT_EQ(runner.Runs().front().initialFiles,
              (std::vector<std::u16string>{recent[0].Value(), recent[1].Value()}));

    // A selector of one file keeps its file name: the entries would choose several.
    FileTypeRecord single = *FindFileTypeRecord(3);
    single.multiSelect = 0;
    CFileSelector& one = Selector(single);
    one.SetInitialEntries(recent);
    RunItemDialog(one, spec, path, CStr(), chosen);
    ASSERT_EQ(runner.Runs().size(), 2u);
    EXPECT_TRUE(runner.Runs().back().initialFiles.empty());
}

TEST_F(CFileDialogTest, ItemDialogCancelledOrRefusedChoosesNothing) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    runner.Choose({PathText("gone/a.SMP").Value()});
    CFileSelector& own = Selector(5);
    EXPECT_EQ(RunItemDialog(own, spec, path, CStr(), chosen), 2);
    EXPECT_EQ(RunItemDialog(own, spec, path, CStr(), chosen), 2);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CFileDialogTest, FolderKindPicksAFolder) {
    std::filesystem::create_directories(PathOf("target"));
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Choose({PathText("target").Value()});
    EXPECT_EQ(RunItemDialog(Selector(13), spec, path, CStr(), chosen), 1);
    EXPECT_EQ(runner.Runs().front().mode, NPlatform::EFileDialogMode::Folder);
    EXPECT_EQ(chosen, (std::vector<CStr>{PathText("target")}));
}

TEST_F(CFileDialogTest, DialogsOpenInTheFolderAsThisSystemNamesIt) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    EXPECT_EQ(RunItemDialog(Selector(3), spec, path, CStr(), chosen), 2);
    runner.Cancel();
    EXPECT_EQ(RunExplorerDialog(Selector(3), spec, path, CStr(), chosen), IDCANCEL);
    ASSERT_EQ(runner.Runs().size(), 2u);
    // The selector keeps its folder in the program's form; the dialog is given the local one.
    ASSERT_NE(selector->GetFolder().Value(), CStr(Text(Folder() + "/")).Value());
    for (const NPlatform::SFileDialogOptions& run : runner.Runs())
        EXPECT_EQ(run.folder, CStr(Text(Folder() + "/")).Value());
    EXPECT_TRUE(chosen.empty()) << "a cancelled dialog chooses nothing";
}

TEST_F(CFileDialogTest, ExplorerDialogKeepsEveryChosenPathInOrder) {
    MakeSubsetFile("b.SMP", "TestApp", "1");
    MakeSubsetFile("a.SMP", "TestApp", "1");
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Choose({PathText("b.SMP").Value(), PathText("a.SMP").Value()});
    ASSERT_EQ(RunExplorerDialog(Selector(3), spec, path, CStr(), chosen), IDOK);
    EXPECT_TRUE(runner.Runs().back().multiSelect);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(CFileSpec(chosen[0]), Spec("b.SMP"));
    EXPECT_EQ(CFileSpec(chosen[1]), Spec("a.SMP"));
    EXPECT_EQ(CFileSpec(path), Spec("b.SMP"));
}

TEST_F(CFileDialogTest, OpeningLeavesTheNameAloneAndMakesOkTheDefault) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    CFileSelector& own = Selector(3);
    own.AddFileTypes({1, 2}, CStr());
    RunItemDialog(own, spec, path, CStr(), chosen);
    EXPECT_TRUE(runner.LastState().okDefault);
    EXPECT_FALSE(runner.LastState().fileNameHidden);
    EXPECT_EQ(runner.LastState().fileNameText, runner.Runs().back().fileName);
    EXPECT_EQ(runner.LastState().folder, runner.Runs().back().folder);
}

TEST_F(CFileDialogTest, ChosenTypeCompletesTheTypedName) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.TypeName(u"draft");
    runner.ChangeType(3); // after the combined entry and samples
    runner.Choose({PathText("draft").Value()});
    FileTypeRecord single = *FindFileTypeRecord(3);
    single.multiSelect = 0;
    CFileSelector& own = Selector(single);
    own.AddFileTypes({1, 2}, CStr());
    ASSERT_EQ(RunItemDialog(own, spec, path, CStr(), chosen), 1);
    EXPECT_EQ(runner.LastState().fileNameText, u"draft.MTH");
    EXPECT_EQ(chosen, (std::vector<CStr>{Spec("draft.MTH").GetPath()}));
    EXPECT_TRUE(messages.Saw(Formatted(1501, Text("draft.MTH"))));
}

TEST_F(CFileDialogTest, AllFilesTypeCompletesNamesAsSamples) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    CFileSelector& own = Selector(3);
    own.AddFileTypes({1, 2}, CStr(u"Both"));
    own.AddAllFilesFilter();
    struct SCase {
        int typeIndex;
        const char16_t* mask;
    };
    // The combined entry counts as its first type.
    const SCase cases[] = {{4, u"*.SMP"}, {3, u"*.MTH"}, {1, u"*.SMP"}};
    for (const SCase& c : cases) {
        own.GetFilters().currentMask = CStr();
        runner.ChangeType(c.typeIndex);
        runner.Cancel();
        CFileSpec spec;
        CStr path;
        std::vector<CStr> chosen;
        RunItemDialog(own, spec, path, CStr(), chosen);
        EXPECT_EQ(own.GetFilters().currentMask, CStr(c.mask)) << c.typeIndex;
        EXPECT_EQ(runner.LastState().fileNameText, std::u16string(c.mask)) << c.typeIndex;
    }
}

TEST_F(CFileDialogTest, TypeChangeAfterOpeningMovesToTheGroupsFolder) {
    std::filesystem::create_directories(PathOf("methods"));
    CFileSelectorInfo info(Text("Methods"), Text("methods"), Text("*.MTH"), 0, 0);
    info.SetFolder(PathText("methods"));
    record = *FindFileTypeRecord(3);
    selector = std::make_unique<CFileSelector>(record, PathText("a.SMP"), &info, 0, CStr());
    selector->AddFileTypes({1, 2}, CStr());
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    RunItemDialog(*selector, spec, path, CStr(), chosen);
    // The opening type change leaves the folder the selector gave.
    EXPECT_EQ(runner.LastState().folder, runner.Runs().back().folder);
    EXPECT_NE(runner.LastState().folder, LocalFolderText(info.GetFolder()));
    runner.ChangeType(3);
    runner.Cancel();
    RunItemDialog(*selector, spec, path, CStr(), chosen);
    EXPECT_EQ(runner.LastState().folder, LocalFolderText(info.GetFolder()));
}

TEST_F(CFileDialogTest, FolderKindHidesTheNameBox) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    RunItemDialog(Selector(13), spec, path, CStr(), chosen);
    EXPECT_TRUE(runner.LastState().fileNameHidden);
}

TEST_F(CFileDialogTest, ListShowsTheLayoutsColumnsAndKeepsTheConfirmedOnes) {
    MakeSubsetFile("a.SMP", "TestApp", "16");
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Choose({PathText("a.SMP").Value()});
    ASSERT_EQ(RunItemDialog(Selector(3), spec, path, CStr(), chosen), 1);
    const NPlatform::SFileDialogOptions& shown = runner.Runs().back();
    using NPlatform::EFileDialogColumn;
    std::vector<EFileDialogColumn> kinds;
    for (const auto& column : shown.columns)
        kinds.push_back(column.kind);
    EXPECT_EQ(kinds,
              (std::vector<EFileDialogColumn>{EFileDialogColumn::Name, EFileDialogColumn::FileId,
                                              EFileDialogColumn::Status, EFileDialogColumn::DateModified}));
    ASSERT_TRUE(static_cast<bool>(shown.columnText));
    EXPECT_EQ(shown.columnText(PathText("a.SMP").Value(), EFileDialogColumn::FileId), u"TestApp");
    // Without the program's status names the dialog's own list names the status.
    EXPECT_EQ(shown.columnText(PathText("a.SMP").Value(), EFileDialogColumn::Status), u"Low-pressure data");
    // What was shown on OK is the layout of the next run.
    CDialogEventHandler handler(*selector);
    EXPECT_EQ(handler.LoadColumns(), CDialogEventHandler::DefaultColumns(3, true));

    CDialogEventHandler::SaveColumns({CDialogEventHandler::kDateColumn, CDialogEventHandler::kNameColumn});
    runner.Cancel();
    RunItemDialog(Selector(10), spec, path, CStr(), chosen);
    ASSERT_EQ(runner.Runs().back().columns.size(), 2u);
    EXPECT_EQ(runner.Runs().back().columns[0].kind, EFileDialogColumn::DateModified);
    EXPECT_EQ(runner.Runs().back().columns[1].kind, EFileDialogColumn::Name);
}

namespace {

// The folders of the places a dialog run shows, in the side pane's order: those given at once, then
// those found on the looking threads, once every look has answered.
std::vector<std::string> PlacesShown(const NPlatform::SFileDialogOptions& options) {
    std::vector<std::string> places;
    for (const NPlatform::SFileDialogPlace& place : options.places)
        places.push_back(NPlatform::Utf16ToUtf8(place.path));
    if (!options.placesToCome)
        return places;
    const auto found = std::make_shared<std::pair<std::mutex, std::map<int, std::string>>>();
    options.placesToCome([found](const NPlatform::SFileDialogPlace& place, int rank) {
        const std::lock_guard lock(found->first);
        found->second.emplace(rank, NPlatform::Utf16ToUtf8(place.path));
    });
    const NHangLimit::CDeadline deadline;
    while (RunningPlaceLooks() > 0 && !deadline.Passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::lock_guard lock(found->first);
    for (const auto& [rank, place] : found->second) {
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    }
    return places;
}

} // namespace

TEST_F(CFileDialogTest, PlacesLeadToTheProgramFolder) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    RunItemDialog(Selector(3), spec, path, CStr(), chosen);
    const std::vector<std::string> places = PlacesShown(runner.Runs().back());
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(CFileSpec(CStr(Text(places.front() + "/"))).GetFolder(), ProgramFolderText());
}

// HOME as a case sets it (unset for none), put back afterwards.
class CScopedHomeVariable {
public:
    explicit CScopedHomeVariable(const std::optional<std::string>& value)
        : m_previous(NPlatform::GetEnvironment("HOME")) {
        Set(value);
    }
    ~CScopedHomeVariable() { Set(m_previous); }
    CScopedHomeVariable(const CScopedHomeVariable&) = delete;
    CScopedHomeVariable& operator=(const CScopedHomeVariable&) = delete;

private:
    static void Set(const std::optional<std::string>& value) {
        if (value)
            NPlatform::SetEnvironment("HOME", *value);
        else
            NPlatform::UnsetEnvironment("HOME");
    }
    std::optional<std::string> m_previous;
};

TEST_F(CFileDialogTest, PlacesAreTheProgramsFoldersTheHomeFolderAndTheRootWhereTheyExist) {
    const std::string program = home.Path();
    const std::string user = program + "/user";
    std::filesystem::create_directories(user);
    struct SCase {
        bool data;
        bool param;
        std::optional<std::string> homeVariable;
        std::vector<std::string> places;
    };
    const SCase cases[] = {
        {true, true, user, {program, program + "/data", program + "/param", user, "/"}},
        {true, false, std::nullopt, {program, program + "/data", "/"}},
        {false, true, program + "/gone", {program, program + "/param", "/"}},
        // A home folder that is the program folder is one place.
        {false, false, program + "/", {program, "/"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SCase& c = cases[i];
        for (const auto& [subfolder, exists] : {std::pair{"/data", c.data}, std::pair{"/param", c.param}}) {
            if (exists)
                std::filesystem::create_directories(program + subfolder);
            else
                std::filesystem::remove(program + subfolder);
        }
        const CScopedHomeVariable homeVariable(c.homeVariable);
        CScriptedFileDialogRunner runner;
        CScopedFileDialogRunner scope(runner);
        runner.Cancel();
        RunItemDialog(Selector(3), spec, path, CStr(), chosen);
        EXPECT_EQ(PlacesShown(runner.Runs().back()), c.places) << "case " << i;
    }
}

// The dialog on screen (offscreen here): what its event handlers and the caller see.
class ScreenFileDialogTest : public CFileDialogTest {
protected:
    ScreenFileDialogTest() {
        KeepToolkitSettingsInTheBuildTree();
        options.folder = CStr(Text(Folder() + "/")).Value();
        options.types = {{u"Samples", u"*.SMP"}, {u"Methods", u"*.MTH"}};
        options.onTypeChange = [this](NPlatform::IFileDialogView& view) {
            events.push_back("type");
            opened = &view;
        };
        options.onFolderChange = [this](NPlatform::IFileDialogView& view) {
            events.push_back("folder");
            opened = &view;
        };
    }

    // Runs the dialog; once it has reported its opening, act runs on it. A dialog that act left
    // open is cancelled at the hang limit, so that the test fails on what it looks at.
    NPlatform::SFileDialogResult RunWith(std::function<void(NPlatform::IFileDialogView&)> act) {
        const NHangLimit::CDeadline deadline;
        QObject limit;
        std::function<void()> step = [&] {
            if (events.size() < 2 && !deadline.Passed()) {
                NPlatform::RunLater(step);
                return;
            }
            if (!opened) {
                NPlatform::SimulateKey(VK_ESCAPE);
                return;
            }
            act(*opened);
            QTimer::singleShot(NHangLimit::kLimit, &limit, [] {
                if (auto* dialog =
                        dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
        };
        NPlatform::RunLater(step);
        return NPlatform::RunFileDialog(options);
    }

    // Whatever the toolkit writes to the user's settings goes to the build tree in a test run, not
    // to the user's home. The toolkit reads the place once per process.
    static void KeepToolkitSettingsInTheBuildTree() {
        static const bool moved = [] {
            NPlatform::SetEnvironment("XDG_CONFIG_HOME",
                                      (std::filesystem::current_path() / "toolkit-settings").string());
            return true;
        }();
        (void)moved;
    }

    NPlatform::SFileDialogOptions options;
    std::vector<std::string> events;
    NPlatform::IFileDialogView* opened = nullptr;
};

TEST_F(ScreenFileDialogTest, OpeningReportsTypeThenFolderAndEscapeCancels) {
    const NPlatform::SFileDialogResult result =
        RunWith([](NPlatform::IFileDialogView&) { NPlatform::SimulateKey(VK_ESCAPE); });
    EXPECT_EQ(result.result, IDCANCEL);
    EXPECT_EQ(events, (std::vector<std::string>{"type", "folder"}));
}

TEST_F(ScreenFileDialogTest, ATypedNameIsCheckedAndChosenWithTheLayoutsColumns) {
    MakeSubsetFile("a.SMP", "TestApp", "1");
    using NPlatform::EFileDialogColumn;
    options.columns = {{EFileDialogColumn::DateModified, {}},
                       {EFileDialogColumn::Status, u"Status"},
                       {EFileDialogColumn::Name, {}}};
    options.columnText = [](const std::u16string&, EFileDialogColumn) { return std::u16string(u"x"); };
    std::vector<std::vector<std::u16string>> checks;
    options.okCheck = [&checks](const std::vector<std::u16string>& paths) {
        checks.push_back(paths);
        return true;
    };
    const NPlatform::SFileDialogResult result = RunWith([](NPlatform::IFileDialogView& view) {
        view.SetFileNameText(u"a.SMP");
        EXPECT_EQ(view.GetFileNameText(), u"a.SMP");
        NPlatform::SimulateKey(VK_RETURN);
    });
    ASSERT_EQ(result.result, IDOK);
    const std::u16string expected = CStr(Text(PathOf("a.SMP"))).Value();
    EXPECT_EQ(checks, (std::vector<std::vector<std::u16string>>{{expected}}));
    EXPECT_EQ(result.paths, std::vector<std::u16string>{expected});
    EXPECT_EQ(result.typeIndex, 1);
    EXPECT_EQ(result.columns, options.columns) << "the columns shown, in the layout's order";
}

TEST_F(ScreenFileDialogTest, InitialFilesOfASelectionOfSeveralAreChosenWhenItOpens) {
    MakeSubsetFile("a.SMP", "TestApp", "1");
    MakeSubsetFile("b.SMP", "TestApp", "1");
    options.multiSelect = true;
    options.mustExist = true;
    const std::u16string a = CStr(Text(PathOf("a.SMP"))).Value();
    const std::u16string b = CStr(Text(PathOf("b.SMP"))).Value();
    options.initialFiles = {b, a};
    const NPlatform::SFileDialogResult result =
        RunWith([](NPlatform::IFileDialogView&) { NPlatform::SimulateKey(VK_RETURN); });
    ASSERT_EQ(result.result, IDOK);
    std::vector<std::u16string> paths = result.paths;
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::u16string>{a, b}));
}

TEST_F(ScreenFileDialogTest, HandlersMoveTheTypeAndTheFolderWithoutAReportOfTheirOwn) {
    std::filesystem::create_directories(PathOf("sub"));
    std::u16string folder;
    int type = 0;
    const NPlatform::SFileDialogResult result = RunWith([&](NPlatform::IFileDialogView& view) {
        view.SetTypeIndex(2);
        type = view.GetTypeIndex();
        view.SetFolder(CStr(Text(PathOf("sub"))).Value());
        folder = view.GetFolder();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_ESCAPE);
    });
    EXPECT_EQ(result.result, IDCANCEL);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(folder, CStr(Text(PathOf("sub"))).Value());
    EXPECT_EQ(events, (std::vector<std::string>{"type", "folder"}));
}

namespace {

// Lists the dialog's folder as the on-screen list does: every file is asked about several times
// (filtering, sorting and drawing each ask again), its program columns and its row's note; then
// each of the files to choose is offered to the OK check, as the user's OK would offer it.
class CListingFileDialogRunner : public NPlatform::IFileDialogRunner {
public:
    explicit CListingFileDialogRunner(const CAnsweringMessages& messages) : m_messages(messages) {}

    NPlatform::SFileDialogResult Run(const NPlatform::SFileDialogOptions& options, HWND) override {
        using NPlatform::EFileDialogColumn;
        mode = options.mode;
        for (int round = 0; round < 3; ++round) {
            for (const auto& entry : std::filesystem::directory_iterator(CStr(options.folder).GetNarrow())) {
                const std::u16string path = CStr(Text(entry.path().string())).Value();
                const std::string name = entry.path().filename().string();
                if (!NPlatform::FileDialogListsEntry(options, path, entry.is_directory()))
                    continue;
                if (options.columnText) {
                    options.columnText(path, EFileDialogColumn::FileId);
                    options.columnText(path, EFileDialogColumn::Status);
                }
                notes[name] = options.fileNote ? CStr(options.fileNote(path)) : CStr();
            }
        }
        shownWhileListing = m_messages.Boxes().size();
        for (const std::string& name : choices) {
            const std::u16string path = CStr(Text(CStr(options.folder).GetNarrow() + name)).Value();
            const std::size_t before = m_messages.Boxes().size();
            accepted[name] = !options.okCheck || options.okCheck({path});
            saidWhenChosen[name] = m_messages.Boxes().size() - before;
        }
        return {};
    }

    std::vector<std::string> choices;
    NPlatform::EFileDialogMode mode = NPlatform::EFileDialogMode::Open;
    std::map<std::string, CStr> notes; // the listed files and their rows' notes
    std::size_t shownWhileListing = 0;
    std::map<std::string, bool> accepted;
    std::map<std::string, std::size_t> saidWhenChosen;

private:
    const CAnsweringMessages& m_messages;
};

} // namespace

// A damaged sample, service test or report beside a sound sample: no dialog of the program shows
// a message while it lists the folder; the damaged file's row carries the reason, and choosing it
// to open says it once and keeps the dialog open.
TEST_F(CFileDialogTest, DamagedFilesAreMarkedInTheListAndExplainedOnlyWhenChosen) {
    MakeSubsetFile("Good.SMP", "TestApp", "1");
    const std::vector<std::string> damaged{"Bad.SMP", "Bad.SVT", "Bad.RPT", "Bad.STB"};
    for (const std::string& name : damaged) {
        MakeSubsetFile(name, "TestApp", "1");
        std::filesystem::resize_file(PathOf(name), std::filesystem::file_size(PathOf(name)) / 2);
    }
    for (const FileTypeRecord& own : FileTypeRecords()) {
        SCOPED_TRACE("kind " + std::to_string(own.kind));
        CListingFileDialogRunner runner(messages);
        CScopedFileDialogRunner scope(runner);
        runner.choices = damaged;
        messages.shown.clear();
        CFileSpec spec;
        CStr path;
        std::vector<CStr> chosen;
        RunItemDialog(Selector(own), spec, path, CStr(), chosen);
        EXPECT_EQ(runner.shownWhileListing, 0u)
            << CStr(messages.Boxes().empty() ? CStr() : messages.Boxes()[0]);
        int marked = 0;
        for (const std::string& name : damaged) {
            if (!runner.notes.count(name))
                continue;
            const CStr note = runner.notes[name];
            EXPECT_GE(note.Find(Text(name)), 0) << name << ": " << note;
            ++marked;
            if (runner.mode != NPlatform::EFileDialogMode::Open)
                continue;
            EXPECT_FALSE(runner.accepted[name]) << name;
            EXPECT_EQ(runner.saidWhenChosen[name], 1u) << name;
            EXPECT_TRUE(messages.Saw(note)) << name;
        }
        if (runner.mode != NPlatform::EFileDialogMode::Folder)
            EXPECT_GE(marked, 1) << "each file dialog lists a damaged file of its types";
        if (runner.notes.count("Good.SMP"))
            EXPECT_TRUE(runner.notes["Good.SMP"].IsEmpty());
    }
}

// A pipe, a socket and a link to a device beside a sample, in every dialog of the program: the
// list neither shows nor reads them (no listing waits for a writer of the pipe), and choosing one,
// to open or to save, says once that it is no plain file and keeps the dialog open.
TEST_F(CFileDialogTest, NoDialogListsOrChoosesAPipeASocketOrADevice) {
    MakeSubsetFile("Good.SMP", "TestApp", "1");
    ASSERT_TRUE(NSpecialFiles::Make(Folder()));
    for (const FileTypeRecord& own : FileTypeRecords()) {
        SCOPED_TRACE("kind " + std::to_string(own.kind));
        CListingFileDialogRunner runner(messages);
        CScopedFileDialogRunner scope(runner);
        runner.choices = NSpecialFiles::Names();
        messages.shown.clear();
        NSpecialFiles::CPipeWatchdog watchdog(PathOf("PIPE.SMP"));
        CFileSpec spec;
        CStr path;
        std::vector<CStr> chosen;
        RunItemDialog(Selector(own), spec, path, CStr(), chosen);
        EXPECT_FALSE(watchdog.Stop()) << "the dialog waited for a writer of the pipe";
        EXPECT_EQ(runner.shownWhileListing, 0u);
        for (const std::string& name : NSpecialFiles::Names()) {
            SCOPED_TRACE(name);
            EXPECT_EQ(runner.notes.count(name), 0u) << "listed";
            EXPECT_FALSE(runner.accepted[name]);
            EXPECT_EQ(runner.saidWhenChosen[name], 1u);
        }
        const std::vector<CStr> said = messages.Boxes();
        ASSERT_EQ(said.size(), NSpecialFiles::Names().size());
        for (std::size_t i = 0; i < said.size(); ++i) {
            EXPECT_GE(said[i].Find(Spec(NSpecialFiles::Names()[i]).GetDisplayPath()), 0) << said[i];
            EXPECT_GE(said[i].Find(CStr(u"a pipe, a socket or a device")), 0) << said[i];
        }
        EXPECT_TRUE(chosen.empty());
    }
}

namespace {

// The on-screen dialog with the program's options, watched: which files its list asked about, and
// its view once it has opened.
class CWatchedScreenRunner : public NPlatform::IFileDialogRunner {
public:
    NPlatform::SFileDialogResult Run(const NPlatform::SFileDialogOptions& options, HWND parent) override {
        NPlatform::SFileDialogOptions watched = options;
        watched.showFile = [this, options](const std::u16string& path) {
            const std::string name = CFileSpec(CStr(path)).GetFileName().GetNarrow();
            const bool listed = !options.showFile || options.showFile(path);
            const std::lock_guard<std::mutex> lock(m_answering);
            asked.insert(name);
            answers[name] = listed;
            return listed;
        };
        // The folder's judge answers from the dialog's judging threads.
        watched.folderJudge = [this, options](const std::u16string& folder) -> NPlatform::FolderFileJudge {
            NPlatform::FolderFileJudge judge = options.folderJudge ? options.folderJudge(folder) : nullptr;
            if (!judge)
                return nullptr;
            return [this, judge](const std::u16string& name) {
                const NPlatform::EFileJudgment judgment = judge(name);
                if (judgment != NPlatform::EFileJudgment::Unknown) {
                    const std::lock_guard<std::mutex> lock(m_answering);
                    asked.insert(NPlatform::Utf16ToUtf8(name));
                    answers[NPlatform::Utf16ToUtf8(name)] = judgment == NPlatform::EFileJudgment::Listed;
                }
                return judgment;
            };
        };
        watched.onFolderChange = [this, options](NPlatform::IFileDialogView& view) {
            opened = &view;
            if (options.onFolderChange)
                options.onFolderChange(view);
        };
        NPlatform::IFileDialogRunner* self = NPlatform::InstallFileDialogRunner(nullptr);
        const NPlatform::SFileDialogResult result = NPlatform::RunFileDialog(watched, parent);
        NPlatform::InstallFileDialogRunner(self);
        // A judgement under way at the close is not waited for by the dialog, and this judge
        // answers into the runner.
        const NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderThreads() != 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return result;
    }

    // Which files the list asked about, and whether it shows each, as last answered.
    std::set<std::string> Asked() {
        const std::lock_guard<std::mutex> lock(m_answering);
        return asked;
    }
    std::map<std::string, bool> Answers() {
        const std::lock_guard<std::mutex> lock(m_answering);
        return answers;
    }

    NPlatform::IFileDialogView* opened = nullptr;

private:
    std::mutex m_answering;
    std::set<std::string> asked;
    std::map<std::string, bool> answers;
};

} // namespace

// The list judges a document the catalogue has read by what the catalogue holds, but only while
// the file is the one it read: a document rewritten since with a hidden status, or replaced by
// another program's text, is judged as it is now.
TEST_F(ScreenFileDialogTest, AFileChangedSinceTheCatalogueReadItIsListedAsItIsNow) {
    MakeSubsetFile("kept.SMP", "TestApp", "1");
    MakeSubsetFile("turned.SMP", "TestApp", "1");
    MakeSubsetFile("text.SMP", "TestApp", "1");
    MakeSubsetFile("hidden.SMP", "TestApp", "128");
    std::vector<CatalogRecord> records;
    ASSERT_EQ(catalogue.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
    std::filesystem::copy_file(PathOf("hidden.SMP"), PathOf("turned.SMP"),
                               std::filesystem::copy_options::overwrite_existing);
    MakePlainFile("text.SMP");
    for (const char* name : {"turned.SMP", "text.SMP"})
        std::filesystem::last_write_time(PathOf(name), std::filesystem::last_write_time(PathOf(name)) +
                                                           std::chrono::seconds(10));
    CWatchedScreenRunner watched;
    CScopedFileDialogRunner scope(watched);
    const std::set<std::string> files = {"kept.SMP", "turned.SMP", "text.SMP", "hidden.SMP"};
    const NHangLimit::CDeadline deadline;
    std::function<void()> step = [&] {
        const bool askedAll = std::all_of(files.begin(), files.end(), [&](const std::string& name) {
            return watched.Asked().count(name) > 0;
        });
        if (!askedAll && !deadline.Passed()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            NPlatform::RunLater(step);
            return;
        }
        NPlatform::SimulateKey(VK_ESCAPE);
    };
    NPlatform::RunLater(step);
    FileTypeRecord single = *FindFileTypeRecord(3);
    single.multiSelect = 0;
    EXPECT_EQ(RunItemDialog(Selector(single), spec, path, CStr(), chosen), 2);
    EXPECT_EQ(watched.Answers(),
              (std::map<std::string, bool>{
                  {"kept.SMP", true}, {"turned.SMP", false}, {"text.SMP", false}, {"hidden.SMP", false}}));
}

namespace {

// Types into the first file dialog shown before anything the dialog itself asked for at its show
// has run, as a user who types the moment the dialog appears; then presses Return where the name
// box shows what was typed, else Escape.
class CTypingAtShow : public QObject {
public:
    explicit CTypingAtShow(std::u16string text) : m_text(std::move(text)) { qApp->installEventFilter(this); }
    ~CTypingAtShow() override { qApp->removeEventFilter(this); }
    CTypingAtShow(const CTypingAtShow&) = delete;
    CTypingAtShow& operator=(const CTypingAtShow&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog =
            event->type() == QEvent::Show ? dynamic_cast<NPlatform::CFileDialogWindow*>(watched) : nullptr;
        if (!dialog)
            return false;
        qApp->removeEventFilter(this);
        // Asked for before the dialog's own show runs: it comes first.
        QTimer::singleShot(0, this, [this] { Type(); });
        return false;
    }

    QString shown;

private:
    void Type() {
        NPlatform::SimulateTyping(m_text);
        if (auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            shown = name->text();
        NPlatform::SimulateKey(shown == QString::fromStdU16String(m_text) ? VK_RETURN : VK_ESCAPE);
    }

    std::u16string m_text;
};

} // namespace

// The user types a name the moment the dialog shows, before the program has made OK the default
// and put the focus in the name box: what was typed stays, not selected for the next key to
// replace, and Return chooses it.
TEST_F(ScreenFileDialogTest, KeysTypedTheMomentTheDialogShowsAreKeptAndChosen) {
    MakeSubsetFile("S1.SMP", "TestApp", "1");
    CWatchedScreenRunner watched;
    CScopedFileDialogRunner scope(watched);
    CTypingAtShow typing(u"S1");
    FileTypeRecord single = *FindFileTypeRecord(3);
    single.multiSelect = 0;
    EXPECT_EQ(RunItemDialog(Selector(single), spec, path, CStr(), chosen), 1);
    EXPECT_EQ(typing.shown.toStdString(), "S1");
    EXPECT_EQ(spec.GetLocalPath(), PathOf("S1.SMP"));
}

// The sample dialog on the screen over a folder with a damaged sample: listing it shows nothing,
// OK on it says why once and the dialog stays open for another choice.
TEST_F(ScreenFileDialogTest, ADamagedSampleIsListedQuietlyAndExplainedWhenChosen) {
    MakeSubsetFile("Good.SMP", "TestApp", "1");
    MakeSubsetFile("Bad.SMP", "TestApp", "1");
    std::filesystem::resize_file(PathOf("Bad.SMP"), std::filesystem::file_size(PathOf("Bad.SMP")) / 2);
    CWatchedScreenRunner watched;
    CScopedFileDialogRunner scope(watched);
    std::size_t shownWhileListing = 99;
    std::size_t shownWhenChosen = 0;
    bool stillOpen = false;
    const NHangLimit::CDeadline deadline;
    std::function<void()> close = [&] {
        // OK decides once a thread has looked at the name.
        const auto* window = dynamic_cast<NPlatform::CFileDialogWindow*>(watched.opened);
        if (window && window->OkPending() && !deadline.Passed()) {
            NPlatform::RunLater(close);
            return;
        }
        shownWhenChosen = messages.Boxes().size();
        stillOpen = true;
        NPlatform::SimulateKey(VK_ESCAPE);
    };
    std::function<void()> step = [&] {
        if ((!watched.opened || !watched.Asked().count("Bad.SMP")) && !deadline.Passed()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            NPlatform::RunLater(step);
            return;
        }
        shownWhileListing = messages.Boxes().size();
        if (!watched.opened) {
            NPlatform::SimulateKey(VK_ESCAPE);
            return;
        }
        watched.opened->SetFileNameText(u"Bad.SMP");
        NPlatform::RunLater(close);
        NPlatform::SimulateKey(VK_RETURN);
    };
    NPlatform::RunLater(step);
    EXPECT_EQ(RunItemDialog(Selector(3), spec, path, CStr(), chosen), 2);
    EXPECT_TRUE(watched.Asked().count("Bad.SMP")) << "the list asked about the damaged sample";
    EXPECT_EQ(shownWhileListing, 0u);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(shownWhenChosen, 1u);
    EXPECT_GE(messages.Boxes()[0].Find(Text("Bad.SMP")), 0) << messages.Boxes()[0];
    EXPECT_TRUE(chosen.empty());
}
