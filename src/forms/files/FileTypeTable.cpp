/*
 * Holds the program's fixed tables of file types and selector layouts, and answers look-ups in
 * them. File types are found by a linear search where the first match wins, so row order is part
 * of the behaviour. Selector layouts are written as compact rows and expanded once, on first use,
 * into records that callers then share. Both tables are constant function-local statics, so
 * references and pointers into them stay valid while the program runs. The shell library functions
 * at the end answer from a few fixed results, which the other checks there build on.
 */
#include "forms/files/FileTypeTable.h"

#include "core/catalogue/FileSelectorInfo.h"

#include <array>

// Rows without a title carry -1 or 0. The test keeps them from the cast, which would turn -1 into
// a huge string id.
CStr FileDescriptor::GetTitle() const {
    if (titleId <= 0)
        return CStr();
    return CStr(static_cast<UINT>(titleId));
}

// Columns are id, mask, title string id and document kind. The id is not an index: 5 stands before
// 4, and 40 between 8 and 11. Kinds 0 to 8 belong to one masked row each; the other masked rows
// carry 9. Where an extension or title id repeats, the earlier row answers: *.TXT gives id 25, not
// 51, and title 1341 gives id 13, not 26. Keep the empty row last, since failed look-ups return
// it.
const std::vector<FileDescriptor>& CFileTypeData::Rows() {
    static const std::vector<FileDescriptor> rows = {
        {0, u"", -1, 9},
        {1, u"*.SMP", 1331, 5},
        {2, u"*.MTH", 1349, 3},
        {3, u"*.DMT", 1348, 9},
        {5, u"*.ADP", 1332, 0},
        {4, u"*.ANC", 1333, 1},
        {6, u"*.RPO", 1334, 4},
        {7, u"*.STB", 1335, 8},
        {8, u"*.DEG", 1336, 2},
        {40, u"*.PEN", 1364, 6},
        {11, u"*.MTP", 1339, 7},
        {9, u"*.ALS", 1337, 9},
        {10, u"*.THK", 1338, 9},
        {12, u"*.FPI", 1340, 9},
        {13, u"*.RPT", 1341, 9},
        {14, u"LIST.LST", 1342, 9},
        {15, u"*.SVT", 1343, 9},
        {16, u"*.SAC", 1344, 9},
        {17, u"*.SRO", 1347, 9},
        {18, u"*.SP", 1359, 9},
        {20, u"*.SVT-067", 1343, 9},
        {21, u"*.SAC-067", 1344, 9},
        {22, u"*.SRO-067", 1347, 9},
        {23, u"*.HTM", 1345, 9},
        {24, u"*.PDF", 1346, 9},
        {25, u"*.TXT", 1350, 9},
        {26, u"*.REP", 1341, 9},
        {27, u"*.XLS", 1351, 9},
        {28, u"*.XML", 3335, 9},
        {29, u"*.EMF", 1352, 9},
        {30, u"*.BMP", 1353, 9},
        {31, u"*.PY", 1354, 9},
        {32, u"*.PYW", 1355, 9},
        {33, u"*.PYRPT", 1384, 9},
        {34, u"*.zip", 1356, 9},
        {35, u"*.DB3", 1357, 9},
        {36, u"*.CAL", 1361, 9},
        {37, u"*.TPL", 1360, 9},
        {38, u"*.DTA", 1362, 9},
        {39, u"*.HOA", 1363, 9},
        {41, u"*.QNT", 1365, 9},
        {42, u"*.MGD", 1366, 9},
        {43, u"*.DAT", 1382, 9},
        {44, u"*.HIsh", 1381, 9},
        {45, u"*.SEQ", 1367, 9},
        {46, u"*.REF", 1368, 9},
        {47, u"*.DF2", 1369, 9},
        {48, u"*.DF3", 1370, 9},
        {49, u"*.LOG", 1371, 9},
        {50, u"*.CSV", 1372, 9},
        {51, u"*.TXT", 1373, 9},
        {52, u"*.ASC", 1374, 9},
        {53, u"*.MDC", 1375, 9},
        {54, u"*.XLS", 1376, 9},
        {55, u"*.PKE", 1377, 9},
        {56, u"*.*", 1378, 9},
        {57, u"", -1, 9},
        // A report picture kept as PNG, as labs on Linux keep their logos.
        {58, u"*.PNG", 1385, 9},
        {0, u"", 0, 0},
    };
    return rows;
}

