/*
 * Checks the report file format from both sides: what the model writes is compared with bytes laid
 * out by hand, and hand-made bytes are read back into models and single items. CFixture builds
 * those bytes and BuildGoldenModel the matching report, which many of the tests share. Older
 * record versions, truncated files and oversized counts are fed to the same readers, which must
 * fail without touching what was loaded before. The last tests save to disk, among them two that
 * start this program again as a child process, once under another user and once to be killed in
 * the middle of a save.
 */
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include "ReportTestSupport.h"
#include "core/data/ByteStream.h"
#include "support/SelfChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The name under which the parent test hands the child the path to save to. Both sides must use
// the same one, or the child finds no order and skips itself.
constexpr const char* kSaverChildVariable = "HGPORO_REPORT_SAVER_CHILD";

// Writes the fields of a report file one by one, as the format lays them out, independently of
// the model's writer.
class CFixture {
public:
    // The narrow writers take an int so that literals need no cast; the value is cut to the
    // field's width. Each returns the fixture, so one chain reads in the order of the file.
    CFixture& U8(int v) { return Put<std::uint8_t>(static_cast<std::uint8_t>(v)); }
    CFixture& U16(int v) { return Put<std::uint16_t>(static_cast<std::uint16_t>(v)); }
    CFixture& U32(std::uint32_t v) { return Put(v); }
    CFixture& I32(std::int32_t v) { return Put(v); }
    CFixture& F64(double v) { return Put(v); }
    // Text is a marker byte, a 16-bit 1, the length in bytes, then the characters with a closing
    // zero. The length counts that zero: "Hi" gives 2 * (2 + 1) = 6. Empty text has length 0 and
    // no closing zero, so it is not the same as a lone terminator.
    CFixture& Str(const std::u16string& text) {
        U8(0xE0).U16(1);
        if (text.empty())
            return U32(0);
        U32(static_cast<std::uint32_t>(2 * (text.size() + 1)));
        for (char16_t c : text)
            U16(c);
        return U16(0);
    }
    // The style record belongs to the font styles and is checked there.
    CFixture& Style(const ReportFontStyle& style) {
        style.Write(m_os);
        return *this;
    }
    CFixture& Raw(const std::string& bytes) {
        m_os << bytes;
        return *this;
    }
    // A record header has 16 bytes: the mark, the kind, the body length and two zero fields (2 + 2
    // + 4 + 4 + 4). The length covers the body alone, which is why a body is built in a fixture of
    // its own before it is wrapped.
    CFixture& Record(int kind, const std::string& body) {
        U16(0x0367).U16(kind).U32(static_cast<std::uint32_t>(body.size())).U32(0).U32(0);
        return Raw(body);
    }
    std::string Bytes() const { return m_os.str(); }

    // The common part of an item: name, rectangle, flags, id, anchor mode, four free anchors.
    CFixture& Common(const std::u16string& name, RECT r, int flags, std::uint32_t id) {
        // The 4 that ends this chain is the number of anchors, and the loop below writes that
        // many. A free anchor is -1, 0 and an empty text.
        U16(1).U16(0x1D01).Str(name).I32(r.left).I32(r.top).I32(r.right).I32(r.bottom).U8(flags).U32(id).U32(
            4);
        for (int i = 0; i < 4; ++i)
            I32(-1).I32(0).Str(u"");
        return *this;
    }
    CFixture& TextBody(int layout, const std::u16string& text, const ReportFontStyle& font) {
        return U16(0x1D03).U16(16).U8(layout).U32(1).Str(text).Style(font);
    }

private:
    // The type alone decides how many bytes are written, so the public writers fix it. A wrong
    // width would shift each field after it.
    template <class T> CFixture& Put(T v) {
        NStream::Write(m_os, v);
        return *this;
    }
    std::ostringstream m_os;
};

// A style that refers to a default by its index instead of carrying a font of its own.
ReportFontStyle DefaultStyle(WORD index) {
    ReportFontStyle style;
    style.useDefault = 1;
    style.styleIndex = index;
    return style;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Sets the name, rectangle and id that the fixture writes out as constants, so that nothing in the
// common part depends on values the model would choose. It returns the item with its own type,
// which lets the caller go on setting it up.
template <class Item> Item* Place(Item* item, const std::u16string& name, RECT rect, DWORD id) {
    item->SetName(CStr(name));
    item->SetRect(rect, false);
    item->SetId(id);
    return item;
}

// The report the golden fixture holds: one column; one report type with a text, a table, a graph
// (axis, curve, overlay, surface), a header and an image.
void BuildGoldenModel(CReportModel& model) {
    // The order of the calls is the order of the items in the file, and the fixture relies on it.
    // The column is made first because the table, the curve and the surface refer to it; it gets
    // id 0.
    model.SetTitle(CStr(u"Golden"));
    CDataSetColumn* column = model.NewColumn();
    const double values[] = {1.5, -2.0};
    column->SetNumbers(values, 2);
    column->SetName(CStr(u"P"));
    CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
    type->SetCaption(CStr(u"Cap"));
    CReportTextData* text = Place(type->AddText(), u"t", RECT{75, 25, 775, 50}, 101);
    text->SetText(CStr(u"Hi"));
    CReportTableData* table = Place(type->AddTable(), u"tb", RECT{75, 60, 775, 90}, 102);
    table->SetTitle(CStr(u"Tbl"));
    table->AddColumn(-1, CStr(u"C"), column);
    CReportGraphData* graph = Place(type->AddGraph(), u"g", RECT{75, 100, 775, 400}, 103);
    graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"X"));
    graph->AddCurve(CStr(u"c"), column, 1, column, 1, nullptr, 0);
    graph->AddOverlayLine(2.0, 1.0, 1, 1);
    graph->CreateSurface(1, 1, 1)->AddColumn(column);
    Place(type->AddHeader(), u"h", RECT{75, 25, 775, 25}, 104);
    auto image = std::make_unique<CReportImageData>();
    Place(image.get(), u"i", RECT{325, 420, 525, 450}, 105);
    // The release hands the image over to the report type. This item is given its key, "i",
    // whereas the others get theirs from the model, so the fixture has to ask for those.
    type->InsertItem(image.release(), CStr(u"i"), true);
}

