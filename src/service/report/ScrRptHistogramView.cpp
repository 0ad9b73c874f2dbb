// The live view of a service test's histogram item.

#include "service/report/ScrRptHistogramView.h"

CScrRptHistogramView::CScrRptHistogramView(CWnd* parent, const RECT& rect, CScrRptHistogram& item,
                                           const CScrRecording* recording, CScrCollTableData* table,
                                           CWnd* host)
    : CScrRptChartView(parent, host, rect, CStr(u"SVT Histogram Report Model"), recording, table),
      m_item(item) {
    Start();
}
