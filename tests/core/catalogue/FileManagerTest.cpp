/*
 * Checks the file manager from its callers' side: sharing and releasing open files, refused opens,
 * application names, default files, folder caches and listings. A test usually puts real files
 * into the fixture's folder, acts on the fixture's catalogue, then looks at the returned pointer,
 * the last error, the user count and the hub status. Other users of a file are played by
 * CScriptedClient, whose answer field decides how it replies to the hub, or by CTestDoc, which
 * binds to a file and carries a payload. Order matters in the cache tests: FindCache only looks,
 * while asking for an attribute or a listing makes the folder's cache, so the checks that no cache
 * exists come first.
 */
#include "CatalogueTestSupport.h"

#include "core/catalogue/FolderAttrCache.h"

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace NCatalogueTest;

namespace {

class FileManagerTest : public CCatalogueTest {};

// Both opens must give the same pointer, since the count that decides when the file closes lives
// in that object: it goes from 2 to 1 with the first release, and the second release closes the
// file.
TEST_F(FileManagerTest, OneFileOpenedByTwoUsersIsOneObjectClosedByTheSecondRelease) {
    MakeFile("a.smp", {{kSample, "x"}});
    CScriptedClient first(&catalogue), second(&catalogue);
    CSubsetFile* a = catalogue.OpenFile(&first, Spec("a.smp"), HUB_READ, 1);
    CSubsetFile* b = catalogue.OpenFile(&second, Spec("a.smp"), HUB_READ, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetUserCount(), 2);
    EXPECT_EQ(catalogue.GetOpenFiles().GetCount(), 1u);

    catalogue.ReleaseFile(&first, a);
    EXPECT_TRUE(IsOpen("a.smp"));
    EXPECT_EQ(a->GetUserCount(), 1);
    catalogue.ReleaseFile(&second, a);
    // From here the checks go by path and not through a, because the pointer must not be relied on
    // once the last user has let go.
    EXPECT_FALSE(IsOpen("a.smp"));
    EXPECT_TRUE(catalogue.FindKey(0, Spec("a.smp").GetPath()).IsEmpty());
}

// The second open asks for a stronger mode. It moves the user's hub status from HUB_READ to
// HUB_WRITE but adds no user, so one release is enough to close the file however often the same
// user opened it.
TEST_F(FileManagerTest, OpeningAgainForTheSameUserDoesNotCountTwice) {
    MakeFile("a.smp", {{kSample, "x"}});
    CScriptedClient user(&catalogue);
    CSubsetFile* file = catalogue.OpenFile(&user, Spec("a.smp"), HUB_READ, 1);
    ASSERT_EQ(catalogue.OpenFile(&user, Spec("a.smp"), HUB_WRITE, 1), file);
    EXPECT_EQ(file->GetUserCount(), 1);
    EXPECT_EQ(catalogue.GetStatus(&user, file->GetKey()), HUB_WRITE);
    catalogue.ReleaseFile(&user, file);
    EXPECT_FALSE(IsOpen("a.smp"));
}

// A release counts only when it comes from a user who holds the file. If the stranger's call
// lowered the count from 1 to 0, the file would close under the user still working with it.
TEST_F(FileManagerTest, AReleaseBySomeoneWhoDoesNotHoldTheFileChangesNothing) {
    MakeFile("a.smp", {{kSample, "x"}});
    CScriptedClient user(&catalogue), stranger(&catalogue);
    CSubsetFile* file = catalogue.OpenFile(&user, Spec("a.smp"), HUB_READ, 1);
    catalogue.ReleaseFile(&stranger, file);
    EXPECT_EQ(file->GetUserCount(), 1);
    // A null file is accepted and has no effect, even from a user who holds a file.
    catalogue.ReleaseFile(&user, nullptr);
    EXPECT_TRUE(IsOpen("a.smp"));
}

// One way of opening a read-only file, with whether it is expected to succeed.
struct SKindCase {
    int kind;
    bool opens;
};

class FileManagerReadOnlyTest : public FileManagerTest, public ::testing::WithParamInterface<SKindCase> {};

// The mode is HUB_READ in each case, so the kind of opening alone decides the outcome.
TEST_P(FileManagerReadOnlyTest, AReadOnlyFileOpensOnlyWithKind3) {
    MakeFile("ro.smp", {{kSample, "x"}});
    MakeReadOnly("ro.smp");
    CScriptedClient user(&catalogue);
    CSubsetFile* file =
        catalogue.OpenFile(SOpenFileRequest{&user, Spec("ro.smp"), HUB_READ, 0, GetParam().kind});
    EXPECT_EQ(file != nullptr, GetParam().opens);
    // A caller learns of the refusal twice, by the null pointer and by the error, and a successful
    // open must leave the error at 0.
    EXPECT_EQ(catalogue.GetLastError(), GetParam().opens ? 0 : FM_ERR_REFUSED);
    // A refused open must also leave no trace in the hub, or the user would go on counting as a
    // holder of a file it never got. With no file object to ask for its key, the key is built from
    // the path.
    if (file)
        EXPECT_TRUE(file->IsReadOnly());
    else
        EXPECT_FALSE(catalogue.IsRegistered(&user, CHubKey{0, Spec("ro.smp").GetPath()}));
}

// Even the plain read kind is refused on a read-only file; a caller has to ask for the read-only
// kind by name.
INSTANTIATE_TEST_SUITE_P(Kinds, FileManagerReadOnlyTest,
                         ::testing::Values(SKindCase{OPEN_KIND_READ, false},
                                           SKindCase{OPEN_KIND_READ_WRITE, false},
                                           SKindCase{OPEN_KIND_READ_ONLY, true}));

// The last error belongs to the latest open alone: the success on rw.smp sets it back to 0, so a
// caller may read it after any open without clearing it first.
TEST_F(FileManagerTest, ARefusedOpenDoesNotStickToTheNextOpen) {
    MakeFile("ro.smp", {{kSample, "x"}});
    MakeFile("rw.smp", {{kSample, "x"}});
    MakeReadOnly("ro.smp");
    CScriptedClient user(&catalogue);
    EXPECT_EQ(catalogue.OpenFile(&user, Spec("ro.smp"), HUB_READ, 0), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_REFUSED);
    EXPECT_NE(catalogue.OpenFile(&user, Spec("rw.smp"), HUB_READ, 0), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), 0);
}