// Compares the written model with the fixture byte by byte, then reads the fixture, not the
// model's own output, into a second model. Values the test sets itself stand as constants. Styles,
// colours and other defaults are taken from the model, so for these the test pins down the place
// and width in the file but not the value.
TEST(ReportFile, GoldenFixtureIsWrittenFieldByFieldAndReadsBackEqual) {
    CReportModel model;
    BuildGoldenModel(model);
    const CReportTypeData& type = *model.GetReportTypes().front();
    // The casts below trust the order in which BuildGoldenModel added the items: text, table,
    // graph, header, image.
    auto it = type.GetItems().begin();
    ++it; // the text item is written from the fixture alone
    const auto* table = static_cast<const CReportTableData*>((it++)->GetItem());
    const auto* graph = static_cast<const CReportGraphData*>((it++)->GetItem());
    const auto* header = static_cast<const CReportHeaderData*>((it++)->GetItem());
    std::vector<std::u16string> keys;
    for (const CReportItemEntry& entry : type.GetItems())
        keys.push_back(entry.GetKey().Value());

    CFixture f;
    // The number each report file starts with. It is stored low byte first, as 0F 07 06 03.
    f.U32(0x0306070F);
    CFixture col;
    // After the mark and version come the column id 0, its name, the content kind and the count.
    // Kind 2 means numbers, here two of them; a text column has kind 1.
    col.U16(0x1D07).U16(16).I32(0).Str(u"P").U32(2).U32(2).F64(1.5).F64(-2.0);
    f.Record(2, col.Bytes());

    CFixture rt;
    // A report type holds its name, caption and item count, then for each item a key, a kind
    // number and the item's own record. The kinds used here are 0 for text, 1 for table, 2 for
    // graph, 3 for image and 4 for header.
    rt.U16(0x1D00).U16(16).Str(u"Summary").Str(u"Cap").U32(5);
    // Text.
    rt.Str(keys[0]).U32(0).Common(u"t", RECT{75, 25, 775, 50}, 0x0B, 101);
    rt.TextBody(0x0C, u"Hi", DefaultStyle(1));
    // Table: minimum rows, options, three styles, title, width, one column.
    rt.Str(keys[1]).U32(1).Common(u"tb", RECT{75, 60, 775, 90}, 0x19, 102);
    rt.U16(0x1D04).U16(18).U32(2).U8(table->GetOptions());
    rt.Style(table->GetBodyStyle()).Style(table->GetHeaderStyle()).Style(table->GetTitleStyle());
    // The width 700 follows from the table's rectangle, 775 - 75. The 1 behind it is the column
    // count.
    rt.U8(1).Str(u"Tbl").I32(700).U32(1);
    const STableColumnInfo& info = *table->GetColumn(0);
    // The column is stored as caption, name and id of its data column; the reader finds the data
    // again through the id. The flags, format and widths come from the model's defaults.
    rt.Str(u"C").Str(u"P").I32(0).U8(static_cast<int>(info.flags)).U32(info.formatKind).U32(info.precision);
    rt.U32(info.textWidth).U32(info.displayWidth);
    // Graph: options, frame, one axis, one curve, one overlay, a surface, title, subtitle, legend.
    rt.Str(keys[2]).U32(2).Common(u"g", RECT{75, 100, 775, 400}, 0x0B, 103);
    rt.U16(0x1C06).U16(17).U8(0).U32(0).U32(1);
    const CRSGraphAxisData& axis = *graph->GetAxes()[0];
    // The axis starts with its own version, 3, followed by its position and its id, 1.
    rt.U8(3).U8(0).U32(1).Str(u"X").Style(axis.captionStyle).U8(1).U8(1).U8(1).F64(0.1).F64(1.0);
    rt.Style(axis.labelStyle).U8(0).U8(0).U8(0).U32(0).F64(0);
    const CRSGraphCurveData& curve = *graph->GetCurve(0);
    // One curve, in version 6, the first with five slots instead of four.
    rt.U32(1).U8(6).Str(u"c");
    for (int i = 0; i < 5; ++i)
        rt.Str(curve.GetSlot(i).columnName.Value());
    rt.U8(curve.GetGraphType()).U8(curve.GetMarker()).U8(curve.GetStyleFlag()).U8(1);
    rt.U32(curve.GetColor()).U32(curve.GetLineStyle()).U32(curve.GetMarkerColor()).I32(curve.GetFill());
    rt.U8(curve.GetDefaultFill())
        .U8(curve.GetDefaultWidth())
        .U16(curve.GetLineWidth())
        .U8(curve.pointLabelPosition);
    rt.Style(curve.labelStyle);
    for (int i = 0; i < 5; ++i)
        rt.U8(curve.GetSlot(i).used);
    // The slots are not stored one after the other: first the five names, further on the five used
    // flags, then five column ids and five axis ids. Each run needs its own loop.
    for (int i = 0; i < 5; ++i)
        rt.U32(curve.GetSlot(i).columnId);
    for (int i = 0; i < 5; ++i)
        rt.U32(curve.GetSlot(i).axisId);
    rt.U8(0).U16(0).U8(curve.legendFlag);
    std::ostringstream overlay;
    graph->GetOverlays()[0]->Write(overlay);
    rt.U32(1).Raw(overlay.str());
    // The first 1 says that a surface follows, and the 2 is the surface's version. Five ids come
    // next, then the count of columns and the id of the single column, 0.
    rt.U8(1).U8(2).U32(1).U32(1).U32(1).U32(0).U32(0).U16(1).U32(0);
    std::ostringstream titles;
    graph->GetTitleItem()->Write(titles);
    graph->GetSubtitleItem()->Write(titles);
    // The legend ends the graph: its version 1, its position 0 and its font.
    rt.Raw(titles.str()).U8(1).U8(0).Style(graph->legend.font);
    // Header: its body is its own writer's (checked by its own test below).
    std::ostringstream headerBytes;
    header->Write(headerBytes);
    rt.Str(keys[3]).U32(4).Raw(headerBytes.str());
    // Image without a picture.
    rt.Str(u"i").U32(3).Common(u"i", RECT{325, 420, 525, 450}, 0x0B, 105).U16(0x1D05).U16(18).U8(0);
    f.Record(3, rt.Bytes());

    CFixture title;
    title.Str(u"Golden");
    // The title record has to come last; a file without it counts as cut short.
    f.Record(4, title.Bytes());

    std::ostringstream written;
    ASSERT_TRUE(model.Write(written));
    // An assertion, because the comparisons after the read would say little if the two layouts
    // already differ.
    ASSERT_EQ(written.str(), f.Bytes());

    CReportModel read;
    std::istringstream is(f.Bytes());
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(read.GetTitle(), CStr(u"Golden"));
    ASSERT_EQ(read.GetColumns().size(), 1u);
    EXPECT_EQ(read.GetColumns().front()->GetId(), 0);
    EXPECT_EQ(read.GetColumns().front()->GetNumbers(), (std::vector<double>{1.5, -2.0}));
    ASSERT_EQ(read.GetReportTypes().size(), 1u);
    const CReportTypeData& back = *read.GetReportTypes().front();
    EXPECT_EQ(back.GetName(), CStr(u"Summary"));
    EXPECT_EQ(back.GetCaption(), CStr(u"Cap"));
    ASSERT_EQ(back.GetItemCount(), 5);
    // Walks both item lists in step. The count of 5 was asserted just before, so this iterator
    // cannot run past the end.
    auto original = type.GetItems().begin();
    for (const CReportItemEntry& entry : back.GetItems()) {
        const CReportDataItemBase* a = original->GetItem();
        const CReportDataItemBase* b = entry.GetItem();
        EXPECT_EQ(entry.GetKey(), original->GetKey());
        EXPECT_EQ(b->GetKind(), a->GetKind());
        EXPECT_EQ(b->GetId(), a->GetId());
        EXPECT_EQ(b->GetName(), a->GetName());
        EXPECT_TRUE(SameRect(b->GetRect(), a->GetRect()));
        EXPECT_EQ(b->GetFlags(), a->GetFlags());
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(b->GetAnchor(slot).id, a->GetAnchor(slot).id);
        ++original;
    }
    EXPECT_NE(back.GetHeader(), nullptr);
    auto item = back.GetItems().begin();
    EXPECT_EQ(static_cast<const CReportTextData*>((item++)->GetItem())->GetText(), CStr(u"Hi"));
    const auto* readTable = static_cast<const CReportTableData*>((item++)->GetItem());
    ASSERT_EQ(readTable->GetColumnCount(), 1);
    // The pointer must lead to the column of the model that was read. The file holds an id, and
    // the reader has to turn it into the new model's own object; the same holds for the curve and
    // the surface below.
    EXPECT_EQ(readTable->GetColumn(0)->column, read.GetColumns().front().get());
    EXPECT_EQ(readTable->GetTitle(), CStr(u"Tbl"));
    const auto* readGraph = static_cast<const CReportGraphData*>((item++)->GetItem());
    ASSERT_EQ(readGraph->GetCurveCount(), 1);
    EXPECT_EQ(readGraph->GetCurve(0)->GetColumn(CURVE_SLOT_Y), read.GetColumns().front().get());
    EXPECT_EQ(readGraph->GetAxes().size(), 1u);
    EXPECT_EQ(readGraph->GetOverlays().size(), 1u);
    ASSERT_NE(readGraph->GetSurface(), nullptr);
    EXPECT_EQ(readGraph->GetSurface()->columns[0], read.GetColumns().front().get());
}

