/*
 * A report destination is written to and read from a versioned binary record, and these tests pin
 * its bytes, its older layouts and its behaviour on bad input. CRecord builds the expected records
 * by hand, so a mistake shared by Write and Read cannot hide. Reads start from Marked(), whose
 * values are unlike the cleared ones, so a field that was kept, overwritten or reset can be told
 * apart. The last test covers the lookups of names and extensions for file types and destinations.
 */
#include "reportsys/output/ReportDest.h"

#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The record fields, laid out independently of the writer.
class CRecord {
public:
    CRecord& U8(int v) {
        m_bytes += static_cast<char>(v);
        return *this;
    }
    // Numbers are stored low byte first, whatever the byte order of the machine running the test.
    CRecord& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    CRecord& U32(unsigned v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
    // The length counts bytes and includes the closing zero: 9 characters give 2 * (9 + 1) = 20.
    // An empty text is a length of 0 with no closing zero after it.
    CRecord& Str(const std::u16string& text) {
        U8(0xE0).U16(1);
        if (text.empty())
            return U32(0);
        U32(static_cast<unsigned>(2 * (text.size() + 1)));
        for (char16_t c : text)
            U16(c);
        return U16(0);
    }
    // A path record: its own marker and version, then the text.
    CRecord& Spec(const std::u16string& path) { return U8(0xE0).U16(1).Str(path); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Write and Read both return 0 for failure.
std::string Written(CReportDest& dest) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(dest.Write(os), 0);
    return os.str();
}

WORD ReadFrom(CReportDest& dest, const std::string& bytes) {
    std::istringstream is(bytes, std::ios::binary);
    return dest.Read(is);
}

// A destination whose every field differs from the cleared and the default values.
CReportDest Marked() {
    CReportDest dest(kDestFile, CFileSpec(CStr(u"\\keep\\old.xls")), 1, 7, kExportXls, 1);
    // The constructor leaves the selection at 0, so it has to be set separately.
    dest.SetSelection(9);
    return dest;
}

// Clear and a failed Read must both end in this state. Its file name is *.RPT, while the
// constructor fills in *.rep when no name is given.
void ExpectCleared(const CReportDest& dest) {
    EXPECT_EQ(dest.GetReportSwitch(), 0);
    EXPECT_EQ(dest.GetExportSwitch(), 0);
    EXPECT_EQ(dest.GetDestination(), kDestScreen);
    EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"*.RPT"));
    EXPECT_EQ(dest.GetCopies(), 1);
    EXPECT_EQ(dest.GetFileType(), kExportRep);
    EXPECT_EQ(dest.GetSelection(), 0);
}

} // namespace

TEST(ReportDest, ConstructorClearAndCopy) {
    const CReportDest made(kDestScreen, CFileSpec(), 1, 1, kExportRep, 1);
    EXPECT_EQ(made.GetFileSpec().GetFileName(), CStr(u"*.rep"));
    EXPECT_EQ(made.GetSelection(), 0);
    // A spec with a folder but no file name also takes the default name.
    const CReportDest folderOnly(kDestFile, CFileSpec(CStr(u"\\data\\")));
    EXPECT_EQ(folderOnly.GetFileSpec().GetPath(), CStr(u"\\data\\*.rep"));

    CReportDest dest = Marked();
    dest.Clear();
    ExpectCleared(dest);

    const CReportDest original = Marked();
    const CReportDest copy(original);
    CReportDest assigned;
    assigned.CopyFrom(original);
    // A copy-constructed object and one filled by CopyFrom must agree in every field, the
    // selection included, although that is no constructor argument.
    for (const CReportDest* d : std::initializer_list<const CReportDest*>{&copy, &assigned}) {
        EXPECT_EQ(d->GetReportSwitch(), 1);
        EXPECT_EQ(d->GetExportSwitch(), 1);
        EXPECT_EQ(d->GetDestination(), kDestFile);
        EXPECT_EQ(d->GetFileSpec().GetPath(), CStr(u"\\keep\\old.xls"));
        EXPECT_EQ(d->GetCopies(), 7);
        EXPECT_EQ(d->GetFileType(), kExportXls);
        EXPECT_EQ(d->GetSelection(), 9);
    }

    // Forward slashes become backslashes, and the one call sets the folder as well as the name.
    dest.SetFileName(CStr(u"/out/run.txt"));
    EXPECT_EQ(dest.GetFileSpec().GetFolder(), CStr(u"\\out\\"));
    EXPECT_EQ(dest.GetFileSpec().GetFileName(), CStr(u"run.txt"));
    dest.SetFileSpec(CFileSpec(CStr(u"\\x\\y.pdf")));
    EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"\\x\\y.pdf"));
}