TEST_F(FileManagerTest, AHubRefusalGives1000AndLeavesTheFileToItsOtherUsers) {
    MakeFile("a.smp", {{kSample, "x"}});
    CScriptedClient holder(&catalogue), asker(&catalogue);
    CSubsetFile* file = catalogue.OpenFile(&holder, Spec("a.smp"), HUB_EXCLUSIVE, 1);
    ASSERT_NE(file, nullptr);
    // From here the holder objects when the hub asks it about another user's open. The first open
    // above needed nobody's consent.
    holder.answer = HUB_REFUSE;
    EXPECT_EQ(catalogue.OpenFile(&asker, Spec("a.smp"), HUB_READ, 1), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_HUB);
    // The refused asker must be neither counted nor registered, and the holder keeps its exclusive
    // status. A count of 2 here would keep the file open after the holder's release.
    EXPECT_EQ(file->GetUserCount(), 1);
    EXPECT_EQ(catalogue.GetStatus(&holder, file->GetKey()), HUB_EXCLUSIVE);
    EXPECT_FALSE(catalogue.IsRegistered(&asker, file->GetKey()));
}

// A user already on the file whose second open is refused, by another user of the file or because
// someone else edits it exclusively, keeps the file and the access it had.
TEST_F(FileManagerTest, ARefusedSecondOpenLeavesTheUserItsFileAndItsAccess) {
    MakeFile("a.smp", {{kSample, "x"}});
    CScriptedClient holder(&catalogue), user(&catalogue);
    CSubsetFile* file = catalogue.OpenFile(&holder, Spec("a.smp"), HUB_READ, 1);
    ASSERT_EQ(catalogue.OpenFile(&user, Spec("a.smp"), HUB_READ, 1), file);
    // The user already holds the file for reading and now asks for more. The refusal must undo
    // only this request: the count stays 2 and the status stays HUB_READ, not HUB_EXCLUSIVE and
    // not nothing.
    holder.answer = HUB_REFUSE;
    EXPECT_EQ(catalogue.OpenFile(&user, Spec("a.smp"), HUB_EXCLUSIVE, 1), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_HUB);
    EXPECT_EQ(file->GetUserCount(), 2);
    EXPECT_EQ(catalogue.GetStatus(&user, file->GetKey()), HUB_READ);

    // The second half brings about the other refusal. The holder no longer objects but holds the
    // file exclusively, so the error is FM_ERR_IN_USE where it was FM_ERR_HUB before.
    holder.answer = HUB_NO_OBJECTION;
    // The holder can go up to exclusive while the user still reads, because the user's answer was
    // never set to refuse.
    ASSERT_EQ(catalogue.OpenFile(&holder, Spec("a.smp"), HUB_EXCLUSIVE, 1), file);
    EXPECT_EQ(catalogue.OpenFile(&user, Spec("a.smp"), HUB_WRITE, 1), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_IN_USE);
    EXPECT_EQ(file->GetUserCount(), 2);
    EXPECT_EQ(catalogue.GetStatus(&user, file->GetKey()), HUB_READ);
    // The closing check shows that the count was right all along: two users, two releases, and the
    // file is closed. A hold lost or added by a refused open would close it too early or leave it
    // open.
    catalogue.ReleaseFile(&holder, file);
    catalogue.ReleaseFile(&user, file);
    EXPECT_FALSE(IsOpen("a.smp"));
}

