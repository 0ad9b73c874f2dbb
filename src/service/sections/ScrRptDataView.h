#pragma once
// The live view of any section of a service test's report: its entries are the data section's
// items, the summary's sub-reports or the one log, and the entry chosen is shown by a view of its
// own (the item's view over the recording's table, the sub-report's view over the recorded data,
// or the log view) until another is chosen or the view is closed.
#include "service/report/ScrRptItemBase.h"
#include "service/sections/ScrRptView.h"

#include <memory>

class CScrCollectedData;
class CScrRptData;
class CScrRptEntryView;
class CScrRptLog;
class CScrRptSummary;
class CSampleLog;

class CScrRptDataView : public CScrRptView {
public:
    CScrRptDataView(CWnd* parent, const RECT& rect, CScrRpt& section, const CScrRecordCollector* recordings,
                    CScrCollectedData* data, std::weak_ptr<CSampleLog> log);
    ~CScrRptDataView() override;

    int FillEntryList(CMMListBoxBase* list, int row) override;
    void ShowSelectedEntry(CMMListBoxBase* list, CWnd* host) override;
    void CloseEntryView() override;
    void ResizeEntryView(UINT type, int cx, int cy) override;

    CScrRptEntryView* GetEntryView() const { return m_entry.get(); }

private:
    void ShowItem(int row, CWnd* host);
    void ShowLog(CWnd* host);
    void ShowSubReport(int row, CWnd* host);

    CWnd* m_parent;
    // Exactly one of them, after the section's kind.
    CScrRptData* m_dataSection;
    CScrRptLog* m_logSection;
    CScrRptSummary* m_summarySection;
    const CScrRecordCollector* m_recordings;
    CScrCollectedData* m_data;
    std::weak_ptr<CSampleLog> m_log;
    std::unique_ptr<CScrRptEntryView> m_entry;
};
