// The editor of a service test's table item.

#include "service/report/ScrReportOptionsTableEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/ServiceStrings.h"

#include <algorithm>

// Turns the table item's columns into one choice number per combo box and turns these numbers back
// into columns on acceptance. The constructor fills m_choices from the item, each combo is given
// the address of its own element, and Accept reads the elements and writes the item. Both
// directions number the variables by their place in OfferedVariables(), so that list must keep its
// order while the editor is open.
CScrReportOptionsTableEditor::CScrReportOptionsTableEditor(CWnd* parent, CScrRptTable& item,
                                                           const CScrRecording* recording)
    : CScrRptItemEditor(parent, kTemplate, item, recording), m_item(item) {
    AddRecordLimitFields(item.GetLimits());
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
            std::find(OfferedVariables().begin(), OfferedVariables().end(), m_item.GetColumnVariable(column));
        // The variable at place 4 of the list becomes choice 7. One that is not in the list
        // becomes CHOICE_NONE, and Accept then empties the column unless another choice is made.
        choice = found == OfferedVariables().end()
                     ? CHOICE_NONE
                     : CHOICE_FIRST_VARIABLE + static_cast<int>(found - OfferedVariables().begin());
        break;
    }
    default:
        choice = CHOICE_NONE;
        break;
    }
    // The combo keeps to the element whose address it gets here; m_choices is a fixed array, so
    // that address holds for the editor's lifetime.
    auto* combo = new CMMComboBoxTypedField<int>(kColumnFirst + column, &choice);
    combo->AddItem(CStr(kIdsScrChoiceNone), CHOICE_NONE, choice == CHOICE_NONE);
    combo->AddItem(CStr(kIdsScrChoiceRecordTime), CHOICE_RECORD_TIME, choice == CHOICE_RECORD_TIME);
    combo->AddItem(CStr(kIdsScrColumnElapsed), CHOICE_ELAPSED, choice == CHOICE_ELAPSED);
    AddVariableItems(*combo, CHOICE_FIRST_VARIABLE, choice);
    AddField(combo);
}

void CScrReportOptionsTableEditor::UpdateEnables() {
    EnableRecordLimitFields();
}

// Choice 7 goes back to OfferedVariables()[4]. The cast to an unsigned type makes a negative
// difference huge, so one comparison covers both ends of the list; a choice outside it leaves the
// column as it was.
bool CScrReportOptionsTableEditor::Accept() {
    StoreTitle();
    StoreRecordLimits(m_item.GetLimits());
    for (int c = 0; c < CScrRptTable::kColumns; ++c) {
        const int choice = m_choices[c];
        if (choice == CHOICE_NONE)
            m_item.SetColumn(c, CScrRptTable::COLUMN_NONE, kNoScrVariable);
        else if (choice == CHOICE_RECORD_TIME)
            m_item.SetColumn(c, CScrRptTable::COLUMN_TIME, kNoScrVariable);
        else if (choice == CHOICE_ELAPSED)
            m_item.SetColumn(c, CScrRptTable::COLUMN_ELAPSED, kNoScrVariable);
        else if (static_cast<std::size_t>(choice - CHOICE_FIRST_VARIABLE) < OfferedVariables().size())
            m_item.SetColumn(c, CScrRptTable::COLUMN_VARIABLE,
                             OfferedVariables()[choice - CHOICE_FIRST_VARIABLE]);
    }
    return true;
}