namespace {

// The empty last row answers every failed look-up.
const FileDescriptor& EmptyRow() {
    return CFileTypeData::Rows().back();
}

// Never fails outright: a miss yields the closing row, whose kind is 0, the same as that of *.ADP.
// A caller therefore has to recognise a miss by the id 0 or the empty mask, not by the kind.
template <class Pred> const FileDescriptor& FindFirst(Pred pred) {
    for (const FileDescriptor& row : CFileTypeData::Rows()) {
        if (pred(row))
            return row;
    }
    return EmptyRow();
}

} // namespace

// Compares extensions only, so the name part of a mask such as LIST.LST plays no role.
const FileDescriptor& FindFileDescriptor(const CFileSpec& spec) {
    return FindFirst([&](const FileDescriptor& row) {
        // Rows without a mask would match a file without an extension; they name no type.
        return !row.mask.IsEmpty() && CFileSpec(row.mask).HasSameExtension(spec);
    });
}

// Id 0 matches the first row, whose kind is 9, before the closing row is reached.
const FileDescriptor& FindFileDescriptorById(int id) {
    return FindFirst([&](const FileDescriptor& row) { return row.id == id; });
}

const FileDescriptor& FindFileDescriptorByKind(int kind) {
    return FindFirst([&](const FileDescriptor& row) { return row.kind == kind; });
}

// Builds the title of each titled row until one equals the text. Untitled rows are skipped, as
// their empty title would otherwise match an empty text.
const FileDescriptor& FindFileDescriptorByTitle(const CStr& text) {
    return FindFirst([&](const FileDescriptor& row) { return row.titleId > 0 && row.GetTitle() == text; });
}

// Indexed by the kind column of the descriptor table, so the order must follow it: *.SMP has kind
// 5 and gives "Sample Information". A kind out of range, such as -1, gives a shared empty text.
const CStr& GetLibraryName(int kind) {
    static const std::array<CStr, kDocumentKindCount> names = {
        CStr(u"Adsorptive Properties"), CStr(u"Analysis Conditions"),
        CStr(u"Degas Conditions"),      CStr(u"Methods"),
        CStr(u"Report Options"),        CStr(u"Sample Information"),
        CStr(u"Penetrometer"),          CStr(u"Material Properties"),
        CStr(u"Sample Tube"),
    };
    static const CStr empty;
    if (kind < 0 || kind >= kDocumentKindCount)
        return empty;
    return names[static_cast<std::size_t>(kind)];
}

namespace {

// One bit for each on/off member of a record, so that a table row can combine them with |.
enum ERecordFlag : unsigned {
    F_DEST = 1u << 0,
    F_NAME = 1u << 1,
    F_DESC = 1u << 2,
    F_STATUS = 1u << 3,
    F_FOLDER = 1u << 4,
    F_CHOICE = 1u << 5,
    F_MULTI = 1u << 6,
    F_EXIST = 1u << 7,
    F_OVERWRITE = 1u << 8,
};

struct SRecordRow {
    int kind;
    int templateId;
    int titleId; // 0: empty
    int okLabelId;
    const char16_t* destinationMask;
    const char16_t* mask;
    unsigned flags;
};

// Expands a row: string ids become texts, an empty mask gets its default and the flag bits become
// separate members.
FileTypeRecord MakeRecord(const SRecordRow& row) {
    FileTypeRecord r;
    r.kind = row.kind;
    r.templateId = row.templateId;
    if (row.titleId)
        r.title = CStr(static_cast<UINT>(row.titleId));
    r.okLabel = CStr(static_cast<UINT>(row.okLabelId));
    r.destinationMask = CStr(row.destinationMask);
    if (r.destinationMask.IsEmpty())
        r.destinationMask = u"*.RPT";
    r.mask = CStr(row.mask);
    if (r.mask.IsEmpty())
        r.mask = u"*.*";
    // Reduces the masked bit to 1 or 0 before it becomes a BYTE. F_OVERWRITE is 256, which a plain
    // conversion to BYTE would cut to 0. For kind 3 the flags add up to 94, so F_MULTI (64) gives
    // 1 and F_EXIST (128) gives 0.
    auto flag = [&](unsigned f) -> BYTE { return (row.flags & f) ? 1 : 0; };
    r.hasDestination = flag(F_DEST);
    r.hasNameField = flag(F_NAME);
    r.hasDescriptionField = flag(F_DESC);
    r.hasStatusFilter = flag(F_STATUS);
    r.hasFolderField = flag(F_FOLDER);
    r.hasChoiceCombo = flag(F_CHOICE);
    r.multiSelect = flag(F_MULTI);
    r.mustExist = flag(F_EXIST);
    r.overwriteAllowed = flag(F_OVERWRITE);
    return r;
}

} // namespace

