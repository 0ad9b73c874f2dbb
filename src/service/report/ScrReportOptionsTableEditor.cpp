// The editor of a service test's table item.

#include "service/report/ScrReportOptionsTableEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/ServiceStrings.h"

#include <algorithm>

namespace {

constexpr SNumberFormat kWholeNumber{0, 0, NUMBER_FIXED};
constexpr SNumberFormat kMinutes{0, 2, NUMBER_FIXED};

template <class T>
CMMNumericEditField<T>* NumberField(int id, T* value, const SNumberFormat& format, T low, T high, int units) {
    auto* field = new CMMNumericEditField<T>(id, value, format, format, 0, units);
    field->SetLimits(low, high);
    return field;
}

} // namespace

CScrReportOptionsTableEditor::CScrReportOptionsTableEditor(CWnd* parent, CScrRptTable& item,
                                                           const CScrRecording* recording)
    : CScrStepEditor(parent, kTemplate, item, false), m_item(item) {
    const SScrRecordLimits& limits = item.GetLimits();
    item.GetTitle(m_title);
    m_pointStep = std::max<unsigned short>(limits.pointStep, 1);
    m_startOn = limits.startLimited ? 1 : 0;
    m_endOn = limits.endLimited ? 1 : 0;
    m_startMinutes = limits.startMinutes;
    m_endMinutes = limits.endMinutes;
    m_countMode = limits.countMode == 0 ? 0 : 1;
    m_firstCount = limits.firstCount;
    m_lastCount = limits.lastCount;
    if (recording) {
        m_variables = recording->GetValues();
    } else {
        const int count = GetScriptVariableTable(item.GetVariant()).GetVariableCount();
        for (int id = 0; id < count; ++id)
            m_variables.push_back(static_cast<WORD>(id));
    }
    AddText(kTitle, m_title, 0);
    AddField(new CScrShowIfButton(item, this));
    AddField(NumberField<unsigned short>(kPointStep, &m_pointStep, kWholeNumber, 1, 10000, 0));
    AddCheck(kStartOn, m_startOn);
    AddField(NumberField<double>(kStartTime, &m_startMinutes, kMinutes, 0.0, 10000.0, kStartUnits));
    AddCheck(kEndOn, m_endOn);
    AddField(NumberField<double>(kEndTime, &m_endMinutes, kMinutes, 0.0, 10000.0, kEndUnits));
    AddRadio(kFirstMode, kLastMode, m_countMode);
    AddField(NumberField<unsigned short>(kFirstCount, &m_firstCount, kWholeNumber, 1, 2000, kFirstUnits));
    AddField(NumberField<unsigned short>(kLastCount, &m_lastCount, kWholeNumber, 1, 2000, kLastUnits));
    for (int c = 0; c < CScrRptTable::kColumns; ++c)
        AddColumnChoices(c);
}

void CScrReportOptionsTableEditor::AddColumnChoices(int column) {
    int& choice = m_choices[column];
    switch (m_item.GetColumnKind(column)) {
    case CScrRptTable::COLUMN_TIME:
        choice = CHOICE_RECORD_TIME;
        break;
    case CScrRptTable::COLUMN_ELAPSED:
        choice = CHOICE_ELAPSED;
        break;
    case CScrRptTable::COLUMN_VARIABLE: {
        const auto found =
            std::find(m_variables.begin(), m_variables.end(), m_item.GetColumnVariable(column));
        choice = found == m_variables.end()
                     ? CHOICE_NONE
                     : CHOICE_FIRST_VARIABLE + static_cast<int>(found - m_variables.begin());
        break;
    }
    default:
        choice = CHOICE_NONE;
        break;
    }
    auto* combo = new CMMComboBoxTypedField<int>(kColumnFirst + column, &choice);
    combo->AddItem(CStr(kIdsScrChoiceNone), CHOICE_NONE, choice == CHOICE_NONE);
    combo->AddItem(CStr(kIdsScrChoiceRecordTime), CHOICE_RECORD_TIME, choice == CHOICE_RECORD_TIME);
    combo->AddItem(CStr(kIdsScrColumnElapsed), CHOICE_ELAPSED, choice == CHOICE_ELAPSED);
    const CScrFamilyTable& family = GetScriptVariableTable(m_item.GetVariant());
    for (std::size_t i = 0; i < m_variables.size(); ++i) {
        const SScrVariableDesc* variable = family.GetVariable(m_variables[i]);
        const CStr name = variable ? CStr(static_cast<UINT>(variable->nameId)) : CStr();
        // A variable without a name is not offered; its number stays taken.
        if (name.IsEmpty())
            continue;
        const int value = CHOICE_FIRST_VARIABLE + static_cast<int>(i);
        combo->AddItem(name, static_cast<DWORD>(value), choice == value);
    }
    AddField(combo);
}

void CScrReportOptionsTableEditor::UpdateEnables() {
    EnableField(FindField(kStartTime), m_startOn != 0);
    EnableField(FindField(kEndTime), m_endOn != 0);
    EnableField(FindField(kFirstCount), m_countMode == 0);
    EnableField(FindField(kLastCount), m_countMode == 1);
}

bool CScrReportOptionsTableEditor::Accept() {
    m_item.SetTitle(m_title);
    SScrRecordLimits& limits = m_item.GetLimits();
    limits.pointStep = m_pointStep;
    limits.startLimited = m_startOn ? 1 : 0;
    limits.endLimited = m_endOn ? 1 : 0;
    limits.startMinutes = m_startMinutes;
    limits.endMinutes = m_endMinutes;
    limits.countMode = m_countMode;
    limits.firstCount = m_firstCount;
    limits.lastCount = m_lastCount;
    for (int c = 0; c < CScrRptTable::kColumns; ++c) {
        const int choice = m_choices[c];
        if (choice == CHOICE_NONE)
            m_item.SetColumn(c, CScrRptTable::COLUMN_NONE, kNoScrVariable);
        else if (choice == CHOICE_RECORD_TIME)
            m_item.SetColumn(c, CScrRptTable::COLUMN_TIME, kNoScrVariable);
        else if (choice == CHOICE_ELAPSED)
            m_item.SetColumn(c, CScrRptTable::COLUMN_ELAPSED, kNoScrVariable);
        else if (static_cast<std::size_t>(choice - CHOICE_FIRST_VARIABLE) < m_variables.size())
            m_item.SetColumn(c, CScrRptTable::COLUMN_VARIABLE, m_variables[choice - CHOICE_FIRST_VARIABLE]);
    }
    return true;
}
