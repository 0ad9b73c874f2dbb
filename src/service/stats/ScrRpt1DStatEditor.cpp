// The editor of a one-variable statistics item.

#include "service/stats/ScrRpt1DStatEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/stats/ScrStatLimitsDlg.h"

#include <algorithm>

namespace {

constexpr SNumberFormat kStat1DWindowFormat{3, 0, NUMBER_FIXED};

// Width and decimals of the limit fields of statistic i.
std::pair<int, int> Stat1DLimitFormat(int i) {
    if (i == CScrRpt1DStat::CV)
        return {8, 5};
    if (i == CScrRpt1DStat::ELAPSED)
        return {6, 0};
    return {17, 9};
}

} // namespace

CScrRpt1DStatEditor::CScrRpt1DStatEditor(CWnd* parent, CScrRpt1DStat& item, const CScrRecording* recording)
    : CScrStepEditor(parent, kTemplate, item, false), m_item(item), m_recording(recording) {
    item.GetTitle(m_title);
    if (recording) {
        m_variables = recording->GetValues();
    } else {
        const int count = GetScriptVariableTable(item.GetVariant()).GetVariableCount();
        for (int id = 0; id < count; ++id)
            m_variables.push_back(static_cast<WORD>(id));
    }
    AddText(kTitle, m_title, 0);
    AddField(new CScrShowIfButton(item, this));
    CScr1DComboBoxData& choice = item.GetChoice();
    m_variableCombo = new CMMComboBoxTypedField<unsigned short>(kVariable, &m_position);
    FillVariableList();
    AddField(m_variableCombo);
    m_variableCombo->Subscribe(this, &CScrRpt1DStatEditor::OnVariableChanged, LIST_EVENT_SELECTION, 0, 0);
    m_unitCombo = new CMMComboBoxTypedField<unsigned short>(kUnit, &choice.unitChoice);
    FillUnitList(false);
    AddField(m_unitCombo);
    auto* window = new CMMNumericEditField<unsigned short>(kWindow, &choice.windowMinutes,
                                                           kStat1DWindowFormat, kStat1DWindowFormat);
    window->SetLimits(1, 999);
    AddField(window);
    for (int i = 0; i < CScrRpt1DStat::kStatCount; ++i) {
        SScrStatEntry& entry = item.GetEntry(i);
        CMMCheckField* box = AddCheck(kSelectedFirst + i, entry.selected);
        CMMTextEditField* decimals = AddText(kDecimalsFirst + i, entry.decimals, 0);
        CMMTextEditField* label = AddText(kLabelFirst + i, entry.label, 0);
        AddField(new CScrStatActionButton(kLimitsFirst + i, [this, i] { OnLimitsButton(kLimitsFirst + i); }));
        if (!box)
            continue;
        box->EnableWhenChecked(decimals, true);
        box->EnableWhenChecked(label, true);
        if (i == CScrRpt1DStat::LARGEST_CHANGE)
            box->EnableWhenChecked(window, true);
    }
}

BOOL CScrRpt1DStatEditor::OnInitDialog() {
    const BOOL result = CScrStepEditor::OnInitDialog();
    if (CWnd* name = GetDlgItem(kRecordingName))
        name->SetWindowText(m_recording ? m_recording->GetName().c_str() : u"");
    return result;
}

void CScrRpt1DStatEditor::FillVariableList() {
    m_position = 0;
    const CScrFamilyTable& family = GetScriptVariableTable(m_item.GetVariant());
    const WORD chosen = m_item.GetChoice().variable;
    bool matched = false;
    for (std::size_t p = 0; p < m_variables.size(); ++p) {
        const SScrVariableDesc* variable = family.GetVariable(m_variables[p]);
        const CStr name = variable ? CStr(static_cast<UINT>(variable->nameId)) : CStr();
        if (name.IsEmpty())
            continue;
        const bool selected = m_variables[p] == chosen && !matched;
        matched = matched || selected;
        if (selected)
            m_position = static_cast<unsigned short>(p);
        m_variableCombo->AddItem(name, static_cast<DWORD>(p), selected);
    }
    if (!matched && m_recording && !m_variables.empty())
        m_item.GetChoice().variable = m_variables.front();
}

void CScrRpt1DStatEditor::FillUnitList(bool attached) {
    if (attached)
        m_unitCombo->ResetContent();
    const WORD variable = GetChosenVariable();
    const int variant = m_item.GetVariant();
    const SScrUnitChoices* choices = GetScriptVariableTable(variant).GetUnitChoices(variable);
    const WORD count = choices ? choices->count : 1;
    const WORD current = m_item.GetChoice().unitChoice;
    for (WORD c = 0; c < count; ++c) {
        const WORD id = UnitsLabelId(variable, variant, c);
        m_unitCombo->AddItem(id != 0 ? CStr(static_cast<UINT>(id)) : CStr(u"-"), c, c == current);
    }
}

WORD CScrRpt1DStatEditor::GetChosenVariable() const {
    return m_position < m_variables.size() ? m_variables[m_position] : m_item.GetChoice().variable;
}

INT CScrRpt1DStatEditor::OnVariableChanged(zEvent* /*event*/) {
    m_item.GetChoice().unitChoice = 0;
    FillUnitList(true);
    return 0;
}

void CScrRpt1DStatEditor::OnLimitsButton(int controlId) {
    const int i = controlId - kLimitsFirst;
    if (i < 0 || i >= CScrRpt1DStat::kStatCount)
        return;
    const auto [width, decimals] = Stat1DLimitFormat(i);
    CScrStatLimitsDlg limits(this, m_item.GetEntry(i), width, decimals);
    limits.Run();
}

bool CScrRpt1DStatEditor::Accept() {
    // A decimals text with blanks around it would fall back to the default format.
    for (int i = 0; i < CScrRpt1DStat::kStatCount; ++i)
        m_item.GetEntry(i).decimals.Trim();
    m_item.SetTitle(m_title);
    m_item.GetChoice().variable = GetChosenVariable();
    return true;
}
