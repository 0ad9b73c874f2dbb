#pragma once
// The editor of a regression report (form 1140): the report base's settings, the axis range of
// each of the four slots, the label box, and one variable combo box per slot (x, then y 1 to 3).
// OK needs an x, at least one y and a sample file (or folder mode); Cancel puts back the
// destination the editor found.
#include "forms/views/MessageFormDlg.h"

#include <array>

class CSPCRegression;
class CSPCVarComboBox;

class CSPCRegressionEdit : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1140;
    static constexpr std::array<int, 4> kAxisBases{1322, 1334, 1345, 1352};
    static constexpr int kLabelPoints = 1357;
    // Shown only while the list holds no variable but "None": where variables are chosen.
    static constexpr int kNoVariablesHint = 1276;
    static constexpr std::array<int, 4> kVariableCombos{1272, 1273, 1274, 1275};
    static constexpr UINT kIdsNoVariable = 2643;
    static constexpr UINT kIdsNoSample = 2644;

    CSPCRegressionEdit(CWnd* parent, CSPCRegression* report);

    bool AttachFields() override;
    bool CanCloseWithOK() override;
    bool CanCancel() override;

    // Every slot takes the variable its combo box shows (entry 0: none).
    void TakeSelections();

private:
    CSPCRegression* m_report;
    std::array<int, 4> m_selections{};
    std::array<CSPCVarComboBox*, 4> m_combos{};
};
