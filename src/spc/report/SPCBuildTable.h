#pragma once
// The job that collects the values of an SPC report's samples on the idle passes of the user
// interface: one sample per step, then the display order; it deletes itself when done.
#include "core/runtime/DeferredCallQueue.h"
#include "spc/report/SPCSampleList.h"

class CBaseSPCVarList;

class CSPCBuildTable : public CInteruptFunc {
public:
    enum EState : int { kStart = 0, kOrdering = 1, kCollecting = 2, kDone = 3 };

    CSPCBuildTable(CSPCSampleList& samples, CSPCSampleList::ESort sort, bool recalculate, bool writeBack,
                   const CBaseSPCVarList& list);

    CInteruptFunc* Step() override;

    int GetState() const { return m_state; }
    WORD GetNextIndex() const { return m_next; }

private:
    int m_state = kStart;
    CSPCSampleList& m_samples;
    CSPCSampleList::ESort m_sort;
    bool m_recalculate;
    bool m_writeBack;
    const CBaseSPCVarList& m_list;
    WORD m_next = 0;
};

// The list keeps the variables of the run and makes the job that fills its records.
CSPCBuildTable* CreateBuildJob(CSPCSampleList& samples, std::unique_ptr<CSPCVarTable> variables,
                               CSPCSampleList::ESort sort, bool recalculate, bool writeBack,
                               const CBaseSPCVarList& list);
