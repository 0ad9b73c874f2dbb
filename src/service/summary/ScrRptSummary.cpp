// The summary section of a service test's report.

#include "service/summary/ScrRptSummary.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptEntryView.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptDataView.h"
#include "service/sections/ScrRptView.h"
#include "service/summary/ScrRptSummaryEdit.h"
#include "service/summary/ScrSummaryStrings.h"

#include <algorithm>

// Holds two owned lists, variables and formula sub-reports, and carries them through editing,
// streaming, the printed settings and the live results. Entries reach the lists through the add
// and insert calls, which set their owner, or through ReadBody, which builds them with the owner
// given. Results and verdicts are worked out sub-report by sub-report, and those the test's
// outcomes hide are passed over. Both need data and at least one recording. WriteBody and ReadBody
// must keep the same field order, and GetSize has to agree with what they store.
CScrRptSummary::CScrRptSummary(int variant) : CScrRpt(KIND_SUMMARY), m_variant(variant) {
    Clear();
}

// The title and the enabled flag; the lists stay.
void CScrRptSummary::Clear() {
    Title() = CStr(kIdsSummaryTitle);
    SetEnabled(true);
}

std::size_t CScrRptSummary::GetSize() const {
    // The fixed 10 bytes are the version byte, the enabled byte and the two 32-bit entry counts: 1
    // + 1 + 4 + 4.
    std::size_t size = Title().GetStreamSize() + 10;
    for (const auto& variable : m_variables)
        size += variable->GetSize();
    for (const auto& subReport : m_subReports)
        size += subReport->GetSize();
    return size;
}

CScrRptSummaryVar* CScrRptSummary::AddVariable(std::unique_ptr<CScrRptSummaryVar> variable) {
    if (!variable)
        return nullptr;
    // The owner has to be set before the move, because the parameter is empty afterwards.
    variable->SetOwner(this);
    m_variables.push_back(std::move(variable));
    // The list keeps the object; the caller gets a plain pointer. It survives growth of the
    // vector, which moves only the owning pointers, and ends when the entry is removed or the
    // lists are cleared or read again.
    return m_variables.back().get();
}

CScrSummarySubRpt* CScrRptSummary::AddSubReport(std::unique_ptr<CScrSummarySubRpt> subReport) {
    if (!subReport)
        return nullptr;
    subReport->SetOwner(this);
    m_subReports.push_back(std::move(subReport));
    return m_subReports.back().get();
}

namespace {

template <class T>
T* InsertSummaryEntry(std::vector<std::unique_ptr<T>>& list, std::size_t position, std::unique_ptr<T> entry) {
    if (!entry)
        return nullptr;
    // The position is cut to the list's size, so 7 in a list of 3 becomes 3 and the entry goes to
    // the end instead of past it.
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size()));
    return list.insert(at, std::move(entry))->get();
}

// Erasing destroys the entry, so a pointer got earlier from an add or insert call is dead after
// this.
template <class T> void RemoveSummaryEntry(std::vector<std::unique_ptr<T>>& list, std::size_t position) {
    if (position < list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
}

template <class T>
void SwapSummaryEntries(std::vector<std::unique_ptr<T>>& list, std::size_t a, std::size_t b) {
    // Only the owning pointers change places. The objects stay where they are, so pointers to them
    // remain good.
    if (a < list.size() && b < list.size())
        std::swap(list[a], list[b]);
}

} // namespace

CScrRptSummaryVar* CScrRptSummary::InsertVariable(std::size_t position,
                                                  std::unique_ptr<CScrRptSummaryVar> variable) {
    // A null entry gets no owner here and is turned away by InsertSummaryEntry, which returns null
    // and leaves the list as it was.
    if (variable)
        variable->SetOwner(this);
    return InsertSummaryEntry(m_variables, position, std::move(variable));
}

CScrSummarySubRpt* CScrRptSummary::InsertSubReport(std::size_t position,
                                                   std::unique_ptr<CScrSummarySubRpt> subReport) {
    if (subReport)
        subReport->SetOwner(this);
    return InsertSummaryEntry(m_subReports, position, std::move(subReport));
}

void CScrRptSummary::RemoveVariable(std::size_t position) {
    RemoveSummaryEntry(m_variables, position);
}

void CScrRptSummary::RemoveSubReport(std::size_t position) {
    RemoveSummaryEntry(m_subReports, position);
}

void CScrRptSummary::SwapVariables(std::size_t a, std::size_t b) {
    SwapSummaryEntries(m_variables, a, b);
}

void CScrRptSummary::SwapSubReports(std::size_t a, std::size_t b) {
    SwapSummaryEntries(m_subReports, a, b);
}

bool CScrRptSummary::Edit(CWnd* parent, const CScrRecordCollector* recordings) {
    // The editor gets this object itself, not a copy, so its list operations take effect here
    // while it is still open.
    CScrRptSummaryEdit editor(parent, *this, recordings);
    return editor.Run();
}

// Through the stream, so that the copy owns copies of every variable and sub-report.
std::unique_ptr<CScrRpt> CScrRptSummary::Clone() const {
    // The variant is not part of the stream, so the new summary must receive it here. ReadBody
    // passes it on to the entries it builds.
    return CopyThroughStream(std::make_unique<CScrRptSummary>(m_variant));
}

// The section view lists the sub-reports and shows the chosen one live.
std::unique_ptr<CScrRptView> CScrRptSummary::CreateView(CWnd* parent, const SScrRect& rect,
                                                        const CScrRecordCollector* recordings,
                                                        CScrCollectedData* data,
                                                        std::shared_ptr<CSampleLog> log) {
    return std::make_unique<CScrRptDataView>(parent, CScrRptEntryView::ToRect(rect), *this, recordings, data,
                                             log);
}

