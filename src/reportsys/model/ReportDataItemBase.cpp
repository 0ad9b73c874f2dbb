/*
 * Gives report items their common ground: an id and default name, a rectangle, anchors to other
 * items, and the part of the stored record they share. CreateFromStream reads a kind, has Create
 * build the matching class and passes the stream to that item's Read. The rectangle includes its
 * right and bottom edges, so a width is right - left + 1. Changes to geometry and anchors are
 * announced through Raise, and the geometry setters skip it when nothing changes or the caller
 * asks for no notice.
 */
#include "reportsys/model/ReportDataItemBase.h"

#include "core/data/ByteStream.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include <istream>
#include <ostream>
#include <string>

namespace {

// Items made since start; its low 16 bits go into each new id and the whole count into the
// default name, which is therefore unique among the items alive.
std::uint64_t NextItemNumber() {
    static std::uint64_t made = 0;
    return ++made;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

CReportDataItemBase::CReportDataItemBase(DWORD kind) : m_kind(kind) {
    const std::uint64_t number = NextItemNumber();
    // Identity and counter together keep ids apart within a run; an id read from a file replaces it.
    const auto identity = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(this) & 0x7FFF);
    // The identity has 15 bits, so the top bit of the id is clear and it stays non-negative as the
    // signed id of an anchor, where a negative value means a free slot. Identity 0x1234 and number
    // 5 give 0x12340005.
    m_id = (identity << 16) | static_cast<DWORD>(number & 0xFFFF);
    CStr name;
    name = std::to_string(number);
    SetName(name);
    ClearAnchors();
}

// An unknown kind gives null, so callers have to test the result.
std::unique_ptr<CReportDataItemBase> CReportDataItemBase::Create(DWORD kind) {
    switch (kind) {
    case REPORT_ITEM_TEXT:
        return std::make_unique<CReportTextData>();
    case REPORT_ITEM_TABLE:
        return std::make_unique<CReportTableData>();
    case REPORT_ITEM_GRAPH:
        return std::make_unique<CReportGraphData>();
    case REPORT_ITEM_IMAGE:
        return std::make_unique<CReportImageData>();
    case REPORT_ITEM_HEADER:
        return std::make_unique<CReportHeaderData>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CReportDataItemBase> CReportDataItemBase::CreateFromStream(std::istream& is) {
    DWORD kind = 0;
    if (!NStream::Read(is, kind))
        return nullptr;
    std::unique_ptr<CReportDataItemBase> item = Create(kind);
    // An unknown kind does not mark the stream as failed; the null pointer is the only sign of it.
    if (!item)
        return nullptr;
    // A partly read item is discarded, and the stream stays where reading stopped, not at the
    // start of a next item.
    if (!item->Read(is) || !is)
        return nullptr;
    return item;
}

void CReportDataItemBase::SetRect(const RECT& rect, bool notify) {
    if (SameRect(rect, m_rect))
        return;
    m_rect = rect;
    if (notify)
        Raise(REPORT_CHANGE_RECT);
}

void CReportDataItemBase::MoveTo(int left, int top, bool notify) {
    if (left == m_rect.left && top == m_rect.top)
        return;
    // Right and bottom move first, since they need the old left and top. Moving an item with left
    // 10 and right 29 to left 15 gives right 34, and the width stays 20.
    m_rect.right += left - m_rect.left;
    m_rect.bottom += top - m_rect.top;
    m_rect.left = left;
    m_rect.top = top;
    if (notify)
        Raise(REPORT_CHANGE_MOVED);
}

void CReportDataItemBase::SetSize(int width, int height, bool notify) {
    if (width == m_rect.right - m_rect.left + 1 && height == m_rect.bottom - m_rect.top + 1)
        return;
    // The edge belongs to the item, hence the minus one: width 20 at left 10 ends at 29.
    m_rect.right = m_rect.left + width - 1;
    m_rect.bottom = m_rect.top + height - 1;
    if (notify)
        Raise(REPORT_CHANGE_SIZED);
}

void CReportDataItemBase::AnchorTo(CReportDataItemBase* other, int offset) {
    if (!other || other == this)
        return;
    // Refuses the link when the other item already hangs below this one, as the two would then
    // each wait for the other's position.
    if (other->m_anchors[kSlotAbove].id == static_cast<std::int32_t>(m_id))
        return;
    m_verticalMode = kAnchorBelow;
    // The name is a copy taken now, stored next to the id.
    m_anchors[kSlotAbove] = SAnchor{static_cast<std::int32_t>(other->m_id), offset, other->GetName()};
    SAnchor& backLink = other->m_anchors[kSlotBelow];
    // Several items may hang below the same one, but its back link keeps naming the first until
    // that slot is cleared.
    if (backLink.id < 0) {
        backLink.id = static_cast<std::int32_t>(m_id);
        backLink.name = GetName();
    }
    Raise(REPORT_CHANGE_ANCHORS);
}

// Works on this item's slots alone; an entry that another item holds for it stays there.
void CReportDataItemBase::ClearAnchors() {
    m_horizontalMode = kAnchorNone;
    m_verticalMode = kAnchorNone;
    for (SAnchor& anchor : m_anchors)
        anchor = SAnchor{};
    Raise(REPORT_CHANGE_ANCHORS);
}

// Decided by the ids in the slots, not by the two mode fields. Id 0 counts as an anchor.
bool CReportDataItemBase::IsUnanchored() const {
    for (const SAnchor& anchor : m_anchors) {
        if (anchor.id >= 0)
            return false;
    }
    return true;
}

bool CReportDataItemBase::WriteCommonPart(std::ostream& os) const {
    NStream::Write(os, kRecordFirstWord);
    NStream::Write(os, kRecordVersion);
    GetName().Write(os);
    // The casts fix each side at four bytes in the file, whatever the width of the RECT members.
    NStream::Write(os, static_cast<std::int32_t>(m_rect.left));
    NStream::Write(os, static_cast<std::int32_t>(m_rect.top));
    NStream::Write(os, static_cast<std::int32_t>(m_rect.right));
    NStream::Write(os, static_cast<std::int32_t>(m_rect.bottom));
    NStream::Write(os, m_flags);
    NStream::Write(os, m_id);
    // The horizontal mode is not in the record, so reading leaves that member as it is.
    NStream::Write(os, m_verticalMode);
    for (const SAnchor& anchor : m_anchors) {
        NStream::Write(os, anchor.id);
        NStream::Write(os, anchor.offset);
        anchor.name.Write(os);
    }
    return static_cast<bool>(os);
}

// Two words follow the common part: the first is read only to step over it, the second is the
// version handed back. That version is separate from m_readVersion, which belongs to the common
// part.
bool CReportDataItemBase::ReadCommonPartAndVersion(std::istream& is, WORD& version) {
    WORD mark = 0;
    return ReadCommonPart(is) && NStream::Read(is, mark) && NStream::Read(is, version);
}

// Both limits are included: with oldest 2 and newest 4, versions 2 to 4 pass and 5 fails the
// stream. By then the common part has already been taken over, so a false result does not mean the
// item is unchanged.
bool CReportDataItemBase::ReadCommonPartAndKnownVersion(std::istream& is, WORD& version, WORD newest,
                                                        WORD oldest) {
    if (!ReadCommonPartAndVersion(is, version))
        return false;
    if (version >= oldest && version <= newest)
        return true;
    is.setstate(std::ios::failbit);
    return false;
}

// Everything goes into locals first, so a record that breaks off leaves the item as it was. The
// first word is not compared with anything, and the version is only remembered, not checked.
bool CReportDataItemBase::ReadCommonPart(std::istream& is) {
    WORD first = 0;
    WORD version = 0;
    CStr name;
    std::int32_t rect[4] = {};
    BYTE flags = 0;
    DWORD id = 0;
    DWORD verticalMode = 0;
    std::array<SAnchor, kSlotCount> anchors;
    if (!NStream::Read(is, first) || !NStream::Read(is, version))
        return false;
    name.Read(is);
    for (std::int32_t& side : rect)
        NStream::Read(is, side);
    NStream::Read(is, flags);
    NStream::Read(is, id);
    NStream::Read(is, verticalMode);
    // The record holds no anchor count; it relies on Write and Read using the same number of
    // slots.
    for (SAnchor& anchor : anchors) {
        NStream::Read(is, anchor.id);
        NStream::Read(is, anchor.offset);
        anchor.name.Read(is);
    }
    if (!is)
        return false;
    m_readVersion = version;
    SetName(name);
    m_rect = RECT{rect[0], rect[1], rect[2], rect[3]};
    m_flags = flags;
    // Taking the stored id over the generated one keeps the anchors of other stored items valid,
    // since they refer to this item by that id.
    m_id = id;
    m_verticalMode = verticalMode;
    m_anchors = std::move(anchors);
    return true;
}