// The document that edits the file keeps its file and its lock when a second open of its own is
// refused, and its save reaches the file.
TEST_F(FileManagerTest, ADocumentWhoseSecondOpenIsRefusedStillSavesIntoItsFile) {
    MakeFile("a.smp", {{kSample, "x"}});
    {
        // The block ends the document's life, and with it its hold on the file, before the file is
        // opened again below.
        CTestDoc document(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
        ASSERT_TRUE(document.IsBound());
        CScriptedClient reader(&catalogue);
        ASSERT_NE(catalogue.OpenFile(&reader, Spec("a.smp"), HUB_READ, 1), nullptr);
        reader.answer = HUB_REFUSE;
        // The document already has the stronger exclusive access, yet the reader is asked again
        // and its objection refuses the open. What matters is that the document does not lose its
        // lock through its own failed request.
        EXPECT_EQ(catalogue.OpenFile(&document, Spec("a.smp"), HUB_WRITE, 1), nullptr);
        EXPECT_EQ(catalogue.GetStatus(&document, document.GetFileKey()), HUB_EXCLUSIVE);
        ASSERT_TRUE(IsOpen("a.smp"));

        document.payload = "saved afterwards";
        // Given the null spec, the document saves into the file it is bound to, as the reopened
        // copy shows.
        EXPECT_TRUE(document.WriteToFile(CFileSpec::NullSpec()));
        // The reader has to let go as well, or its hold would keep the file open past the end of
        // the block.
        catalogue.ReleaseAll(&reader);
    }
    // The file must be closed at this point, so that the document opened next reads the payload
    // from the disk and does not share the object that wrote it.
    EXPECT_FALSE(IsOpen("a.smp"));
    CTestDoc reopened(&catalogue, Spec("a.smp"), HUB_READ, kSample);
    ASSERT_TRUE(reopened.IsBound());
    EXPECT_EQ(reopened.payload, "saved afterwards");
}

// The writer is turned away because of the editor's exclusive hold, not because of rights on the
// disk, and both the error code and its text have to say so.
TEST_F(FileManagerTest, AFileEditedExclusivelyElsewhereIsReportedInUseNotAsPermissionDenied) {
    MakeFile("a.smp", {{kSample, "x"}});
    CTestDoc editor(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    ASSERT_TRUE(editor.IsBound());
    CScriptedClient writer(&catalogue);
    EXPECT_EQ(catalogue.OpenFile(&writer, Spec("a.smp"), HUB_WRITE, 1), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_IN_USE);
    EXPECT_FALSE(catalogue.IsRegistered(&writer, editor.GetFileKey()));
    EXPECT_GE(FileErrorText(FM_ERR_IN_USE).Find(Text("in use")), 0);
    // The first letter is left out so that the search finds the word with a capital or a small
    // one. Find gives a negative number when the text is absent.
    EXPECT_LT(FileErrorText(FM_ERR_IN_USE).Find(Text("ermission")), 0);

    // Reading, attributes and detached editing share the file.
    for (int mode : {HUB_READ, HUB_ATTRIBUTES_ONLY, HUB_EDIT_DETACHED}) {
        // Each mode gets a new client that lets go before the next turn, so that every open is a
        // first open beside the editor alone and not a change of mode by a user already on the
        // file.
        CScriptedClient reader(&catalogue);
        EXPECT_NE(catalogue.OpenFile(&reader, Spec("a.smp"), mode, 1), nullptr) << "mode " << mode;
        catalogue.ReleaseAll(&reader);
    }
}

// With the read-only kind a missing file is an error and is not created, and the code handed on is
// the one the subset file gave. As with a refusal, the user must not stay registered.
TEST_F(FileManagerTest, AMissingFileGivesTheSubsetFilesError) {
    CScriptedClient user(&catalogue);
    EXPECT_EQ(catalogue.OpenFile(SOpenFileRequest{&user, Spec("none.smp"), HUB_READ, 0, OPEN_KIND_READ_ONLY}),
              nullptr);
    EXPECT_EQ(catalogue.GetLastError(), 2);
    EXPECT_FALSE(catalogue.IsRegistered(&user, CHubKey{0, Spec("none.smp").GetPath()}));
    // Without a user and with a default-made spec the open still answers with null and an error.
    // Which error is left open.
    EXPECT_EQ(catalogue.OpenFile(nullptr, CFileSpec(), HUB_READ, 0), nullptr);
    EXPECT_NE(catalogue.GetLastError(), 0);
}

// Here a name with no file behind it opens successfully. The object has no subsets yet, and this
// test commits nothing.
TEST_F(FileManagerTest, ANewFileStartsEmptyAndWritable) {
    CScriptedClient user(&catalogue);
    CSubsetFile* file = catalogue.OpenFile(&user, Spec("new.smp"), HUB_EXCLUSIVE, 1);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsReadOnly());
    EXPECT_TRUE(file->GetSubsetTypes().empty());
}

// Only the caller's holds are dropped: a.smp had no other user and closes, while b.smp stays open
// for the second client.
TEST_F(FileManagerTest, ReleaseAllLetsGoOfEveryFileOfTheUser) {
    MakeFile("a.smp", {{kSample, "x"}});
    MakeFile("b.smp", {{kSample, "x"}});
    CScriptedClient user(&catalogue), other(&catalogue);
    catalogue.OpenFile(&user, Spec("a.smp"), HUB_READ, 1);
    catalogue.OpenFile(&user, Spec("b.smp"), HUB_READ, 1);
    catalogue.OpenFile(&other, Spec("b.smp"), HUB_READ, 1);
    catalogue.ReleaseAll(&user);
    EXPECT_FALSE(IsOpen("a.smp"));
    EXPECT_TRUE(IsOpen("b.smp"));
}

TEST_F(FileManagerTest, AppNamesFallBackToCode0) {
    EXPECT_EQ(catalogue.GetAppName(kSample), Text("T410"));
    // The names are registered in the order T2XX, T410, T2XX so that neither the first nor the
    // latest registration would give T410. It wins for being the program's own name.
    catalogue.RegisterAppName(kSample, Text("T2XX"));
    catalogue.RegisterAppName(kSample, Text("T410"));
    catalogue.RegisterAppName(kSample, Text("T2XX"));
    EXPECT_EQ(catalogue.GetAppName(kSample), Text("T410")) << "the program's own name goes first";
    catalogue.RegisterAppName(kMethod, Text("T3XX"));
    EXPECT_EQ(catalogue.GetAppName(kMethod), Text("T3XX"));
    // No name was registered for 999, so the answer is the one kept under code 0.
    EXPECT_EQ(catalogue.GetAppName(999), Text("T410"));
}

TEST_F(FileManagerTest, KnownApplicationsAreTheRegisteredNamesOutsideTheProductFamily) {
    for (WORD code : {625, 627, 628, 629, 634, 635})
        catalogue.RegisterAppName(code, Text("T410"));
    catalogue.AddKnownApplication(Text("T2XX"));
    catalogue.AddKnownApplication(Text("T3XX"));
    EXPECT_FALSE(catalogue.IsProductFamilyType(0));
    // T2XX and T3XX were added as known applications; T410 never was, and counts as known all the
    // same.
    for (const char* name : {"T410", "T2XX", "T3XX"})
        EXPECT_TRUE(catalogue.IsKnownApplication(Text(name))) << name;
    EXPECT_FALSE(catalogue.IsKnownApplication(Text("Other")));
    EXPECT_FALSE(catalogue.IsKnownApplication(CStr()));

    // For a catalogue made under this name code 0 belongs to the product family, and then a name
    // that nobody registered is known too, unlike in the catalogue above.
    CFileManager family(Text("Lumivex"));
    EXPECT_TRUE(family.IsProductFamilyType(0));
    EXPECT_TRUE(family.IsKnownApplication(Text("Other")));
}

// The catalogue made first stays the program's one. A later instance must not take its place when
// it is made, nor clear it when it is destroyed, so the check is repeated after the inner block.
TEST_F(FileManagerTest, TheFirstCatalogueIsTheProgramsCatalogue) {
    EXPECT_EQ(GetFileCatalogue(), &catalogue);
    {
        CFileManager second(Text("T410"));
        EXPECT_EQ(GetFileCatalogue(), &catalogue);
    }
    EXPECT_EQ(GetFileCatalogue(), &catalogue);
}

// A subset is looked for in the document's own file first and in the default file second. The
// default is recorded for kSample, and the three documents cover the three outcomes: lacking in
// the file, present in both, lacking in both.
TEST_F(FileManagerTest, TheDefaultFileSuppliesASubsetAFileLacks) {
    MakeFile("defaults.smp", {{kSample, "default sample"}, {kMethod, "default method"}});
    MakeFile("doc.smp", {{kMethod, "own method"}});
    catalogue.SetDefaultFile(Spec("defaults.smp"), kSample);
    ASSERT_NE(catalogue.GetCurrentDefaultFile(), nullptr);
    EXPECT_TRUE(catalogue.IsOpenDefaultFile(Spec("defaults.smp")));
    EXPECT_FALSE(catalogue.IsOpenDefaultFile(Spec("doc.smp")));

    CTestDoc sample(&catalogue, Spec("doc.smp"), HUB_READ, kSample);
    EXPECT_EQ(sample.payload, "default sample");
    // The default file has a method as well, and the file's own one must win.
    CTestDoc method(&catalogue, Spec("doc.smp"), HUB_READ, kMethod);
    EXPECT_EQ(method.payload, "own method");
    CTestDoc missing(&catalogue, Spec("doc.smp"), HUB_READ, kConditions);
    EXPECT_EQ(missing.payload, "") << "the default file lacks it too";
}

TEST_F(FileManagerTest, ReopeningADefaultFileReleasesTheOldOne) {
    MakeFile("defaults.smp", {{kSample, "d"}});
    catalogue.SetDefaultFile(Spec("defaults.smp"), kSample);
    CSubsetFile* file = catalogue.OpenDefaultFile(kSample);
    ASSERT_NE(file, nullptr);
    // The file was opened by SetDefaultFile and again by OpenDefaultFile. A count of 1 shows that
    // no hold is left over from the first opening, which would keep the file open for good.
    EXPECT_EQ(file->GetUserCount(), 1);
    EXPECT_EQ(catalogue.OpenDefaultFile(kMethod), nullptr) << "no default recorded for the type";
    // The failed request for kMethod leaves the current default file in place.
    EXPECT_EQ(catalogue.GetCurrentDefaultFile(), file);
}

TEST_F(FileManagerTest, ADefaultFileEditedByItsDefaultObjectStillSuppliesMissingSubsets) {
    MakeFile("defaults.smp", {{kSample, "default sample"}});
    MakeFile("doc.smp", {{kMethod, "m"}});
    // The document takes the file exclusively before it becomes the default file. SetDefaultFile
    // must still succeed, and it must share the document's file object.
    CTestDoc defaults(&catalogue, Spec("defaults.smp"), HUB_EXCLUSIVE, kSample);
    catalogue.SetDefaultFile(Spec("defaults.smp"), kSample);
    EXPECT_EQ(catalogue.GetLastError(), 0);
    EXPECT_EQ(catalogue.GetCurrentDefaultFile(), defaults.GetSubsetFile());
    EXPECT_TRUE(catalogue.IsOpenDefaultFile(Spec("defaults.smp")));

    // This change is not saved, so the disk still holds "default sample". The sample gets "edited
    // defaults" because the subset comes from the document that is editing the default file.
    defaults.payload = "edited defaults";
    CTestDoc sample(&catalogue, Spec("doc.smp"), HUB_READ, kSample);
    EXPECT_EQ(sample.payload, "edited defaults");
}

// Read-only default files are refused like any other open that does not ask for the read-only
// kind. The refusal must leave no current default behind, or later documents would draw subsets
// from a file that was not opened.
TEST_F(FileManagerTest, AReadOnlyDefaultFileIsNotTheCurrentDefault) {
    MakeFile("defaults.smp", {{kSample, "d"}});
    MakeReadOnly("defaults.smp");
    catalogue.SetDefaultFile(Spec("defaults.smp"), kSample);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_REFUSED);
    EXPECT_EQ(catalogue.GetCurrentDefaultFile(), nullptr);
    EXPECT_FALSE(catalogue.IsOpenDefaultFile(Spec("defaults.smp")));
}

