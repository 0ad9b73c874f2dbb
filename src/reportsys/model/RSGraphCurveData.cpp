/*
 * Keeps a curve's style, column slots and linked curves, and writes them as spreadsheet cells or
 * as a nested binary record. Each curve owns the next one in its chain, while data-set columns are
 * only pointed to. Most style setters go through SetChained, which spreads a value along the links
 * that shared the old one; SetVisible reaches the whole chain. Read builds a separate curve and
 * commits it only when it is whole. It leaves the column pointers null, so BindColumns has to run
 * before GetColumn, HasNoData or the spreadsheet export can reach the data.
 */
#include "reportsys/model/RSGraphCurveData.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/ReportGraphData.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <istream>
#include <ostream>

CRSGraphCurveData::CRSGraphCurveData() {
    labelStyle.useDefault = 1;
    labelStyle.styleIndex = kLabelStyleIndex;
    // The labels start in the curve's own colour, which its member initializer has already set.
    // SetColor later changes m_colour alone, not this copy.
    labelStyle.style.red = GetRValue(m_colour);
    labelStyle.style.green = GetGValue(m_colour);
    labelStyle.style.blue = GetBValue(m_colour);
}

CRSGraphCurveData::~CRSGraphCurveData() {
    // A long chain is taken apart link by link rather than by nested destructors.
    std::unique_ptr<CRSGraphCurveData> next = std::move(m_linked);
    // The assignment first takes the link out of the old head and then deletes that head, whose
    // own chain is empty by then, so destruction never goes more than one level deep.
    while (next)
        next = std::move(next->m_linked);
}

// Sets the member here and on the unbroken run of linked curves that held the same value; the run
// ends at the first one that differs. With colours 5, 5, 7, 5 a call with 9 gives 9, 9, 7, 5.
template <class T> void CRSGraphCurveData::SetChained(T CRSGraphCurveData::*member, T value) {
    // Walk first, then write, so that every curve compares with its own old value.
    CRSGraphCurveData* curve = this;
    while (curve->m_linked && curve->m_linked.get()->*member == curve->*member)
        curve = curve->m_linked.get();
    // The run holds at least this curve, and the loop stops at its last one, so it never steps
    // onto a null link.
    for (CRSGraphCurveData* c = this;; c = c->m_linked.get()) {
        c->*member = value;
        if (c == curve)
            break;
    }
}

void CRSGraphCurveData::SetGraphType(BYTE type) {
    SetChained(&CRSGraphCurveData::m_graphType, type);
}

void CRSGraphCurveData::SetMarker(BYTE value) {
    SetChained(&CRSGraphCurveData::m_marker, value);
}

void CRSGraphCurveData::SetStyleFlag(BYTE smooth) {
    SetChained(&CRSGraphCurveData::m_smooth, smooth);
}

void CRSGraphCurveData::SetColor(COLORREF colour) {
    SetChained(&CRSGraphCurveData::m_colour, colour);
}

void CRSGraphCurveData::SetMarkerColor(COLORREF colour) {
    SetChained(&CRSGraphCurveData::m_secondColour, colour);
}

void CRSGraphCurveData::SetFill(std::int32_t value) {
    SetChained(&CRSGraphCurveData::m_fill, value);
}

void CRSGraphCurveData::SetLineStyle(DWORD style) {
    SetChained(&CRSGraphCurveData::m_lineStyle, style);
}

void CRSGraphCurveData::SetDefaultFill(BYTE flag) {
    SetChained(&CRSGraphCurveData::m_defaultFill, flag);
}

void CRSGraphCurveData::SetDefaultWidth(BYTE flag) {
    SetChained(&CRSGraphCurveData::m_defaultWidth, flag);
}

void CRSGraphCurveData::SetLineWidth(WORD width) {
    SetChained(&CRSGraphCurveData::m_lineWidth, width);
}

void CRSGraphCurveData::SetVisible(bool show) {
    const BYTE flag = show ? 1 : 0;
    for (CRSGraphCurveData* c = this; c; c = c->m_linked.get())
        c->m_visible = flag;
    // This is the overlay attached to this curve; the loop above sets only the flags of the
    // curves.
    if (m_overlay)
        m_overlay->visible = flag;
}

