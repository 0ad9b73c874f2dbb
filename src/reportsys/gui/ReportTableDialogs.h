#pragma once
// The small dialogs of the table window: a column's caption, a column's width in inches, and the
// table's title.
#include "core/text/Str.h"
#include "platform/window/Dialog.h"
#include "reportsys/style/ReportFontStyle.h"

class CRSColumnNameDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 1059;
    static constexpr int kCaptionEdit = 1544;

    explicit CRSColumnNameDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
    BOOL OnInitDialog() override;
    void OnOK() override;

    CStr caption;
};

class CRSColumnResizeDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 1058;
    static constexpr int kWidthEdit = 1538;
    // "Enter a width greater than 0 inches."
    static constexpr UINT kRangeMessage = 3139;

    explicit CRSColumnResizeDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
    BOOL OnInitDialog() override;
    // A width that is no number or not above 0 is refused with the range message and the
    // dialog stays open.
    void OnOK() override;
    // The stored width: the inches in hundredths, truncated (1.5 in gives 150).
    DWORD StoredWidth() const;

    double inches = 0;
};

class CRSTableTitleDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 1053;
    static constexpr int kTitleEdit = 1513;
    static constexpr int kFontButton = 1523;

    explicit CRSTableTitleDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Button 1523 edits the dialog's copy of the title font.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CStr title;
    ReportFontStyle titleFont;
};
