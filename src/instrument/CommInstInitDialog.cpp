#include "instrument/CommInstInitDialog.h"

#include "forms/fields/MMStaticField.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/Wnd.h"

CCommInstInitDialog::CCommInstInitDialog(std::function<void()> cancelStartup, const CStr& unitDescription)
    : CMMFormDialog(AfxGetMainWnd(), kTemplate, unitDescription), m_cancelStartup(std::move(cancelStartup)),
      m_boot(new CMMStaticField(kBootText)), m_application(new CMMStaticField(kApplicationText)),
      m_statusField(new CMMStaticField(kStatusText)) {
    AddField(m_boot);
    AddField(m_application);
    AddField(m_statusField);
}

CCommInstInitDialog::~CCommInstInitDialog() = default;

void CCommInstInitDialog::SetStatus(const CStr& text) {
    m_status = text;
    m_statusField->SetText(text);
}

void CCommInstInitDialog::SetIdentTexts(const CStr& boot, const CStr& application) {
    m_boot->SetText(boot);
    m_application->SetText(application);
}

// The operator gives the unit up; the host decides what closes. The hook is called from a copy:
// the host may forget this dialog on the way.
void CCommInstInitDialog::OnCancel() {
    if (const std::function<void()> cancelStartup = m_cancelStartup)
        cancelStartup();
}
