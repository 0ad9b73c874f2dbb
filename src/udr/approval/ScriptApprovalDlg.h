#pragma once
// The question before a script from a sample file runs: its name, its file and its whole text,
// read-only in a fixed-pitch face, with "Approve and run" and "Do not run". A restricted
// operator is offered only "Do not run". Characters that change how text is shown without being
// seen (direction controls, zero-width and other invisible marks, line and paragraph separators)
// appear as visible escapes with a warning, so that what the operator reads is what runs.
#include "forms/views/MessageFormDlg.h"
#include "platform/window/GdiObjects.h"

class CScriptApprovalDlg : public CMessageFormDlg {
public:
    CScriptApprovalDlg(CWnd* parent, const CStr& name, const CStr& file, const CStr& text, bool restricted);

    BOOL OnInitDialog() override;
    bool CanCloseWithOK() override { return !m_restricted; }

private:
    // Invisible formatting characters in the name, the file and the text, each shown as an
    // escape; counted while the three below are made, so it comes first. The warning counts
    // them wherever they are.
    int m_hidden = 0;
    CStr m_name;
    CStr m_file;
    CStr m_text;
    bool m_restricted;
    CFont m_font;
};

// The text as the dialog shows it: each code point that shows nothing (Unicode's default-ignorable
// code points, among them every direction control, and the line and paragraph separators) as
// "<U+XXXX>" (five or six digits above U+FFFF), counted in hidden.
CStr ShowHiddenFormatting(const CStr& text, int& hidden);

// Whether the script of that entry may run now: approved, or from the trusted folder, or approved
// by the operator in the dialog (which stores the approval). A refusal is remembered for the
// program's run.
bool MayRunScript(const CStr& name, const CStr& text, const CStr& sourceFile);
