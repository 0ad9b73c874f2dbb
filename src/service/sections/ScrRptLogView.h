#pragma once
// The live view of a service test's sample log: the log's table (its newest entries) in a report
// window of its own, refilled whenever the log gains an entry. The log may go first: the view then
// shows what it had and follows nothing.
#include "sample/log/SampleLog.h"
#include "service/report/ScrRptReportWinView.h"

#include <memory>

class CColumnTableBuilder;
class CScrRptLog;

class CScrRptLogView : public CScrRptReportWinView, public ISampleLogObserver {
public:
    // Over the parent window, on the host's place when there is a host.
    CScrRptLogView(CWnd* parent, CWnd* host, const RECT& rect, const CScrRptLog& section,
                   std::weak_ptr<CSampleLog> log);
    ~CScrRptLogView() override;

    void OnLogEntryAdded() override;
    // No longer follows the log; the report window goes.
    void CloseEntryView() override;

    CReportTableData* GetTable() const override;

private:
    void Refill();

    std::unique_ptr<CColumnTableBuilder> m_builder;
    std::weak_ptr<CSampleLog> m_log;
    bool m_observing = false;
};
