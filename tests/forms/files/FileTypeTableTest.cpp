/*
 * Pins the contents of the file type tables and the answers of the lookups over them. Descriptors
 * are found by extension, id, kind or title, and a miss gives a row with id 0; dialog records are
 * found by kind, and a miss gives a null pointer. Where several rows fit, the first in table order
 * answers, so the order of the rows is part of what is tested. The remaining tests cover the
 * library functions, which name the kinds but report no library for any of them, and the location
 * text of a selector record.
 */
#include "forms/files/FileTypeTable.h"
#include "core/catalogue/FileSelectorInfo.h"

#include <gtest/gtest.h>

namespace {

CFileSpec SpecOf(const char16_t* path) {
    return CFileSpec(CStr(path));
}

// A path and the descriptor id expected for it; id 0 stands for no match.
struct SDescriptorCase {
    const char16_t* path;
    int id;
};

class FindFileDescriptorTest : public ::testing::TestWithParam<SDescriptorCase> {};

TEST_P(FindFileDescriptorTest, TheFirstRowWithTheExtensionAnswers) {
    EXPECT_EQ(FindFileDescriptor(SpecOf(GetParam().path)).id, GetParam().id);
}

// Extensions come in lower and upper case, and both must resolve. `SVT-067` shows that an
// extension with a hyphen and digits is matched as a whole. An unknown extension and a missing one
// both end at id 0.
INSTANTIATE_TEST_SUITE_P(Extensions, FindFileDescriptorTest,
                         ::testing::Values(SDescriptorCase{u"/d/notes.TXT", 25}, // not 51, the later TXT row
                                           SDescriptorCase{u"/d/book.xls", 27},  // not 54
                                           SDescriptorCase{u"/d/a.smp", 1}, SDescriptorCase{u"/d/a.MTH", 2},
                                           SDescriptorCase{u"/d/a.PEN", 40}, SDescriptorCase{u"/d/x.zip", 34},
                                           SDescriptorCase{u"/d/a.SVT-067", 20},
                                           SDescriptorCase{u"/d/a.unknown", 0},
                                           SDescriptorCase{u"/d/noextension", 0}));

TEST(FileTypeTableTest, LookupsByIdKindAndTitle) {
    EXPECT_EQ(FindFileDescriptorById(19).id, 0) << "19 is not in the table";
    EXPECT_EQ(FindFileDescriptorById(58).mask, CStr(u"*.PNG")) << "the report pictures kept as PNG";
    EXPECT_EQ(FindFileDescriptorById(59).id, 0);
    EXPECT_EQ(FindFileDescriptorById(40).mask, CStr(u"*.PEN"));
    EXPECT_EQ(FindFileDescriptorById(14).mask, CStr(u"LIST.LST"));
    // Kinds and ids are separate numberings: kind 5 leads to id 1 and kind 6 to id 40, so one must
    // never be passed for the other.
    EXPECT_EQ(FindFileDescriptorByKind(5).id, 1);
    EXPECT_EQ(FindFileDescriptorByKind(6).id, 40);
    EXPECT_EQ(FindFileDescriptorByKind(42).id, 0);
    // Rows 13 and 26 share their title: the first one answers.
    EXPECT_EQ(FindFileDescriptorByTitle(FindFileDescriptorById(26).GetTitle()).id, 13);
    EXPECT_EQ(FindFileDescriptorByTitle(CStr(u"no such title")).id, 0);
    EXPECT_EQ(FindFileDescriptorByTitle(CStr()).id, 0) << "an empty title names no row";
}

TEST(FileTypeTableTest, TheTableEndsWithTheEmptyRowAndHasNoId19) {
    const auto& rows = CFileTypeData::Rows();
    // The count is asserted before `back()` is used, as that call needs a table that is not empty.
    ASSERT_EQ(rows.size(), 59u);
    EXPECT_EQ(rows.back().id, 0);
    EXPECT_TRUE(rows.back().mask.IsEmpty());
    EXPECT_EQ(rows.back().titleId, 0);
    for (const FileDescriptor& row : rows)
        EXPECT_NE(row.id, 19);
    // Id 19 has to be skipped, since its lookup gives the id 0 row instead of a titled one. The
    // title check stops at 56, although 58 is a row too.
    for (int id = 1; id <= 56; ++id) {
        if (id != 19) {
            EXPECT_FALSE(FindFileDescriptorById(id).GetTitle().IsEmpty()) << "title text of " << id;
        }
    }
}

// The expected fields of one dialog record. The destination mask is not listed here because the
// test works it out from the kind.
struct SRecordCase {
    int kind;
    int templateId;
    const char16_t* mask;
    bool nameField;
    bool statusFilter;
    bool destination;
    bool multiSelect;
    bool mustExist;
};

class FileTypeRecordTest : public ::testing::TestWithParam<SRecordCase> {};

TEST_P(FileTypeRecordTest, TheFirstRecordOfTheKindAnswers) {
    const SRecordCase& c = GetParam();
    const FileTypeRecord* record = FindFileTypeRecord(c.kind);
    // An assertion that stops the test, because the pointer is dereferenced in the lines after it.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, c.kind);
    EXPECT_EQ(record->templateId, c.templateId);
    EXPECT_EQ(record->mask, CStr(c.mask));
    // The record's flags are compared with zero first, so any non-zero value counts as set.
    EXPECT_EQ(record->hasNameField != 0, c.nameField);
    EXPECT_EQ(record->hasStatusFilter != 0, c.statusFilter);
    EXPECT_EQ(record->hasDestination != 0, c.destination);
    EXPECT_EQ(record->multiSelect != 0, c.multiSelect);
    EXPECT_EQ(record->mustExist != 0, c.mustExist);
    // The mask is filled in even where the record has no destination: kind 1 expects `destination`
    // false and still `*.RPT`. Its presence therefore does not mean that a destination is offered.
    EXPECT_EQ(record->destinationMask, CStr(c.kind == 10 ? u"*.MGD" : u"*.RPT"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileTypeRecordTest,
                         ::testing::Values(SRecordCase{1, 0, u"*.*", false, false, false, true, false},
                                           SRecordCase{2, 0, u"*.*", false, false, false, false, false},
                                           SRecordCase{3, 1195, u"*.SMP", true, true, false, true, false},
                                           SRecordCase{6, 1077, u"*.RPT", true, false, true, true, true},
                                           // Row 11 repeats kind 7 after row 7 and is never found.
                                           SRecordCase{7, 1076, u"*.SMP", true, true, true, true, true},
                                           SRecordCase{9, 1083, u"*.SMP", true, true, true, true, true},
                                           SRecordCase{11, 1090, u"*.SMP", false, true, false, true, false},
                                           SRecordCase{13, 0, u"*.*", false, false, false, false, false},
                                           SRecordCase{16, 1225, u"*.STB", true, false, false, false,
                                                       false}));

TEST(FileTypeTableTest, SixteenRecordsAndUnknownKindsFindNothing) {
    EXPECT_EQ(FileTypeRecords().size(), 16u);
    // Index 10 is the eleventh row. It repeats kind 7 with template 1090, whereas a lookup of kind
    // 7 gives the earlier row with template 1076.
    EXPECT_EQ(FileTypeRecords()[10].kind, 7);
    EXPECT_EQ(FileTypeRecords()[10].templateId, 1090);
    // Kinds without a record give null and not an empty record, so callers have to check the
    // pointer before using it.
    EXPECT_EQ(FindFileTypeRecord(14), nullptr);
    EXPECT_EQ(FindFileTypeRecord(0), nullptr);
    EXPECT_TRUE(FindFileTypeRecord(1)->title.IsEmpty());
    EXPECT_FALSE(FindFileTypeRecord(11)->title.IsEmpty());
    EXPECT_TRUE(FindFileTypeRecord(15)->overwriteAllowed);
}

TEST(FileTypeTableTest, LibraryNamesPerKind) {
    EXPECT_EQ(GetLibraryName(0), CStr(u"Adsorptive Properties"));
    EXPECT_EQ(GetLibraryName(5), CStr(u"Sample Information"));
    EXPECT_EQ(GetLibraryName(8), CStr(u"Sample Tube"));
    // Kinds outside the named ones, negative values included, give an empty name and do not fail.
    EXPECT_TRUE(GetLibraryName(9).IsEmpty());
    EXPECT_TRUE(GetLibraryName(-1).IsEmpty());
}

// This system has no folder-gathering libraries: every kind answers "none", whatever files exist.
TEST(FileTypeTableTest, WithoutLibrariesEveryOperationAnswersNone) {
    SetUpShellLibraries({1, 7, 3, 4, 5}, true);
    SetUpShellLibraries({0, 2}, false) /* a second call does nothing */;
    // The loop includes `kNoDocumentKind` itself, so the marker for "no kind" must be a valid
    // argument to each of these functions.
    for (int kind = 0; kind <= kNoDocumentKind; ++kind) {
        EXPECT_FALSE(HasLibrary(kind)) << kind;
        EXPECT_TRUE(GetLibraryPath(kind).IsEmpty()) << kind;
        EXPECT_FALSE(IsLibraryUsable(kind)) << kind;
        EXPECT_TRUE(GetLibraryDefaultSaveFolder(kind).IsNull()) << kind;
    }
    EXPECT_FALSE(AnyLibraryUsable());
    EXPECT_EQ(FindLibraryKindByName(CStr(u"Methods")), kNoDocumentKind);
    EXPECT_TRUE(GetLibraryRecord(3).GetKey().IsEmpty());
    std::vector<CFileSpec> folders;
    // Even a path with the extension of a Windows library is answered with `kNotALibrary`, and the
    // caller's vector stays empty.
    EXPECT_EQ(CollectLibraryFolders(SpecOf(u"/x/Methods.library-ms"), folders), kNotALibrary);
    EXPECT_TRUE(folders.empty());
    EXPECT_EQ(ReconcileLibraryFolders(SpecOf(u"/x/Methods.library-ms")), kNotALibrary);
    EXPECT_EQ(ShowManageLibrary(SpecOf(u"/x/Methods.library-ms"), nullptr), kNotALibrary);
}

TEST(FileTypeTableTest, ARecordLocationTextIsItsFolder) {
    CFileSelectorInfo info(CStr(u"Samples"), CStr(u"data"), CStr(u"*.SMP"), 0, 0);
    info.SetFolder(CStr(u"/tmp/somewhere/"));
    // Compared with GetFolder() and not with the literal, so the test does not depend on how
    // SetFolder() stores the path.
    EXPECT_EQ(GetRecordLocationText(info), info.GetFolder());
    EXPECT_TRUE(GetLibraryPathOfRecord(info).IsEmpty());
}

} // namespace
