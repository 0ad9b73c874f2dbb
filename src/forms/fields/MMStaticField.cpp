/*
 * Makes a Windows static control usable as a form field, either by taking over an existing control
 * in Attach or by creating a window in the constructor that has a rectangle.
 */
#include "forms/fields/MMStaticField.h"

#include "forms/views/DialogFont.h"
#include "forms/views/MMBaseView.h"

namespace {

constexpr DWORD kDefaultStaticStyle = 0x50810000; // visible bordered child, a tab stop

} // namespace

CMMStaticField::CMMStaticField(int controlId) : CMMField(controlId) {}

CMMStaticField::CMMStaticField(CMMBaseView* owner, int controlId) : CMMField(controlId, owner) {}

CMMStaticField::CMMStaticField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId)
    : CMMField(controlId, owner) {
    // Without an owner window no control is created, and GetControl returns null.
    CWnd* parent = owner ? owner->GetWnd() : nullptr;
    if (!parent || !parent->GetSafeHwnd())
        return;
    // A style other than 0 is used as it stands, so it must bring WS_CHILD itself.
    if (CreateEx(0, u"Static", m_valueText.c_str(), style ? style : kDefaultStaticStyle, rect, parent,
                 static_cast<UINT>(controlId)))
        SetFont(GetDialogLogFont(), FALSE);
}

bool CMMStaticField::Attach(CMMBaseView* view) {
    return m_subclass.SubclassShowing(*this, *this, view, m_valueText);
}

bool CMMStaticField::IsActive() {
    return false;
}

CWnd* CMMStaticField::GetControl() {
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CMMStaticField::GetWnd() {
    return this;
}

void CMMStaticField::ReleaseControls() {
    m_subclass.Release(this);
}
