#pragma once
// The About box (template 999): the product, company, version, copyright and trademark texts of
// the program's version block.
#include "forms/views/MMFormDialog.h"

class CAboutDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplateId = 999;
    static constexpr int kCompanyControl = 101;
    static constexpr int kProductControl = 102;
    static constexpr int kVersionControl = 103;
    static constexpr int kCopyrightControl = 104;
    static constexpr int kTrademarksControl = 105;
    static constexpr int kIconControl = 106;
    // Shown in parentheses after the product version.
    static constexpr const WCHAR* kBuildTag = u"Linux build";

    explicit CAboutDlg(CWnd* parent);

    BOOL OnInitDialog() override;
};
