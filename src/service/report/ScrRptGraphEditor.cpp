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

// Edits a graph item through copies: the constructor copies the item's settings into members and
// binds the dialog's fields to them, and Accept writes the members back. Slot 0 is the horizontal
// axis, the other slots are the plotted variables. AddSlotChoices turns a slot's stored state into
// a list entry in m_choices and Accept turns the entry back, so both must count the entries before
// the variables with LeadingEntries.
constexpr SNumberFormat kBound{0, 6, NUMBER_SIGNIFICANT};

CMMNumericEditField<double>* BoundField(int id, double* value, double huge) {
    auto* field = new CMMNumericEditField<double>(id, value, kBound, kBound, 0, 0);
    field->SetLimits(-huge, huge);
    return field;
}

} // namespace

CScrRptGraphEditor::CScrRptGraphEditor(CWnd* parent, CScrRptGraph& item, const CScrRecording* recording)
    : CScrRptItemEditor(parent, kTemplate, item, recording), m_item(item) {
    m_showPoints = item.GetShowPoints() ? 1 : 0;
    m_showLines = item.GetShowLines() ? 1 : 0;
    AddRecordLimitFields(item.GetLimits());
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
        AddField(BoundField(kMinimumFirst + s, &m_minimum[s], huge));
        AddField(BoundField(kMaximumFirst + s, &m_maximum[s], huge));
        // Ids run in steps of three with two used per slot, so slot 2 has 1776 and 1777.
        AddRadio(kScaleFirst + 3 * s, kScaleFirst + 3 * s + 1, m_linear[s]);
    }
}

void CScrRptGraphEditor::AddSlotChoices(int slot) {
    const CScrRptGraph::SSlot& current = m_item.GetSlot(slot);
    const int leading = LeadingEntries(slot);
    const auto found = std::find(OfferedVariables().begin(), OfferedVariables().end(), current.variable);
    // The combo is given this address, so it has to be the member and not a local that ends with
    // the call.
    int& choice = m_choices[slot];
    // A variable that is not offered lands on entry 0: record time for slot 0, the first variable
    // for slot 1, none for the others. One that is found is shifted past the leading entries:
    // place 2 becomes entry 4 in slot 0, 2 in slot 1 and 3 in slot 4.
    if (slot == 0 && m_item.GetXMode() != CScrRptGraph::X_VARIABLE)
        choice = m_item.GetXMode() == CScrRptGraph::X_RECORD_TIME ? 0 : 1;
    else if (slot >= 2 && !current.on)
        choice = 0;
    else
        choice = found == OfferedVariables().end()
                     ? 0
                     : leading + static_cast<int>(found - OfferedVariables().begin());
    auto* combo = new CMMComboBoxTypedField<int>(kSlotFirst + slot, &choice);
    if (slot == 0) {
        combo->AddItem(CStr(kIdsScrChoiceRecordTime), 0, choice == 0);
        combo->AddItem(CStr(kIdsScrColumnElapsed), 1, choice == 1);
    } else if (slot >= 2) {
        combo->AddItem(CStr(kIdsScrChoiceNone), 0, choice == 0);
    }
    AddVariableItems(*combo, leading, choice);
    AddField(combo);
}

void CScrRptGraphEditor::UpdateEnables() {
    EnableRecordLimitFields();
    for (int s = 0; s < kSlots; ++s) {
        EnableField(FindField(kMinimumFirst + s), m_auto[s] == 0);
        EnableField(FindField(kMaximumFirst + s), m_auto[s] == 0);
    }
}

bool CScrRptGraphEditor::Accept() {
    StoreTitle();
    StoreRecordLimits(m_item.GetLimits());
    m_item.SetShow(m_showPoints != 0, m_showLines != 0);
    for (int s = 0; s < kSlots; ++s) {
        CScrRptGraph::SSlot& slot = m_item.GetSlot(s);
        // Withdrawn below only for an empty slot from 2 up, so slots 0 and 1 end up on.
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
        // Undoes the shift of AddSlotChoices: entry 4 is place 2 in slot 0 and place 3 in slot 4.
        // With no variables offered, slot 1 has place 0, which fails the size test and keeps the
        // stored variable.
        const std::size_t place = static_cast<std::size_t>(choice - LeadingEntries(s));
        if (place < OfferedVariables().size())
            slot.variable = OfferedVariables()[place];
        if (s == 0)
            m_item.SetXMode(CScrRptGraph::X_VARIABLE);
    }
    return true;
}
