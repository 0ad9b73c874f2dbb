#include "sample/report/editors/GraphAxisSubEditor.h"

#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"
#include "sample/report/GraphAxisOptions.h"

namespace {

// A label id the form does not have would leave a label field with no control: use it only when
// the control is there (or the form's window does not exist yet to ask).
int IdIfPresent(CMMBaseView* view, int id) {
    CWnd* window = view ? view->GetWnd() : nullptr;
    if (!window || !window->GetSafeHwnd())
        return id;
    return window->GetDlgItem(id) ? id : 0;
}

} // namespace

CGraphAxisSubEditor::CGraphAxisSubEditor(CMMBaseView* view, CGraphAxisOptions* options, int baseId,
                                         bool withAxisKind)
    : CSubEditor(view), m_options(options), m_baseId(baseId) {
    // The flag is 0 or 1: its bits read the same as a signed word.
    auto* automatic = new CMMCheckField(baseId, reinterpret_cast<short*>(&options->autoScale));
    auto* minimum =
        new CMMNumericEditField<double>(baseId + 2, &options->minimum, IdIfPresent(view, baseId + 1), 0);
    auto* maximum =
        new CMMNumericEditField<double>(baseId + 3, &options->maximum, 0, IdIfPresent(view, baseId + 4));
    AddField(automatic);
    AddField(minimum);
    AddField(maximum);
    // Exponent-style limits are left unpaired, as the forms that show them always have.
    if (options->minimum.GetFormatter().GetDisplayFormat().mode != NUMBER_EXPONENT)
        m_pair = new CMMMinMaxSubEditor<double>(view, minimum, maximum);
    automatic->EnableWhenUnchecked(minimum, true);
    automatic->EnableWhenUnchecked(maximum, true);
    if (withAxisKind)
        AddField(new CMMRadioField(baseId + 5, baseId + 6, &options->axisKind));
    options->editor = this;
}

CGraphAxisSubEditor::~CGraphAxisSubEditor() {
    if (m_options && m_options->editor == this)
        m_options->editor = nullptr;
}

CGraphAxisSubEditor* CGraphAxisOptions::CreateEditor(CMMBaseView* view, int baseId, bool withAxisKind) {
    return new CGraphAxisSubEditor(view, this, baseId, withAxisKind);
}