// The texts are fetched from their string ids on the first call and then kept, so a later change
// in what an id yields does not show here.
const std::vector<FileTypeRecord>& FileTypeRecords() {
    static const std::vector<FileTypeRecord> records = [] {
        // Kind 7 stands twice: with template 1076 and a destination, and with template 1090 and
        // none. Their order decides which one a search by kind finds.
        const SRecordRow rows[] = {
            {1, 0, 0, 2421, u"*.RPT", u"*.*", F_MULTI},
            {2, 0, 0, 2422, u"*.RPT", u"*.*", F_OVERWRITE},
            {3, 1195, 1613, 2421, u"*.RPT", u"*.SMP", F_NAME | F_DESC | F_STATUS | F_FOLDER | F_MULTI},
            {4, 1225, 2662, 2421, u"*.RPT", u"*.STB", F_NAME | F_DESC | F_FOLDER | F_MULTI},
            {5, 1076, 1618, 2421, u"*.RPT", u"*.SMP",
             F_DEST | F_NAME | F_STATUS | F_FOLDER | F_MULTI | F_EXIST},
            {6, 1077, 2663, 2425, u"*.RPT", u"*.RPT", F_DEST | F_NAME | F_FOLDER | F_MULTI | F_EXIST},
            {7, 1076, 1603, 2425, u"*.RPT", u"*.SMP",
             F_DEST | F_NAME | F_STATUS | F_FOLDER | F_MULTI | F_EXIST},
            {8, 1077, 2663, 2425, u"*.RPT", u"*.RPT", F_DEST | F_NAME | F_FOLDER | F_MULTI | F_EXIST},
            {9, 1083, 1602, 2427, u"*.RPT", u"*.SMP",
             F_DEST | F_NAME | F_STATUS | F_FOLDER | F_CHOICE | F_MULTI | F_EXIST},
            {10, 1079, 1601, 2431, u"*.MGD", u"*.SMP", F_NAME | F_FOLDER | F_CHOICE | F_MULTI | F_EXIST},
            {7, 1090, 1603, 2425, u"*.RPT", u"*.SMP", F_DESC | F_STATUS | F_FOLDER | F_MULTI},
            {11, 1090, 1603, 2425, u"*.RPT", u"*.SMP", F_DESC | F_STATUS | F_FOLDER | F_MULTI},
            {12, 1090, 1603, 2425, u"*.RPT", u"*.SMP", F_DESC | F_STATUS | F_FOLDER | F_MULTI},
            {13, 0, 3098, 1716, u"*.RPT", u"*.*", 0},
            {15, 1195, 2664, 2661, u"*.RPT", u"*.SMP", F_NAME | F_DESC | F_STATUS | F_FOLDER | F_OVERWRITE},
            {16, 1225, 2665, 2661, u"*.RPT", u"*.STB", F_NAME | F_DESC | F_FOLDER | F_OVERWRITE},
        };
        std::vector<FileTypeRecord> out;
        for (const SRecordRow& row : rows)
            out.push_back(MakeRecord(row));
        return out;
    }();
    return records;
}

