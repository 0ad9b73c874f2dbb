// What the editors of a service test's graph, histogram and table items share.

#include "service/report/ScrRptItemEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "scripts/showif/ScrShowIfButton.h"

#include <algorithm>

namespace {

constexpr SNumberFormat kWholeNumber{0, 0, NUMBER_FIXED};
constexpr SNumberFormat kMinutes{0, 2, NUMBER_FIXED};

// The field gets a pointer to the value, not a copy, so callers pass members of the editor, which
// must stay in place as long as the field does.
template <class T>
CMMNumericEditField<T>* LimitField(int id, T* value, const SNumberFormat& format, T low, T high, int units) {
    auto* field = new CMMNumericEditField<T>(id, value, format, format, 0, units);
    field->SetLimits(low, high);
    return field;
}

} // namespace

// With a recording, the offered variables are its own ids in its own order. Without one they are 0
// to count - 1 of the family table, so a family of three variables gives {0, 1, 2}. Everything
// later is addressed by place in this list, not by variable id.
CScrRptItemEditor::CScrRptItemEditor(CWnd* parent, UINT templateId, CScrRptTitledItem& item,
                                     const CScrRecording* recording)
    : CScrStepEditor(parent, templateId, item, false), m_item(item) {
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
}

// A choice minus `leading` is an index into OfferedVariables(). With leading 2 and variables {4,
// 7, 9}, where 7 has no name, variable 4 is offered as 2 and variable 9 as 4; the value 3 is
// skipped so that the index still fits.
void CScrRptItemEditor::AddVariableItems(CMMComboBoxTypedField<int>& combo, int leading, int choice) const {
    const CScrFamilyTable& family = GetScriptVariableTable(m_item.GetVariant());
    for (std::size_t i = 0; i < m_variables.size(); ++i) {
        const SScrVariableDesc* variable = family.GetVariable(m_variables[i]);
        const CStr name = variable ? CStr(static_cast<UINT>(variable->nameId)) : CStr();
        // A variable without a name is not offered; its number stays taken.
        if (name.IsEmpty())
            continue;
        const int value = leading + static_cast<int>(i);
        combo.AddItem(name, static_cast<DWORD>(value), choice == value);
    }
}

void CScrRptItemEditor::StoreTitle() {
    m_item.SetTitle(m_title);
}

// The limits are copied into members and the fields work on those members, so the caller's limits
// stay untouched until StoreRecordLimits.
void CScrRptItemEditor::AddRecordLimitFields(const SScrRecordLimits& limits) {
    // A step of 0 is raised to 1, the lowest value the field accepts.
    m_pointStep = std::max<unsigned short>(limits.pointStep, 1);
    m_startOn = limits.startLimited ? 1 : 0;
    m_endOn = limits.endLimited ? 1 : 0;
    m_startMinutes = limits.startMinutes;
    m_endMinutes = limits.endMinutes;
    // The two radio buttons need 0 (first) or 1 (last), so a stored mode other than 0 counts as 1.
    m_countMode = limits.countMode == 0 ? 0 : 1;
    m_firstCount = limits.firstCount;
    m_lastCount = limits.lastCount;
    AddField(LimitField<unsigned short>(kPointStep, &m_pointStep, kWholeNumber, 1, 10000, 0));
    AddCheck(kStartOn, m_startOn);
    AddField(LimitField<double>(kStartTime, &m_startMinutes, kMinutes, 0.0, 10000.0, kStartUnits));
    AddCheck(kEndOn, m_endOn);
    AddField(LimitField<double>(kEndTime, &m_endMinutes, kMinutes, 0.0, 10000.0, kEndUnits));
    AddRadio(kFirstMode, kLastMode, m_countMode);
    AddField(LimitField<unsigned short>(kFirstCount, &m_firstCount, kWholeNumber, 1, 2000, kFirstUnits));
    AddField(LimitField<unsigned short>(kLastCount, &m_lastCount, kWholeNumber, 1, 2000, kLastUnits));
}

// Works from the members, so they must hold the current input when this is called. Exactly one of
// the two count fields is enabled, because the mode is either 0 or 1.
void CScrRptItemEditor::EnableRecordLimitFields() {
    EnableField(FindField(kStartTime), m_startOn != 0);
    EnableField(FindField(kEndTime), m_endOn != 0);
    EnableField(FindField(kFirstCount), m_countMode == 0);
    EnableField(FindField(kLastCount), m_countMode == 1);
}

// Values of disabled fields are stored too, so a time that is switched off is still there when it
// is switched on again. The limits' timeFromFirst has no field here and keeps its value.
void CScrRptItemEditor::StoreRecordLimits(SScrRecordLimits& limits) const {
    limits.pointStep = m_pointStep;
    limits.startLimited = m_startOn ? 1 : 0;
    limits.endLimited = m_endOn ? 1 : 0;
    limits.startMinutes = m_startMinutes;
    limits.endMinutes = m_endMinutes;
    limits.countMode = m_countMode;
    limits.firstCount = m_firstCount;
    limits.lastCount = m_lastCount;
}
