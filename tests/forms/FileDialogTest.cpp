/*
 * Exercises the file dialog from its listing rule up to a complete run, with scripted choices in
 * place of a user. The fixture writes real files into a data folder, Selector builds a selector
 * over that folder, and a filter or event handler on top of it gives the verdict, which is read
 * from the return value and the recorded message. The fixture owns one selector at a time, so each
 * call of Selector destroys the one before, and filters or handlers built on that one must not be
 * used afterwards. Runner choices are queued before the dialog runs, since each run takes its
 * answer from the script.
 */
#include "FileDialogTestSupport.h"
#include "forms/DialogEventHandler.h"
#include "forms/MMFileFilter.h"
#include "forms/ShellFileDialog.h"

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

// The filter accepts only names ending in ".SMP", so "/d/sub" and both link spellings are listed
// in spite of it. "/d/lnk" has no dot, so it counts as an ordinary file and the filter refuses it.
TEST(FileDialogListing, FoldersAndLinksAlwaysOthersAsTheFilterSays) {
    NPlatform::SFileDialogOptions options;
    options.showFile = [](const std::u16string& path) { return path.ends_with(u".SMP"); };
    const SListCase cases[] = {
        {u"/d/a.SMP", false, true}, {u"/d/a.TXT", false, false}, {u"/d/sub", true, true},
        {u"/d/x.LNK", false, true}, {u"/d/x.lnk", false, true},  {u"/d/lnk", false, false},
    };
    for (const SListCase& c : cases)
        EXPECT_EQ(NPlatform::FileDialogListsEntry(options, c.path, c.isFolder), c.listed) << CStr(c.path);
    // With no filter set everything is listed, even the .TXT name that was refused above.
    options.showFile = nullptr;
    EXPECT_TRUE(NPlatform::FileDialogListsEntry(options, u"/d/a.TXT", false));
}

// A choice that the OK check refuses ends the scripted run as a cancel. The second run has no
// check and hands back both paths in order, with the type index 2 given to Choose.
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

TEST_F(CFileDialogTest, StatusMaskDecidesAsTheMappedStatus) {
    struct SCase {
        int mask;
        int status;
        bool passes;
    };
    // A plain bit test explains only some rows: 3 & 2 is 2 and passes, 3 & 4 is 0 and fails.
    // Status 256 passes mask 16 although they share no bit, and the relation is not symmetric:
    // status 512 passes mask 32, but status 32 fails mask 512. Mask 0 is no free pass either, as
    // it refuses 128 and 255.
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
    // No file here carries this name, so no verdict below comes from a match with it.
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
    // The filter was built before this call and must still see the new name: it consults the
    // selector when asked, so the selector has to outlive it.
    own.IncludeAppName(Text("OtherApp"));
    EXPECT_TRUE(all.IncludeItem(Spec("foreign.SMP"), false));
    // The selector was made with mask 0, so it is the filter's own mask that turns away ok.SMP
    // with its status 1.
    const CMMFileFilter finished(own, 16);
    EXPECT_TRUE(finished.IncludeItem(Spec("done.SMP"), false));
    EXPECT_FALSE(finished.IncludeItem(Spec("ok.SMP"), false));
}

// TestApp is on the catalogue's include list, yet the exclusion wins. It is written in lower case
// to show that names are compared without regard to case.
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
    // The file does exist, so the refusal is about its type and not about a missing file.
    MakePlainFile("notes.TXT");
    CDialogEventHandler handler(Selector(5));
    std::vector<CStr> paths{PathText("notes.TXT")};
    EXPECT_FALSE(handler.OnFileOk(paths));
    // The cast selects the constructor that loads the string resource with this id.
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
    // The same handler and paths go in again, so a cancelled question must leave both usable. The
    // file still does not exist; answering yes is enough.
    messages.answer = 0;
    EXPECT_TRUE(handler.OnFileOk(paths));
}

TEST_F(CFileDialogTest, StatusOutsideTheMaskIsRefusedWith1523UnlessSkipped) {
    MakeSubsetFile("running.SMP", "TestApp", "1");
    CFileSelector& own = Selector(5, 16);
    CDialogEventHandler handler(own);
    std::vector<CStr> paths{PathText("running.SMP")};
    EXPECT_FALSE(handler.OnFileOk(paths));
    EXPECT_TRUE(messages.Saw(CStr(static_cast<UINT>(1523))));
    // Set after the handler was built, so this works only because the handler refers to the
    // selector instead of keeping a copy.
    own.SetSkipStatusCheck();
    EXPECT_TRUE(handler.OnFileOk(paths));
}

