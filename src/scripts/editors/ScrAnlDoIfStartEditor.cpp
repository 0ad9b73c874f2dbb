/*
 * Edits one conditional start step through a check box and one radio group per condition. The
 * constructor loads the rule's mode and flags into members that the fields work on, UpdateEnables
 * follows the box, and Accept writes the members back. The step itself stays untouched until
 * Accept runs.
 */
#include "scripts/editors/ScrAnlDoIfStartEditor.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMRadioField.h"
#include "scripts/steps/ScrAnlDoIfStart.h"

CScrAnlDoIfStartEditor::CScrAnlDoIfStartEditor(CWnd* parent, CScrAnlDoIfStart& step, UINT templateId,
                                               bool editable)
    : CScrStepEditor(parent, templateId, step, !editable), m_doIf(step), m_editable(editable),
      m_always(static_cast<short>(step.GetRule().GetMode() != 0 ? 1 : 0)) {
    const auto& flags = step.GetRule().GetFlags();
    // Sized once: the radio groups keep pointers into it.
    m_flags.reserve(flags.size());
    // A flag outside 0 to 2 is loaded as 2, so that each group of three buttons has a valid
    // choice: -1 and 7 both become 2.
    for (auto flag : flags)
        m_flags.push_back(static_cast<unsigned short>(flag >= 0 && flag <= 2 ? flag : 2));
    AddCheck(kModeControl, m_always);
    for (std::size_t k = 0; k < m_flags.size(); ++k) {
        // Condition 1 gets the buttons 1106 to 1108; the fourth ID of each block is left out of
        // the group.
        const int first = kFirstRadio + 4 * static_cast<int>(k);
        AddRadio(first, first + 2, m_flags[k]);
    }
}

BOOL CScrAnlDoIfStartEditor::OnInitDialog() {
    const BOOL result = CScrStepEditor::OnInitDialog();
    if (!m_editable)
        EnableField(FindField(kModeControl), false);
    return result;
}

void CScrAnlDoIfStartEditor::UpdateEnables() {
    for (std::size_t k = 0; k < m_flags.size(); ++k)
        EnableField(FindField(kFirstRadio + 4 * static_cast<int>(k)), m_always == 0);
}

bool CScrAnlDoIfStartEditor::Accept() {
    CScrShowIfData& rule = m_doIf.GetRule();
    rule.SetMode(m_always != 0 ? 1 : 0);
    auto& flags = rule.GetFlags();
    // The choices are stored even when "always" is on.
    for (std::size_t k = 0; k < flags.size() && k < m_flags.size(); ++k)
        flags[k] = static_cast<CScrShowIfData::ECondition>(m_flags[k]);
    return true;
}

bool CScrAnlDoIfStart::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/, bool /*isNew*/) {
    CScrAnlDoIfStartEditor editor(parent, *this, static_cast<UINT>(m_dialogTemplate), editable);
    return editor.Run();
}
