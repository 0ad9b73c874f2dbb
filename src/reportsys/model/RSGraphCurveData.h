#pragma once
// One curve of a graph: its style, up to five bound data-set columns (x, y, z, point labels,
// per-point fill flags), a chain of linked curves drawn with it and an attached overlay.
//
// Style setters keep a chain that shares a style sharing it: before a curve changes a value, its
// linked curve takes the new value too when it held the same old value (and so on along the chain).
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"
#include "reportsys/model/XlsCellSink.h"
#include "reportsys/style/RSGraphOverlayData.h"
#include "reportsys/style/ReportFontStyle.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>

class CDataSetColumn;
class CXmlTextWriter;
class CReportGraphData;

enum EGraphCurveSlot : int {
    CURVE_SLOT_X = 0,
    CURVE_SLOT_Y = 1,
    CURVE_SLOT_Z = 2,
    CURVE_SLOT_LABELS = 3,
    CURVE_SLOT_FILL = 4,
    CURVE_SLOT_COUNT = 5,
};

enum EGraphType : BYTE { GRAPH_HISTOGRAM = 0, GRAPH_LINE = 1, GRAPH_POINTS = 2, GRAPH_LINE_POINTS = 3 };

struct SCurveColumnSlot {
    BYTE used = 0;
    DWORD columnId = 0;
    CStr columnName;
    DWORD axisId = 0;
    // Not owned; set by SetColumn or by binding to the model.
    CDataSetColumn* column = nullptr;
};

class CRSGraphCurveData {
public:
    static constexpr WORD kLabelStyleIndex = 8;

    CRSGraphCurveData();
    virtual ~CRSGraphCurveData();
    CRSGraphCurveData(const CRSGraphCurveData&) = delete;
    CRSGraphCurveData& operator=(const CRSGraphCurveData&) = delete;

    // The name, the two axis captions, then x and y value pairs; the linked curve continues to the
    // right. A curve without both an x and a y column writes nothing of its own.
    virtual SXlsExtent WriteXls(IXlsCellSink& sink, int row, int column, const CReportGraphData& graph) const;

    static constexpr BYTE kVersion = 6;
    // Linked curves nest inside the record; a deeper chain than this is taken for a damaged file.
    static constexpr int kMaxChainDepth = 256;
    // The curve record of the report file, with its linked curves and attached overlay. Versions 1
    // to 6 are read; any other fails the stream. A record read whole replaces the curve.
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

    // A "curve" element with the x and y values side by side, then one per linked curve; nothing
    // (nor for the linked curves) without both an x and a y column.
    void WriteXml(CXmlTextWriter& xml, const CStr& xCaption, const CStr& yCaption) const;

    void SetGraphType(BYTE type);
    void SetMarker(BYTE value);
    void SetStyleFlag(BYTE smooth);
    void SetColor(COLORREF colour);
    void SetMarkerColor(COLORREF colour);
    void SetFill(std::int32_t value);
    void SetLineStyle(DWORD style);
    void SetDefaultFill(BYTE flag);
    void SetDefaultWidth(BYTE flag);
    void SetLineWidth(WORD width);

    // The whole chain and the attached overlay follow, whatever they showed before.
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool show);

    // The added curve takes this curve's visibility and goes directly after it in the chain.
    void AddLinkedCurve(std::unique_ptr<CRSGraphCurveData> curve);
    CRSGraphCurveData* GetLinkedCurve() const { return m_linked.get(); }
    void SetOverlay(std::unique_ptr<CRSGraphOverlayData> overlay) { m_overlay = std::move(overlay); }
    CRSGraphOverlayData* GetOverlay() const { return m_overlay.get(); }

    // A null column only marks the slot unused; a slot above 4 is ignored.
    void SetColumn(int slot, CDataSetColumn* column, DWORD axisId);
    void RebindYColumn(DWORD axisId);
    const SCurveColumnSlot& GetSlot(int slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    CDataSetColumn* GetColumn(int slot) const;
    // Empties the x and y columns in use, before the curve's points are filled again.
    void ClearPoints() const;

    // False when there is no x column; otherwise whether the x column is empty (and, when asked,
    // every linked curve has no data either).
    bool HasNoData(bool includeChain) const;

    // Binds the used slots, along the whole chain, to the model's columns by id (and name when set).
    template <class ColumnList> void BindColumns(const ColumnList& columns);

    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }
    BYTE GetGraphType() const { return m_graphType; }
    BYTE GetMarker() const { return m_marker; }
    BYTE GetStyleFlag() const { return m_smooth; }
    bool IsVisible() const { return m_visible != 0; }
    COLORREF GetColor() const { return m_colour; }
    COLORREF GetMarkerColor() const { return m_secondColour; }
    std::int32_t GetFill() const { return m_fill; }
    DWORD GetLineStyle() const { return m_lineStyle; }
    BYTE GetDefaultFill() const { return m_defaultFill; }
    BYTE GetDefaultWidth() const { return m_defaultWidth; }
    WORD GetLineWidth() const { return m_lineWidth; }

    BYTE legendFlag = 0;
    BYTE pointLabelPosition = 4;
    ReportFontStyle labelStyle;
    // Free texts the graph windows may use; not stored.
    CStr extraText1{u"none"};
    CStr extraText2;

private:
    bool ReadChained(std::istream& is, int depth);
    template <class T> void SetChained(T CRSGraphCurveData::*member, T value);
    SXlsExtent WriteOwnXls(IXlsCellSink& sink, int row, int column, const CStr& xCaption,
                           const CStr& yCaption) const;

    CStr m_name;
    BYTE m_graphType = GRAPH_LINE;
    BYTE m_marker = 0;
    BYTE m_smooth = 1;
    BYTE m_visible = 1;
    COLORREF m_colour = 0;
    COLORREF m_secondColour = 0;
    std::int32_t m_fill = -1;
    DWORD m_lineStyle = 0;
    BYTE m_defaultFill = 1;
    BYTE m_defaultWidth = 1;
    WORD m_lineWidth = 1;
    std::array<SCurveColumnSlot, CURVE_SLOT_COUNT> m_slots;
    std::unique_ptr<CRSGraphCurveData> m_linked;
    std::unique_ptr<CRSGraphOverlayData> m_overlay;
};

// The column of the list whose id matches and, when a name is given, whose name matches too.
template <class ColumnList>
CDataSetColumn* FindBoundColumn(const ColumnList& columns, std::int64_t id, const CStr& name) {
    for (const auto& column : columns) {
        if (column->GetId() != id)
            continue;
        if (name.IsEmpty() || column->GetName() == name)
            return column.get();
    }
    return nullptr;
}

template <class ColumnList> void CRSGraphCurveData::BindColumns(const ColumnList& columns) {
    for (CRSGraphCurveData* curve = this; curve; curve = curve->m_linked.get()) {
        for (SCurveColumnSlot& slot : curve->m_slots) {
            if (slot.used)
                slot.column =
                    FindBoundColumn(columns, static_cast<std::int64_t>(slot.columnId), slot.columnName);
        }
    }
}
