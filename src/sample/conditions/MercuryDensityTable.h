#pragma once
// Mercury density against temperature, rows in rising temperature; the density at any temperature
// is interpolated (or extrapolated) along the nearest two rows.
#include "core/data/DynamicTable.h"
#include "sample/conditions/MercuryDensityEntry.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

class CMercuryDensityTable : public TDynamicTableDC<CMercuryDensityEntry> {
public:
    CMercuryDensityTable();

    // A failed read keeps the stream contract: the caller resets the whole owner.
    void Clear() override { SetDefaults(); }
    void SetDefaults();
    BYTE GetVersion() const override { return 1; }

    DHgDensity DensityAtTemperature(const DHGTemperature& temperature) const;
    // Inserts a copy at index when index is at most the row count.
    bool InsertEntry(const CMercuryDensityEntry& entry, WORD index);
    // The row, or the template row for an index out of range.
    const CMercuryDensityEntry& GetRow(WORD index) const;

    bool operator==(const CMercuryDensityTable& other) const;

    CReportDataItemBase* AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                          CReportDataItemBase* previous) const;
};