// A file not on the disk yet is opened without the folder's cache (whose making looks at every file
// of the folder, each look a call on a share): its first commit makes it.
TEST_F(FileManagerTest, ACommittedFileReachesTheFoldersCache) {
    CScriptedClient user(&catalogue);
    CSubsetFile* file = catalogue.OpenFile(&user, Spec("a.smp"), HUB_EXCLUSIVE, 1);
    ASSERT_NE(file, nullptr);
    // FindCache must be used here, since a call that makes the cache on demand would spoil the
    // check. The missing database file confirms that the folder has not been taken up.
    EXPECT_EQ(catalogue.FindCache(Spec("a.smp")), nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathOf("QVNDIR.DB3")));
    CPayloadItem item(kSample, "x");
    ASSERT_TRUE(file->WriteSubset(item));
    file->SetAttribute(FATTR_DESCRIPTION, Text("first run"));
    ASSERT_TRUE(file->Commit());
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("a.smp"), FATTR_DESCRIPTION), Text("first run"));
    // The time the catalogue keeps must equal the one on the disk after the commit, as a
    // difference would make its entry look out of date.
    EXPECT_EQ(catalogue.GetFileLastModified(Spec("a.smp")), Spec("a.smp").GetLastWriteTime());

    EXPECT_TRUE(catalogue.SetFileAttribute(Spec("a.smp"), FATTR_IDENTIFICATION, Text("id-7")));
    std::vector<CAppNameEntry> attributes;
    catalogue.GetFileAttributes(Spec("a.smp"), attributes);
    // The file was never given an application name, so there are two attributes: the description
    // from the commit at index 0 and the identification just set at index 1.
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[1].id, FATTR_IDENTIFICATION);
    EXPECT_EQ(attributes[1].text, Text("id-7"));
}

