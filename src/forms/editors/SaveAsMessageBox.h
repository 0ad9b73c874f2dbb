#pragma once
// The confirmation shown before a document is saved under a new name: the message in one static
// text, the container's title as caption, OK and Cancel.
#include "core/text/Str.h"
#include "forms/views/MMFormDialog.h"

class CMMStaticField;

class CSaveAsMessageBox : public CMMFormDialog {
public:
    static constexpr UINT kTemplateId = 1258;
    static constexpr int kMessageId = 1022;

    CSaveAsMessageBox(CWnd* parent, const CStr& message);

    BOOL OnInitDialog() override;

private:
    CMMStaticField* m_messageField = nullptr;
    CStr m_message;
};
