/*
 * Hosts the selection form and fits one template to units with different port counts. The
 * constructor registers the view with its state and has the state create the sub-editor, which
 * leads back into LayOut; then it attaches the fields and reports the error state. LayOut works
 * from tables of control ids, hiding the rows of missing ports and closing the gap they leave.
 * Later field errors reach the state through UpdateErrorState, so that it can set the wizard's
 * buttons.
 */
#include "runs/select/SelectStateView.h"

#include "forms/editors/SubEditor.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/Wnd.h"
#include "runs/select/SelectSamplesSubEditor.h"
#include "runs/select/SelectStateInterace.h"

namespace {

std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// In order: the number of rows on the template, the controls hidden outright, the controls of port
// 0's row, and the controls moved up when rows are missing. Port k's control is the row id plus k.
const SSelectLayout kLowPressure{
    4, {}, {750, 710, 800, 550, 600, 650, 700, 1000, 1004, 1008, 1012, 1016, 260, 1032, 1036}, {1460}};

std::vector<int> HighPressureMoved() {
    std::vector<int> ids{1460};
    for (int id : Range(1074, 1083))
        ids.push_back(id);
    return ids;
}

// Has to stand above the two layouts that use it, since these objects are initialised in the order
// of their definitions.
const std::vector<int> kHighPressureRows{750, 710, 800, 600, 650, 700, 1040, 1044, 1048, 260, 1032, 1036};
const SSelectLayout kHighPressure{2, {}, kHighPressureRows, HighPressureMoved()};
const SSelectLayout kHighPressureReference{
    2, {1074, 1075, 1076, 1077}, kHighPressureRows, HighPressureMoved()};
const SSelectLayout kPenetrometerCalibration{
    4, {}, {710, 1000, 1004, 1008, 1012, 1016, 1020, 1024, 1028, 1052, 1056, 1060, 1064}, {}};

// The top of a control in the form's client coordinates; false when the form lacks it.
bool ControlTop(CWnd& form, int id, int& top) {
    CWnd* item = form.GetDlgItem(id);
    if (!item)
        return false;
    CRect rect;
    item->GetWindowRect(&rect);
    form.ScreenToClient(&rect);
    top = rect.top;
    return true;
}

} // namespace

const SSelectLayout& SelectLayoutForKind(int kind) {
    switch (kind) {
    case 2:
        return kHighPressure;
    case 3:
        return kHighPressureReference;
    case 4:
        return kPenetrometerCalibration;
    default:
        return kLowPressure;
    }
}

CSelectStateView::CSelectStateView(CSelectStateInterace* state, CWizzardView* host)
    : CMMFormView(host ? host->GetFrame() : nullptr, state ? state->GetTemplateId() : 0, CRect(), true),
      m_state(state) {
    // Without a state or a window the view stays unregistered and has no sub-editor.
    if (!m_state || !GetSafeHwnd())
        return;
    // Comes before the new sub-editor is made: SetView has the state keep the choices of the view
    // being replaced, so the new form can start from them.
    m_state->SetView(this);
    m_subEditor = m_state->CreateSubEditor(this);
    AttachFields();
    ShowStatusText(CStr());
    UpdateErrorState();
}

CSelectStateView::~CSelectStateView() {
    if (m_state)
        m_state->ForgetView(this);
}

void CSelectStateView::LayOut(int kind, UINT portCount) {
    const SSelectLayout& layout = SelectLayoutForKind(kind);
    for (int id : layout.hidden)
        ShowControl(id, false);
    // With four rows on the template and two ports, ports 2 and 3 are hidden, which for row id 750
    // means controls 752 and 753.
    for (UINT port = portCount; port < layout.maxPorts; ++port) {
        for (int id : layout.rowControls)
            ShowControl(id + static_cast<int>(port), false);
    }
    if (layout.rowControls.empty() || portCount == 0 || portCount >= layout.maxPorts)
        return;
    // The first row id serves as the measure. For low pressure with two ports, the tops of 751 and
    // 753 are compared; at 60 and 120 the moved controls go up by 60. Equal tops mean there is no
    // gap to close.
    const int first = layout.rowControls.front();
    int lastShown = 0;
    int lastOfAll = 0;
    if (ControlTop(*this, first + static_cast<int>(portCount) - 1, lastShown) &&
        ControlTop(*this, first + static_cast<int>(layout.maxPorts) - 1, lastOfAll) &&
        lastShown != lastOfAll) {
        const int shift = lastOfAll - lastShown;
        for (int id : layout.moved) {
            CWnd* item = GetDlgItem(id);
            if (!item)
                continue;
            CRect rect;
            item->GetWindowRect(&rect);
            // GetWindowRect gives screen coordinates, while MoveWindow places a child control in
            // its parent's client coordinates.
            ScreenToClient(&rect);
            rect.OffsetRect(0, -shift);
            item->MoveWindow(&rect, TRUE);
        }
    }
    for (int id : layout.moved)
        EnableControl(id, true);
}

bool CSelectStateView::Commit() {
    // A sub-editor of another type is left alone, and the result is still true.
    if (auto* editor = dynamic_cast<CSelectSamplesSubEditor*>(m_subEditor))
        editor->Commit();
    return true;
}

void CSelectStateView::Apply() {
    CMMFormView::Apply();
    // Only the state's own view speaks for it; one already replaced handed its choices over.
    if (m_state && m_state->GetView() == this)
        m_state->KeepChoices(*this);
}

void CSelectStateView::RefreshAll() {
    // The form refreshes its sub-editors too.
    CMMFormView::RefreshAll();
    // The state may look at more than field errors, such as the number of loaded samples, so the
    // buttons are evaluated again after every refresh.
    UpdateErrorState();
}

void CSelectStateView::OnFieldError(CMMField* field) {
    // The base class handles the error first, because UpdateErrorState passes on what HasErrors
    // says afterwards.
    CMMFormView::OnFieldError(field);
    UpdateErrorState();
}

void CSelectStateView::OnFieldErrorCleared(CMMField* field) {
    CMMFormView::OnFieldErrorCleared(field);
    UpdateErrorState();
}

void CSelectStateView::UpdateErrorState() {
    if (m_state)
        m_state->OnErrorsChanged(HasErrors());
}
