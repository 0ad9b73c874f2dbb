#pragma once
// The two row-selection pages of the summary: the rows of the pore-structure table (check boxes
// 3000 to 3007) and of the Mayer-Stowe and compressibility table (check boxes 3020 to 3023).
#include "forms/editors/MMIEditor.h"

class CPhyPropSummary;
class CPoreStructSummary;

class CPoreStructSummaryEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19096;
    static constexpr int kFirstBox = 3000;
    CPoreStructSummaryEditor(CPoreStructSummary* rows, CContainer* container);
};

class CPhyPropSummaryEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19097;
    static constexpr int kFirstBox = 3020;
    CPhyPropSummaryEditor(CPhyPropSummary* rows, CContainer* container);
};
