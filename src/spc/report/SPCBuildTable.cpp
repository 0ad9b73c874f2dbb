/*
 * Runs as a small state machine, one short piece of work per Step call: start, the samples in
 * turn, the ordering. Two samples take four calls, the last of which returns null.
 */
#include "spc/report/SPCBuildTable.h"

CSPCBuildTable::CSPCBuildTable(CSPCSampleList& samples, CSPCSampleList::ESort sort, bool recalculate,
                               bool writeBack, const CBaseSPCVarList& list)
    : m_samples(samples), m_sort(sort), m_recalculate(recalculate), m_writeBack(writeBack), m_list(list) {}

CInteruptFunc* CSPCBuildTable::Step() {
    switch (m_state) {
    case kStart:
        m_next = 0;
        m_state = kCollecting;
        return this;
    case kCollecting:
        if (m_next < m_samples.GetSampleCount()) {
            m_samples.CollectSample(m_next, m_list, m_recalculate, m_writeBack);
            ++m_next;
        }
        // Tested after the increment, so the last sample leads straight to ordering; an empty list
        // gets there too, without collecting.
        if (m_next >= m_samples.GetSampleCount())
            m_state = kOrdering;
        return this;
    case kOrdering:
        m_samples.OrderSamples(m_sort);
        m_state = kDone;
        break;
    default:
        break;
    }
    // The caller must replace its pointer with the returned null.
    delete this;
    return nullptr;
}

CSPCBuildTable* CreateBuildJob(CSPCSampleList& samples, std::unique_ptr<CSPCVarTable> variables,
                               CSPCSampleList::ESort sort, bool recalculate, bool writeBack,
                               const CBaseSPCVarList& list) {
    // Comes first, since the job fills the records of this run.
    samples.StartRun(std::move(variables));
    return new CSPCBuildTable(samples, sort, recalculate, writeBack, list);
}
