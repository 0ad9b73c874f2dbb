// The variable choice of a one-variable statistic as a section of a form.

#include "service/stats/NoviceRpt1DStatSubEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/text/Str.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/MMBaseView.h"
#include "platform/runtime/Resources.h"
#include "service/stats/ScrStatCompute.h"
#include "service/stats/ScrStatStrings.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

// Lets the operator choose a variable, its unit, a window in minutes and, if asked for, a
// statistic, and writes the result into a choice owned by the host. The variable list works with
// positions in m_variables, not with variable ids, and GetChosenVariable translates between them.
// Unit and window fields are bound directly to the choice, while the variable reaches it through
// StoreChoice or when a recording forces another one. The unit list depends on the chosen
// variable, so the variable list has to be filled first.
constexpr SNumberFormat kNovice1DWindowFormat{3, 0, NUMBER_FIXED};

// The text a variable is listed under; empty for a variable the table does not name.
CStr Novice1DVariableName(const CScrFamilyTable& family, WORD variable) {
    const SScrVariableDesc* desc = family.GetVariable(variable);
    return desc ? CStr(static_cast<UINT>(desc->nameId)) : CStr();
}

// Looks for the control by comparing ids in the owner's dialog template. A template that cannot be
// found counts as having no controls, so no labels are added for it.
bool NoviceTemplateHasControl(const CMMBaseView& owner, int controlId) {
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(static_cast<UINT>(owner.GetTemplateId()));
    if (!dialog)
        return false;
    for (std::size_t i = 0; i < dialog->controlCount; ++i) {
        if (dialog->controls[i].id == controlId)
            return true;
    }
    return false;
}

} // namespace

CNoviceRpt1DStatSubEditor::CNoviceRpt1DStatSubEditor(int variant, CMMBaseView* owner,
                                                     const CScrRecording* recording,
                                                     CScr1DComboBoxData& choice, unsigned short statistic,
                                                     bool withStatistic)
    : CSubEditor(owner), m_variant(variant), m_recording(recording), m_choice(choice),
      m_statistic(statistic) {
    // The host's own snapshot restores a cancelled edit; this one only marks the choice as edited.
    m_choice.PushSnapshot();
    // The list writes the selected entry's data into m_position, which is an index into
    // m_variables.
    m_variableCombo = new CMMComboBoxTypedField<unsigned short>(kVariable, &m_position);
    FillVariableList(recording);
    // A field that could not be added leaves its pointer null, and the other methods test for that
    // before using it.
    if (!AddField(m_variableCombo))
        m_variableCombo = nullptr;
    m_unitCombo = new CMMComboBoxTypedField<unsigned short>(kUnit, &m_choice.unitChoice);
    FillUnitList();
    if (!AddField(m_unitCombo))
        m_unitCombo = nullptr;
    m_windowField = new CMMNumericEditField<unsigned short>(kWindow, &m_choice.windowMinutes,
                                                            kNovice1DWindowFormat, kNovice1DWindowFormat);
    m_windowField->SetLimits(1, 999);
    if (!AddField(m_windowField))
        m_windowField = nullptr;
    if (withStatistic) {
        m_statisticCombo = new CMMComboBoxTypedField<unsigned short>(kStatistic, &m_statistic);
        FillStatisticList();
        if (!AddField(m_statisticCombo))
            m_statisticCombo = nullptr;
    }
    // Subscribing comes after the lists are filled, so filling them cannot reach
    // OnVariableChanged, which would reset the stored unit choice to 0.
    if (m_variableCombo)
        m_variableCombo->Subscribe(this, &CNoviceRpt1DStatSubEditor::OnVariableChanged, LIST_EVENT_SELECTION,
                                   0, 0);
    if (m_statisticCombo) {
        m_statisticCombo->Subscribe(this, &CNoviceRpt1DStatSubEditor::OnStatisticChanged,
                                    LIST_EVENT_SELECTION, 0, 0);
        ApplyWindowRule();
    }
    AddTemplateLabels(*this, kLabels);
}

CNoviceRpt1DStatSubEditor::~CNoviceRpt1DStatSubEditor() {
    // The view deletes its sub-editors before its fields.
    if (m_variableCombo)
        m_variableCombo->Unsubscribe(this, LIST_EVENT_SELECTION);
    if (m_statisticCombo)
        m_statisticCombo->Unsubscribe(this, LIST_EVENT_SELECTION);
    // Balances the snapshot pushed in the constructor.
    m_choice.PopSnapshot();
}

void AddTemplateLabels(CSubEditor& subEditor, std::span<const int> labelIds) {
    CMMBaseView* owner = subEditor.GetOwner();
    if (!owner)
        return;
    for (int id : labelIds) {
        if (NoviceTemplateHasControl(*owner, id))
            subEditor.AddField(new CMMStaticField(id));
    }
}

void CNoviceRpt1DStatSubEditor::EnableAll() {
    // The base call enables the fields together, so the rule for the window field has to be
    // applied after it.
    CSubEditor::EnableAll();
    ApplyWindowRule();
}