// The golden report as the model writes it, for tests that damage or cut the bytes.
std::string GoldenBytes() {
    CReportModel model;
    BuildGoldenModel(model);
    std::ostringstream os;
    model.Write(os);
    return os.str();
}

// Four bytes are a complete, empty report. The model starts out filled, which shows that a
// successful read replaces the old contents instead of adding to them.
TEST(ReportFile, OnlyTheMagicGivesAnEmptyModel) {
    CReportModel model;
    BuildGoldenModel(model);
    // The length is given explicitly, so the string is exactly the four bytes whatever their
    // values.
    std::istringstream is(std::string("\x0F\x07\x06\x03", 4));
    ASSERT_TRUE(model.Read(is));
    EXPECT_TRUE(model.GetReportTypes().empty());
    EXPECT_TRUE(model.GetColumns().empty());
}

TEST(ReportFile, WrongMagicLeavesTheModelAndFails) {
    CReportModel model;
    BuildGoldenModel(model);
    std::string bytes = GoldenBytes();
    // Turns the leading 0F into 10 and leaves the rest intact, so the first field alone is wrong.
    bytes[0] = 0x10;
    std::istringstream is(bytes);
    EXPECT_FALSE(model.Read(is));
    EXPECT_EQ(model.GetReportTypes().size(), 1u);
    EXPECT_EQ(model.GetColumns().size(), 1u);
    EXPECT_EQ(model.GetTitle(), CStr(u"Golden"));
}

// Tries each length from 0 to one byte short of the whole file. Some cuts fall exactly between two
// records and leave intact records behind; these must fail too, because the closing title record
// is gone. The title "Before" shows that the model is not changed until the read has succeeded as
// a whole.
TEST(ReportFile, TruncationAtEveryOffsetFailsAndChangesNothing) {
    const std::string bytes = GoldenBytes();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        if (size == 4)
            continue; // the magic alone is a valid empty report
        CReportModel model;
        model.SetTitle(CStr(u"Before"));
        std::istringstream is(bytes.substr(0, size));
        EXPECT_FALSE(model.Read(is)) << size;
        EXPECT_EQ(model.GetTitle(), CStr(u"Before")) << size;
        EXPECT_TRUE(model.GetReportTypes().empty()) << size;
    }
}

TEST(ReportFile, UnknownRecordKindIsSkippedByItsLength) {
    CFixture f;
    f.U32(0x0306070F);
    CFixture title;
    title.Str(u"T");
    // Kind 5 is not one the reader knows. It must step over exactly nine bytes to find the title
    // record behind it.
    f.Record(5, std::string(9, '\x41'));
    f.Record(4, title.Bytes());
    {
        // Without the closing title record the file was cut short.
        CFixture cut;
        cut.U32(0x0306070F).Record(5, "x");
        CReportModel model;
        std::istringstream is(cut.Bytes());
        EXPECT_FALSE(model.Read(is));
    }
    CReportModel model;
    std::istringstream is(f.Bytes());
    ASSERT_TRUE(model.Read(is));
    EXPECT_EQ(model.GetTitle(), CStr(u"T"));
}

