#pragma once
// A push-button field: clicking it (mouse, space, Enter) raises kind 1. Check boxes and radio
// buttons derive from it.
#include "forms/fields/FieldSubclass.h"
#include "forms/fields/MMField.h"
#include "platform/controls/Button.h"

class CMMButtonField : public CButton, public CMMField {
public:
    explicit CMMButtonField(int controlId);
    // Replaces the template's control (which must exist in the owner's window) by a new button of
    // that style with the same text, place and id. A non-zero icon id shows that icon of the
    // resource module on the button (alone with BS_ICON); an icon the module lacks leaves the text.
    CMMButtonField(CMMBaseView* owner, int controlId, UINT iconId, DWORD style);
    // A new button in the owner's window; style 0 is a visible tab-stop push button (an icon
    // button when an icon id is given).
    CMMButtonField(CMMBaseView* owner, const RECT& rect, DWORD style, const CStr& text, int controlId,
                   UINT iconId);

    virtual void OnClicked();

    using CMMField::SetFocus;
    bool Attach(CMMBaseView* view) override;
    CWnd* GetControl() override;
    CWnd* GetWnd() override;
    void ReleaseControls() override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // The window part of Attach shared by push buttons, radio buttons and static fields.
    bool SubclassControl(CMMBaseView* view);
    void CreateButton(CWnd* parent, const RECT& rect, DWORD style, const CStr& text, UINT iconId);

    CFieldSubclass m_subclass;
};

// A push button over the form's control, handed to the form (or a section of it) and clicked into
// the owner's handler (none: only listed); null when the form refused it, which deletes it.
template <class Form, class Owner>
CMMButtonField* AddClickButton(Form& form, int controlId, Owner* owner, INT (Owner::*handler)(zEvent*)) {
    auto* button = new CMMButtonField(controlId);
    if (!form.AddField(button))
        return nullptr;
    if (handler)
        button->Subscribe(owner, handler, FIELD_EVENT_CLICK, 0, 0);
    return button;
}
