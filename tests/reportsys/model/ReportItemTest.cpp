/*
 * Tests the part that report items of all kinds share: creation by kind number, default state,
 * geometry, anchors and the stream form of the common fields. Items are made directly or through
 * CReportDataItemBase::Create, then changed while a recording view collects the codes raised. The
 * stream tests write a kind number followed by the item, because CreateFromStream reads the kind
 * first to choose the class. Damaged or short input must yield no item, or leave an existing item
 * unchanged.
 */
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

namespace {

class CItemView : public CLinkView<CReportDataItemBase> {
public:
    void OnLinkChanged(DWORD code) override { codes.push_back(code); }
    std::vector<DWORD> codes;
};

// RECT is a plain Windows structure without an equality operator, so the four edges are compared
// one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ReportItem, FactoryMakesTheFiveKindsOnly) {
    for (DWORD kind = 0; kind <= 4; ++kind) {
        auto item = CReportDataItemBase::Create(kind);
        ASSERT_NE(item, nullptr) << kind;
        EXPECT_EQ(item->GetKind(), kind);
    }
    EXPECT_EQ(CReportDataItemBase::Create(5), nullptr);
    // As a DWORD, -1 is the largest value; a range check made on a signed number would let it
    // through as less than 5.
    EXPECT_EQ(CReportDataItemBase::Create(static_cast<DWORD>(-1)), nullptr);
}

TEST(ReportItem, NewItemDefaults) {
    // In bits, 0x0B is 0, 1 and 3; the header's 0x13 is 0, 1 and 4; the table's 0x19 is 0, 3 and
    // 4.
    struct SCase {
        DWORD kind;
        BYTE flags;
        RECT rect;
    };
    // Headers take no mouse input and start at the top of the page; tables clear bit 1; both set
    // bit 4.
    for (const SCase& c :
         {SCase{REPORT_ITEM_TEXT, 0x0B, {}}, SCase{REPORT_ITEM_GRAPH, 0x0B, {}},
          SCase{REPORT_ITEM_IMAGE, 0x0B, {}}, SCase{REPORT_ITEM_HEADER, 0x13, {75, 25, 775, 25}},
          SCase{REPORT_ITEM_TABLE, 0x19, {}}}) {
        auto item = CReportDataItemBase::Create(c.kind);
        EXPECT_EQ(item->GetFlags(), c.flags) << c.kind;
        EXPECT_TRUE(SameRect(item->GetRect(), c.rect)) << c.kind;
        EXPECT_EQ(item->GetVerticalAnchorMode(), 4u);
        EXPECT_EQ(item->GetHorizontalAnchorMode(), 4u);
        // Mode 4 in both directions together with id -1 in the four slots is the unanchored state.
        EXPECT_TRUE(item->IsUnanchored());
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(item->GetAnchor(slot).id, -1);
    }
}

TEST(ReportItem, IdsAndDefaultNamesDifferBetweenLiveItems) {
    // The items are kept alive through the loop because ids and names need to differ only between
    // items that exist at the same time.
    std::vector<std::unique_ptr<CReportDataItemBase>> items;
    std::set<DWORD> ids;
    std::set<std::u16string> names;
    for (int i = 0; i < 200; ++i) {
        items.push_back(CReportDataItemBase::Create(REPORT_ITEM_TEXT));
        ids.insert(items.back()->GetId());
        names.insert(items.back()->GetName().Value());
        EXPECT_FALSE(items.back()->GetName().IsEmpty());
        // Ids fit the signed anchor fields.
        EXPECT_GE(static_cast<std::int32_t>(items.back()->GetId()), 0);
    }
    EXPECT_EQ(ids.size(), items.size());
    EXPECT_EQ(names.size(), items.size());
}

TEST(ReportItem, SetSizeCountsRightAndBottomInclusive) {
    CReportTextData item;
    CItemView view;
    item.AttachView(&view);
    // Set without notification, so that the view records nothing but the code from SetSize.
    item.SetRect(RECT{75, 10, 80, 20}, false);
    item.SetSize(100, 50, true);
    // The right edge is 75 + 100 - 1 = 174 and the bottom edge is 10 + 50 - 1 = 59.
    EXPECT_TRUE(SameRect(item.GetRect(), RECT{75, 10, 174, 59}));
    EXPECT_EQ(view.codes, (std::vector<DWORD>{REPORT_CHANGE_SIZED}));
}