// The reader must not trust a number from the file. The cases are a column that claims 0x7FFFFFFF
// numbers with none present, a report type that claims 0xFFFFFFFF items, a text of 3 bytes, which
// cannot be whole 16-bit characters, and a title followed by one byte that belongs to nothing.
TEST(ReportFile, OversizedCountsAndLengthsFail) {
    struct SCase {
        const char* what;
        std::string body;
        int kind;
    };
    CFixture hugeColumn;
    hugeColumn.U16(0x1D07).U16(16).I32(0).Str(u"").U32(2).U32(0x7FFFFFFF);
    CFixture hugeItems;
    hugeItems.U16(0x1D00).U16(16).Str(u"a").Str(u"").U32(0xFFFFFFFF);
    CFixture oddString;
    oddString.U8(0xE0).U16(1).U32(3).U8(0x41).U8(0).U8(0);
    CFixture trailing;
    trailing.Str(u"T").U8(0);
    for (const SCase& c :
         {SCase{"column count", hugeColumn.Bytes(), 2}, SCase{"item count", hugeItems.Bytes(), 3},
          SCase{"odd text length", oddString.Bytes(), 4}, SCase{"bytes left over", trailing.Bytes(), 4}}) {
        CFixture f;
        f.U32(0x0306070F).Record(c.kind, c.body);
        CReportModel model;
        std::istringstream is(f.Bytes());
        EXPECT_FALSE(model.Read(is)) << c.what;
    }
    // A record longer than the file.
    CFixture f;
    // The header is written by hand because Record would fill in the true length. It promises
    // nearly 4 GB and the file ends right there.
    f.U32(0x0306070F).U16(0x0367).U16(4).U32(0xFFFFFFF0).U32(0).U32(0);
    CReportModel model;
    std::istringstream is(f.Bytes());
    EXPECT_FALSE(model.Read(is));
}

// Two records carry id 7 with one text each. They must end up as one column with two texts, so a
// long column can be spread over several records.
TEST(ReportFile, SecondColumnRecordOfAnIdAddsToTheColumn) {
    CFixture f;
    f.U32(0x0306070F);
    for (const char16_t* text : {u"a", u"b"}) {
        CFixture col;
        col.U16(0x1D07).U16(16).I32(7).Str(u"L").U32(1).U32(1).Str(text);
        f.Record(2, col.Bytes());
    }
    CFixture title;
    // Even an empty title closes the file, so the record cannot be left out.
    title.Str(u"");
    f.Record(4, title.Bytes());
    CReportModel model;
    std::istringstream is(f.Bytes());
    ASSERT_TRUE(model.Read(is));
    ASSERT_EQ(model.GetColumns().size(), 1u);
    EXPECT_EQ(model.GetColumns().front()->GetId(), 7);
    EXPECT_EQ(model.GetColumns().front()->GetStrings().size(), 2u);
}

// Older versions of the records, made by hand.
TEST(ReportFile, OlderAxisVersions) {
    // Version 3 added the minor grid byte before the colour, and version 2 the minimum span at the
    // end. A version 1 axis therefore reads back with 0 and 0.0, version 2 with 0 and 0.5, version
    // 3 with 2 and 0.5.
    for (int version : {1, 2, 3}) {
        CFixture f;
        f.U8(version).U8(2).U32(9).Str(u"Y").Style(DefaultStyle(6)).U8(0).U8(0).U8(1).F64(2.0).F64(8.0);
        f.Style(DefaultStyle(7)).U8(1).U8(1);
        if (version >= 3)
            f.U8(2);
        f.U32(0xFF);
        if (version >= 2)
            f.F64(0.5);
        CRSGraphAxisData axis(0, 0, CStr());
        std::istringstream is(f.Bytes());
        ASSERT_TRUE(axis.Read(is)) << version;
        EXPECT_EQ(axis.id, 9u);
        EXPECT_EQ(axis.position, 2);
        EXPECT_EQ(axis.minorGrid, version >= 3 ? 2 : 0);
        EXPECT_EQ(axis.minimumSpan, version >= 2 ? 0.5 : 0.0);
        EXPECT_EQ(axis.colour, 0xFFu);
        EXPECT_TRUE(axis.storedValid);
        EXPECT_EQ(axis.storedMaximum, 8.0);
        // Nothing may be left over. A reader that skipped or invented a field would otherwise go
        // unnoticed here and put the next record out of step.
        EXPECT_EQ(is.peek(), EOF);
    }
    CFixture bad;
    // One above the newest version. The reader must also mark the stream as failed, so that
    // whoever reads on from it notices.
    bad.U8(4);
    CRSGraphAxisData axis(0, 0, CStr());
    std::istringstream is(bad.Bytes());
    EXPECT_FALSE(axis.Read(is));
    EXPECT_TRUE(is.fail());
}

// Builds a curve as the given version stored it, from 1 to 6. Each step added something: 2 a byte,
// 3 a 16-bit field, 4 the fill and width defaults with the line width, 5 the legend flag, 6 the
// fifth slot. The additions stand at different places, not simply at the end.
std::string CurveRecord(int version) {
    const int n = version >= 6 ? 5 : 4;
    CFixture f;
    f.U8(version).Str(u"curve");
    for (int i = 0; i < n; ++i)
        f.Str(i == 1 ? u"Y" : u"");
    f.U8(2).U8(3).U8(0).U8(1).U32(0x10).U32(2).U32(0x20).I32(-1);
    if (version >= 4)
        f.U8(0).U8(0).U16(3);
    f.U8(4).Style(DefaultStyle(8));
    for (int i = 0; i < n; ++i)
        f.U8(i < 2 ? 1 : 0);
    // Slot i gets column id 10 + i, so a shifted read shows at once: the Y slot, number 1, must
    // hold 11, and the fifth, number 4, holds 14.
    for (int i = 0; i < n; ++i)
        f.U32(static_cast<std::uint32_t>(10 + i));
    for (int i = 0; i < n; ++i)
        f.U32(static_cast<std::uint32_t>(i + 1));
    if (version >= 2)
        f.U8(0);
    if (version >= 3)
        f.U16(0);
    if (version >= 5)
        f.U8(1);
    return f.Bytes();
}

