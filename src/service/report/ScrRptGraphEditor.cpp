// The editor of a service test's graph item.

#include "service/report/ScrRptGraphEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/ServiceStrings.h"

#include <algorithm>
#include <limits>

namespace {

constexpr SNumberFormat kWholeNumber{0, 0, NUMBER_FIXED};
constexpr SNumberFormat kMinutes{0, 2, NUMBER_FIXED};
constexpr SNumberFormat kBound{0, 6, NUMBER_SIGNIFICANT};

template <class T>
CMMNumericEditField<T>* NumberField(int id, T* value, const SNumberFormat& format, T low, T high,
                                    int units = 0) {
    auto* field = new CMMNumericEditField<T>(id, value, format, format, 0, units);
    field->SetLimits(low, high);
    return field;
}

} // namespace

CScrRptGraphEditor::CScrRptGraphEditor(CWnd* parent, CScrRptGraph& item, const CScrRecording* recording)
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
    m_showPoints = item.GetShowPoints() ? 1 : 0;
    m_showLines = item.GetShowLines() ? 1 : 0;
    if (recording) {
        m_variables = recording->GetValues();
    } else {
        const int count = GetScriptVariableTable(item.GetVariant()).GetVariableCount();
        for (int id = 0; id < count; ++id)
            m_variables.push_back(static_cast<WORD>(id));
    }
    AddText(kTitle, m_title, 0);
    AddField(new CScrShowIfButton(item, this));
    AddField(NumberField<unsigned short>(kPointStep, &m_pointStep, kWholeNumber, 1, 10000));
    AddCheck(kStartOn, m_startOn);
    AddField(NumberField<double>(kStartTime, &m_startMinutes, kMinutes, 0.0, 10000.0, kStartUnits));
    AddCheck(kEndOn, m_endOn);
    AddField(NumberField<double>(kEndTime, &m_endMinutes, kMinutes, 0.0, 10000.0, kEndUnits));
    AddRadio(kFirstMode, kLastMode, m_countMode);
    AddField(NumberField<unsigned short>(kFirstCount, &m_firstCount, kWholeNumber, 1, 2000, kFirstUnits));
    AddField(NumberField<unsigned short>(kLastCount, &m_lastCount, kWholeNumber, 1, 2000, kLastUnits));
    AddCheck(kShowPoints, m_showPoints);
    AddCheck(kShowLines, m_showLines);
    const double huge = std::numeric_limits<float>::max();
    for (int s = 0; s < kSlots; ++s) {
        const CScrRptGraph::SSlot& slot = item.GetSlot(s);
        m_auto[s] = slot.autoRange ? 1 : 0;
        m_minimum[s] = slot.minimum;
        m_maximum[s] = slot.maximum;
        m_linear[s] = slot.linear ? 1 : 0;
        AddSlotChoices(s);
        AddCheck(kAutoFirst + s, m_auto[s]);
        AddField(NumberField<double>(kMinimumFirst + s, &m_minimum[s], kBound, -huge, huge));
        AddField(NumberField<double>(kMaximumFirst + s, &m_maximum[s], kBound, -huge, huge));
        AddRadio(kScaleFirst + 3 * s, kScaleFirst + 3 * s + 1, m_linear[s]);
    }
}

void CScrRptGraphEditor::AddSlotChoices(int slot) {
    const CScrRptGraph::SSlot& current = m_item.GetSlot(slot);
    const int leading = LeadingEntries(slot);
    const auto found = std::find(m_variables.begin(), m_variables.end(), current.variable);
    int& choice = m_choices[slot];
    if (slot == 0 && m_item.GetXMode() != CScrRptGraph::X_VARIABLE)
        choice = m_item.GetXMode() == CScrRptGraph::X_RECORD_TIME ? 0 : 1;
    else if (slot >= 2 && !current.on)
        choice = 0;
    else
        choice = found == m_variables.end() ? 0 : leading + static_cast<int>(found - m_variables.begin());
    auto* combo = new CMMComboBoxTypedField<int>(kSlotFirst + slot, &choice);
    if (slot == 0) {
        combo->AddItem(CStr(kIdsScrChoiceRecordTime), 0, choice == 0);
        combo->AddItem(CStr(kIdsScrColumnElapsed), 1, choice == 1);
    } else if (slot >= 2) {
        combo->AddItem(CStr(kIdsScrChoiceNone), 0, choice == 0);
    }
    const CScrFamilyTable& family = GetScriptVariableTable(m_item.GetVariant());
    for (std::size_t i = 0; i < m_variables.size(); ++i) {
        const SScrVariableDesc* variable = family.GetVariable(m_variables[i]);
        const CStr name = variable ? CStr(static_cast<UINT>(variable->nameId)) : CStr();
        if (name.IsEmpty())
            continue;
        const int value = leading + static_cast<int>(i);
        combo->AddItem(name, static_cast<DWORD>(value), choice == value);
    }
    AddField(combo);
}

void CScrRptGraphEditor::UpdateEnables() {
    EnableField(FindField(kStartTime), m_startOn != 0);
    EnableField(FindField(kEndTime), m_endOn != 0);
    EnableField(FindField(kFirstCount), m_countMode == 0);
    EnableField(FindField(kLastCount), m_countMode == 1);
    for (int s = 0; s < kSlots; ++s) {
        EnableField(FindField(kMinimumFirst + s), m_auto[s] == 0);
        EnableField(FindField(kMaximumFirst + s), m_auto[s] == 0);
    }
}

bool CScrRptGraphEditor::Accept() {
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
    m_item.SetShow(m_showPoints != 0, m_showLines != 0);
    for (int s = 0; s < kSlots; ++s) {
        CScrRptGraph::SSlot& slot = m_item.GetSlot(s);
        slot.on = 1;
        slot.autoRange = m_auto[s] ? 1 : 0;
        slot.minimum = m_minimum[s];
        slot.maximum = m_maximum[s];
        slot.linear = m_linear[s] ? 1 : 0;
        const int choice = m_choices[s];
        if (s == 0 && choice < 2) {
            m_item.SetXMode(choice == 0 ? CScrRptGraph::X_RECORD_TIME : CScrRptGraph::X_ELAPSED);
            continue;
        }
        if (s >= 2 && choice == 0) {
            slot.on = 0;
            continue;
        }
        const std::size_t place = static_cast<std::size_t>(choice - LeadingEntries(s));
        if (place < m_variables.size())
            slot.variable = m_variables[place];
        if (s == 0)
            m_item.SetXMode(CScrRptGraph::X_VARIABLE);
    }
    return true;
}
