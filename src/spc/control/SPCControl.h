#pragma once
// The control-chart report: up to three charts, each one SPC variable over the samples in their
// order (by analysis time or by file name) or against their dates, with a centre line and two
// limit lines, and under each its statistics.
#include "spc/control/ControlGraph.h"
#include "spc/report/SPCReport.h"

#include <array>

class CSPCControl : public CSPCReport {
public:
    static constexpr WORD kSubsetType = 577;
    static constexpr std::size_t kCharts = 3;

    CSPCControl(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker);
    CSPCControl(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker);

    WORD GetSubsetType() const override { return kSubsetType; }
    CStr GetTypeName() const override;
    void CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& sort) const override;
    bool Edit(CWnd* parent) override;

    void Clear() override;
    std::size_t GetSize() const override;

    // The graphs and statistics tables of the run's variables; all done at once, so no job.
    CInteruptFunc* Generate(CReportTypeData* type, CReportModel* model) override;
    void GenerateControlChart(CReportTypeData* type, CReportModel* model);

    // The slot whose chart shows variable m of the run's table (the chosen slots without gaps).
    std::size_t SlotOfVariable(WORD m) const;

    short xAxisType = CSPCSampleList::kSortByTime;
    std::array<CControlGraph, kCharts> charts;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // The stored variable of the chart as the list holds it; the chart is cleared when the list
    // no longer does.
    void MatchListVariable(CControlGraph& chart);
};