TEST_F(CFileDialogTest, OverwriteRefusedWith1503WithoutPermission) {
    // A copy is changed, which leaves the shared type table intact for the other tests.
    FileTypeRecord noOverwrite = *FindFileTypeRecord(15);
    noOverwrite.overwriteAllowed = 0;
    CDialogEventHandler refusing(Selector(noOverwrite));
    EXPECT_FALSE(refusing.OnOverwrite(Spec("old.SMP")));
    EXPECT_TRUE(messages.Saw(Formatted(1503, Text("old.SMP"))));
    // This call replaces the selector under the refusing handler, which is why that handler is
    // questioned first.
    CDialogEventHandler allowing(Selector(15));
    EXPECT_TRUE(allowing.OnOverwrite(Spec("old.SMP")));
}

TEST_F(CFileDialogTest, NameWithoutTheTypeExtensionIsCompleted) {
    MakeSubsetFile("a.SMP", "TestApp", "1");
    CDialogEventHandler handler(Selector(3));
    std::vector<CStr> paths{PathText("a")};
    EXPECT_TRUE(handler.OnFileOk(paths));
    // The completed name is written back into the caller's vector.
    EXPECT_EQ(CFileSpec(paths.front()).GetFileName(), Text("a.SMP"));
    // A foreign extension is kept and the type's own is appended, giving b.xyz.SMP; a name that
    // already ends in it stays as it is.
    EXPECT_EQ(handler.AdjustChosenName(Spec("b.xyz"), false).GetFileName(), Text("b.xyz.SMP"));
    EXPECT_EQ(handler.AdjustChosenName(Spec("b.SMP"), true).GetFileName(), Text("b.SMP"));
}

TEST_F(CFileDialogTest, ColumnLayoutDefaultsAndSurvivesInTheProfile) {
    using H = CDialogEventHandler;
    EXPECT_EQ(H::DefaultColumns(3, true), (std::vector<SDialogColumn>{H::kNameColumn, H::kFileIdColumn,
                                                                      H::kStatusColumn, H::kDateColumn}));
    EXPECT_EQ(H::DefaultColumns(10, false), (std::vector<SDialogColumn>{H::kNameColumn, H::kDateColumn}));
    CDialogEventHandler handler(Selector(3));
    // Expects a profile in which no layout has been saved yet, so the load falls back to the
    // defaults for kind 3.
    EXPECT_EQ(handler.LoadColumns(), H::DefaultColumns(3, true));
    H::SaveColumns({H::kDateColumn, H::kNameColumn});
    EXPECT_EQ(handler.LoadColumns(), (std::vector<SDialogColumn>{H::kDateColumn, H::kNameColumn}));
}

TEST_F(CFileDialogTest, ItemDialogReturnsTheChosenFilesInOrder) {
    MakeSubsetFile("a.SMP", "TestApp", "1");
    MakeSubsetFile("b.SMP", "TestApp", "1");
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    // Picked out of alphabetical order and with one extension missing, to show that the result
    // keeps the order of choice and holds completed names. The single path output receives the
    // first file, b.SMP.
    runner.Choose({PathText("b.SMP").Value(), PathText("a").Value()});
    CFileSelector& own = Selector(3);
    CFileSpec spec;
    CStr path;
    std::vector<CStr> chosen;
    EXPECT_EQ(RunItemDialog(own, spec, path, CStr(u"Pick"), chosen), 1);
    EXPECT_EQ(chosen, (std::vector<CStr>{Spec("b.SMP").GetPath(), Spec("a.SMP").GetPath()}));
    EXPECT_EQ(path, Spec("b.SMP").GetPath());
    ASSERT_EQ(runner.Runs().size(), 1u);
    EXPECT_TRUE(runner.Runs().front().multiSelect);
    EXPECT_TRUE(static_cast<bool>(runner.Runs().front().showFile));
}

TEST_F(CFileDialogTest, ItemDialogCancelledOrRefusedChoosesNothing) {
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    // The two scripted answers are used up in order: the first run is cancelled, the second picks
    // a file in a folder that does not exist. Both must return 2 and leave the list empty.
    runner.Cancel();
    runner.Choose({PathText("gone/a.SMP").Value()});
    CFileSelector& own = Selector(5);
    CFileSpec spec;
    CStr path;
    std::vector<CStr> chosen;
    EXPECT_EQ(RunItemDialog(own, spec, path, CStr(), chosen), 2);
    EXPECT_EQ(RunItemDialog(own, spec, path, CStr(), chosen), 2);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CFileDialogTest, FolderKindPicksAFolder) {
    std::filesystem::create_directories(PathOf("target"));
    CScriptedFileDialogRunner runner;
    CScopedFileDialogRunner scope(runner);
    runner.Choose({PathText("target").Value()});
    CFileSpec spec;
    CStr path;
    std::vector<CStr> chosen;
    // Kind 13 switches the dialog to folder mode, and the chosen path comes back with no extension
    // added.
    EXPECT_EQ(RunItemDialog(Selector(13), spec, path, CStr(), chosen), 1);
    EXPECT_EQ(runner.Runs().front().mode, NPlatform::EFileDialogMode::Folder);
    EXPECT_EQ(chosen, (std::vector<CStr>{PathText("target")}));
}