TEST_F(FileManagerTest, TimeStampsPast2038SurviveTheCatalogue) {
    MakeFile("late.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "T410"}});
    // 24 * 365 * 80 is 700800 hours, about 80 years from now, which puts the file well beyond the
    // range of a signed 32-bit count of seconds.
    const auto late = std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 80);
    std::filesystem::last_write_time(PathOf("late.smp"), late);
    const std::int64_t expected = Spec("late.smp").GetLastWriteTime();
    // 0x7FFFFFFF is the largest signed 32-bit value, reached in January 2038. If the time were not
    // above it, a catalogue that cut times to 32 bits would pass unnoticed.
    ASSERT_GT(expected, std::int64_t{0x7FFFFFFF});

    catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
    std::vector<CatalogRecord> records;
    ASSERT_EQ(catalogue.CollectFileData(Spec("*.smp"), records, {}, {}), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].lastWriteTime, expected);
    EXPECT_EQ(catalogue.GetFileLastModified(Spec("late.smp")), expected);

    // A second manager shares nothing in memory with the first, so a time cut short on its way
    // into the database or out of it shows up here.
    CFileManager fresh(Text("T410"));
    fresh.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
    EXPECT_EQ(fresh.GetFileLastModified(Spec("late.smp")), expected) << "as read back from the database";
}

