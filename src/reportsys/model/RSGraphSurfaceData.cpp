#include "reportsys/model/RSGraphSurfaceData.h"

#include "reportsys/model/DataSetColumn.h"

void CRSGraphSurfaceData::AddColumn(CDataSetColumn* column) {
    if (!column)
        return;
    columnIds.push_back(static_cast<DWORD>(column->GetId()));
    columns.push_back(column);
}

void CRSGraphSurfaceData::ClearColumns() {
    columnIds.clear();
    columns.clear();
}

void CRSGraphSurfaceData::SetXColumn(CDataSetColumn* column) {
    xColumn = column;
    xColumnId = column ? static_cast<DWORD>(column->GetId()) : 0;
}

void CRSGraphSurfaceData::SetDepthColumn(CDataSetColumn* column) {
    depthColumn = column;
    depthColumnId = column ? static_cast<DWORD>(column->GetId()) : 0;
}

namespace {

void WriteNumberAt(IXlsCellSink& sink, int row, int column, const CDataSetColumn* values, std::size_t index) {
    if (!values || values->GetKind() != CDataSetColumn::kNumbers || index >= values->GetNumbers().size())
        return;
    const double value = values->GetNumbers()[index];
    if (value == value)
        sink.WriteNumber(row, column, value);
}

} // namespace

SXlsExtent CRSGraphSurfaceData::WriteXls(IXlsCellSink& sink, int row, int column) const {
    if (!xColumn)
        return {};
    const std::size_t count = xColumn->GetNumbers().size();
    if (xColumn->GetKind() != CDataSetColumn::kNumbers || count == 0)
        return {};
    for (std::size_t i = 0; i < count; ++i) {
        const int r = row + static_cast<int>(i);
        WriteNumberAt(sink, r, column, xColumn, i);
        for (std::size_t k = 0; k < columns.size(); ++k)
            WriteNumberAt(sink, r, column + 1 + static_cast<int>(k), columns[k], i);
    }
    return {static_cast<int>(count), static_cast<int>(columns.size()) + 1};
}
