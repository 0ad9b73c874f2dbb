#pragma once
// The editor of one control chart's settings (form 1142): its SPC variable from the list, the
// scaling of its y axis, its centre line and its limit lines, over a working copy that outlives
// the form (its axis sub-editor points into the copy until the form is gone): CControlGraph::Edit
// assigns the copy back on OK.
#include "forms/views/MessageFormDlg.h"
#include "spc/control/ControlGraph.h"

class CBaseSPCVarList;
class CSPCVarComboBox;

class CControlGraphEdit : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1142;
    static constexpr int kVariableCombo = 1223;
    // Shown only while the list holds no variable but "None": where variables are chosen.
    static constexpr int kNoVariablesHint = 1224;
    static constexpr int kAxisBase = 1225;
    static constexpr int kFirstCenterButton = 1234;
    static constexpr int kCenterValueButton = 1236;
    static constexpr int kCenterValue = 1240;
    static constexpr int kFirstLimitButton = 1246;
    static constexpr int kSigmaButton = 1247;
    static constexpr int kLimitValuesButton = 1248;
    static constexpr int kSigma = 1249;
    static constexpr int kLimit1 = 1252;
    static constexpr int kLimit2 = 1253;
    // "Chart %1%".
    static constexpr UINT kIdsCaption = 2285;

    // slot counts from 0; the caption shows it from 1.
    CControlGraphEdit(CWnd* parent, CControlGraph* working, CBaseSPCVarList* list, std::size_t slot);

    bool AttachFields() override;
    bool CanCloseWithOK() override;

    // The last list entry that is the chart's variable; 0 (no variable) when none is.
    static int MatchingEntry(const CBaseSPCVarList& list, const CBaseSPCVariable& variable);

private:
    CControlGraph& m_copy;
    CBaseSPCVarList* m_list;
    std::size_t m_slot;
    int m_selection = 0;
    WORD m_center = 0;
    WORD m_limit = 0;
    CSPCVarComboBox* m_combo = nullptr;
};
