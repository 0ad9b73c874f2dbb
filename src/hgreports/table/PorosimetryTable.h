#pragma once
// The porosimetry table: the sample's prepared data as a numeric table, one row per point or one
// row per listed interval point, with up to six columns chosen from 17 quantities. The summary
// report holds three of the derived kind, one per interval list. Derived interval data are made
// for one generation and released before Generate returns: the caller's prepared data die after
// the item's turn, so nothing may point into them afterwards.
#include "hgreports/items/T2Report.h"
#include "hgreports/table/TabularDataSet.h"

#include <array>

class CBaseUnits;
class CSummaryTableBuilder;

enum ETableDataDef : WORD { TABLE_EVERY_POINT = 0, TABLE_LISTED_INTERVALS = 1 };

// The quantity of a table column; 0 leaves the column out.
inline constexpr WORD kColumnChoiceCount = 18;
inline constexpr int kNoPreparedColumn = 0x7FFF;
extern const std::array<int, kColumnChoiceCount> kColumnChoiceToPreparedColumn;
struct SColumnChoiceCaption {
    WORD choice;
    UINT caption;
};
extern const std::array<SColumnChoiceCaption, kColumnChoiceCount> kColumnChoiceCaptions;

// The editor caption of a choice (19403 for choice 12 while the cumulative unit is its code 6);
// empty for an unknown choice.
CStr GetColumnChoiceCaption(WORD choice);
// The table header of a choice for a value of its column (the unit label comes from the value).
// smoothed selects the headers of choices 6 and 7 under the smoothed-distribution option.
CStr GetColumnChoiceHeader(WORD choice, const TFormattedNumeric<double>& value, bool smoothed);

// A settings row "from to unit" (the unit text given, or the from value's units label).
void AddRangeRow(CSummaryTableBuilder& table, UINT captionId, const TFormattedNumeric<double>& from,
                 const TFormattedNumeric<double>& to, const CStr* unit = nullptr);

class CPorosimetryTable : public CT2Report {
public:
    static constexpr int kColumns = 6;

    // The report list's table: every point, pressure intervals, reset.
    CPorosimetryTable();
    // A table of listed intervals of the kind (0, 1 or 3) that keeps its definition on reset.
    explicit CPorosimetryTable(WORD intervalKind);
    CPorosimetryTable(const CPorosimetryTable& other);
    ~CPorosimetryTable() override;

    void Reset() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 1; }

    bool HasGraphData() const override { return true; }
    bool HasEditor() const override { return true; }
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;
    bool Edit(CContainer* container) override;

    // Choices 1 to 4 become pressure, pore size, cumulative and incremental volume.
    void SetLeadingColumns();
    // A new method's table starts with the leading columns.
    void ApplyPreset(int /*value*/) override { SetLeadingColumns(); }

    WORD GetDataDefinition() const { return m_dataDefinition; }
    void SetDataDefinition(WORD definition) { m_dataDefinition = definition; }
    WORD* DataDefinitionRef() { return &m_dataDefinition; }
    WORD GetColumnChoice(int column) const { return m_choices[static_cast<std::size_t>(column)]; }
    void SetColumnChoice(int column, WORD choice) { m_choices[static_cast<std::size_t>(column)] = choice; }
    WORD* ColumnChoiceRef(int column) { return &m_choices[static_cast<std::size_t>(column)]; }
    CTabularDataSet& GetIntervals() { return m_intervals; }
    const CTabularDataSet& GetIntervals() const { return m_intervals; }
    // Null except while Generate runs.
    const CT2PreparedData* GetGenerationData() const { return m_generationData; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
    // Opens (or shows) the editor page of the key with the template in the container.
    bool OpenEditorPage(CContainer* container, int pageKey, UINT templateId, bool titleFromList);

private:
    CReportDataItemBase* AddNotice(const CT2PreparedData& data, CReportTypeData* reportType,
                                   CReportModel* model, CReportDataItemBase* anchor);
    CReportDataItemBase* AddDataTable(const CT2PreparedData& data, CReportTypeData* reportType,
                                      CReportModel* model, CReportDataItemBase* anchor) const;

    WORD m_dataDefinition = TABLE_EVERY_POINT;
    CTabularDataSet m_intervals;
    std::array<WORD, kColumns> m_choices{1, 2, 4, 5, 8, 9};
    WORD m_keepDefinition = 0;
    const CT2PreparedData* m_generationData = nullptr;
};

// One of the summary report's three interval tables (pressure, pore size, percent).
class CHGSummaryPorosimetryTable : public CPorosimetryTable {
public:
    explicit CHGSummaryPorosimetryTable(WORD intervalKind) : CPorosimetryTable(intervalKind) {}
    // index 0 pressure, 1 pore size, 2 percent table of the summary.
    virtual bool EditIntervals(CContainer* container, int index);
};