// The added curve may bring a chain of its own, which goes in whole: adding C with its link D to A
// with its link B gives A, C, D, B.
void CRSGraphCurveData::AddLinkedCurve(std::unique_ptr<CRSGraphCurveData> curve) {
    if (!curve)
        return;
    // Done before the chains are joined, so that it touches the added curves and not those already
    // linked here.
    curve->SetVisible(IsVisible());
    CRSGraphCurveData* tail = curve.get();
    while (tail->m_linked)
        tail = tail->m_linked.get();
    // The tail has to take over the existing links before m_linked is overwritten, or the
    // assignment below would destroy them.
    tail->m_linked = std::move(m_linked);
    m_linked = std::move(curve);
}

void CRSGraphCurveData::SetColumn(int slot, CDataSetColumn* column, DWORD axisId) {
    if (slot < 0 || slot >= CURVE_SLOT_COUNT)
        return;
    SCurveColumnSlot& s = m_slots[static_cast<std::size_t>(slot)];
    if (!column) {
        // Pointer, id and name stay in the slot. GetColumn hides them through the flag, and
        // RebindYColumn can still use the pointer to bring the slot back.
        s.used = 0;
        return;
    }
    s.column = column;
    // Id and name are copied because they are what Write stores and what BindColumns later
    // searches by.
    s.columnId = static_cast<DWORD>(column->GetId());
    s.columnName = column->GetName();
    s.axisId = axisId;
    s.used = 1;
}

// Moves the y column to another axis. The slot must be bound first: straight after Read its
// pointer is null, and the slot would be marked unused instead.
void CRSGraphCurveData::RebindYColumn(DWORD axisId) {
    SCurveColumnSlot& s = m_slots[CURVE_SLOT_Y];
    if (!s.column) {
        s.used = 0;
        return;
    }
    // Going through SetColumn also refreshes the id and name from the column and marks an unused
    // slot as used again.
    SetColumn(CURVE_SLOT_Y, s.column, axisId);
}

// Null covers three cases: a slot number out of range, a slot marked unused, and a used slot that
// is not bound yet.
CDataSetColumn* CRSGraphCurveData::GetColumn(int slot) const {
    if (slot < 0 || slot >= CURVE_SLOT_COUNT)
        return nullptr;
    const SCurveColumnSlot& s = m_slots[static_cast<std::size_t>(slot)];
    return s.used ? s.column : nullptr;
}

// Const because the curve itself does not change, only the columns it points to. Linked curves are
// not visited, and the z, label and fill slots are left alone.
void CRSGraphCurveData::ClearPoints() const {
    if (CDataSetColumn* x = GetColumn(CURVE_SLOT_X))
        x->Clear();
    if (CDataSetColumn* y = GetColumn(CURVE_SLOT_Y))
        y->Clear();
}

bool CRSGraphCurveData::HasNoData(bool includeChain) const {
    const CDataSetColumn* x = GetColumn(CURVE_SLOT_X);
    if (!x)
        return false;
    if (x->GetValueCount() != 0)
        return false;
    if (!includeChain || !m_linked)
        return true;
    // A linked curve without an x column answers false, which makes the answer for the whole chain
    // false.
    return m_linked->HasNoData(true);
}

namespace {

// An axis id the graph does not know gives an empty caption rather than an error.
CStr AxisCaption(const CReportGraphData& graph, DWORD axisId) {
    const CRSGraphAxisData* axis = graph.FindAxis(axisId);
    return axis ? axis->GetCaption() : CStr();
}

// A cell of a column: its number, or its text for a text column; nothing past its end. A NaN
// leaves the cell empty.
void WriteValue(IXlsCellSink& sink, int row, int column, const CDataSetColumn& values, int index) {
    if (values.GetKind() == CDataSetColumn::kTexts) {
        if (index < static_cast<int>(values.GetStrings().size()))
            sink.WriteText(row, column, values.GetStrings()[static_cast<std::size_t>(index)]);
        return;
    }
    if (index >= static_cast<int>(values.GetNumbers().size()))
        return;
    const double value = values.GetNumbers()[static_cast<std::size_t>(index)];
    // A NaN is the one value that does not equal itself, so this test filters it out.
    if (value == value)
        sink.WriteColumnNumber(row, column, value, values.IsSinglePrecision());
}

} // namespace