// What a listing's threads read of a folder no cache holds, as one listing after another hands it
// over (a file dialog over the folder opened and closed again and again): one read of each file
// is kept, the latest, and the folder's cache, once made, takes it and reads none of them again.
TEST_F(FileManagerTest, AFolderListedAgainAndAgainKeepsOneReadOfEachFile) {
    const std::vector<std::string> names = {"a.smp", "b.smp", "c.smp"};
    for (const std::string& name : names)
        MakeFile(name, {{kSample, "x"}}, {{FATTR_APPNAME, "T410"}});
    catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
    // Builds what a listing would hand over. The files on the disk have no description, so any
    // description found later can only come from these entries and not from reading the files.
    const auto listing = [&](const std::string& description) {
        std::vector<CatalogEntry> read;
        for (const std::string& name : names) {
            CatalogEntry entry;
            entry.name = Text(name);
            // The entry carries the file's present write time, so that it matches the file on the
            // disk and the cache has no cause to read the file again.
            entry.lastWriteTime = Spec(name).GetLastWriteTime();
            entry.attributes.SetAttribute(FATTR_APPNAME, Text("T410"));
            entry.attributes.SetAttribute(FATTR_DESCRIPTION, Text(description));
            read.push_back(std::move(entry));
        }
        return read;
    };
    constexpr int kListings = 5;
    // Five listings of three files hand over 15 entries. Three must be left, one for each name, or
    // opening the dialog again and again would use ever more memory.
    for (int i = 0; i < kListings; ++i)
        catalogue.TakeListingReads(Spec("any.smp"), listing("listing " + std::to_string(i)));
    ASSERT_EQ(catalogue.FindCache(Spec("any.smp")), nullptr) << "a listing's reads took the folder up";
    EXPECT_EQ(catalogue.CountListingReads(Spec("any.smp")), names.size());

    // The folder taken up: its cache holds the last listing's reads, and the catalogue none.
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("b.smp"), FATTR_DESCRIPTION), Text("listing 4"));
    // Asking for the attribute just before made the cache, which took the kept reads over. The
    // listings run from 0 to 4, hence the text "listing 4".
    EXPECT_EQ(catalogue.CountListingReads(Spec("any.smp")), 0u);
    std::vector<CatalogRecord> records;
    ASSERT_EQ(catalogue.CollectFileData(Spec("*.smp"), records, {}, {}), 0);
    EXPECT_EQ(records.size(), names.size());
    // The whole folder has been listed by now and still no file was read, so the handed-over
    // entries served for all three.
    EXPECT_EQ(catalogue.FindCache(Spec("any.smp"))->GetFilesReadCount(), 0u);
}

