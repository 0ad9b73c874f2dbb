#include "forms/editors/MMMinMaxSubEditor.h"

#include "forms/fields/MMField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"

namespace {

// Clearing the mark on one field repaints it, which can commit and so call the other check back;
// one guard per check keeps a check from running inside itself.
template <class T> struct SCheckGuards {
    static inline bool minimumRunning = false;
    static inline bool maximumRunning = false;
};

class CGuard {
public:
    explicit CGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CGuard() { m_flag = false; }
    CGuard(const CGuard&) = delete;
    CGuard& operator=(const CGuard&) = delete;

private:
    bool& m_flag;
};

// The number the field shows now; its bound value while the text is no number.
template <class T> T ShownValue(CMMNumericEditField<T>& field) {
    T value = field.GetValue().GetValue();
    T parsed{};
    const int code = field.ParseValue(parsed);
    if (code == FIELD_ERROR_NONE || code == FIELD_ERROR_NUMBER)
        value = parsed;
    return value;
}

void ClearOrderMark(CMMField& field, bool repaint) {
    if (field.GetErrorCode() != FIELD_ERROR_WARNING)
        return;
    field.SetValid(true, FIELD_ERROR_NONE, true);
    if (repaint) {
        if (CWnd* control = field.GetControl())
            control->Invalidate();
    }
}

void MarkOrder(CMMField& field) {
    // A field that already shows an error keeps it (SetValid leaves a pending error alone).
    field.SetValid(false, FIELD_ERROR_WARNING, true);
}

} // namespace

template <class T>
CMMMinMaxSubEditor<T>::CMMMinMaxSubEditor(CMMBaseView* view, CMMNumericEditField<T>* minField,
                                          CMMNumericEditField<T>* maxField, T gap)
    : CSubEditor(view), m_gap(gap) {
    m_minField = Adopt(minField);
    m_maxField = Adopt(maxField);
    if (!m_minField || !m_maxField)
        return;
    const auto minId = static_cast<DWORD>(m_minField->GetControlId());
    const auto maxId = static_cast<DWORD>(m_maxField->GetControlId());
    m_minField->Subscribe(this, &CMMMinMaxSubEditor::OnMinimumChanged, FIELD_EVENT_COMMITTED, minId, minId);
    m_minField->Subscribe(this, &CMMMinMaxSubEditor::OnMinimumChanged, FIELD_EVENT_VALID_CHANGE, minId,
                          minId);
    m_maxField->Subscribe(this, &CMMMinMaxSubEditor::OnMaximumChanged, FIELD_EVENT_COMMITTED, maxId, maxId);
    m_maxField->Subscribe(this, &CMMMinMaxSubEditor::OnMaximumChanged, FIELD_EVENT_VALID_CHANGE, maxId,
                          maxId);
    CheckMinimum();
}

template <class T> CMMMinMaxSubEditor<T>::~CMMMinMaxSubEditor() {
    // The view deletes its sub-editors before its fields, so both are still alive here.
    for (CMMNumericEditField<T>* field : {m_minField, m_maxField}) {
        if (!field)
            continue;
        field->Unsubscribe(this, FIELD_EVENT_COMMITTED);
        field->Unsubscribe(this, FIELD_EVENT_VALID_CHANGE);
    }
}

template <class T> CMMNumericEditField<T>* CMMMinMaxSubEditor<T>::Adopt(CMMNumericEditField<T>* field) {
    if (!field)
        return nullptr;
    CMMBaseView* view = GetOwner();
    if (AddField(field))
        return field;
    // Already listed by the view: still paired. Refused for a taken control id: the view deleted it.
    if (view && view->FindField(field->GetControlId()) == field)
        return field;
    return nullptr;
}

template <class T> void CMMMinMaxSubEditor<T>::Refresh() {
    CheckMinimum();
}

template <class T> INT CMMMinMaxSubEditor<T>::OnMinimumChanged(zEvent* /*event*/) {
    CheckMinimum();
    return 0;
}

template <class T> INT CMMMinMaxSubEditor<T>::OnMaximumChanged(zEvent* /*event*/) {
    CheckMaximum();
    return 0;
}

template <class T> void CMMMinMaxSubEditor<T>::CheckMinimum() {
    bool& running = SCheckGuards<T>::minimumRunning;
    if (running || !m_minField || !m_maxField)
        return;
    CGuard guard(running);
    const T value = ShownValue(*m_minField);
    if (value + m_gap > m_maxField->GetValue().GetValue()) {
        MarkOrder(*m_minField);
        return;
    }
    ClearOrderMark(*m_maxField, true);
    ClearOrderMark(*m_minField, false);
}

template <class T> void CMMMinMaxSubEditor<T>::CheckMaximum() {
    bool& running = SCheckGuards<T>::maximumRunning;
    if (running || !m_minField || !m_maxField)
        return;
    CGuard guard(running);
    const T value = ShownValue(*m_maxField);
    if (value - m_gap < m_minField->GetValue().GetValue()) {
        MarkOrder(*m_maxField);
        return;
    }
    ClearOrderMark(*m_minField, true);
    ClearOrderMark(*m_maxField, false);
}

template class CMMMinMaxSubEditor<double>;