SXlsExtent CRSGraphCurveData::WriteOwnXls(IXlsCellSink& sink, int row, int column, const CStr& xCaption,
                                          const CStr& yCaption) const {
    const CDataSetColumn* x = GetColumn(CURVE_SLOT_X);
    const CDataSetColumn* y = GetColumn(CURVE_SLOT_Y);
    if (!x || !y)
        return {};
    sink.WriteText(row, column, m_name);
    sink.WriteText(row + 1, column, xCaption);
    sink.WriteText(row + 1, column + 1, yCaption);
    // The shorter column sets the number of pairs. With 5 x values and 3 y values, three pairs are
    // written from row + 2 on, and the extent is 5 rows by 2 columns.
    const int count = std::min(x->GetValueCount(), y->GetValueCount());
    for (int i = 0; i < count; ++i) {
        WriteValue(sink, row + 2 + i, column, *x, i);
        WriteValue(sink, row + 2 + i, column + 1, *y, i);
    }
    return {count + 2, 2};
}

SXlsExtent CRSGraphCurveData::WriteXls(IXlsCellSink& sink, int row, int column,
                                       const CReportGraphData& graph) const {
    // The chain shares the captions of its first curve.
    const CStr xCaption = AxisCaption(graph, m_slots[CURVE_SLOT_X].axisId);
    const CStr yCaption = AxisCaption(graph, m_slots[CURVE_SLOT_Y].axisId);
    SXlsExtent total;
    for (const CRSGraphCurveData* c = this; c; c = c->m_linked.get()) {
        // Each curve starts to the right of the columns used so far. Curves of 10 and 4 pairs take
        // 12 and 6 rows; the second begins at column + 2, and the total is 12 rows by 4 columns.
        const SXlsExtent own = c->WriteOwnXls(sink, row, column + total.columns, xCaption, yCaption);
        total.rows = std::max(total.rows, own.rows);
        total.columns += own.columns;
    }
    return total;
}

// Slot values are grouped by kind, not by slot: all the names first, then further on all used
// flags, all column ids and all axis ids. ReadChained depends on this order.
bool CRSGraphCurveData::Write(std::ostream& os) const {
    NStream::Write(os, kVersion);
    m_name.Write(os);
    for (const SCurveColumnSlot& slot : m_slots)
        slot.columnName.Write(os);
    NStream::Write(os, m_graphType);
    NStream::Write(os, m_marker);
    NStream::Write(os, m_smooth);
    NStream::Write(os, m_visible);
    NStream::Write(os, m_colour);
    NStream::Write(os, m_lineStyle);
    NStream::Write(os, m_secondColour);
    NStream::Write(os, m_fill);
    NStream::Write(os, m_defaultFill);
    NStream::Write(os, m_defaultWidth);
    NStream::Write(os, m_lineWidth);
    NStream::Write(os, pointLabelPosition);
    labelStyle.Write(os);
    for (const SCurveColumnSlot& slot : m_slots)
        NStream::Write(os, slot.used);
    for (const SCurveColumnSlot& slot : m_slots)
        NStream::Write(os, slot.columnId);
    for (const SCurveColumnSlot& slot : m_slots)
        NStream::Write(os, slot.axisId);
    // The linked record is nested here, so this curve's overlay and legendFlag come after the
    // records of the entire rest of the chain.
    NStream::Write(os, static_cast<BYTE>(m_linked ? 1 : 0));
    if (m_linked)
        m_linked->Write(os);
    // This flag is a WORD where the one for the linked curve is a BYTE; the reader uses the same
    // widths.
    NStream::Write(os, static_cast<WORD>(m_overlay ? 1 : 0));
    if (m_overlay)
        m_overlay->Write(os);
    NStream::Write(os, legendFlag);
    return static_cast<bool>(os);
}

bool CRSGraphCurveData::Read(std::istream& is) {
    return ReadChained(is, 0);
}

