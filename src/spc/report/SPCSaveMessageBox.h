#pragma once
// The question before a recalculating SPC report runs: write the recalculated values back into the
// sample files (OK) or not (Cancel), and whether to ask again next time.
#include "forms/views/MessageFormDlg.h"

class CSPCSaveMessageBox : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1260;
    static constexpr int kDoNotAskAgain = 1023;

    explicit CSPCSaveMessageBox(CWnd* parent);

    bool DoNotAskAgain() const { return m_doNotAsk != 0; }

private:
    short m_doNotAsk = 0;
};
