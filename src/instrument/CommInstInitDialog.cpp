#include "instrument/CommInstInitDialog.h"

#include "forms/fields/MMStaticField.h"
#include "instrument/CommInstInitBase.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/Wnd.h"

CCommInstInitDialog::CCommInstInitDialog(CCommInstInitBase& host, const CStr& unitDescription)
    : CMMFormDialog(AfxGetMainWnd(), kTemplate, unitDescription), m_host(&host),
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

// The operator gives the unit up; the host decides what closes.
void CCommInstInitDialog::OnCancel() {
    if (CCommInstInitBase* host = m_host)
        host->Cancel();
}