TEST(ReportDest, WritesTheVersionSixGoldenBytes) {
    // The path has 9 characters, so its record takes 3 + 3 + 4 + 20 = 30 bytes. The fixed fields
    // add 7 before it and 6 after it, which is the 13 in the size check below, and the whole
    // record is 43 bytes.
    CReportDest dest(kDestFile, CFileSpec(CStr(u"\\r\\a*.xls")), 1, 3, kExportXls, 0);
    dest.SetSelection(4);
    const std::string golden = Bytes(
        {0x06, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00,                   // version, switch, file, 3 copies
         0xE0, 0x01, 0x00, 0xE0, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, // path record, 20 bytes of text
         '\\', 0,    'r',  0,    '\\', 0,    'a',  0,    '*',  0,    '.', 0, 'x', 0, 'l', 0, 's', 0, 0, 0, //
         0x00, 0x00, 0x01, 0x00, 0x04, 0x00}); // export switch, XLS, selection
    const std::string written = Written(dest);
    EXPECT_EQ(written, golden);
    EXPECT_EQ(dest.GetSize(), written.size());
    EXPECT_EQ(dest.GetSize(), 13 + dest.GetFileSpec().GetSize());

    // Copies 7, export switch 1 and selection 9 must all give way to the record's values, or the
    // second writing would differ from the golden bytes.
    CReportDest back = Marked();
    ASSERT_NE(ReadFrom(back, written), 0);
    EXPECT_EQ(Written(back), golden);
}

// Versions 0 and 1 hold one byte, the destination and the path; whatever that byte is, the report
// switch becomes 0 and the copies 1, although Marked() has 1 and 7. Version 2 starts with switch,
// destination and copies as 16-bit fields. Version 3 adds a string after the path that is read and
// dropped, and version 4 is without it again. Version 5 appends the export switch and file type,
// and version 6 the selection.
TEST(ReportDest, ReadsEveryVersion) {
    struct SCase {
        int version;
        std::string body;
        WORD reportSwitch, destination, copies, exportSwitch, fileType, selection;
    };
    // Fields a version does not carry keep the values of Marked(): switches 1, XLS, selection 9.
    const SCase cases[] = {
        {0, CRecord().U8(0x55).U16(1).Spec(u"\\v0\\a.rep").Bytes(), 0, 1, 1, 1, kExportXls, 9},
        {1, CRecord().U8(0xAA).U16(2).Spec(u"\\v1\\a.rep").Bytes(), 0, 2, 1, 1, kExportXls, 9},
        {2, CRecord().U16(0).U16(1).U16(4).Spec(u"\\v2\\a.rep").Bytes(), 0, 1, 4, 1, kExportXls, 9},
        {3, CRecord().U16(1).U16(2).U16(5).Spec(u"\\v3\\a.rep").Str(u"gone").Bytes(), 1, 2, 5, 1, kExportXls,
         9},
        {4, CRecord().U16(1).U16(0).U16(2).Spec(u"\\v4\\a.rep").Bytes(), 1, 0, 2, 1, kExportXls, 9},
        {5, CRecord().U16(0).U16(2).U16(3).Spec(u"\\v5\\a.rep").U16(0).U16(4).Bytes(), 0, 2, 3, 0, kExportTxt,
         9},
        {6, CRecord().U16(1).U16(2).U16(6).Spec(u"\\v6\\a.rep").U16(0).U16(6).U16(2).Bytes(), 1, 2, 6, 0,
         kExportEcd, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        CReportDest dest = Marked();
        const std::string record = std::string(1, static_cast<char>(c.version)) + c.body;
        std::istringstream is(record, std::ios::binary);
        // The stream is kept here instead of using ReadFrom, because its position is checked
        // afterwards. A read past the end would make tellg return -1.
        ASSERT_NE(dest.Read(is), 0);
        // The whole record was taken, the version-3 string included.
        EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(record.size()));
        EXPECT_EQ(dest.GetReportSwitch(), c.reportSwitch);
        EXPECT_EQ(dest.GetDestination(), c.destination);
        EXPECT_EQ(dest.GetCopies(), c.copies);
        EXPECT_EQ(dest.GetExportSwitch(), c.exportSwitch);
        EXPECT_EQ(dest.GetFileType(), c.fileType);
        EXPECT_EQ(dest.GetSelection(), c.selection);
        const std::u16string path =
            u"\\v" + std::u16string(1, static_cast<char16_t>(u'0' + c.version)) + u"\\a.rep";
        EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(path));
    }
}