// Returns the first record of the kind, so 7 gives the one with template 1076; the other is
// reached only by walking the list. A kind without a row, such as 14, gives null. The pointer
// refers to the shared table and must not be deleted.
const FileTypeRecord* FindFileTypeRecord(int kind) {
    for (const FileTypeRecord& record : FileTypeRecords()) {
        if (record.kind == kind)
            return &record;
    }
    return nullptr;
}

// This system has no folder-gathering libraries; what follows is the Windows-less path: nothing is
// ever a library, so the registry stays empty and the operations answer "not a library".

bool IsVersion6OrLater() {
    // The library checks below depend on this answer: IsSystemLibraryFile passes it on, and
    // IsLibraryUsable needs it to be true.
    return false;
}

bool IsSystemLibraryFile(const CFileSpec& /*spec*/) {
    return IsVersion6OrLater();
}

namespace {
// Handed out by reference so that the set-up can clear it; it starts true and is not set again
// here.
bool& LibrariesPending() {
    static bool pending = true;
    return pending;
}
} // namespace

void SetUpShellLibraries(const std::vector<int>& /*kinds*/, bool /*listedOnly*/) {
    if (!LibrariesPending())
        return;
    LibrariesPending() = false;
    // Without library support no kind gets an entry, and no library counts as missing: telling the
    // user about libraries the system cannot have would only be noise.
}

bool HasLibrary(int /*kind*/) {
    return false;
}

// The same empty record for every kind, so a caller gets a valid reference even though no library
// exists.
const CFileSelectorInfo& GetLibraryRecord(int /*kind*/) {
    static const CFileSelectorInfo empty(CStr(), CStr(), CStr(), 0, 0);
    return empty;
}

namespace {
const CStr& EmptyText() {
    static const CStr empty;
    return empty;
}
} // namespace

const CStr& GetLibraryPath(int /*kind*/) {
    return EmptyText();
}

const CStr& GetLibraryPathOfRecord(const CFileSelectorInfo& record) {
    if (IsSystemLibraryFile(record.GetLocation()))
        return record.GetLocation().GetPath();
    return EmptyText();
}

// Since no location counts as a library, this comes down to the record's folder.
CStr GetRecordLocationText(const CFileSelectorInfo& record) {
    if (IsSystemLibraryFile(record.GetLocation()))
        return record.GetLocation().GetPath();
    return record.GetFolder();
}

int FindLibraryKindByName(const CStr& /*name*/) {
    return kNoDocumentKind;
}

// The empty path is ruled out first, so no file is looked for on disk when the kind has no
// library.
bool LibraryFileExists(int kind) {
    return !GetLibraryPath(kind).IsEmpty() && CFileSpec(GetLibraryPath(kind)).FileExists();
}

bool IsLibraryUsable(int kind) {
    return IsVersion6OrLater() && LibraryFileExists(kind);
}

// HasLibrary is asked first and is false for each kind, so the loop runs through and the answer is
// false.
bool AnyLibraryUsable() {
    for (int kind = 0; kind < kDocumentKindCount; ++kind) {
        if (HasLibrary(kind) && IsLibraryUsable(kind))
            return true;
    }
    return false;
}

int CollectLibraryFolders(const CFileSpec& /*spec*/, std::vector<CFileSpec>& /*folders*/) {
    return kNotALibrary;
}

// The folder list is only scratch space for the call; the caller gets just the result code, here
// kNotALibrary.
int ReconcileLibraryFolders(const CFileSpec& spec) {
    std::vector<CFileSpec> folders;
    return CollectLibraryFolders(spec, folders);
}

CFileSpec GetLibraryDefaultSaveFolder(int /*kind*/) {
    return CFileSpec::NullSpec();
}

int ShowManageLibrary(const CFileSpec& /*spec*/, CWnd* /*parent*/) {
    return kNotALibrary;
}
