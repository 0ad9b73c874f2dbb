#pragma once
// The dialog in which the operator types a note for the sample log.
#include "forms/views/MMFormDialog.h"

class CSampleLogEntryDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1109;
    static constexpr int kText = 1017;
    static constexpr int kLimit = 512;

    explicit CSampleLogEntryDlg(CWnd* parent);

    const CStr& GetText() const { return m_text; }

private:
    CStr m_text;
};
