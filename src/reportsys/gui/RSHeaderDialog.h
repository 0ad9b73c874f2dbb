#pragma once
// The properties of a report header: whether the title and the picture are shown, the title's
// text and font, and the picture's file and size in inches.
#include "core/text/Str.h"
#include "platform/window/Dialog.h"
#include "reportsys/style/ReportFontStyle.h"

class CRSHeaderDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 1060;
    static constexpr int kTitleShown = 1546;
    static constexpr int kImageShown = 1547;
    static constexpr int kTitleText = 1548;
    static constexpr int kFontButton = 1549;
    static constexpr int kBrowseButton = 1550;
    static constexpr int kHeight = 1551;
    static constexpr int kHeightLabel = 1552;
    static constexpr int kWidthLabel = 1553;
    static constexpr int kWidth = 1545;
    static constexpr int kImagePath = 1556;

    explicit CRSHeaderDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Check 1546 enables the title controls, 1547 the picture controls.
    void UpdateEnabling();

    int titleShown = 1;
    int imageShown = 1;
    CStr titleText;
    CStr imagePath;
    double heightInches = 0.25;
    double widthInches = 2.0;
    ReportFontStyle* titleFont = nullptr;
};
