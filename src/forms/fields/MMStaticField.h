#pragma once
// A static text field: labels and units beside edit fields, and texts a form changes. It never
// takes the focus.
#include "forms/fields/FieldSubclass.h"
#include "forms/fields/MMField.h"
#include "platform/controls/Static.h"

class CMMStaticField : public CStatic, public CMMField {
public:
    explicit CMMStaticField(int controlId);
    CMMStaticField(CMMBaseView* owner, int controlId);
    // A new static text in the owner's window, in the bold dialog font; style 0 is a visible,
    // bordered text.
    CMMStaticField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId);

    using CMMField::SetFocus;
    bool Attach(CMMBaseView* view) override;
    bool IsActive() override;
    CWnd* GetControl() override;
    CWnd* GetWnd() override;
    void ReleaseControls() override;

private:
    CFieldSubclass m_subclass;
};
