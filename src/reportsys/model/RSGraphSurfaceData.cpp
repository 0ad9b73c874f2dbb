/*
 * Collects the columns of a surface, writes them as spreadsheet cells and streams their ids with
 * those of the axes. The ids are what gets stored; the pointers beside them are found again by
 * BindColumns after a Read, and until then WriteXls has no x column and writes nothing. columnIds
 * and columns must keep the same length and order, because BindColumns fills one by the index of
 * the other.
 */
#include "reportsys/model/RSGraphSurfaceData.h"

#include "core/data/ByteStream.h"
#include "reportsys/model/DataSetColumn.h"

#include <istream>
#include <ostream>

// Both lists grow together. A null column is ignored, and one added twice is kept twice.
void CRSGraphSurfaceData::AddColumn(CDataSetColumn* column) {
    if (!column)
        return;
    columnIds.push_back(static_cast<DWORD>(column->GetId()));
    columns.push_back(column);
}

// The x and depth columns are not part of these lists and stay set.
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

// Leaves the cell alone for an unbound column, one that does not hold numbers, an index past its
// end, or a NaN.
void WriteNumberAt(IXlsCellSink& sink, int row, int column, const CDataSetColumn* values, std::size_t index) {
    if (!values || values->GetKind() != CDataSetColumn::kNumbers || index >= values->GetNumbers().size())
        return;
    const double value = values->GetNumbers()[index];
    if (value == value)
        sink.WriteColumnNumber(row, column, value, values->IsSinglePrecision());
}

} // namespace

SXlsExtent CRSGraphSurfaceData::WriteXls(IXlsCellSink& sink, int row, int column) const {
    if (!xColumn)
        return {};
    const std::size_t count = xColumn->GetNumbers().size();
    if (xColumn->GetKind() != CDataSetColumn::kNumbers || count == 0)
        return {};
    // The x column alone sets the number of rows, so values of a longer column beyond its end are
    // not written. Three x values and two value columns give 3 rows by 3 columns.
    for (std::size_t i = 0; i < count; ++i) {
        const int r = row + static_cast<int>(i);
        WriteNumberAt(sink, r, column, xColumn, i);
        for (std::size_t k = 0; k < columns.size(); ++k)
            WriteNumberAt(sink, r, column + 1 + static_cast<int>(k), columns[k], i);
    }
    return {static_cast<int>(count), static_cast<int>(columns.size()) + 1};
}

bool CRSGraphSurfaceData::Write(std::ostream& os) const {
    NStream::Write(os, kVersion);
    NStream::Write(os, xAxisId);
    NStream::Write(os, yAxisId);
    NStream::Write(os, depthAxisId);
    NStream::Write(os, xColumnId);
    NStream::Write(os, depthColumnId);
    NStream::Write(os, static_cast<WORD>(columnIds.size()));
    for (DWORD id : columnIds)
        NStream::Write(os, id);
    return static_cast<bool>(os);
}

bool CRSGraphSurfaceData::Read(std::istream& is) {
    BYTE version = 0;
    if (!NStream::ReadVersionByte(is, version, kVersion))
        return false;
    // Version 1 stores four ids and no depth column; the fifth then stays 0, which BindColumns
    // takes as no depth values.
    DWORD ids[5] = {};
    for (int i = 0; i < (version >= 2 ? 5 : 4); ++i)
        NStream::Read(is, ids[i]);
    WORD count = 0;
    // Three ids, for example, need 12 more bytes in the stream.
    if (!is || !NStream::Read(is, count) || !NStream::CanRead(is, std::uint64_t{count} * sizeof(DWORD)))
        return false;
    std::vector<DWORD> read(count);
    for (DWORD& id : read)
        NStream::Read(is, id);
    if (!is)
        return false;
    xAxisId = ids[0];
    yAxisId = ids[1];
    depthAxisId = ids[2];
    xColumnId = ids[3];
    depthColumnId = ids[4];
    columnIds = std::move(read);
    // Null entries keep the list as long as columnIds, so that BindColumns can fill it by index.
    columns.assign(columnIds.size(), nullptr);
    xColumn = nullptr;
    depthColumn = nullptr;
    return true;
}