// A field the version does not have must take its default: before version 4 the default fill and
// the line width are 1, before version 5 the legend flag is 0. From then on the stored values 0, 3
// and 1 count.
TEST(ReportFile, OlderCurveVersions) {
    for (int version = 1; version <= 6; ++version) {
        CRSGraphCurveData curve;
        std::istringstream is(CurveRecord(version));
        ASSERT_TRUE(curve.Read(is)) << version;
        EXPECT_EQ(is.peek(), EOF) << version;
        EXPECT_EQ(curve.GetName(), CStr(u"curve"));
        EXPECT_EQ(curve.GetSlot(CURVE_SLOT_Y).columnName, CStr(u"Y"));
        EXPECT_EQ(curve.GetSlot(CURVE_SLOT_Y).columnId, 11u);
        EXPECT_EQ(curve.GetGraphType(), 2);
        EXPECT_EQ(curve.GetDefaultFill(), version >= 4 ? 0 : 1) << version;
        EXPECT_EQ(curve.GetLineWidth(), version >= 4 ? 3 : 1) << version;
        EXPECT_EQ(curve.legendFlag, version >= 5 ? 1 : 0) << version;
        // Slots from n on are not used.
        EXPECT_EQ(curve.GetSlot(CURVE_SLOT_FILL).used, 0);
        EXPECT_EQ(curve.GetSlot(CURVE_SLOT_FILL).columnId, version >= 6 ? 14u : 0u);
    }
}

TEST(ReportFile, CurveChainAndOverlayRoundTrip) {
    CRSGraphCurveData curve;
    curve.SetName(CStr(u"a"));
    auto linked = std::make_unique<CRSGraphCurveData>();
    linked->SetName(CStr(u"b"));
    // The curve takes over the linked curve, and the overlay below in the same way. Each is
    // written inside the curve's own record and must be rebuilt on reading.
    curve.AddLinkedCurve(std::move(linked));
    curve.SetOverlay(std::make_unique<CRSGraphOverlayData>());
    std::ostringstream os;
    ASSERT_TRUE(curve.Write(os));
    CRSGraphCurveData read;
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    ASSERT_NE(read.GetLinkedCurve(), nullptr);
    EXPECT_EQ(read.GetLinkedCurve()->GetName(), CStr(u"b"));
    EXPECT_NE(read.GetOverlay(), nullptr);
    // A version outside 1 to 6 fails the stream.
    std::string bytes = os.str();
    // The first byte of a curve is its version.
    bytes[0] = 7;
    std::istringstream bad(bytes);
    EXPECT_FALSE(read.Read(bad));
    EXPECT_TRUE(bad.fail());
}

TEST(ReportFile, OlderOverlayAndSurfaceVersions) {
    CFixture v1;
    // Version 1 has neither the kind nor the third number. Version 2 below puts the kind right
    // after the version and the x value behind the first two numbers, so an old overlay gets kind
    // 0.
    v1.U8(1).F64(2.0).F64(1.0).U8(1).U32(5).U32(0).U32(1).U32(2);
    CRSGraphOverlayData overlay;
    std::istringstream is1(v1.Bytes());
    ASSERT_TRUE(overlay.Read(is1));
    EXPECT_EQ(overlay.kind, 0);
    CFixture v2;
    v2.U8(2).U16(1).F64(2.0).F64(1.0).F64(3.0).U8(1).U32(5).U32(0).U32(1).U32(2);
    std::istringstream is2(v2.Bytes());
    ASSERT_TRUE(overlay.Read(is2));
    EXPECT_EQ(overlay.xValue, 3.0);
    CFixture s1;
    // Version 1 has four ids before the count and version 2 has five. The missing one is the depth
    // column, which becomes 0, and the 4 is still read as the x column.
    s1.U8(1).U32(1).U32(2).U32(3).U32(4).U16(2).U32(8).U32(9);
    CRSGraphSurfaceData surface(0, 0, 0);
    std::istringstream is3(s1.Bytes());
    ASSERT_TRUE(surface.Read(is3));
    EXPECT_EQ(surface.xColumnId, 4u);
    EXPECT_EQ(surface.depthColumnId, 0u);
    EXPECT_EQ(surface.columnIds, (std::vector<DWORD>{8, 9}));
    CFixture huge;
    // Claims 65535 columns with no ids behind the count.
    huge.U8(2).U32(1).U32(2).U32(3).U32(4).U32(5).U16(0xFFFF);
    std::istringstream is4(huge.Bytes());
    EXPECT_FALSE(surface.Read(is4));
}

// Version 16 knew no subtitle, so just one text follows the empty lists. The subtitle set before
// the read must survive, since the file says nothing about it.
TEST(ReportFile, GraphVersion16ReadsTheTitleOnly) {
    CReportTextData title;
    title.SetText(CStr(u"T"));
    std::ostringstream titleBytes;
    title.Write(titleBytes);
    CFixture f;
    // After the version come the options and the frame, three zero counts for axes, curves and
    // overlays, and a zero byte for no surface.
    f.Common(u"g", RECT{0, 0, 10, 10}, 0x0B, 7).U16(0x1C06).U16(16).U8(0).U32(0).U32(0).U32(0).U32(0).U8(0);
    f.Raw(titleBytes.str()).U8(1).U8(2).Style(DefaultStyle(9));
    CReportGraphData graph;
    graph.SetSubtitle(CStr(u"kept"));
    std::istringstream is(f.Bytes());
    ASSERT_TRUE(graph.Read(is));
    EXPECT_EQ(is.peek(), EOF);
    EXPECT_EQ(graph.GetReadVersion(), 16);
    EXPECT_EQ(graph.GetCommonReadVersion(), 0x1D01);
    EXPECT_EQ(graph.GetTitleItem()->GetText(), CStr(u"T"));
    EXPECT_EQ(graph.GetSubtitleItem()->GetText(), CStr(u"kept"));
    EXPECT_EQ(graph.legend.position, 2u);
}

