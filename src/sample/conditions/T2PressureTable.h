#pragma once
// The target pressures of an analysis. Rows 0 to the last low-pressure row form the low-pressure
// run; the following rows the high-pressure run (rising for intrusion, then falling for extrusion).
// The table turns itself into the point lists that the scripts send to the instrument.
//
// The last low-pressure row is always a row of the table and one of the leading rows at or below
// the low-pressure limit: a stored index past either is taken as the end of those rows, when it is
// read, set or used. So the grid's tick, the file and the lists sent agree.
#include "core/data/DynamicTable.h"
#include "sample/conditions/PressureEntry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

struct SLPPoint {
    double pressure;
    double specificIntVol;
};

struct SHPPoint {
    double pressure;
    double specificIntVol;
    double scanRate;
    std::int32_t pointsPerDecade;
};

// A row of the scan tables of old conditions records: pressure, scan rate, points per decade.
struct SScanEntry {
    double pressure = 0;
    double scanRate = 0;
    WORD pointsPerDecade = 0;
};

struct SScanTable {
    SScanEntry defaultEntry;
    std::vector<SScanEntry> entries;
    const SScanEntry& At(std::size_t i) const { return i < entries.size() ? entries[i] : defaultEntry; }
};

// Reads one stored scan table (its version byte, u16 count, the default entry, the entries).
bool ReadScanTable(std::istream& is, SScanTable& table);

class CT2PressureTable : public TDynamicTableDC<CPressureEntry> {
public:
    // The script buffer of a unit holds a bounded number of points: no list grows beyond this.
    static constexpr std::size_t kMaxScriptPoints = 2500;
    // The low-pressure side cannot go above this (psia).
    static constexpr double kLowPressureLimit = 50.0;

    CT2PressureTable() { SetDefaults(); }

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 2; }

    const CPressureEntry& GetRow(WORD index) const {
        return index < GetCount() ? (*this)[index] : GetDefault();
    }
    // The last of the leading rows at or below the low-pressure limit (0 when row 0 is above it).
    WORD GetLeadingRunEnd() const;
    // Rows may change under the stored index (the grid edits them in place): the index is held
    // to the rule whenever it is asked for.
    WORD GetLastLPRow() const { return std::min(m_lastLPRow, GetLeadingRunEnd()); }
    void SetLastLPRow(WORD row) { m_lastLPRow = std::min(row, GetLeadingRunEnd()); }
    // Where the low-pressure list ends and the high-pressure list starts: the last low-pressure
    // row's pressure (the fill pressure while the table has no row).
    double GetLowPressureEnd() const;
    const DFillPressure& GetFillPressure() const { return m_fillPressure; }
    // The editor's field edits the fill pressure in place.
    DFillPressure& FillPressure() { return m_fillPressure; }
    void SetFillPressure(double p) { m_fillPressure.SetValue(p); }
    int AddRow(const CPressureEntry& row) { return Add(row); }
    // Inserts a copy before index (at most the row count); false beyond it.
    bool InsertRowAt(const CPressureEntry& row, WORD index) {
        if (index > m_items.size())
            return false;
        m_items.insert(m_items.begin() + index, row);
        return true;
    }
    // Keeps the first count rows.
    void KeepRows(WORD count) {
        if (count < m_items.size())
            m_items.resize(count);
    }
    // Removes a row and keeps the last low-pressure row on the row that ended the low-pressure run
    // (or the row before it when that row itself goes).
    bool RemoveRow(WORD index);

    // Clears out, then the points from start towards the row's pressure, ending on it. False when
    // the steps were cut to the script buffer.
    bool AppendSteps(double start, WORD row, std::vector<SLPPoint>& out) const;
    // Appends; false when the list was cut to the script buffer (the table is then unusable).
    bool BuildLPPointList(std::vector<SLPPoint>& out) const;
    // Appends from the last low-pressure row's pressure on. With continueFrom above that pressure
    // (a sample's low-pressure data that end higher, as older tables took them) the list starts
    // at continueFrom and leaves out the rising points not above it: nothing the data hold is
    // measured again.
    bool BuildHPPointList(std::vector<SHPPoint>& out, bool scanning, bool intrusionScan, WORD skip,
                          double continueFrom = 0.0) const;
    // Both lists fit the script buffer.
    bool FitsScriptBuffer(bool scanning, bool intrusionScan) const;

    double GetPenultimateLPPressure() const;
    // a is not above b as the table shows pressures (a row's edit text): the fill pressure's
    // finer text never makes a row that shows as the fill pressure count as below it.
    static bool PressureNotAbove(double a, double b) { return NotGreaterIn(DT2Pressure::Formatter(), a, b); }
    bool IsEntryWithin(WORD row, const DT2Pressure& maximum) const;
    bool TableFitsMaxPressure(const DT2Pressure& maximum) const;
    // Rows above the maximum are lowered to it, and a row so lowered that repeats the row before
    // it goes; rows below the fill pressure go. The run still reaches the unit's maximum and comes
    // back down as before. With no row left, one row at the maximum.
    void ClipTableToMaxPressure(const DT2Pressure& maximum);
    // The low-pressure run's last row stays as row 0 (the high-pressure run starts where the
    // low-pressure run ended), then the pressures first, second, first.
    void SetReverberiScanTable(const DT2Pressure& first, const DT2Pressure& second);
    void SetSingleScanTable(const DT2Pressure& pressure, WORD pointsPerDecade);
    // After the first run of a Reverberi analysis: loop rows to the pressures where the measured
    // volume reaches firstCount + 1 levels. False (table unchanged) when the curve cannot give them.
    // pressures and volumes hold every collected point; runEnd is where the first run ends (0: all).
    bool RefineReverberiTable(const std::vector<double>& pressures, const std::vector<double>& volumes,
                              std::size_t runEnd, WORD firstCount, WORD secondCount);
    // Scan rates and points per decade of the high-pressure rows from the tables of old records.
    void ApplyLegacyScanTables(const SScanTable& pressureScan, const SScanTable& intrusionScan, WORD hpMode,
                               WORD scanMode);

    DSpecificIntVol GetMaxSpecificIntVol(bool highPressure) const;
    bool Equals(const CT2PressureTable& other) const;

    CReportDataItemBase* AppendReportItems(CReportTypeData* reportType, CReportModel* model,
                                           CReportDataItemBase* previous) const;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    WORD ReadVersion1(std::istream& is);
    bool AppendHPPoints(std::vector<SHPPoint>& out, bool scanning, bool intrusionScan, WORD skip) const;

    DFillPressure m_fillPressure;
    WORD m_lastLPRow = 0;
};
