#pragma once
// Keeps two numeric edit fields of a form in order: the minimum may not rise above the maximum
// (less a gap). A value that breaks the order is marked on the field being typed in with error
// code 5; putting either end right clears the mark from both. Equal values are accepted.
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

template <class T> class CMMNumericEditField;
struct zEvent;

template <class T> class CMMMinMaxSubEditor : public CSubEditor {
public:
    // The fields go to the view through this sub-editor (pass them before the view listed them);
    // the view owns them and this sub-editor.
    CMMMinMaxSubEditor(CMMBaseView* view, CMMNumericEditField<T>* minField, CMMNumericEditField<T>* maxField,
                       T gap = T{});
    ~CMMMinMaxSubEditor() override;

    // Runs the minimum check again (after the bound values changed behind the fields).
    void Refresh() override;

    CMMNumericEditField<T>* GetMinField() const { return m_minField; }
    CMMNumericEditField<T>* GetMaxField() const { return m_maxField; }

private:
    INT OnMinimumChanged(zEvent* event);
    INT OnMaximumChanged(zEvent* event);
    void CheckMinimum();
    void CheckMaximum();
    CMMNumericEditField<T>* Adopt(CMMNumericEditField<T>* field);

    CMMNumericEditField<T>* m_minField = nullptr;
    CMMNumericEditField<T>* m_maxField = nullptr;
    T m_gap{};
};

extern template class CMMMinMaxSubEditor<double>;
