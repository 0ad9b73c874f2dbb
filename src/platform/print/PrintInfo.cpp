/*
 * Keeps a print job's page range inside the dialog it owns, so a view that replaces the dialog
 * replaces the range too. Without a dialog the setters do nothing and the getters answer 1 and
 * 0xFFFF.
 */
#include "platform/print/PrintInfo.h"

#include "platform/print/PrintDialog.h"

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_NOSELECTION)) {
    // PRINTDLG starts with every page number at 1, which would limit the job to one page.
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() = default;

void CPrintInfo::SetMinPage(UINT page) {
    if (m_pPD)
        m_pPD->m_pd.nMinPage = page;
}

void CPrintInfo::SetMaxPage(UINT page) {
    if (m_pPD)
        m_pPD->m_pd.nMaxPage = page;
}

UINT CPrintInfo::GetMinPage() const {
    return m_pPD ? m_pPD->m_pd.nMinPage : 1;
}

UINT CPrintInfo::GetMaxPage() const {
    return m_pPD ? m_pPD->m_pd.nMaxPage : 0xFFFF;
}

// Without a page range in the dialog every page prints.
UINT CPrintInfo::GetFromPage() const {
    if (!m_pPD)
        return 1;
    return (m_pPD->m_pd.Flags & PD_NOPAGENUMS) ? m_pPD->m_pd.nMinPage : m_pPD->m_pd.nFromPage;
}

UINT CPrintInfo::GetToPage() const {
    if (!m_pPD)
        return 0xFFFF;
    // SetMaxPage(7) shows here only with PD_NOPAGENUMS; otherwise nToPage counts, 0xFFFF from the
    // constructor.
    return (m_pPD->m_pd.Flags & PD_NOPAGENUMS) ? m_pPD->m_pd.nMaxPage : m_pPD->m_pd.nToPage;
}