// A dialog closed before its list read every file hands over the reads of some: those replace
// the earlier reads of the same files, and the earlier reads of the others stay.
TEST_F(FileManagerTest, AListingOfSomeFilesKeepsTheEarlierReadsOfTheOthers) {
    const std::vector<std::string> names = {"a.smp", "b.smp", "c.smp", "d.smp"};
    for (const std::string& name : names)
        MakeFile(name, {{kSample, "x"}}, {{FATTR_APPNAME, "T410"}});
    catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
    // Unlike the helper of the test before, this one takes the names to include, so that a listing
    // can cover part of the folder.
    const auto listing = [&](const std::vector<std::string>& read, const std::string& description) {
        std::vector<CatalogEntry> entries;
        for (const std::string& name : read) {
            CatalogEntry entry;
            entry.name = Text(name);
            entry.lastWriteTime = Spec(name).GetLastWriteTime();
            entry.attributes.SetAttribute(FATTR_APPNAME, Text("T410"));
            entry.attributes.SetAttribute(FATTR_DESCRIPTION, Text(description));
            entries.push_back(std::move(entry));
        }
        return entries;
    };
    // Six entries come in over three calls and four stay. The second call replaces b and adds d,
    // the third replaces c, and a keeps its first read.
    catalogue.TakeListingReads(Spec("any.smp"), listing({"a.smp", "b.smp", "c.smp"}, "first"));
    catalogue.TakeListingReads(Spec("any.smp"), listing({"b.smp", "d.smp"}, "second"));
    catalogue.TakeListingReads(Spec("any.smp"), listing({"c.smp"}, "third"));
    ASSERT_EQ(catalogue.FindCache(Spec("any.smp")), nullptr) << "a listing's reads took the folder up";
    EXPECT_EQ(catalogue.CountListingReads(Spec("any.smp")), names.size());

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.smp", "first"}, {"b.smp", "second"}, {"c.smp", "third"}, {"d.smp", "second"}};
    for (const auto& [name, description] : expected)
        EXPECT_EQ(catalogue.GetFileAttribute(Spec(name), FATTR_DESCRIPTION), Text(description)) << name;
    std::vector<CatalogRecord> records;
    // This listing covers the entire folder, so the read count checked after it would show any
    // file whose kept read had gone missing.
    ASSERT_EQ(catalogue.CollectFileData(Spec("*.smp"), records, {}, {}), 0);
    EXPECT_EQ(records.size(), names.size());
    EXPECT_EQ(catalogue.FindCache(Spec("any.smp"))->GetFilesReadCount(), 0u) << "a kept read was lost";
}

