#pragma once
// The owner of a fancy list (CMMFancyListField): a sub-editor of the form that holds the list
// field and answers its move requests. The control has no window of its own; the list reaches
// it by the message "WM_MOVELISTBOXENTRY", posted when the user presses Ctrl+Up or Ctrl+Down, and
// derived controls move the entry in OnMoveEntry. A derived control that wants the plain keys as
// well takes them in OnKey.
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Wnd.h"

class CMMFancyListField;
class CMMBaseView;

class CMMFancyListCtrl : public CWnd, public CSubEditor {
public:
    // The list field binds to the template control controlId; style is added to that control's
    // style (LBS_OWNERDRAWFIXED, LBS_HASSTRINGS and LBS_WANTKEYBOARDINPUT are always added).
    CMMFancyListCtrl(CMMBaseView* owner, int controlId, DWORD style = 0);

    // key is VK_UP or VK_DOWN, index the caret item when the key was pressed.
    virtual void OnMoveEntry(UINT key, int index) = 0;
    // Offered every key the list gets without Ctrl, before the list's own handling; true when the
    // control took it, and the list then leaves it alone.
    virtual bool OnKey(UINT /*key*/) { return false; }

    int InsertItem(int index, const CStr& text, DWORD value, bool select, COLORREF colour);
    void ResetContent();
    int DeleteString(int index);
    CMMFancyListField* GetEmbeddedListField() const { return m_field; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CMMFancyListField* m_field = nullptr;
};
