/*
 * Measures the dialog font on first demand; zero means not yet read, and whichever size is asked
 * for first fills both.
 */
#include "runs/wizard/AnalysisWizardBase.h"

#include "forms/views/DialogFont.h"

void CAnalysisWizardBase::ReadDialogMetrics() const {
    const TEXTMETRIC& metrics = GetDialogTextMetrics();
    m_charWidth = metrics.tmAveCharWidth;
    m_lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
}

int CAnalysisWizardBase::DialogCharWidth() const {
    if (m_charWidth == 0)
        ReadDialogMetrics();
    return m_charWidth;
}

int CAnalysisWizardBase::DialogLineHeight() const {
    if (m_lineHeight == 0)
        ReadDialogMetrics();
    return m_lineHeight;
}
