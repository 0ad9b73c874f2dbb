#include "reportsys/model/RSGraphCurveData.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/ReportGraphData.h"

#include <algorithm>

CRSGraphCurveData::CRSGraphCurveData() {
    labelStyle.useDefault = 1;
    labelStyle.styleIndex = kLabelStyleIndex;
    labelStyle.style.red = GetRValue(m_colour);
    labelStyle.style.green = GetGValue(m_colour);
    labelStyle.style.blue = GetBValue(m_colour);
}

CRSGraphCurveData::~CRSGraphCurveData() {
    // A long chain is taken apart link by link rather than by nested destructors.
    std::unique_ptr<CRSGraphCurveData> next = std::move(m_linked);
    while (next)
        next = std::move(next->m_linked);
}

template <class T> void CRSGraphCurveData::SetChained(T CRSGraphCurveData::*member, T value) {
    // Walk first, then write, so that every curve compares with its own old value.
    CRSGraphCurveData* curve = this;
    while (curve->m_linked && curve->m_linked.get()->*member == curve->*member)
        curve = curve->m_linked.get();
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
    if (m_overlay)
        m_overlay->visible = flag;
}

void CRSGraphCurveData::AddLinkedCurve(std::unique_ptr<CRSGraphCurveData> curve) {
    if (!curve)
        return;
    curve->SetVisible(IsVisible());
    CRSGraphCurveData* tail = curve.get();
    while (tail->m_linked)
        tail = tail->m_linked.get();
    tail->m_linked = std::move(m_linked);
    m_linked = std::move(curve);
}

void CRSGraphCurveData::SetColumn(int slot, CDataSetColumn* column, DWORD axisId) {
    if (slot < 0 || slot >= CURVE_SLOT_COUNT)
        return;
    SCurveColumnSlot& s = m_slots[static_cast<std::size_t>(slot)];
    if (!column) {
        s.used = 0;
        return;
    }
    s.column = column;
    s.columnId = static_cast<DWORD>(column->GetId());
    s.columnName = column->GetName();
    s.axisId = axisId;
    s.used = 1;
}

void CRSGraphCurveData::RebindYColumn(DWORD axisId) {
    SCurveColumnSlot& s = m_slots[CURVE_SLOT_Y];
    if (!s.column) {
        s.used = 0;
        return;
    }
    SetColumn(CURVE_SLOT_Y, s.column, axisId);
}

CDataSetColumn* CRSGraphCurveData::GetColumn(int slot) const {
    if (slot < 0 || slot >= CURVE_SLOT_COUNT)
        return nullptr;
    const SCurveColumnSlot& s = m_slots[static_cast<std::size_t>(slot)];
    return s.used ? s.column : nullptr;
}

bool CRSGraphCurveData::HasNoData(bool includeChain) const {
    const CDataSetColumn* x = GetColumn(CURVE_SLOT_X);
    if (!x)
        return false;
    if (x->GetValueCount() != 0)
        return false;
    if (!includeChain || !m_linked)
        return true;
    return m_linked->HasNoData(true);
}

namespace {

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
    if (value == value)
        sink.WriteNumber(row, column, value);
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
        const SXlsExtent own = c->WriteOwnXls(sink, row, column + total.columns, xCaption, yCaption);
        total.rows = std::max(total.rows, own.rows);
        total.columns += own.columns;
    }
    return total;
}
