#pragma once
// The question before a script from a sample file runs: its name, its file and its whole text,
// read-only in a fixed-pitch face, with "Approve and run" and "Do not run". A restricted
// operator is offered only "Do not run".
#include "forms/views/MessageFormDlg.h"
#include "platform/window/GdiObjects.h"

class CScriptApprovalDlg : public CMessageFormDlg {
public:
    CScriptApprovalDlg(CWnd* parent, const CStr& name, const CStr& file, const CStr& text, bool restricted);

    BOOL OnInitDialog() override;
    bool CanCloseWithOK() override { return !m_restricted; }

private:
    CStr m_name;
    CStr m_file;
    CStr m_text;
    bool m_restricted;
    CFont m_font;
};

// Whether the script of that entry may run now: approved, or from the trusted folder, or approved
// by the operator in the dialog (which stores the approval). A refusal is remembered for the
// program's run.
bool MayRunScript(const CStr& name, const CStr& text, const CStr& sourceFile);