TEST_F(FileManagerTest, AListingCarriesTheFolderAndNothingForAMissingFolder) {
    MakeFile("a.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "T410"}, {FATTR_DESCRIPTION, "one"}});
    // Its application name is not in the list given to the call, so b.smp must be left out of the
    // result.
    MakeFile("b.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "Other"}});
    std::vector<CatalogRecord> records;
    EXPECT_EQ(
        catalogue.CollectFileData(Spec("*.smp"), records, {CAppNameEntry(FATTR_APPNAME, Text("T410"))}, {}),
        0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fileName, Text("a.smp"));
    EXPECT_EQ(records[0].description, Text("one"));
    EXPECT_EQ(records[0].folder, Spec("a.smp").GetFolder());

    std::vector<CatalogRecord> none;
    // A missing folder is told by the result 1 and no records, while asking for an attribute there
    // gives an empty text.
    EXPECT_EQ(catalogue.CollectFileData(SpecOf(home.Path() + "/missing/x.smp"), none, {}, {}), 1);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(catalogue.GetFileAttribute(SpecOf(home.Path() + "/missing/x.smp"), FATTR_APPNAME), CStr());
}

// Plays the shell's part in expanding a library. A spec is a library by its extension alone, so no
// such file has to exist, and the test sets the folders and the outcome.
class CLibraryDouble : public IShellLibraryExpander {
public:
    bool IsLibrary(const CFileSpec& spec) const override { return spec.HasExtensionOf(Text("*.library-ms")); }
    // The folders are filled in even when works is false, so a caller has to go by the return
    // value and not by whether any folders came back.
    bool Expand(const CFileSpec& /*spec*/, std::vector<CStr>& out) const override {
        out = folders;
        return works;
    }
    std::vector<CStr> folders;
    bool works = true;
};

TEST_F(FileManagerTest, ALibraryListsItsFoldersInOrderEachWithItsFolderText) {
    std::filesystem::create_directories(home.Path() + "/second");
    MakeFile("a.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "T410"}});
    {
        // Written directly with no catalogue behind it, so the catalogue first meets this folder
        // through the library. The block closes the file before the listing.
        CSubsetFile file(nullptr, SpecOf(home.Path() + "/second/b.smp"), CHubKey{}, 2);
        CPayloadItem item(kSample, "y");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(FATTR_APPNAME, Text("T410"));
        ASSERT_TRUE(file.Commit());
    }
    CLibraryDouble library;
    // The folder with b.smp comes first, so the result b, a shows the library's order; sorting by
    // name would give a, b.
    library.folders = {Text(home.Path() + "/second"), Text(Folder())};
    EXPECT_EQ(catalogue.SetShellLibraryExpander(&library), nullptr);
    const std::vector<CAppNameEntry> include{CAppNameEntry(FATTR_APPNAME, Text("T410"))};

    std::vector<CatalogRecord> records;
    EXPECT_EQ(catalogue.CollectFileData(SpecOf(home.Path() + "/Samples.library-ms"), records, include, {}),
              0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fileName, Text("b.smp"));
    EXPECT_EQ(records[0].folder, SpecOf(home.Path() + "/second/b.smp").GetFolder());
    EXPECT_EQ(records[1].fileName, Text("a.smp"));
    EXPECT_EQ(records[1].folder, Spec("a.smp").GetFolder());

    // The first two folders can still be listed, but one that cannot makes the whole call fail
    // with 1, and the records left from the earlier call are cleared, not kept.
    library.folders.push_back(Text(home.Path() + "/missing"));
    EXPECT_EQ(catalogue.CollectFileData(SpecOf(home.Path() + "/Samples.library-ms"), records, include, {}),
              1);
    EXPECT_TRUE(records.empty()) << "a folder without a cache empties the listing";
    library.works = false;
    EXPECT_EQ(catalogue.CollectFileData(SpecOf(home.Path() + "/Samples.library-ms"), records, include, {}),
              1);
    // The library is a local of this test while the catalogue belongs to the fixture, so the
    // pointer is taken back before the library is gone.
    catalogue.SetShellLibraryExpander(nullptr);
}

// A database that can never be opened, as where the program may not create one: the folder's
// files are listed and opened all the same, and the log says once why.
TEST_F(FileManagerTest, AFolderWhoseDatabaseCannotBeOpenedIsListedAndOpenedFromItsFiles) {
    MakeFile("a.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "T410"}});
    // A directory stands where the database file belongs, so the database cannot be opened. The
    // folder inside it keeps it from being empty, and a plain remove would fail on it.
    std::filesystem::create_directories(PathOf("QVNDIR.DB3") + "/keep");
    catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
    // GetCache makes the cache where FindCache would only look for it. It still gives one here,
    // kept in memory for want of a database.
    CFolderAttrCache* cache = catalogue.GetCache(Spec("a.smp"));
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->IsInMemory());

    std::vector<CatalogRecord> records;
    // Listing twice shows that the files are found each time and gives a repeated message the
    // chance to appear in the count below.
    for (int listing = 0; listing < 2; ++listing) {
        ASSERT_EQ(catalogue.CollectFileData(Spec("*.smp"), records, {}, {}), 0);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fileName, Text("a.smp"));
    }
    CScriptedClient user(&catalogue);
    EXPECT_NE(catalogue.OpenFile(&user, Spec("a.smp"), HUB_EXCLUSIVE, 1), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), 0);
    // Making the cache, two listings and an open all ran into the same unusable database, yet it
    // is logged once. Since the total is also 1, nothing else was shown to the user.
    EXPECT_EQ(messages.Count(UMK_LOG), 1);
    EXPECT_EQ(messages.shown.size(), 1u) << "no box";
}

} // namespace
