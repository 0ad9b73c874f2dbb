#pragma once
// The colour dialog: sixteen basic colours and fields for red, green and blue (0 to 255), with
// a sample of the colour they make. Solid colours only. Built from its own template and run
// through the dialog runner like every modal dialog, so tests answer it through its controls.
#include "platform/window/Dialog.h"
#include "platform/window/GdiObjects.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD Flags = 0;
    // The colour the dialog opens with (with CC_RGBINIT) and, after OK, the one chosen.
    COLORREF rgbResult = 0;
};

class CColorDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 1054;
    static constexpr int kBasicList = 1100;
    static constexpr int kRedEdit = 1101;
    static constexpr int kGreenEdit = 1102;
    static constexpr int kBlueEdit = 1103;
    static constexpr int kSample = 1104;
    static constexpr int kBasicCount = 16;

    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A field that is not a whole number from 0 to 255 is refused with the range message, the
    // focus goes to it and the dialog stays open.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The chosen colour after OK; the initial one before.
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The basic colour of an index 0 to 15.
    static COLORREF BasicColour(int index);

    CHOOSECOLOR m_cc;

private:
    // The colour the three fields make now; false when one is not a whole number from 0 to 255
    // (badField is then its id).
    bool FieldsColour(COLORREF& colour, int& badField) const;
    void ShowColour(COLORREF colour);
    void UpdateSample();

    CBrush m_sampleBrush;
    bool m_filling = false;
};
