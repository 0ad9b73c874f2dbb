/*
 * Sets up two small step editors whose fields are bound straight to the step's members, so neither
 * needs an Accept of its own. The two Edit methods build the matching editor on the stack and
 * return the result of Run.
 */
#include "scripts/editors/ScrAnlGenerateEditor.h"

#include "core/text/CharFilter.h"
#include "forms/fields/MMNumericEditField.h"
#include "scripts/steps/ScrAnlGenerate.h"
#include "scripts/steps/ScrDescriptors.h"

CScrAnlGenerateEditor::CScrAnlGenerateEditor(CWnd* parent, CScrAnlGenerate& step, bool editable)
    : CScrStepEditor(parent, kTemplateId, step, !editable, step.GetName()) {
    // Variant 0 keeps the formatter's own minimum and takes only its maximum from
    // kLowPressureMaximum. The other variants use a different descriptor and get no extra limits
    // here.
    if (step.GetVariant() == 0) {
        // The limits are set only if AddNumber returned a field.
        if (auto* field = AddNumber<DT2Pressure>(kTarget, step.m_target, kTarget + 1, kTarget + 2))
            field->SetLimits(DT2Pressure::Formatter().GetMinimum(), kLowPressureMaximum);
        return;
    }
    AddNumber<DServoPumpPress>(kTarget, step.m_target, kTarget + 1, kTarget + 2);
}

CScrAnlCommentStepEditor::CScrAnlCommentStepEditor(CWnd* parent, CScrAnlCommentStep& step, bool editable)
    : CScrStepEditor(parent, kTemplateId, step, !editable) {
    AddText(kText, step.m_text, CHARS_MULTILINE);
}

bool CScrAnlGenerate::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/, bool /*isNew*/) {
    CScrAnlGenerateEditor editor(parent, *this, editable);
    return editor.Run();
}

bool CScrAnlCommentStep::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/,
                              bool /*isNew*/) {
    CScrAnlCommentStepEditor editor(parent, *this, editable);
    return editor.Run();
}