bool CRSGraphCurveData::ReadChained(std::istream& is, int depth) {
    BYTE version = 0;
    if (!NStream::ReadVersionByte(is, version, kVersion))
        return false;
    // The first curve has depth 0, so depths 0 to 256 pass, which allows 257 curves in one chain.
    // The limit also bounds the recursion, and failbit lets the caller see the failure on the
    // stream too.
    if (depth > kMaxChainDepth) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // Records before version 6 hold four slots; the last one, CURVE_SLOT_FILL, then keeps its
    // default and stays unused.
    const std::size_t n = version >= 6 ? CURVE_SLOT_COUNT : CURVE_SLOT_COUNT - 1;
    // Any return before the commit drops this object and leaves the current curve untouched.
    // Fields missing from older versions keep its defaults.
    auto read = std::make_unique<CRSGraphCurveData>();
    read->m_name.Read(is);
    for (std::size_t i = 0; i < n; ++i)
        read->m_slots[i].columnName.Read(is);
    NStream::Read(is, read->m_graphType);
    NStream::Read(is, read->m_marker);
    NStream::Read(is, read->m_smooth);
    NStream::Read(is, read->m_visible);
    NStream::Read(is, read->m_colour);
    NStream::Read(is, read->m_lineStyle);
    NStream::Read(is, read->m_secondColour);
    NStream::Read(is, read->m_fill);
    // Before version 4 the two default flags and the line width are absent and stay at 1.
    if (version >= 4) {
        NStream::Read(is, read->m_defaultFill);
        NStream::Read(is, read->m_defaultWidth);
        NStream::Read(is, read->m_lineWidth);
    }
    NStream::Read(is, read->pointLabelPosition);
    read->labelStyle.Read(is);
    for (std::size_t i = 0; i < n; ++i)
        NStream::Read(is, read->m_slots[i].used);
    for (std::size_t i = 0; i < n; ++i)
        NStream::Read(is, read->m_slots[i].columnId);
    for (std::size_t i = 0; i < n; ++i)
        NStream::Read(is, read->m_slots[i].axisId);
    if (!is)
        return false;
    if (version >= 2) {
        BYTE hasLinked = 0;
        if (!NStream::Read(is, hasLinked))
            return false;
        // Only the value 1 announces a linked record, whereas any non-zero overlay word announces
        // an overlay.
        if (hasLinked == 1) {
            read->m_linked = std::make_unique<CRSGraphCurveData>();
            // The linked curve reads its complete record, with its own version byte and its own
            // links, before this one goes on to its overlay.
            if (!read->m_linked->ReadChained(is, depth + 1))
                return false;
        }
    }
    if (version >= 3) {
        WORD hasOverlay = 0;
        if (!NStream::Read(is, hasOverlay))
            return false;
        if (hasOverlay != 0) {
            read->m_overlay = std::make_unique<CRSGraphOverlayData>();
            if (!read->m_overlay->Read(is))
                return false;
        }
    }
    if (version >= 5 && !NStream::Read(is, read->legendFlag))
        return false;
    // Commit: the old chain goes, the read one takes its place.
    m_name = std::move(read->m_name);
    m_graphType = read->m_graphType;
    m_marker = read->m_marker;
    m_smooth = read->m_smooth;
    m_visible = read->m_visible;
    m_colour = read->m_colour;
    m_lineStyle = read->m_lineStyle;
    m_secondColour = read->m_secondColour;
    m_fill = read->m_fill;
    m_defaultFill = read->m_defaultFill;
    m_defaultWidth = read->m_defaultWidth;
    m_lineWidth = read->m_lineWidth;
    pointLabelPosition = read->pointLabelPosition;
    labelStyle = read->labelStyle;
    legendFlag = read->legendFlag;
    m_slots = read->m_slots;
    // Ids and names come from the file, but the pointers must be looked up again by BindColumns.
    for (SCurveColumnSlot& slot : m_slots)
        slot.column = nullptr;
    // This destroys the previous linked curves, and the next line the previous overlay, so
    // pointers taken earlier from GetLinkedCurve or GetOverlay are no longer valid.
    m_linked = std::move(read->m_linked);
    m_overlay = std::move(read->m_overlay);
    return true;
}
