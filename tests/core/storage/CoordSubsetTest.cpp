/*
 * Checks how an object that holds one subset of a file binds to it through the catalogue, reads
 * and writes its payload, moves on a save-as and shares a root's file with its children. The
 * status passed at binding decides much of the rest: who is refused, who may write, and whose
 * unsaved memory a later reader receives. A root that saves and stays on the target file needs
 * Commit to bring the data to disk, while a copy to a file it does not keep is there when
 * WriteToFile returns. The tests therefore compare payloads in memory with what ReadFromDisk
 * finds.
 */
#include "CatalogueTestSupport.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetOptions.h"
#include "platform/runtime/FileLock.h"

#include <fstream>

using namespace NCatalogueTest;

namespace {

// Adds nothing itself; the parameterised fixtures below derive from it to combine the catalogue
// with their cases.
class CoordSubsetTest : public CCatalogueTest {};

TEST_F(CoordSubsetTest, BindRegistersTheSubsetAndReadsIt) {
    MakeFile("a.smp", {{kSample, "on disk"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_WRITE, kSample);
    ASSERT_TRUE(doc.IsBound());
    EXPECT_EQ(doc.payload, "on disk");
    // The file and its subset share a path and differ in the type part of the key: 0 stands for
    // the file as a whole, kSample for the subset.
    EXPECT_EQ(doc.GetFileKey(), (CHubKey{0, Spec("a.smp").GetPath()}));
    EXPECT_EQ(doc.GetSubsetKey(), (CHubKey{kSample, Spec("a.smp").GetPath()}));
    // The subset is registered with the fixed status HUB_SUBSET; the access asked for is kept with
    // the file and read through GetFileStatus.
    EXPECT_EQ(catalogue.GetStatus(&doc, doc.GetSubsetKey()), HUB_SUBSET);
    EXPECT_EQ(doc.GetFileStatus(), HUB_WRITE);
    EXPECT_EQ(doc.GetFileSpec(), Spec("a.smp"));
    EXPECT_EQ(doc.GetFileError(), 0);
}

TEST_F(CoordSubsetTest, ASubsetMissingFromTheFileLeavesTheObjectCleared) {
    MakeFile("a.smp", {{kMethod, "m"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_READ, kSample);
    // A missing subset does not fail the binding. The object is bound with an empty payload, so
    // IsBound alone does not tell whether there was data.
    EXPECT_TRUE(doc.IsBound());
    EXPECT_EQ(doc.payload, "");
}

struct SEditableCase {
    int status;
    bool editable;
};

class CoordSubsetEditableTest : public CoordSubsetTest,
                                public ::testing::WithParamInterface<SEditableCase> {};

TEST_P(CoordSubsetEditableTest, IsEditableFollowsTheFileStatus) {
    MakeFile("a.smp", {{kSample, "x"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), GetParam().status, kSample);
    EXPECT_EQ(doc.GetFileStatus(), GetParam().status);
    EXPECT_EQ(doc.IsEditable(), GetParam().editable);
}

// Being allowed to write is not the same as being editable: HUB_WRITE may save to its own file,
// yet it counts as not editable here.
INSTANTIATE_TEST_SUITE_P(Statuses, CoordSubsetEditableTest,
                         ::testing::Values(SEditableCase{HUB_READ, false}, SEditableCase{HUB_EXCLUSIVE, true},
                                           SEditableCase{HUB_WRITE, false},
                                           SEditableCase{HUB_EDIT_DETACHED, true},
                                           SEditableCase{HUB_EDIT_WRITE, true}));

TEST_F(CoordSubsetTest, AReaderReadsWhatAnEditingHolderHasInMemory) {
    MakeFile("a.smp", {{kSample, "on disk"}});
    CTestDoc editor(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    // Changed in memory only. A reader that binds now gets its data from the editing holder, while
    // the disk keeps the old text.
    editor.payload = "unsaved edit";
    CTestDoc reader(&catalogue, Spec("a.smp"), HUB_READ, kSample);
    EXPECT_EQ(reader.payload, "unsaved edit");
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "on disk");
}

TEST_F(CoordSubsetTest, AHolderThatDoesNotEditLeavesTheReaderToTheDisk) {
    MakeFile("a.smp", {{kSample, "on disk"}});
    CTestDoc holder(&catalogue, Spec("a.smp"), HUB_WRITE, kSample);
    // HUB_WRITE is not an editing status, so this change is not offered to readers.
    holder.payload = "in memory";
    CTestDoc reader(&catalogue, Spec("a.smp"), HUB_READ, kSample);
    EXPECT_EQ(reader.payload, "on disk");
}

TEST_F(CoordSubsetTest, ASecondExclusiveEditorIsRefusedAndReportsTheFileInUse) {
    MakeFile("a.smp", {{kSample, "x"}});
    CTestDoc editor(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    // The constructor cannot return a failure, so the refused object exists without a file. Its
    // file operations then have to return false, even a rebind that asks only for HUB_READ.
    CTestDoc second(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    EXPECT_FALSE(second.IsBound());
    EXPECT_EQ(second.GetSubsetFile(), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_HUB);
    EXPECT_FALSE(second.ReadFromFile(CFileSpec::NullSpec(), HUB_READ));
    EXPECT_FALSE(second.WriteToFile(CFileSpec::NullSpec()));
    EXPECT_FALSE(second.RebindToFile(Spec("a.smp"), HUB_READ));
    EXPECT_FALSE(second.FlushIfExclusive());

    // Emptied first so that the count of one covers just what ReportFileError shows.
    messages.shown.clear();
    second.ReportFileError();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.Saw(UMK_OK, Spec("a.smp").GetDisplayPath()));
    EXPECT_TRUE(messages.Saw(UMK_OK, Text("in use")));
    messages.shown.clear();
    editor.ReportFileError();
    EXPECT_TRUE(messages.shown.empty()) << "a bound object has nothing to report";
}

TEST_F(CoordSubsetTest, ReadingFromTheNullSpecRereadsTheOwnFile) {
    MakeFile("a.smp", {{kSample, "on disk"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    doc.payload = "changed";
    // The null spec means the object's own file. Reading it discards the unsaved payload, although
    // the object is the exclusive editor.
    EXPECT_TRUE(doc.ReadFromFile(CFileSpec::NullSpec(), HUB_READ));
    EXPECT_EQ(doc.payload, "on disk");
}

TEST_F(CoordSubsetTest, ReadingFromAnotherFileKeepsTheOwnTitlesAndReleasesIt) {
    // The two files carry different titles, so the title check below tells which file the object
    // takes its title from after reading foreign data.
    MakeFile("a.smp", {{kSample, "mine"}}, {{FATTR_APPNAME, "T410"}, {FATTR_TYPE_APPNAME, "T410"}});
    MakeFile("b.smp", {{kSample, "theirs"}}, {{FATTR_APPNAME, "T2XX"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    EXPECT_TRUE(doc.ReadFromFile(Spec("b.smp"), HUB_READ));
    EXPECT_EQ(doc.payload, "theirs");
    EXPECT_EQ(doc.GetFileSpec(), Spec("a.smp"));
    EXPECT_EQ(doc.GetFileTitle(), Text("T410"));
    // The other file is held only for the length of the read.
    EXPECT_FALSE(IsOpen("b.smp"));
    EXPECT_FALSE(doc.ReadFromFile(Spec("none.smp"), HUB_READ));
}

// Stands in for the pattern table of the program: types 3 and 4 have a pattern, and others return
// false and leave pattern untouched.
bool SamplePatterns(int fileType, CStr& pattern) {
    if (fileType == 3)
        pattern = CStr(u"*.SMP");
    else if (fileType == 4)
        pattern = CStr(u"*.MTH");
    else
        return false;
    return true;
}

TEST_F(CoordSubsetTest, ARelatedFileTypeIsKnownByItsPatternsExtension) {
    CTestDoc doc(&catalogue, kSample);
    doc.AddRelatedFileType(4);
    doc.AddRelatedFileType(9); // no pattern of its own
    // No main frame, no file-type table: nothing is related.
    EXPECT_FALSE(doc.HasRelatedFileOfType(Spec("m.MTH")));
    // The source is shared by all objects of the class, so the previous one is put back at the
    // end; otherwise later tests would run with this table.
    const auto previous = CCoordSubset::SetFilePatternSource(&SamplePatterns);
    EXPECT_TRUE(doc.HasRelatedFileOfType(Spec("m.MTH")));
    // The extension is compared without regard to case.
    EXPECT_TRUE(doc.HasRelatedFileOfType(Spec("m.mth")));
    // Type 3 does have the pattern *.SMP, but it was never added as a related type, so the
    // extension alone is not enough. A name without an extension matches nothing.
    EXPECT_FALSE(doc.HasRelatedFileOfType(Spec("s.SMP")));
    EXPECT_FALSE(doc.HasRelatedFileOfType(Spec("m")));
    CCoordSubset::SetFilePatternSource(previous);
}

TEST_F(CoordSubsetTest, WritingToTheOwnFileNeedsAWritingStatus) {
    MakeFile("a.smp", {{kSample, "old"}});
    {
        CTestDoc reader(&catalogue, Spec("a.smp"), HUB_READ, kSample);
        reader.payload = "reader's";
        EXPECT_FALSE(reader.WriteToFile(CFileSpec::NullSpec()));
        // The refusal has a reason to tell, not "error 0".
        EXPECT_EQ(reader.GetFileError(), 0);
        // The binding itself is sound, so GetFileError stays 0; the reason for a refused write is
        // kept apart and read through GetWriteError.
        EXPECT_EQ(reader.GetWriteError(), kFileErrorReadOnlyHold);
        EXPECT_NE(FileErrorText(reader.GetWriteError()).Find(CStr(u"reading only")), -1);
    }
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
    for (int status : {HUB_EXCLUSIVE, HUB_WRITE, HUB_EDIT_WRITE}) {
        CTestDoc writer(&catalogue, Spec("a.smp"), status, kSample);
        // The status makes the payload different in each round, so the disk check cannot pass on
        // what the round before left behind.
        writer.payload = "by " + std::to_string(status);
        // Naming the own file works like the null spec: it is a plain save, not a save-as.
        EXPECT_TRUE(writer.WriteToFile(Spec("a.smp"))) << status;
        // The save reaches the disk as a whole with its commit, as the editor makes it.
        ASSERT_TRUE(writer.GetSubsetFile()->Commit());
        EXPECT_EQ(ReadFromDisk("a.smp", kSample), writer.payload);
    }
}

struct SSaveAsCase {
    int status;
    int statusAfter;
};

class CoordSubsetSaveAsTest : public CoordSubsetTest, public ::testing::WithParamInterface<SSaveAsCase> {};

TEST_P(CoordSubsetSaveAsTest, WritingARootToAnotherFileMovesItThere) {
    MakeFile("a.smp", {{kSample, "old"}});
    // The target already holds a kSample of its own, so the save has to replace existing data.
    MakeFile("b.smp", {{kMethod, "stale"}, {kSample, "stale"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), GetParam().status, kSample);
    doc.payload = "saved as";
    ASSERT_TRUE(doc.WriteToFile(Spec("b.smp")));
    ASSERT_TRUE(doc.GetSubsetFile()->Commit());

    EXPECT_EQ(doc.GetFileSpec(), Spec("b.smp"));
    EXPECT_EQ(doc.GetOwnSpec(), Spec("b.smp"));
    EXPECT_EQ(doc.GetFileStatus(), GetParam().statusAfter);
    EXPECT_TRUE(doc.IsBound());
    EXPECT_FALSE(IsOpen("a.smp"));
    // The old file keeps its last saved text, because the edit went only to the new one.
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
    EXPECT_EQ(ReadFromDisk("b.smp", kSample), "saved as");
    // The object answers for the file it is on now, not for the one it left.
    EXPECT_EQ(doc.GetSubsetKey(), (CHubKey{kSample, Spec("b.smp").GetPath()}));
    // The old key has to leave the catalogue, or a look-up for a.smp would still find an object
    // that has moved to b.smp.
    EXPECT_TRUE(catalogue.FindKey(kSample, Spec("a.smp").GetPath()).IsEmpty());
}

// The status moves along with the object, with one exception: HUB_EDIT_DETACHED becomes
// HUB_EXCLUSIVE on the new file.
INSTANTIATE_TEST_SUITE_P(Statuses, CoordSubsetSaveAsTest,
                         ::testing::Values(SSaveAsCase{HUB_EXCLUSIVE, HUB_EXCLUSIVE},
                                           SSaveAsCase{HUB_WRITE, HUB_WRITE},
                                           SSaveAsCase{HUB_EDIT_WRITE, HUB_EDIT_WRITE},
                                           SSaveAsCase{HUB_EDIT_DETACHED, HUB_EXCLUSIVE}));

TEST_F(CoordSubsetTest, SavingAsANewFileCreatesIt) {
    MakeFile("a.smp", {{kSample, "old"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    doc.payload = "new file";
    ASSERT_TRUE(doc.WriteToFile(Spec("new.smp")));
    ASSERT_TRUE(doc.GetSubsetFile()->Commit());
    EXPECT_EQ(ReadFromDisk("new.smp", kSample), "new file");
    EXPECT_EQ(doc.GetFileSpec(), Spec("new.smp"));
}

TEST_F(CoordSubsetTest, AReaderOfTheNewFileGetsTheMovedEditorsMemory) {
    MakeFile("a.smp", {{kSample, "old"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    doc.payload = "saved";
    ASSERT_TRUE(doc.WriteToFile(Spec("b.smp")));
    // Not saved again, so b.smp holds "saved" at most. The reader gets the later text only if the
    // editing hold moved to b.smp together with the object.
    doc.payload = "edited after saving";
    CTestDoc reader(&catalogue, Spec("b.smp"), HUB_READ, kSample);
    EXPECT_EQ(reader.payload, "edited after saving");
}

TEST_F(CoordSubsetTest, AChildWrittenToAnotherFileStaysOnItsRootsFile) {
    MakeFile("a.smp", {{kSample, "root"}, {kConditions, "child"}});
    CTestDoc root(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    // A child is built from its parent, not from a file spec, and reads its subset through the
    // file its root holds.
    CTestDoc child(&root, kConditions);
    ASSERT_TRUE(child.IsBound());
    EXPECT_EQ(child.payload, "child");
    child.payload = "copied child";
    // For a child this writes a copy and moves nothing, since the file belongs to the root. The
    // changed text lands in copy.smp alone, and the child's subset in a.smp stays as it was.
    ASSERT_TRUE(child.WriteToFile(Spec("copy.smp")));

    EXPECT_EQ(child.GetSubsetFile(), root.GetSubsetFile());
    EXPECT_EQ(child.GetFileSpec(), Spec("a.smp"));
    EXPECT_EQ(child.GetParent(), &root);
    EXPECT_TRUE(child.IsBound());
    EXPECT_FALSE(IsOpen("copy.smp"));
    EXPECT_EQ(ReadFromDisk("copy.smp", kConditions), "copied child");
    EXPECT_EQ(ReadFromDisk("a.smp", kConditions), "child");
}

TEST_F(CoordSubsetTest, TheDefaultObjectWritesACopyAndStays) {
    MakeFile("defaults.smp", {{kSample, "defaults"}});
    CTestDoc defaults(&catalogue, Spec("defaults.smp"), HUB_EXCLUSIVE, kSample);
    // Being the default object overrides the usual save-as: an exclusive root would otherwise move
    // to copy.smp and leave the defaults file.
    catalogue.SetDefaultFile(Spec("defaults.smp"), kSample);
    EXPECT_TRUE(defaults.IsFileOfDefaultObject());
    ASSERT_TRUE(defaults.WriteToFile(Spec("copy.smp")));
    EXPECT_EQ(defaults.GetFileSpec(), Spec("defaults.smp"));
    EXPECT_EQ(ReadFromDisk("copy.smp", kSample), "defaults");
    EXPECT_FALSE(IsOpen("copy.smp"));
}

TEST_F(CoordSubsetTest, AFailedSaveAsLeavesTheObjectOnItsFile) {
    MakeFile("a.smp", {{kSample, "old"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    catalogue.GetCache(Spec("a.smp"));
    // 256 KiB against a limit of 64 KiB, so the payload cannot fit.
    doc.payload = std::string(256 * 1024, 'z');
    bool written = true;
    {
        // Limits file sizes only inside this block, so the checks after it run without the limit.
        NPlatform::CFileSizeLimit full(64 * 1024);
        written = doc.WriteToFile(Spec("b.smp"));
    }
    EXPECT_FALSE(written);
    // A root may give up its old file only once the new one is written; here it keeps file and
    // status, and the failed target is closed.
    EXPECT_EQ(doc.GetFileSpec(), Spec("a.smp"));
    EXPECT_EQ(doc.GetFileStatus(), HUB_EXCLUSIVE);
    EXPECT_FALSE(IsOpen("b.smp"));
}

TEST_F(CoordSubsetTest, RebindingMovesToTheFileWithoutReading) {
    MakeFile("a.smp", {{kSample, "a"}});
    MakeFile("b.smp", {{kSample, "b"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    ASSERT_TRUE(doc.RebindToFile(Spec("b.smp"), HUB_WRITE));
    // Rebinding changes the file and not the data: b.smp holds "b", but the object keeps "a" until
    // someone reads.
    EXPECT_EQ(doc.payload, "a");
    EXPECT_EQ(doc.GetFileSpec(), Spec("b.smp"));
    EXPECT_EQ(doc.GetFileStatus(), HUB_WRITE);
    EXPECT_FALSE(IsOpen("a.smp"));

    // With the same file only the status changes. Releasing the old hold must not close the file
    // that the new hold uses.
    ASSERT_TRUE(doc.RebindToFile(Spec("b.smp"), HUB_EXCLUSIVE)) << "the file it is on";
    EXPECT_TRUE(IsOpen("b.smp"));
    EXPECT_EQ(doc.GetFileStatus(), HUB_EXCLUSIVE);
}

TEST_F(CoordSubsetTest, FlushIfExclusiveOnlyWhileEditingExclusively) {
    MakeFile("a.smp", {{kSample, "x"}});
    CTestDoc writer(&catalogue, Spec("a.smp"), HUB_WRITE, kSample);
    // HUB_WRITE may save but does not hold the file exclusively, so the flush is refused until the
    // rebind below changes the status.
    EXPECT_FALSE(writer.FlushIfExclusive());
    writer.RebindToFile(Spec("a.smp"), HUB_EXCLUSIVE);
    EXPECT_TRUE(writer.FlushIfExclusive());
}

TEST_F(CoordSubsetTest, AGrandchildReportsItsRootsFileStatusAndErrors) {
    MakeFile("a.smp", {{kSample, "r"}, {kConditions, "c"}, {kPenetrometer, "g"}});
    CTestDoc root(&catalogue, Spec("a.smp"), HUB_EDIT_WRITE, kSample);
    CTestDoc child(&root, kConditions);
    // Two levels down, the object has no file of its own: status, key, error and editability come
    // from the root.
    CTestDoc grandchild(&child, kPenetrometer);
    EXPECT_EQ(grandchild.payload, "g");
    EXPECT_EQ(grandchild.GetRoot(), &root);
    EXPECT_EQ(grandchild.GetSubsetFile(), root.GetSubsetFile());
    EXPECT_EQ(grandchild.GetFileStatus(), HUB_EDIT_WRITE);
    EXPECT_EQ(grandchild.GetFileKey(), root.GetFileKey());
    EXPECT_EQ(grandchild.GetFileError(), root.GetFileError());
    EXPECT_TRUE(grandchild.IsEditable());
    // The search goes below the direct children, as the penetrometer subset hangs under the
    // conditions child. A type without an object gives nullptr.
    EXPECT_EQ(root.FindChildOfType(kPenetrometer), &grandchild);
    EXPECT_EQ(root.FindChildOfType(kConditions), &child);
    EXPECT_EQ(root.FindChildOfType(kMethod), nullptr);
}

TEST_F(CoordSubsetTest, ChildrenOutliveTheirParentAsRootsWithoutAFile) {
    MakeFile("a.smp", {{kSample, "r"}, {kConditions, "c"}});
    auto root = std::make_unique<CTestDoc>(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    CTestDoc child(root.get(), kConditions);
    // The parent goes first here and has to detach the child, which would otherwise point to freed
    // memory. The file is closed with its root, so the child is left without one.
    root.reset();
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(child.GetSubsetFile(), nullptr);
    EXPECT_FALSE(IsOpen("a.smp"));
}

TEST_F(CoordSubsetTest, DestroyingARootReleasesItsFileAndDeletesTheScratchFile) {
    MakeFile("a.smp", {{kSample, "x"}});
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the document is given it.
    std::ofstream(PathOf("scratch.tmp")) << "scratch";
    {
        CTestDoc doc(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
        doc.SetScratchFile(Spec("scratch.tmp"));
        EXPECT_TRUE(IsOpen("a.smp"));
    }
    EXPECT_FALSE(IsOpen("a.smp"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("scratch.tmp")));
    EXPECT_TRUE(catalogue.FindKey(kSample, Spec("a.smp").GetPath()).IsEmpty());
}

TEST_F(CoordSubsetTest, AnEmptyFileTitleFallsBackToAttribute8) {
    // Only the fallback attribute is set. With neither a title nor a file to ask, as for the
    // unbound object below, the result is an empty string.
    MakeFile("a.smp", {{kSample, "x"}}, {{FATTR_TYPE_APPNAME, "T2XX"}});
    CTestDoc doc(&catalogue, Spec("a.smp"), HUB_READ, kSample);
    EXPECT_EQ(doc.GetFileTitle(), Text("T2XX"));
    CTestDoc unbound(&catalogue, kSample);
    EXPECT_EQ(unbound.GetFileTitle(), CStr());
}

TEST(CoordSubsetTypeTest, IsSubsetTypeKnowsTheStandIns) {
    struct SCase {
        WORD own;
        WORD asked;
        bool expected;
    };
    Hub hub;
    // The relation runs one way: an object of type 625 answers for 635, but one of type 635 does
    // not answer for 625. The pair 627 and 628 shows that neighbouring numbers alone mean nothing.
    for (const SCase& c :
         {SCase{625, 625, true}, SCase{625, 635, true}, SCase{635, 625, false}, SCase{300, 338, true},
          SCase{501, 341, true}, SCase{901, 900, true}, SCase{900, 901, false}, SCase{627, 628, false}}) {
        CTestDoc doc(&hub, c.own);
        EXPECT_EQ(doc.IsSubsetType(c.asked), c.expected) << c.own << " asked " << c.asked;
    }
}

TEST_F(CoordSubsetTest, AnEditorFrameIsOpenedOnlyForAnEditableObject) {
    MakeFile("a.smp", {{kSample, "x"}});
    static int framesMade = 0;
    // A static keeps its value if the test is repeated in the same process, so it is set back on
    // entry. It is static so that the lambda can count without capturing anything.
    framesMade = 0;
    const auto previous = CCoordSubset::SetEditorFrameFactory([](CCoordSubset&) -> CContainer* {
        ++framesMade;
        return nullptr;
    });
    CTestDoc reader(&catalogue, Spec("a.smp"), HUB_READ, kSample);
    EXPECT_EQ(reader.OpenEditorFrame(), nullptr);
    // The factory returns nullptr, so the return value cannot tell a refusal from an attempt; the
    // count shows that the factory was not called for the reader.
    EXPECT_EQ(framesMade, 0);
    CTestDoc editor(&catalogue, Spec("a.smp"), HUB_EDIT_DETACHED, kSample);
    editor.OpenEditorFrame();
    EXPECT_EQ(framesMade, 1);
    CCoordSubset::SetEditorFrameFactory(previous);
}

} // namespace