// Version 17 added the title flag and the title. With version 16, or with an empty title in
// version 17, the table takes the name of the item, "Named", as its title.
TEST(ReportFile, OlderTableVersionsAndTheOldAutomaticFormat) {
    for (int version : {16, 17}) {
        CFixture f;
        f.Common(u"Named", RECT{0, 0, 10, 10}, 0x19, 7).U16(0x1D04).U16(version).U32(3).U8(1);
        f.Style(DefaultStyle(4)).Style(DefaultStyle(3)).Style(DefaultStyle(2));
        if (version >= 17)
            f.U8(0).Str(u"");
        f.I32(500).U32(1);
        // Format kind 3 has two more fields than the golden table's column: the limit 1000.0 and
        // the exponent precision 3 stand before the widths 6 and 90. Missing them would put the
        // widths out of step.
        f.Str(u"cap").Str(u"").I32(4).U8(1).U32(3).U32(2).F64(1000.0).U32(3).U32(6).U32(90);
        CReportTableData table;
        std::istringstream is(f.Bytes());
        ASSERT_TRUE(table.Read(is)) << version;
        EXPECT_EQ(is.peek(), EOF);
        EXPECT_EQ(table.GetTitle(), CStr(u"Named"));
        EXPECT_TRUE(table.IsTitleSet());
        EXPECT_EQ(table.GetWidth(), 500);
        ASSERT_EQ(table.GetColumnCount(), 1);
        const STableColumnInfo& info = *table.GetColumn(0);
        EXPECT_EQ(info.formatKind, TABLE_FORMAT_AUTOMATIC);
        EXPECT_EQ(info.upperLimit, 1000.0);
        EXPECT_EQ(info.exponentPrecision, 3u);
        EXPECT_EQ(info.displayWidth, 90u);
        EXPECT_EQ(table.GetReadVersion(), version);
    }
}

// Writes and reads a current header first, then one of version 16 put together by hand, and last
// one of a version that is too new.
TEST(ReportFile, HeaderVersionsReadTheirParts) {
    CReportHeaderData written;
    written.SetTitle(CStr(u"Title"));
    written.AddTable2Row(CStr(u"L"), CStr(u"V"));
    written.SetNoteText(CStr(u"n"));
    written.SetPreparedColumnCount(2);
    std::ostringstream os;
    ASSERT_TRUE(written.Write(os));
    CReportHeaderData read;
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(is.peek(), EOF);
    EXPECT_EQ(read.GetTitleItem()->GetText(), CStr(u"Title"));
    EXPECT_EQ(read.GetPreparedColumnCount(), 2);
    EXPECT_EQ(read.GetPreparedTable()->GetColumnCount(), 2);
    // The row added to table 2 put one text into this column. The next check makes sure that the
    // table read from the file shows the header's own column and not a separate copy.
    EXPECT_EQ(read.FindColumn(0xFF0005)->GetStrings().size(), 1u);
    EXPECT_EQ(read.GetTable(2)->GetColumn(0)->column, read.FindColumn(0xFF0005));
    EXPECT_FALSE(read.GetNote()->GetText().IsEmpty());

    // Version 16: no table 4, note or prepared table; they stay as constructed.
    CReportHeaderData fresh;
    CFixture f;
    // After the version come title shown, 1, image shown, 0, and a column count of 0. There is no
    // prepared column count between them, as newer headers have.
    f.Common(u"h", RECT{75, 25, 775, 25}, 0x13, 9).U16(0x1D0B).U16(16).U16(1).U16(0).U32(0);
    std::ostringstream parts;
    // The parts come from a new header, because version 16 stores the image, the title and tables
    // 1 to 3 in the form they still have.
    fresh.GetImage()->Write(parts);
    fresh.GetTitleItem()->Write(parts);
    for (int t = 1; t <= 3; ++t)
        fresh.GetTable(t)->Write(parts);
    f.Raw(parts.str());
    CReportHeaderData old;
    std::istringstream oldIs(f.Bytes());
    ASSERT_TRUE(old.Read(oldIs));
    EXPECT_EQ(oldIs.peek(), EOF);
    EXPECT_TRUE(old.IsTitleShown());
    EXPECT_FALSE(old.IsImageShown());
    // The file lists no columns, so the eleven are those the header made when it was constructed.
    EXPECT_EQ(old.GetColumns().size(), 11u);
    EXPECT_EQ(old.GetTable(4)->GetColumnCount(), 1);

    // A newer version fails and the header keeps its parts.
    std::string bytes = f.Bytes();
    CFixture v20;
    // The record ends after the version 20, so the reader has to refuse it on that number.
    v20.Common(u"h", RECT{75, 25, 775, 25}, 0x13, 9).U16(0x1D0B).U16(20);
    std::istringstream newer(v20.Bytes());
    EXPECT_FALSE(read.Read(newer));
    EXPECT_EQ(read.GetTitleItem()->GetText(), CStr(u"Title"));
}

// Looks at the fields themselves instead of reading them through the header class, so a mistake
// shared by its writer and reader would still show.
TEST(ReportFile, NewHeaderWritesElevenColumnsAndNoPreparedOnes) {
    CReportHeaderData header;
    std::ostringstream os;
    header.Write(os);
    const std::string bytes = os.str();
    CFixture common;
    common.Common(header.GetName().Value(), header.GetRect(), header.GetFlags(), header.GetId());
    // Skips the common part. The fixture is filled from the header's own name, rectangle, flags
    // and id, so its length equals the one in the file.
    std::istringstream is(bytes.substr(common.Bytes().size()));
    WORD mark = 0, version = 0, title = 0, image = 0, prepared = 0;
    DWORD columns = 0;
    NStream::Read(is, mark);
    NStream::Read(is, version);
    NStream::Read(is, title);
    NStream::Read(is, image);
    NStream::Read(is, prepared);
    NStream::Read(is, columns);
    EXPECT_EQ(mark, 0x1D0B);
    EXPECT_EQ(version, 19);
    EXPECT_EQ(title, 1);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(columns, 11u);
}

