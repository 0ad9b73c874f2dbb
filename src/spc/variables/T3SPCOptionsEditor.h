#pragma once
// The editor of the porosimetry variable list (form 19042): one box per variable in the editor
// order, and the pressure at which the density variable is taken. It works on copies; OK rebuilds
// the list in editor order, Cancel leaves it.
#include "forms/views/MessageFormDlg.h"
#include "link/DT2Pressure.h"
#include "spc/variables/SPCVariableRows.h"

#include <array>

class CMMCheckField;
class CT3SPCVarList;

class CT3SPCOptionsEditor : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 19042;
    static constexpr int kFirstBox = 101;
    static constexpr int kPressureLabel = 139;
    static constexpr int kPressureUnits = 140;
    static constexpr int kPressureEdit = 141;
    // The position of the density-at-pressure box in the editor order.
    static constexpr std::size_t kPressurePosition = 16;
    // The positions of the three user-parameter boxes.
    static constexpr std::size_t kFirstUserParameterPosition = 32;

    CT3SPCOptionsEditor(CWnd* parent, CT3SPCVarList* list);

    bool AttachFields() override;
    bool CanCloseWithOK() override;

private:
    std::array<short, kSPCVariableCount> m_flags{};
    std::array<short, kSPCVariableCount> m_working{};
    std::array<CMMCheckField*, kSPCVariableCount> m_boxes{};
    DT2Pressure m_pressure;
    CT3SPCVarList* m_list;
};
