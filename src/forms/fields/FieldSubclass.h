#pragma once
// The bond between a field's window part and the control of the same identifier in a form built
// from a template: made when the field attaches to its form, undone when the form lets its
// controls go. The field keeps one of these beside its window part.
class CMMBaseView;
class CMMField;
class CStr;
class CWnd;

class CFieldSubclass {
public:
    // Binds the field to the view and takes over the owner window's control of the field's
    // identifier as `control`. False when the field has no identifier, no owner window, or the
    // window holds no such control.
    bool Subclass(CMMField& field, CWnd& control, CMMBaseView* view);
    // Subclass, then the states requested before the control existed, then the text (when not
    // empty): a control that shows the field's text as it stands. True at once while `control`
    // has a window.
    bool SubclassShowing(CMMField& field, CWnd& control, CMMBaseView* view, const CStr& text);
    // Gives the control back to the form (null or a control without a window: nothing to give).
    void Release(CWnd* control);

private:
    bool m_subclassed = false;
};