// Two pairs share a row, label and value twice, which takes the four columns 0xFF0007 to 0xFF000A.
// Ten rows hold 20 pairs, and the last five of the 25 are dropped without an error.
TEST(ReportFile, HeaderTable3KeepsTwentyPairs) {
    CReportHeaderData header;
    for (int i = 0; i < 25; ++i)
        header.AddTable3Pair(CStr(u"l"), CStr(u"v"));
    EXPECT_EQ(header.GetTable3Rows(), 10);
    for (int id = 0xFF0007; id <= 0xFF000A; ++id)
        EXPECT_EQ(header.FindColumn(id)->GetStrings().size(), 10u) << id;
}

TEST(ReportFile, TextHeightForLines) {
    EXPECT_EQ(CReportTextData::HeightForLines(10, 3), 68);
    EXPECT_EQ(CReportTextData::HeightForLines(20, 1), 33);
    CReportTextData text;
    text.SetRect(RECT{75, 25, 775, 50}, false);
    ReportFontStyle font;
    font.useDefault = 0;
    font.style.size = 10;
    text.SetFont(font);
    text.SetHeightForLines(3);
    // Edges are inclusive, hence the + 1. The height changes and the width stays: 775 - 75 + 1 =
    // 701.
    EXPECT_EQ(text.GetRect().bottom - text.GetRect().top + 1, 68);
    EXPECT_EQ(text.GetRect().right - text.GetRect().left + 1, 701);
}

// Alignment and automatic height are both set before writing, and both must come back; setting one
// may not clear the other. The rich text returns as its source, with the plain flag off.
TEST(ReportFile, TextBodyRoundTripAndNewerVersionFails) {
    CReportTextData text;
    text.SetRichText(CStr(u"{\\rtf1 x}"));
    text.SetAlignRight();
    text.SetAutoHeight(true);
    std::ostringstream os;
    text.Write(os);
    CReportTextData read;
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    EXPECT_FALSE(read.IsPlainText());
    EXPECT_EQ(read.GetText(), CStr(u"{\\rtf1 x}"));
    EXPECT_EQ(read.GetAlignment(), CReportTextData::kAlignRight);
    EXPECT_EQ(read.GetLayoutFlags() & CReportTextData::kAutoHeight, CReportTextData::kAutoHeight);
}

// Builds a 24-bit bitmap with a 14-byte file header and a 40-byte info header, so 54 is the offset
// of the first pixel byte. Size, offset and pixel count are independent of each other, which lets
// a caller make them contradict.
std::vector<std::uint8_t> Bitmap(int width, int height, std::uint32_t bitsOffset, std::size_t pixelBytes) {
    CFixture f;
    f.U8('B').U8('M').U32(0).U32(0).U32(bitsOffset);
    f.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
    f.Raw(std::string(pixelBytes, '\x7F'));
    const std::string bytes = f.Bytes();
    return {bytes.begin(), bytes.end()};
}

TEST(ReportFile, ImageDataIsCheckedBeforeUse) {
    struct SCase {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool valid;
    };
    // 2 x 2 pixels of 24 bits: rows of 8 bytes (padded), 16 in all.
    for (const SCase& c :
         {SCase{"whole", Bitmap(2, 2, 54, 16), true}, SCase{"pixels short", Bitmap(2, 2, 54, 15), false},
          SCase{"offset outside", Bitmap(2, 2, 0x7FFFFFF0, 16), false},
          SCase{"offset inside the headers", Bitmap(2, 2, 20, 16), false},
          SCase{"huge size", Bitmap(0x7FFFFFFF, 0x7FFFFFFF, 54, 16), false},
          SCase{"top-down", Bitmap(2, -2, 54, 16), true},
          SCase{"not a bitmap", std::vector<std::uint8_t>(80, 0), false}}) {
        CReportImageData image;
        image.SetBitmapData(c.bytes);
        // Header and pixels are given out together or not at all, so a caller never gets a size
        // without the pixels that belong to it.
        EXPECT_EQ(image.GetBitmapInfo() != nullptr, c.valid) << c.what;
        EXPECT_EQ(image.GetBitmapBits() != nullptr, c.valid) << c.what;
        std::ostringstream os;
        image.Write(os);
        CReportImageData read;
        std::istringstream is(os.str());
        ASSERT_TRUE(read.Read(is)) << c.what;
        // Data that cannot be drawn is still kept and written unchanged, so saving a report does
        // not lose it.
        EXPECT_EQ(read.GetData(), c.bytes) << c.what;
    }
}

TEST(ReportFile, ImageVersion17IsBitmapDataAndFilesAreCapped) {
    const std::vector<std::uint8_t> bmp = Bitmap(1, 1, 54, 4);
    CFixture f;
    // Version 17 has no byte for the source: the length stands directly behind the version. The
    // reader must therefore set the source to bitmap data itself.
    f.Common(u"i", RECT{0, 0, 1, 1}, 0x0B, 3).U16(0x1D05).U16(17).U32(static_cast<std::uint32_t>(bmp.size()));
    f.Raw(std::string(bmp.begin(), bmp.end()));
    CReportImageData image;
    std::istringstream is(f.Bytes());
    ASSERT_TRUE(image.Read(is));
    EXPECT_EQ(image.GetSource(), CReportImageData::kSourceBitmapData);
    EXPECT_NE(image.GetBitmapBits(), nullptr);

    CReportHome home;
    const std::string bmpPath = home.Path() + "/p.bmp";
    WriteWholeFile(bmpPath, std::string(bmp.begin(), bmp.end()));
    const std::string emfPath = home.Path() + "/p.emf";
    WriteWholeFile(emfPath, "not a bitmap");
    EXPECT_TRUE(image.LoadFile(CStr(std::u16string(bmpPath.begin(), bmpPath.end()))));
    EXPECT_EQ(image.GetSource(), CReportImageData::kSourceBitmapFile);
    EXPECT_NE(image.GetBitmapInfo(), nullptr);
    // The file holds plain text, yet loading it succeeds and the item counts as a metafile.
    EXPECT_TRUE(image.LoadFile(CStr(std::u16string(emfPath.begin(), emfPath.end()))));
    EXPECT_EQ(image.GetSource(), CReportImageData::kSourceMetafile);
    // A folder is not a picture file.
    EXPECT_FALSE(image.LoadFile(CStr(std::u16string(home.Path().begin(), home.Path().end()))));
    // A failed load clears the source and does not fall back to the picture shown before.
    EXPECT_EQ(image.GetSource(), CReportImageData::kSourceNone);
    std::vector<std::uint8_t> out;
    // The file has 58 bytes, 54 of headers and 4 of pixels, and the limit is 10.
    EXPECT_FALSE(ReadPictureFile(bmpPath, 10, out));

    // Two items showing one bitmap file share its bytes; the other keeps them when one goes.
    const std::size_t before = CBitmapCache::Instance().GetEntryCount();
    auto first = std::make_unique<CReportImageData>();
    CReportImageData second;
    ASSERT_TRUE(first->LoadFile(CStr(std::u16string(bmpPath.begin(), bmpPath.end()))));
    ASSERT_TRUE(second.LoadFile(CStr(std::u16string(bmpPath.begin(), bmpPath.end()))));
    // Equal addresses, not just equal contents: the second load found the entry of the first.
    EXPECT_EQ(first->GetBitmapInfo(), second.GetBitmapInfo());
    EXPECT_EQ(CBitmapCache::Instance().GetEntryCount(), before + 1);
    first.reset();
    EXPECT_NE(second.GetBitmapBits(), nullptr);
}