bool CScrRptSummary::IsSubReportShown(const CScrSummarySubRpt& subReport,
                                      const CScrCollectedData* data) const {
    const auto outcomes = OutcomesOf(data);
    // The pointer leads into the local outcomes and is good only during this call. Without
    // outcomes the sub-report gets null and decides on that.
    return subReport.IsShown(outcomes ? &*outcomes : nullptr);
}

// The heading and every shown sub-report over the first recording; nothing without recordings.
CReportDataItemBase* CScrRptSummary::AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                    CReportDataItemBase* after,
                                                    const CScrRecordCollector* recordings,
                                                    CScrCollectedData* data,
                                                    std::shared_ptr<CSampleLog> log) {
    log.reset();
    // Each variable finds its own recording; the first one only says that the script records.
    if (!data || !recordings || recordings->GetCount() == 0)
        return nullptr;
    // The heading goes in before any sub-report is tested, so it appears even when all of them are
    // hidden.
    CReportDataItemBase* anchor = AddResultsHeading(reportType, after, Title());
    for (const auto& subReport : m_subReports) {
        // Each shown sub-report is placed after the item the previous one returned, which keeps
        // the list order on the page. A hidden one leaves the anchor alone.
        if (IsSubReportShown(*subReport, data))
            anchor = subReport->AddSummaryResults(reportType, model, anchor, recordings, data);
    }
    return anchor;
}

// The first shown sub-report settles the answer; an empty list gives false. Recordings play no
// part in it.
bool CScrRptSummary::HasShownItems(const CScrCollectedData* data) const {
    for (const auto& subReport : m_subReports) {
        if (IsSubReportShown(*subReport, data))
            return true;
    }
    return false;
}

SScrSectionVerdict CScrRptSummary::GetVerdicts(const CScrRecordCollector* recordings,
                                               CScrCollectedData* data) {
    SScrSectionVerdict result(Title());
    if (!recordings || recordings->GetCount() == 0 || !data) {
        // With nothing to judge, the section reports one not-evaluated verdict under its own
        // title, so the result is not mistaken for one with no findings.
        result.Add(MakeNotEvaluatedVerdict(Title()));
        return result;
    }
    for (const auto& subReport : m_subReports) {
        if (!IsSubReportShown(*subReport, data))
            continue;
        SScrItemVerdict verdict = subReport->GetSummaryVerdict(recordings, data);
        // A verdict without flags is left out, so the result can be empty although sub-reports
        // were shown.
        if (verdict.HasAnyFlag())
            result.Add(verdict);
    }
    return result;
}

CReportDataItemBase* CScrRptSummary::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                    CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(u"Name: ", Title()), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddYesNoRowId(kIdsSummaryEnabledRow, IsEnabled());
    CReportDataItemBase* last = table.GetTable();
    // This prints the settings, so every sub-report is included whether or not the outcomes would
    // show it. Each table is anchored to the one before it.
    for (const auto& subReport : m_subReports)
        last = subReport->AddReportItems(reportType, model, last);
    return last;
}

WORD CScrRptSummary::Read(std::istream& is) {
    // ReadBody clears the lists too, but a failure at the version byte comes before it, so they
    // have to go here first.
    m_variables.clear();
    m_subReports.clear();
    return CScrRpt::Read(is);
}

// The stored counts are checked against the bytes left, and a variable or sub-report that fails its
// read fails the summary's.
WORD CScrRptSummary::ReadBody(std::istream& is) {
    m_variables.clear();
    m_subReports.clear();
    Title().Read(is);
    std::uint32_t variableCount = 0;
    std::uint32_t subReportCount = 0;
    if (!is || !ReadEnabled<BYTE>(is) || !NStream::Read(is, variableCount) ||
        !NStream::Read(is, subReportCount))
        return 0;
    // The minimum sizes are 64-bit, so the products cannot overflow even for the largest 32-bit
    // counts. Two variables and one sub-report need at least 2 * 74 + 106 = 254 bytes; with fewer
    // left, the read stops before any entry is built.
    if (!NStream::CanRead(is, kMinVariableBytes * variableCount + kMinSubRptBytes * subReportCount))
        return 0;
    // Entries are gathered in local lists and moved into the members only after the last one has
    // been read. A failure halfway drops them all and leaves the summary's lists empty.
    ScrSummaryVarList variables;
    for (std::uint32_t i = 0; i < variableCount; ++i) {
        auto variable = std::make_unique<CScrRptSummaryVar>(m_variant, this);
        if (variable->Read(is) == 0)
            return 0;
        variables.push_back(std::move(variable));
    }
    std::vector<std::unique_ptr<CScrSummarySubRpt>> subReports;
    for (std::uint32_t i = 0; i < subReportCount; ++i) {
        auto subReport = std::make_unique<CScrSummarySubRpt>(m_variant, this);
        if (subReport->Read(is) == 0)
            return 0;
        subReports.push_back(std::move(subReport));
    }
    m_variables = std::move(variables);
    m_subReports = std::move(subReports);
    return 1;
}

WORD CScrRptSummary::WriteBody(std::ostream& os) {
    Title().Write(os);
    WriteEnabled<BYTE>(os);
    // Both counts come before the first entry, since ReadBody checks them together against the
    // bytes left.
    NStream::Write(os, static_cast<std::uint32_t>(m_variables.size()));
    NStream::Write(os, static_cast<std::uint32_t>(m_subReports.size()));
    for (const auto& variable : m_variables) {
        if (variable->Write(os) == 0)
            return 0;
    }
    for (const auto& subReport : m_subReports) {
        if (subReport->Write(os) == 0)
            return 0;
    }
    // The title, the flag and the counts are written without a check of their own; a failure there
    // shows in the stream's state here.
    return os ? 1 : 0;
}
