#pragma once
// The error dialog: one message text with OK and, when asked for, Cancel. Run modeless, it shows
// itself once created and deletes itself once its window is gone; its creator keeps no pointer to it.
#include "forms/views/MMFormDialog.h"

class CMMTextEditField;

class CMMPostErrorDlg : public CMMFormDialog {
public:
    // shortForm picks the small template (1259) over the large one (1263). Empty button texts keep
    // the template's.
    CMMPostErrorDlg(CWnd* parent, const CStr& message, bool shortForm = true, bool showCancel = true,
                    const CStr& okText = CStr(), const CStr& cancelText = CStr());

    const CStr& GetMessage() const { return m_message; }

    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    CStr m_message;
    CMMTextEditField* m_messageField = nullptr;
    CStr m_okText;
    CStr m_cancelText;
    int m_showCancel;
};
