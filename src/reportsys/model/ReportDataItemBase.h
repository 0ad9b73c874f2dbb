#pragma once
// The common part of every report item (text, table, graph, image, header): kind, name, id, the
// rectangle on the page in 1/100 inch, flags, and four anchors that tie its position to other
// items. Items tell their windows of changes through the link; the factory makes them by kind.
#include "core/text/Str.h"
#include "platform/window/Geometry.h"
#include "reportsys/model/LinkBase.h"
#include "reportsys/model/NamedObject.h"
#include "reportsys/model/XlsCellSink.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>

class CDataSetColumn;
class CXmlTextWriter;

enum EReportItemKind : DWORD {
    REPORT_ITEM_TEXT = 0,
    REPORT_ITEM_TABLE = 1,
    REPORT_ITEM_GRAPH = 2,
    REPORT_ITEM_IMAGE = 3,
    REPORT_ITEM_HEADER = 4,
};

// Change codes the items and report types raise.
enum EReportChange : DWORD {
    // A report type's item list changed; queued, it stands for a change of everything.
    REPORT_CHANGE_ITEMS = 0,
    REPORT_CHANGE_MOVED = 1,
    REPORT_CHANGE_SIZED = 2,
    REPORT_CHANGE_RECT = 3,
    REPORT_CHANGE_ANCHORS = 4,
    // What graph windows are told, whatever changed.
    REPORT_CHANGE_GRAPH = 5,
    REPORT_CHANGE_CONTENT = 6,
    REPORT_CHANGE_REREAD = 7,
    REPORT_CHANGE_STRUCTURE = 8,
    REPORT_CHANGE_COLUMN = 9,
    REPORT_CHANGE_STYLE = 10,
    REPORT_CHANGE_WIDTH = 11,
};

class CReportDataItemBase : public CLinkBase<CReportDataItemBase>, public CNamedObject {
public:
    static constexpr WORD kRecordFirstWord = 1;
    static constexpr WORD kRecordVersion = 0x1D01;

    enum EFlag : BYTE {
        kFlag0 = 0x01,
        kFlag1 = 0x02,
        // Dropped from a page where it does not fit.
        kFlagDropWhenSplit = 0x04,
        // The item windows handle mouse input on it.
        kFlagMouse = 0x08,
        kFlag4 = 0x10,
    };
    enum EAnchorMode : DWORD { kAnchorBelow = 1, kAnchorHorizontal = 2, kAnchorNone = 4 };
    enum EAnchorSlot { kSlotAbove = 0, kSlotBelow = 1, kSlot2 = 2, kSlotHorizontal = 3, kSlotCount = 4 };

    struct SAnchor {
        std::int32_t id = -1;
        std::int32_t offset = 0;
        CStr name;
    };

    ~CReportDataItemBase() override = default;

    // Null for a kind outside 0 to 4.
    static std::unique_ptr<CReportDataItemBase> Create(DWORD kind);
    // A u32 kind, then the item's own record; null for an unknown kind or a record that could not
    // be read whole.
    static std::unique_ptr<CReportDataItemBase> CreateFromStream(std::istream& is);

    DWORD GetKind() const { return m_kind; }
    DWORD GetId() const { return m_id; }
    // Items read from a file or made by a producer that keeps its own ids.
    void SetId(DWORD id) { m_id = id; }
    BYTE GetFlags() const { return m_flags; }
    void SetFlags(BYTE flags) { m_flags = flags; }
    const RECT& GetRect() const { return m_rect; }
    // The version word of the common part last read.
    WORD GetCommonReadVersion() const { return m_readVersion; }

    // Each changes the rectangle only when it differs and raises its code only with notify set.
    virtual void SetRect(const RECT& rect, bool notify);
    virtual void MoveTo(int left, int top, bool notify);
    // Right and bottom are inclusive: right = left + width - 1.
    virtual void SetSize(int width, int height, bool notify);

    // Places this item below `other` with a vertical gap; never makes a cycle of two.
    void AnchorTo(CReportDataItemBase* other, int offset);
    void ClearAnchors();
    bool IsUnanchored() const;
    DWORD GetHorizontalAnchorMode() const { return m_horizontalMode; }
    DWORD GetVerticalAnchorMode() const { return m_verticalMode; }
    const SAnchor& GetAnchor(int slot) const { return m_anchors[static_cast<std::size_t>(slot & 3)]; }

    // Each kind writes the common part, then its body.
    virtual bool Write(std::ostream& os) const = 0;
    virtual bool Read(std::istream& is) = 0;
    bool WriteCommonPart(std::ostream& os) const;
    // All or nothing: a short record leaves the item as it was.
    bool ReadCommonPart(std::istream& is);
    // The common part, then the body's record mark and version words, which every kind stores
    // before its body.
    bool ReadCommonPartAndVersion(std::istream& is, WORD& version);
    // The same for a kind that knows only the versions oldest to newest: another one cannot be
    // taken apart, and fails the stream.
    bool ReadCommonPartAndKnownVersion(std::istream& is, WORD& version, WORD newest, WORD oldest = 0);

    // Binds the item to the model's columns by the column ids it stores; only tables and graphs
    // hold any.
    virtual void ResolveColumns(const std::list<std::unique_ptr<CDataSetColumn>>& /*columns*/) {}

    // The XML export: the item's element written into the document; items without one write nothing.
    virtual void WriteXml(CXmlTextWriter& /*xml*/) const {}

    // The spreadsheet export: the item's cells from (row, column) on; items without cells use none.
    virtual SXlsExtent WriteXls(IXlsCellSink& /*sink*/, int /*row*/, int /*column*/) const { return {}; }

protected:
    CReportDataItemBase(DWORD kind);

    void Raise(DWORD code) { NotifyViews(code); }

private:
    WORD m_readVersion = kRecordVersion;
    DWORD m_kind;
    RECT m_rect{};
    DWORD m_id;
    DWORD m_horizontalMode = kAnchorNone;
    DWORD m_verticalMode = kAnchorNone;
    std::array<SAnchor, kSlotCount> m_anchors;
    BYTE m_flags = kFlag0 | kFlag1 | kFlagMouse;
};
