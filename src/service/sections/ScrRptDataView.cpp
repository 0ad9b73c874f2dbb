// The live view of a section of a service test's report.

#include "service/sections/ScrRptDataView.h"

#include <algorithm>

#include "forms/lists/MMListBoxBase.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptEntryView.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptLog.h"
#include "service/sections/ScrRptLogView.h"
#include "service/summary/ScrRptSummary.h"
#include "service/summary/ScrSummarySubRptView.h"

// Lists the entries of one report section and shows the chosen one in a view of its own, one at a
// time. The constructor casts the section to each of the three kinds, and the pointer that is not
// null steers both listing and showing. FillEntryList and the show methods must keep the same
// order, because the selected row is used directly as an index. The section, recordings and data
// are held by plain pointers and must outlive this view, while the log is held weakly.
CScrRptDataView::CScrRptDataView(CWnd* parent, const RECT& rect, CScrRpt& section,
                                 const CScrRecordCollector* recordings, CScrCollectedData* data,
                                 std::weak_ptr<CSampleLog> log)
    : CScrRptView(parent, rect), m_parent(parent), m_dataSection(dynamic_cast<CScrRptData*>(&section)),
      m_logSection(dynamic_cast<CScrRptLog*>(&section)),
      m_summarySection(dynamic_cast<CScrRptSummary*>(&section)), m_recordings(recordings), m_data(data),
      m_log(std::move(log)) {
    if (GetSafeHwnd())
        ShowWindow(SW_SHOW);
}

CScrRptDataView::~CScrRptDataView() {
    // The entry view gets its own closing call before it is destroyed, and while the members it
    // may refer to still exist.
    CloseEntryView();
}

int CScrRptDataView::FillEntryList(CMMListBoxBase* list, int row) {
    if (!list)
        return 0;
    list->ResetContent();
    int rows = 0;
    CStr text;
    if (m_dataSection) {
        for (std::size_t i = 0; i < m_dataSection->GetItemCount(); ++i)
            list->AddItem(m_dataSection->GetItem(i)->GetTitle(text), static_cast<DWORD>(rows++), false);
    } else if (m_summarySection) {
        for (const auto& subReport : m_summarySection->GetSubReports())
            list->AddItem(subReport->GetTitle(text), static_cast<DWORD>(rows++), false);
    } else if (m_logSection) {
        list->AddItem(m_logSection->GetName(text), 0, false);
        rows = 1;
    }
    // A row outside the list, such as -1, fills the list without selecting anything here.
    if (row >= 0 && row < rows)
        list->SelectIndex(row, true);
    return rows;
}

void CScrRptDataView::ShowSelectedEntry(CMMListBoxBase* list, CWnd* host) {
    if (m_dataSection) {
        if (list)
            ShowItem(list->GetCurSel(), host);
        return;
    }
    if (m_summarySection) {
        if (list)
            ShowSubReport(list->GetCurSel(), host);
        return;
    }
    // A log section has a single entry, so the selection is not consulted and the list may be
    // null.
    if (m_logSection)
        ShowLog(host);
}

void CScrRptDataView::ShowItem(int row, CWnd* host) {
    // All checks come before CloseEntryView, so a choice that cannot be shown, including no
    // selection (-1), leaves the current view open.
    if (row < 0 || static_cast<std::size_t>(row) >= m_dataSection->GetItemCount() || !m_recordings)
        return;
    const CStr& name = m_dataSection->GetDataSetName();
    const CScrRecording* recording = m_recordings->Find(name);
    if (!recording)
        return;
    CloseEntryView();
    // Unlike the report, the live view opens without a table or with an empty one; the item's view
    // is handed whatever there is.
    CScrCollTableData* table =
        m_data ? m_data->GetTable(static_cast<WORD>(m_recordings->IndexOf(name))) : nullptr;
    // The lock gives a null log if the log has already been destroyed.
    m_entry = m_dataSection->GetItem(static_cast<std::size_t>(row))
                  ->CreateView(m_parent, host, SScrRect{}, recording, table, m_log.lock());
}

void CScrRptDataView::ShowSubReport(int row, CWnd* host) {
    const auto& subReports = m_summarySection->GetSubReports();
    if (row < 0 || static_cast<std::size_t>(row) >= subReports.size() || !m_recordings)
        return;
    // Each variable finds its own recording; the view only needs one that is known.
    const auto& variables = m_summarySection->GetVariables();
    // A summary without variables gives false, so none of its sub-reports is shown.
    const bool known = std::any_of(variables.begin(), variables.end(), [this](const auto& variable) {
        return m_recordings->Find(variable->GetRecordingName()) != nullptr;
    });
    if (!known)
        return;
    CloseEntryView();
    m_entry = std::make_unique<CScrSummarySubRptView>(
        m_parent, CRect(), *subReports[static_cast<std::size_t>(row)], m_recordings, m_data, host);
    m_entry->KeepUntilDeleted();
}

void CScrRptDataView::ShowLog(CWnd* host) {
    CloseEntryView();
    m_entry = std::make_unique<CScrRptLogView>(m_parent, host, CRect(), *m_logSection, m_log);
    m_entry->KeepUntilDeleted();
}

void CScrRptDataView::CloseEntryView() {
    // Makes repeated calls harmless: the show methods and the destructor call this whether or not
    // an entry is open.
    if (!m_entry)
        return;
    m_entry->CloseEntryView();
    m_entry.reset();
}

// The new size is not passed on; the entry view is only told that a resize happened.
void CScrRptDataView::ResizeEntryView(UINT /*type*/, int /*cx*/, int /*cy*/) {
    if (m_entry)
        m_entry->ResizeEntryView();
}
