#pragma once
// The surface of a graph: a waterfall of value columns over one common x column, with an optional
// column of depth values. The columns belong to the model.
#include "platform/runtime/WinTypes.h"
#include "reportsys/model/XlsCellSink.h"

#include <iosfwd>
#include <vector>

class CDataSetColumn;

class CRSGraphSurfaceData {
public:
    CRSGraphSurfaceData(DWORD xAxis, DWORD yAxis, DWORD depthAxis)
        : xAxisId(xAxis), yAxisId(yAxis), depthAxisId(depthAxis) {}
    virtual ~CRSGraphSurfaceData() = default;

    // One row per x value: the x value, then value i of every value column to its right. A value
    // column shorter than the x column leaves its cells below its end empty.
    virtual SXlsExtent WriteXls(IXlsCellSink& sink, int row, int column) const;

    void AddColumn(CDataSetColumn* column);
    void ClearColumns();
    void SetXColumn(CDataSetColumn* column);
    // A null column sets id 0: no depth values.
    void SetDepthColumn(CDataSetColumn* column);

    static constexpr BYTE kVersion = 2;
    // The surface record of the report file; versions 1 and 2 are read, any other fails the
    // stream. The column count is checked against the bytes left before anything is allocated.
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

    int GetColumnCount() const { return static_cast<int>(columnIds.size()); }

    template <class ColumnList> void BindColumns(const ColumnList& columns);

    DWORD xAxisId;
    DWORD yAxisId;
    DWORD depthAxisId;
    DWORD xColumnId = 0;
    CDataSetColumn* xColumn = nullptr;
    std::vector<DWORD> columnIds;
    std::vector<CDataSetColumn*> columns;
    DWORD depthColumnId = 0;
    CDataSetColumn* depthColumn = nullptr;
};

template <class ColumnList> void CRSGraphSurfaceData::BindColumns(const ColumnList& list) {
    const auto byId = [&list](DWORD id) -> CDataSetColumn* {
        for (const auto& column : list) {
            if (static_cast<DWORD>(column->GetId()) == id)
                return column.get();
        }
        return nullptr;
    };
    xColumn = byId(xColumnId);
    for (std::size_t i = 0; i < columnIds.size(); ++i)
        columns[i] = byId(columnIds[i]);
    depthColumn = depthColumnId != 0 ? byId(depthColumnId) : nullptr;
}