TEST(ReportItem, GeometryRaisesItsCodeOnlyOnAChangeWithNotify) {
    struct SCase {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(CReportDataItemBase&);
        RECT expected;
        std::vector<DWORD> codes;
    };
    // This rectangle is 100 wide and 50 high when its edges are counted inclusively, so the "same
    // size" case really asks for no change.
    const RECT start{75, 10, 174, 59};
    const std::vector<SCase> cases = {
        {"move", [](CReportDataItemBase& i) { i.MoveTo(100, 20, true); }, RECT{100, 20, 199, 69}, {1}},
        {"move to same origin", [](CReportDataItemBase& i) { i.MoveTo(75, 10, true); }, start, {}},
        {"move quietly", [](CReportDataItemBase& i) { i.MoveTo(0, 0, false); }, RECT{0, 0, 99, 49}, {}},
        {"same size", [](CReportDataItemBase& i) { i.SetSize(100, 50, true); }, start, {}},
        {"same rect",
         [](CReportDataItemBase& i) {
             i.SetRect(RECT{75, 10, 174, 59}, true);
         },
         start,
         {}},
        {"new rect",
         [](CReportDataItemBase& i) {
             i.SetRect(RECT{75, 0, 775, 50}, true);
         },
         RECT{75, 0, 775, 50},
         {3}},
        {"new rect quietly",
         [](CReportDataItemBase& i) {
             i.SetRect(RECT{1, 1, 2, 2}, false);
         },
         RECT{1, 1, 2, 2},
         {}},
    };
    for (const SCase& c : cases) {
        CReportTextData item;
        // Each case starts from a fresh item, placed before the view is attached, so the recorded
        // codes come from the change under test alone.
        item.SetRect(start, false);
        CItemView view;
        item.AttachView(&view);
        c.change(item);
        EXPECT_TRUE(SameRect(item.GetRect(), c.expected)) << c.name;
        EXPECT_EQ(view.codes, c.codes) << c.name;
    }
}

TEST(ReportItem, AnchorBelowAnotherAndKeepTheFirstBackLink) {
    CReportTextData above;
    CReportTextData first;
    CReportTextData second;
    CItemView aboveView;
    CItemView firstView;
    above.AttachView(&aboveView);
    first.AttachView(&firstView);

    // AnchorTo fills slot 0 of the lower item with the id, name and offset of the upper one, and
    // slot 1 of the upper item with a link back.
    first.AnchorTo(&above, 12);
    // The upper item's slot 1 is already taken by first, so second gets its own anchor but does
    // not overwrite the back link.
    second.AnchorTo(&above, 6);
    EXPECT_EQ(first.GetVerticalAnchorMode(), 1u);
    EXPECT_EQ(first.GetAnchor(0).id, static_cast<std::int32_t>(above.GetId()));
    EXPECT_EQ(first.GetAnchor(0).offset, 12);
    EXPECT_EQ(first.GetAnchor(0).name, above.GetName());
    EXPECT_EQ(above.GetAnchor(1).id, static_cast<std::int32_t>(first.GetId()));
    EXPECT_EQ(above.GetAnchor(1).name, first.GetName());
    EXPECT_EQ(firstView.codes, (std::vector<DWORD>{REPORT_CHANGE_ANCHORS}));
    // Storing the back link changes the upper item without raising a code on it.
    EXPECT_TRUE(aboveView.codes.empty());
    // The back link alone is enough to make an item count as anchored.
    EXPECT_FALSE(above.IsUnanchored());
}

TEST(ReportItem, AnchoringNeverMakesACycleOfTwo) {
    CReportTextData a;
    CReportTextData b;
    a.AnchorTo(&b, 6);
    CItemView view;
    b.AttachView(&view);
    // Item a already hangs below b, so the reverse request is refused: slot 0 of b stays empty,
    // its mode stays 4 and no code is raised.
    b.AnchorTo(&a, 6);
    EXPECT_EQ(b.GetAnchor(0).id, -1);
    EXPECT_EQ(b.GetVerticalAnchorMode(), 4u);
    // An item cannot be anchored to itself or to null; both calls are ignored in the same way.
    b.AnchorTo(&b, 6);
    b.AnchorTo(nullptr, 6);
    EXPECT_EQ(b.GetAnchor(0).id, -1);
    EXPECT_TRUE(view.codes.empty());
}

TEST(ReportItem, ClearAnchorsEmptiesEverySlot) {
    CReportTextData a;
    CReportTextData b;
    b.AnchorTo(&a, 6);
    CItemView view;
    // Attached after AnchorTo, so the single code recorded belongs to ClearAnchors.
    b.AttachView(&view);
    b.ClearAnchors();
    EXPECT_TRUE(b.IsUnanchored());
    EXPECT_TRUE(b.GetAnchor(0).name.IsEmpty());
    EXPECT_EQ(b.GetAnchor(0).offset, 0);
    EXPECT_EQ(view.codes, (std::vector<DWORD>{REPORT_CHANGE_ANCHORS}));
}

