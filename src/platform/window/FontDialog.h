#pragma once
// The font dialog: faces from the system's fonts, style, size in points, colour, script,
// underline and strike-out, and a sample. Built from a dialog template (its own, or the caller's
// with CF_ENABLETEMPLATE) and run through the dialog runner like every modal dialog.
#include "platform/window/Dialog.h"
#include "platform/window/GdiObjects.h"

#include <string>
#include <vector>

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;

struct CHOOSEFONT {
    DWORD Flags = 0;
    LOGFONT* lpLogFont = nullptr;
    // Tenths of a point, set when the dialog closes with OK.
    int iPointSize = 0;
    COLORREF rgbColors = 0;
    // The template when CF_ENABLETEMPLATE is set.
    UINT templateId = 0;
    std::u16string styleName;
};

class CFontDialog : public CDialog {
public:
    // The dialog's own template.
    static constexpr UINT kOwnTemplate = 1055;
    // Controls of the font templates.
    static constexpr int kFaceList = 1136;
    static constexpr int kStyleList = 1137;
    static constexpr int kSizeList = 1138;
    static constexpr int kColourList = 1139;
    static constexpr int kScriptList = 1140;
    static constexpr int kStrikeOut = 1040;
    static constexpr int kUnderline = 1041;
    static constexpr int kSample = 1092;

    // templateId is the caller's template, used with CF_ENABLETEMPLATE.
    CFontDialog(const LOGFONT* initial, DWORD flags, CDC* printer = nullptr, CWnd* parent = nullptr,
                UINT templateId = kOwnTemplate);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The font as the controls hold it now; heights for 96 pixels per inch.
    void GetCurrentFont(LOGFONT* font) const;
    COLORREF GetColor() const;
    // Tenths of a point.
    int GetSize() const;
    std::u16string GetFaceName() const;
    bool IsBold() const;
    bool IsItalic() const;

    CHOOSEFONT m_cf;

protected:
    void UpdateSample();

private:
    LOGFONT m_font;
};

// The families of the system's fonts, sorted.
std::vector<std::u16string> SystemFontFaces();
