#pragma once
// The report font dialog: the font dialog on template 1056 with a box that makes the font follow
// its default style, and the call that edits a report font with it.
#include "platform/window/FontDialog.h"
#include "reportsys/style/ReportFontStyle.h"

class CRptFontDialog : public CFontDialog {
public:
    static constexpr UINT kTemplate = 1056;
    static constexpr int kUseDefault = 1533;
    // Screen and printer fonts, from the given font, style name, effects, existing fonts only and
    // the template.
    static constexpr DWORD kDefaultFlags = 0x101D3;

    CRptFontDialog(ReportFontStyle& font, const LOGFONT& logFont, DWORD flags, CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    // The controls the use-default box greys.
    void EnableFontControls(bool enable);

private:
    ReportFontStyle& m_style;
    CWnd* m_parent;
};

// Runs the report font dialog on the font; true when the user confirmed (the font is changed
// only then). Flags 0 stand for the default flags.
bool EditReportFont(ReportFontStyle& font, CWnd* parent, DWORD flags = 0);
