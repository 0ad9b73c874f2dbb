#pragma once
// The dialog that edits one script of the list: its name and its whole text, the text in a
// fixed-pitch face. It works on copies; the caller stores them after OK.
#include "forms/views/MessageFormDlg.h"
#include "platform/window/GdiObjects.h"

class CMMTextEditField;
struct zEvent;

class CUDRScriptEditor : public CMessageFormDlg {
public:
    static constexpr int kName = 2592;
    static constexpr int kText = 2595;

    CUDRScriptEditor(CWnd* parent, const CStr& name, const CStr& text);

    BOOL OnInitDialog() override;

    const CStr& GetName() const { return m_name; }
    // Edit controls give their lines back with line feeds only; the list keeps carriage return +
    // line feed as in a script read from a file.
    CStr GetText() const;

private:
    INT OnNameChanged(zEvent* event);
    void UpdateOk();

    CStr m_name;
    CStr m_text;
    CMMTextEditField* m_nameField = nullptr;
    CFont m_font;
};