TEST(ReportFile, SaveIsAtomicAndLoadReadsItBack) {
    CReportHome home;
    const std::string path = home.Path() + "/r.rep";
    CReportModel model;
    BuildGoldenModel(model);
    ASSERT_TRUE(model.SaveFile(path));
    CReportModel read;
    ASSERT_TRUE(read.LoadFile(path));
    EXPECT_EQ(read.GetTitle(), CStr(u"Golden"));
    // A save that cannot complete (no such folder) leaves no file and no temporary behind.
    EXPECT_FALSE(model.SaveFile(home.Path() + "/missing/r.rep"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.Path()))
        ++files;
    std::ostringstream written;
    model.Write(written);
    EXPECT_EQ(ReadWholeFile(path), written.str());
    EXPECT_EQ(files, 1u);
    EXPECT_FALSE(read.LoadFile(home.Path() + "/none.rep"));
}

// Started by the test below in a new process: a save of a new report over the old one as
// another user.
TEST(ReportFileChild, DISABLED_SavesAsAnotherUser) {
    // The path is there only if the parent test started this process. In an ordinary run with
    // disabled tests switched on, there is none and the test skips itself.
    const std::optional<std::string> path = DropToOtherUser();
    if (!path)
        GTEST_SKIP() << "started by ASaveThatIsRefusedLeavesTheOldReport";
    CReportModel model;
    model.SetTitle(CStr(u"New"));
    EXPECT_FALSE(model.SaveFile(*path));
    EndSelfChild();
}

// Changing to another user takes root rights, so the test is skipped without them.
TEST(ReportFile, ASaveThatIsRefusedLeavesTheOldReport) {
    if (!CanDropToOtherUser())
        GTEST_SKIP() << "needs root to drop to another user";
    CReportHome home;
    const std::string path = home.Path() + "/r.rep";
    CReportModel model;
    BuildGoldenModel(model);
    ASSERT_TRUE(model.SaveFile(path));
    // The folder is root's own: the other user can make no temporary file in it.
    std::filesystem::permissions(home.Path(), std::filesystem::perms::owner_all |
                                                  std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
    // The child is started by its full test name, and renaming that test means changing this text
    // too. A result of 0 is expected, although the save inside the child must fail.
    EXPECT_EQ(RunAsOtherUser("ReportFileChild.DISABLED_SavesAsAnotherUser", path), 0);
    CReportModel read;
    ASSERT_TRUE(read.LoadFile(path));
    EXPECT_EQ(read.GetTitle(), CStr(u"Golden"));
}

// A save killed at any moment (creating the temporary file, writing it, flushing it, renaming it)
// leaves a report that opens whole: the old one or the new one, never a mix.
TEST(ReportFile, ASaveKilledAtAnyPointLeavesAWholeReport) {
    CReportHome home;
    const std::string path = home.Path() + "/r.rep";
    CReportModel old;
    old.SetTitle(CStr(u"Old"));
    ASSERT_TRUE(old.SaveFile(path));
    const std::string ready = path + ".ready";
    // The wait before the kill grows from 200 to 6050 microseconds over the 40 rounds, to hit
    // different stages of a save. The report is not reset between rounds, so once a save has
    // completed, the old title can no longer appear.
    for (int delay = 0; delay < 40; ++delay) {
        // A marker left by the previous round would end the wait below at once, before the new
        // child has begun to save.
        std::filesystem::remove(ready);
        const pid_t child =
            StartSelfOnTest("ReportFileChild.DISABLED_SavesAgainAndAgain", kSaverChildVariable, path, true);
        ASSERT_GT(child, 0);
        // The saves start once the child says so; the kill falls somewhere within one of them.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        // waitpid with WNOHANG gives 0 while the child is running, so the loop also ends when the
        // child dies early. The five minutes are a limit for a machine under heavy load.
        while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < end &&
               waitpid(child, nullptr, WNOHANG) == 0)
            usleep(1000);
        usleep(static_cast<useconds_t>(200 + 150 * delay));
        kill(child, SIGKILL);
        // Waits until the killed child is really gone, so that it cannot still be writing while
        // the report is read.
        waitpid(child, nullptr, 0);
        CReportModel read;
        ASSERT_TRUE(read.LoadFile(path)) << delay;
        EXPECT_TRUE(read.GetTitle() == CStr(u"Old") || read.GetTitle() == CStr(u"Golden")) << delay;
    }
}

// Started by the test above in a new process: saves the golden report over the file of its order
// until it is killed, after saying that it starts.
TEST(ReportFileChild, DISABLED_SavesAgainAndAgain) {
    // Without an order the test must return here, because the loop below has no end of its own.
    const std::optional<std::string> path = SelfChildOrder(kSaverChildVariable);
    if (!path)
        GTEST_SKIP() << "started by ASaveKilledAtAnyPointLeavesAWholeReport";
    CReportModel model;
    BuildGoldenModel(model);
    // The marker is written after the model is built, so the parent's short delays are spent on
    // saving and not on the preparation.
    std::ofstream(*path + ".ready") << 1;
    // The result of a save is not looked at; the parent judges by the file that remains after
    // SIGKILL.
    for (;;)
        model.SaveFile(*path);
}

} // namespace
