/*
 * Finds which record a sub-report carries by testing its pointers in turn, and reads the title
 * from that record. Output is the fallback kind, so its pointer may still be null.
 */
#include "udr/run/SubReport.h"

CUDRSubReport::EKind CUDRSubReport::GetKind() const {
    if (m_graph)
        return kGraph;
    if (m_table)
        return kTable;
    if (m_summary)
        return kSummary;
    return kOutput;
}

const CStr& CUDRSubReport::GetTitle() const {
    // Static because the method returns a reference, which must outlive the call.
    static const CStr empty;
    switch (GetKind()) {
    case kGraph:
        return m_graph->title;
    case kTable:
        return m_table->title;
    case kSummary:
        return m_summary->title;
    default:
        return m_output ? m_output->title : empty;
    }
}

void ClearSubReports(TSubReportList& list) {
    list.clear();
}
