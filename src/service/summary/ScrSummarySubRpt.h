#pragma once
// A formula sub-report of a service test's summary: a formula over the names of the summary's
// variables, printed with its label and units, judged against two levels of lower and upper
// limits into a verdict, and listed with the variables it uses. It is read and written by its
// summary, never through the report items' stream.
#include "service/report/ScrRptItemBase.h"
#include "service/summary/ScrRptSummaryVar.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CScrRptSummary;
class CSummaryTableBuilder;
class CSymExpressionContextScrFormula;

// Label and value rows before they go into a table.
using ScrSummaryRows = std::vector<std::pair<CStr, CStr>>;

class CScrSummarySubRpt : public CScrRptItemBase {
public:
    static constexpr WORD kTypeSummarySubRpt = 5;
    // The limit codes of a value.
    enum ECode : int { kNoLimit = 0, kWithin = 1, kFailed = 2, kWarned = 3, kNotFormed = 4 };
    // Limit index = 2 x upper + level.
    static constexpr int LimitIndex(bool upper, int level) { return 2 * (upper ? 1 : 0) + level; }

    CScrSummarySubRpt(int variant, CScrRptSummary* owner);

    CScrRptSummary* GetOwner() const { return m_owner; }
    void SetOwner(CScrRptSummary* owner) { m_owner = owner; }

    CStr& GetTitle(CStr& out) const override;
    WORD GetTypeId() const override { return kTypeSummarySubRpt; }
    // A copy whose title and label end in "-Copy" and this sub-report's count, raised first (the
    // count is bookkeeping of the source, kept even through a const source); the copy's count is 0.
    std::unique_ptr<CScrRptItemBase> Clone() const override;
    // Over one recording and its table the sub-report cannot reach the other recordings its
    // variables name: the summary calls the forms below with the whole recorded data. These give
    // the label row with an empty value and a not-evaluated verdict.
    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after, const CScrRecording* recording,
                                        CScrCollTableData* table, std::shared_ptr<CSampleLog> log,
                                        const CStr* sectionTitle) override;
    SScrItemVerdict GetVerdict(const CScrRecording* recording, CScrCollTableData* table) override;
    // The sub-report editor; true when the operator confirmed. The second argument is not used;
    // the recording definitions (may be null) reach the formula check.
    bool Edit(CWnd* parent, const void* reserved, const CScrRecordCollector* recordings);
    // Through the item interface no recording definitions are at hand: the formula check then
    // knows only the variables' names.
    bool Edit(CWnd* parent, const CScrRecording* /*recording*/, int /*reserved*/) override {
        return Edit(parent, nullptr, static_cast<const CScrRecordCollector*>(nullptr));
    }

    // The result table below `after` (none: unanchored); the table.
    CReportDataItemBase* AddSummaryResults(CReportTypeData* reportType, CReportModel* model,
                                           CReportDataItemBase* after, const CScrNamedValues* recordings,
                                           CScrCollectedData* data);
    SScrItemVerdict GetSummaryVerdict(const CScrNamedValues* recordings, CScrCollectedData* data) const;
    // The formula, the value row and the shown variables' rows, or the label with the error text.
    void WriteResultTable(CSummaryTableBuilder& builder, CScrCollectedData* data,
                          const CScrNamedValues* recordings) const;
    // The rows of the result table; false when the formula could not be evaluated (one row: the
    // label and the error text).
    bool CollectResultRows(CScrCollectedData* data, const CScrNamedValues* recordings,
                           ScrSummaryRows& rows) const;
    // Adds the value row (label, limit text and value with units and the active limits); the code.
    int AddValueRow(ScrSummaryRows& rows, double value, const CStr& label) const;
    // Second level first, upper before lower: a broken first-level limit decides.
    int CheckLimits(double value, CStr& text) const;
    // Appends what is wrong with the formula's names and syntax; the context is in check mode.
    void CheckFormula(CSymExpressionContextScrFormula& context, CStr& text) const;

    const CStr& GetTitleText() const { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }
    const CStr& GetLabel() const { return m_label; }
    void SetLabel(const CStr& label) { m_label = label; }
    const CStr& GetUnits() const { return m_units; }
    void SetUnits(const CStr& units) { m_units = units; }
    short GetDecimals() const { return m_decimals; }
    void SetDecimals(short decimals) { m_decimals = decimals; }
    const CStr& GetFormula() const { return m_formula; }
    void SetFormula(const CStr& formula) { m_formula = formula; }
    std::int32_t GetCopyCount() const { return m_copyCount; }
    bool IsLimitOn(int index) const { return m_limitOn[index] != 0; }
    double GetLimit(int index) const { return m_limitValue[index]; }
    const CStr& GetLimitMessage(int index) const { return m_limitMessage[index]; }
    void SetLimit(int index, bool on, double value, const CStr& message = CStr());

    BYTE GetVersion() const override { return 2; }
    HG_DATA_CONTAINER_OVERRIDES

private:
    CScrSummarySubRpt(const CScrSummarySubRpt&) = default;

    const ScrSummaryVarList* GetVariables() const;
    CStr RowLabel() const;
    void AddLimitListing(CSummaryTableBuilder& table) const;
    void AddVariableListing(CSummaryTableBuilder& table, const CScrRptSummaryVar& variable) const;

    int m_variant;
    CScrRptSummary* m_owner;
    mutable std::int32_t m_copyCount = 0;
    CStr m_title;
    CStr m_label;
    CStr m_units;
    short m_decimals = 9;
    CStr m_formula;
    std::array<short, 4> m_limitOn{};
    std::array<CStr, 4> m_limitMessage;
    std::array<double, 4> m_limitValue{};
};
