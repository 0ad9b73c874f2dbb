// The live view of a service test's graph item.

#include "service/report/ScrRptGraphView.h"

CScrRptGraphView::CScrRptGraphView(CWnd* parent, const RECT& rect, CScrRptGraph& item,
                                   const CScrRecording* recording, CScrCollTableData* table, CWnd* host)
    : CScrRptChartView(parent, host, rect, CStr(u"SVT Graph Report Model"), recording, table), m_item(item) {
    Start();
}
