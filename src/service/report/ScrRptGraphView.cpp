// The live view of a service test's graph item.

#include "service/report/ScrRptGraphView.h"

CScrRptGraphView::CScrRptGraphView(CMMViewFrame* parent, const RECT& rect, CScrRptGraph& item,
                                   const CScrRecording* recording, CScrCollTableData* table)
    : CScrRptChartView(parent, rect, CStr(u"SVT Graph Report Model"), recording, table), m_item(item) {
    Start();
}