// Item Write leaves the kind out, so it is put in front here to give the form that
// CreateFromStream expects.
std::string WriteWithKind(const CReportDataItemBase& item) {
    std::ostringstream os;
    NStream::Write(os, item.GetKind());
    item.Write(os);
    return os.str();
}

TEST(ReportItem, CommonPartRoundTrip) {
    CReportTextData above;
    CReportTableData item;
    item.SetName(CStr(u"Results"));
    // The negative top checks that the sign of an edge survives the stream.
    item.SetRect(RECT{75, -3, 775, 50}, false);
    item.AnchorTo(&above, 12);
    const std::string bytes = WriteWithKind(item);

    std::istringstream is(bytes);
    auto read = CReportDataItemBase::CreateFromStream(is);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKind(), REPORT_ITEM_TABLE);
    EXPECT_EQ(read->GetId(), item.GetId());
    EXPECT_EQ(read->GetName(), CStr(u"Results"));
    EXPECT_TRUE(SameRect(read->GetRect(), item.GetRect()));
    EXPECT_EQ(read->GetFlags(), item.GetFlags());
    EXPECT_EQ(read->GetVerticalAnchorMode(), 1u);
    EXPECT_EQ(read->GetAnchor(0).id, static_cast<std::int32_t>(above.GetId()));
    EXPECT_EQ(read->GetAnchor(0).offset, 12);
    EXPECT_EQ(read->GetAnchor(0).name, above.GetName());
    EXPECT_EQ(read->GetCommonReadVersion(), 0x1D01);
    // The read must end exactly at the last byte, or whatever follows an item in a longer stream
    // would be read from the wrong place.
    EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(bytes.size()));
}

TEST(ReportItem, CommonPartLayout) {
    CReportTextData item;
    // An empty name makes the length of the record predictable; the anchor names are empty already
    // because the item is unanchored.
    item.SetName(CStr());
    item.SetRect(RECT{1, 2, 3, 4}, false);
    std::ostringstream os;
    item.WriteCommonPart(os);
    const std::string bytes = os.str();
    // Two words, an empty name (7), the rectangle (16), flags, id, mode, and four anchors of an id,
    // an offset and an empty name.
    ASSERT_EQ(bytes.size(), 4u + 7 + 16 + 1 + 4 + 4 + 4 * (4 + 4 + 7));
    // The words are little-endian: 1 comes first, then 0x1D01, the value GetCommonReadVersion
    // gives after a read.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x01\x1D", 4));
    // The flags follow the two words, the name and the rectangle, at offset 4 + 7 + 16 = 27.
    EXPECT_EQ(static_cast<unsigned char>(bytes[27]), 0x0B);
}

TEST(ReportItem, UnknownKindOrShortRecordMakesNoItem) {
    {
        // The length is passed explicitly because the literal holds zero bytes, at which a string
        // built from the bare pointer would stop.
        std::istringstream is(std::string("\x05\x00\x00\x00", 4));
        EXPECT_EQ(CReportDataItemBase::CreateFromStream(is), nullptr);
    }
    CReportTextData item;
    item.AnchorTo(&item, 1);
    const std::string bytes = WriteWithKind(item);
    // The cuts fall inside the four-byte kind, early in the common part, and one byte before the
    // end of the record.
    for (std::size_t cut : {std::size_t{2}, std::size_t{10}, bytes.size() - 1}) {
        std::istringstream is(bytes.substr(0, cut));
        EXPECT_EQ(CReportDataItemBase::CreateFromStream(is), nullptr) << cut;
    }
}

TEST(ReportItem, AFailedCommonPartReadLeavesTheItemAsItWas) {
    CReportTextData item;
    item.SetName(CStr(u"Kept"));
    item.SetRect(RECT{5, 6, 7, 8}, false);
    CReportTextData other;
    std::ostringstream os;
    other.WriteCommonPart(os);
    // Even with empty names the common part takes 96 bytes, so 40 bytes always end part way
    // through it.
    std::istringstream is(os.str().substr(0, 40));
    // A failed read must not have stored any of the fields checked below, so values can be taken
    // over only once the record has proved complete.
    EXPECT_FALSE(item.ReadCommonPart(is));
    EXPECT_EQ(item.GetName(), CStr(u"Kept"));
    EXPECT_TRUE(SameRect(item.GetRect(), RECT{5, 6, 7, 8}));
}

} // namespace
