#pragma once
// The summary section of a service test's report: named statistics of the recorded data (the
// summary variables) and formula sub-reports over their names, each printed with units and judged
// against its limits into the test's pass/fail summary.
#include "service/sections/ScrRpt.h"
#include "service/summary/ScrRptSummaryVar.h"
#include "service/summary/ScrSummarySubRpt.h"

#include <memory>
#include <vector>

class CScrRptSummary : public CScrRpt {
public:
    // The fewest bytes a stored variable and a stored sub-report take, version byte included.
    static constexpr std::uint64_t kMinVariableBytes = 74;
    static constexpr std::uint64_t kMinSubRptBytes = 106;

    explicit CScrRptSummary(int variant);
    CScrRptSummary(const CScrRptSummary&) = delete;
    CScrRptSummary& operator=(const CScrRptSummary&) = delete;

    int GetVariant() const { return m_variant; }

    const ScrSummaryVarList& GetVariables() const { return m_variables; }
    const std::vector<std::unique_ptr<CScrSummarySubRpt>>& GetSubReports() const { return m_subReports; }
    // The summary becomes the owner of what it takes.
    CScrRptSummaryVar* AddVariable(std::unique_ptr<CScrRptSummaryVar> variable);
    CScrSummarySubRpt* AddSubReport(std::unique_ptr<CScrSummarySubRpt> subReport);
    CScrRptSummaryVar* AddVariable() {
        return AddVariable(std::make_unique<CScrRptSummaryVar>(m_variant, this));
    }
    CScrSummarySubRpt* AddSubReport() {
        return AddSubReport(std::make_unique<CScrSummarySubRpt>(m_variant, this));
    }
    // The editor's list operations; a position beyond the end inserts at the end, and positions
    // beyond the end are otherwise ignored.
    CScrRptSummaryVar* InsertVariable(std::size_t position, std::unique_ptr<CScrRptSummaryVar> variable);
    CScrSummarySubRpt* InsertSubReport(std::size_t position, std::unique_ptr<CScrSummarySubRpt> subReport);
    void RemoveVariable(std::size_t position);
    void RemoveSubReport(std::size_t position);
    void SwapVariables(std::size_t a, std::size_t b);
    void SwapSubReports(std::size_t a, std::size_t b);
    void RemoveAllVariables() { m_variables.clear(); }
    void RemoveAllSubReports() { m_subReports.clear(); }

    // A new summary is edited at once, and dropped when that edit is cancelled.
    bool HasEditor() const override { return true; }
    // The summary editor over this section; true when the operator confirmed.
    bool Edit(CWnd* parent, const CScrRecordCollector* recordings) override;
    HG_SCR_SECTION_OVERRIDES

    // A read replaces both lists, so a read that fails, even at the version byte, leaves none.
    WORD Read(std::istream& is) override;
    BYTE GetVersion() const override { return 1; }
    HG_DATA_CONTAINER_OVERRIDES

private:
    bool IsSubReportShown(const CScrSummarySubRpt& subReport, const CScrCollectedData* data) const;

    int m_variant;
    ScrSummaryVarList m_variables;
    std::vector<std::unique_ptr<CScrSummarySubRpt>> m_subReports;
};
