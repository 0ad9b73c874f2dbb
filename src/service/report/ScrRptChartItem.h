#pragma once
// What the graph and the histogram items of a service test's report share: their results are one
// report graph below the item before, with axes and curves the item sets up and fills from the
// recorded table.
#include "service/report/ScrRptTitledItem.h"

class CReportGraphData;

class CScrRptChartItem : public CScrRptTitledItem {
public:
    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after, const CScrRecording* recording,
                                        CScrCollTableData* table, std::shared_ptr<CSampleLog> log,
                                        const CStr* sectionTitle) override;

    // The axes and curves over new columns of the model.
    virtual void SetUpGraph(CReportGraphData& graph, CReportModel& model) const = 0;
    // The recorded table into the curves.
    virtual void FillGraph(CReportGraphData& graph, const CScrRecording* recording,
                           CScrCollTableData& table) const = 0;

protected:
    // Whether the results graph tells its observers of its first place.
    CScrRptChartItem(int variant, bool notifyPlacement)
        : CScrRptTitledItem(variant), m_notifyPlacement(notifyPlacement) {}
    CScrRptChartItem(const CScrRptChartItem&) = default;

private:
    bool m_notifyPlacement;
};