void CNoviceRpt1DStatSubEditor::ApplyWindowRule() {
    // With a statistic list the window can be edited only for statistic 6; choosing statistic 2,
    // for example, disables it. Without that list the window field is left as it is.
    if (m_statisticCombo && m_windowField)
        m_windowField->Enable(m_statistic == kWindowStatistic);
}

void CNoviceRpt1DStatSubEditor::SetRecording(const CScrRecording* recording) {
    m_recording = recording;
    FillVariableList(recording);
    // The variable is stored once the new position is known, and the units are listed last because
    // they belong to that variable.
    m_choice.variable = GetChosenVariable();
    FillUnitList();
}

void CNoviceRpt1DStatSubEditor::FillVariableList(const CScrRecording* recording) {
    m_recording = recording;
    m_variables.clear();
    const CScrFamilyTable& family = GetScriptVariableTable(m_variant);
    if (recording) {
        m_variables = recording->GetValues();
    } else {
        // Without a recording the list holds the ids 0, 1, 2 and so on, so position and variable
        // id are the same number.
        for (int id = 0; id < family.GetVariableCount(); ++id)
            m_variables.push_back(static_cast<WORD>(id));
    }
    m_position = 0;
    if (m_variableCombo)
        m_variableCombo->ResetContent();
    int matched = -1;
    int first = -1;
    // The first pass only finds the entry to select, since the fallback is known only when no
    // variable has matched. Take variables 4, 9 and 12, where 9 has no name: a stored 12 gives
    // position 2, and a stored 7 gives position 0.
    for (std::size_t p = 0; p < m_variables.size(); ++p) {
        const CStr name = Novice1DVariableName(family, m_variables[p]);
        if (name.IsEmpty())
            continue;
        if (first < 0)
            first = static_cast<int>(p);
        if (matched < 0 && m_variables[p] == m_choice.variable)
            matched = static_cast<int>(p);
    }
    // Nothing matched: the first listed entry, so that the list never shows a choice it does not hold.
    const int chosen = matched >= 0 ? matched : std::max(first, 0);
    m_position = static_cast<unsigned short>(chosen);
    // Entries carry their position in m_variables, not their row. In the example above the two
    // rows carry 0 and 2, so a skipped variable does not shift the ones after it.
    for (std::size_t p = 0; p < m_variables.size(); ++p) {
        const CStr name = Novice1DVariableName(family, m_variables[p]);
        if (!name.IsEmpty() && m_variableCombo)
            m_variableCombo->AddItem(name, static_cast<DWORD>(p), static_cast<int>(p) == chosen);
    }
    // A recording that lacks the stored variable replaces it at once. Without a recording the
    // stored variable stays until StoreChoice is called.
    if (matched < 0 && recording && !m_variables.empty())
        m_choice.variable = GetChosenVariable();
}

void CNoviceRpt1DStatSubEditor::FillUnitList() {
    if (!m_unitCombo)
        return;
    m_unitCombo->ResetContent();
    const WORD variable = GetChosenVariable();
    const SScrUnitChoices* choices = GetScriptVariableTable(m_variant).GetUnitChoices(variable);
    // A variable without a table of units still gets one row, for choice 0.
    const WORD count = choices ? choices->count : 1;
    for (WORD c = 0; c < count; ++c) {
        const WORD id = UnitsLabelId(variable, m_variant, c);
        // The row's data is the unit choice itself, and a unit without a label is shown as a dash.
        m_unitCombo->AddItem(id != 0 ? CStr(static_cast<UINT>(id)) : CStr(u"-"), c, c == m_choice.unitChoice);
    }
}

void CNoviceRpt1DStatSubEditor::FillStatisticList() {
    if (!m_statisticCombo)
        return;
    m_statisticCombo->ResetContent();
    // Statistics 0 to 5 take consecutive label ids, so the order of those strings must follow the
    // statistic numbers. Statistic 6 is added separately because its text includes the window's
    // minutes.
    for (unsigned short i = 0; i < kWindowStatistic; ++i)
        m_statisticCombo->AddItem(CStr(kIdsStat1DFirstLabel + i), i, i == m_statistic);
    const CStr window(FormatFromResource(kIdsStatLargestChangeChoice) % m_choice.windowMinutes);
    m_statisticCombo->AddItem(window, kWindowStatistic, m_statistic == kWindowStatistic);
}

WORD CNoviceRpt1DStatSubEditor::GetChosenVariable() const {
    // With an empty list no position is valid, and the variable already stored is returned.
    return m_position < m_variables.size() ? m_variables[m_position] : m_choice.variable;
}

void CNoviceRpt1DStatSubEditor::StoreChoice() {
    m_choice.variable = GetChosenVariable();
}

INT CNoviceRpt1DStatSubEditor::OnVariableChanged(zEvent* /*event*/) {
    // A unit choice is an index into one variable's own units and means nothing for another
    // variable. It is reset before the list is refilled so that row 0 is the one selected. The
    // variable itself is not stored here.
    m_choice.unitChoice = 0;
    FillUnitList();
    return 0;
}

INT CNoviceRpt1DStatSubEditor::OnStatisticChanged(zEvent* /*event*/) {
    ApplyWindowRule();
    return 0;
}