// The body is a valid version 6 record, so only the version byte can cause the failure. The old
// values must not survive it either.
TEST(ReportDest, ANewerVersionResetsAndFails) {
    CReportDest dest = Marked();
    const std::string record =
        Bytes({7}) + CRecord().U16(1).U16(2).U16(6).Spec(u"\\n\\a.rep").U16(0).U16(6).U16(2).Bytes();
    EXPECT_EQ(ReadFrom(dest, record), 0);
    ExpectCleared(dest);
}

// The four versions cover the short head, the dropped string and both tails. Fields read before
// the cut must not stay behind, so each failure has to give the cleared state, even for an empty
// stream.
TEST(ReportDest, ARecordCutAtAnyLengthFailsCleanly) {
    for (int version : {0, 3, 5, 6}) {
        CRecord body;
        if (version <= 1)
            body.U8(0).U16(2).Spec(u"\\c\\a.rep");
        else
            body.U16(1).U16(2).U16(3).Spec(u"\\c\\a.rep");
        if (version == 3)
            body.Str(u"skip me");
        if (version >= 5)
            body.U16(1).U16(2);
        if (version >= 6)
            body.U16(1);
        const std::string record = std::string(1, static_cast<char>(version)) + body.Bytes();
        for (std::size_t length = 0; length < record.size(); ++length) {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << length);
            CReportDest dest = Marked();
            EXPECT_EQ(ReadFrom(dest, record.substr(0, length)), 0);
            ExpectCleared(dest);
        }
        // The full record must be accepted, which shows that the failures above came from the cut
        // and not from a badly built record.
        CReportDest whole = Marked();
        EXPECT_NE(ReadFrom(whole, record), 0);
    }
}

TEST(ReportDest, NamesAndExtensionsOfTheTypes) {
    struct SType {
        WORD type;
        UINT nameId;
        const WCHAR* editor;
        const WCHAR* output;
    };
    // A name id of 0 marks a type without a name, and a null extension must come back as an empty
    // string. Type 6 has an output extension only, while 5 and 7 have nothing.
    const SType types[] = {
        {0, 1805, u"*.rep", u"*.REP"}, {1, 1806, u"*.xls", u"*.XLS"}, {2, 3336, u"*.xml", u"*.XML"},
        {3, 1808, u"*.pdf", u"*.PDF"}, {4, 1807, u"*.txt", u"*.TXT"}, {5, 0, nullptr, nullptr},
        {6, 0, nullptr, u"*.ECD"},     {7, 0, nullptr, nullptr},
    };
    for (const SType& t : types) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(GetExportFileTypeNameId(t.type), t.nameId);
        if (t.nameId != 0) {
            EXPECT_FALSE(CStr(t.nameId).IsEmpty());
        }
        EXPECT_EQ(t.editor ? CStr(t.editor) : CStr(), CStr(GetExportFileTypeEditorExtension(t.type)));
        EXPECT_EQ(t.output ? CStr(t.output) : CStr(), CStr(GetExportFileTypeExtension(t.type)));
    }

    // The ids do not follow the index: the first two are swapped, and indexes 3 and 4 share one
    // name.
    const UINT names[] = {1801, 1800, 1802, 1803, 1803};
    for (int index = 0; index < 5; ++index) {
        CStr name;
        EXPECT_TRUE(GetReportDestinationName(index, name));
        EXPECT_EQ(name, CStr(names[index]));
        EXPECT_FALSE(name.IsEmpty());
    }
    // The name starts out filled to show that a failed lookup empties it and does not leave the
    // caller's old text.
    CStr name(u"x");
    EXPECT_FALSE(GetReportDestinationName(5, name));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(GetReportDestinationName(-1, name));
}
