#pragma once
// The default-style dialog: the nine default styles of report texts, each changed through the
// font dialog, and the curve defaults of report graphs (line width, fill, frame width); saved to
// "font.dta" and "curve.dta" together.
#include "platform/window/Dialog.h"

class CListCtrl;

class CRptDefStyleDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 1057;
    static constexpr int kStyleList = 1534;
    static constexpr int kSave = 1536;
    static constexpr int kChangeFont = 1537;
    static constexpr int kLineWidth = 1557;
    static constexpr int kLineWidthSpin = 1558;
    static constexpr int kFill = 1559;
    static constexpr int kFrameWidth = 1561;
    static constexpr int kFrameWidthSpin = 1562;
    static constexpr int kClose = 8;
    static constexpr UINT kStylesNotSaved = 2767;
    static constexpr UINT kCurvesNotSaved = 2768;
    static constexpr UINT kNothingSaved = 2769;

    explicit CRptDefStyleDialog(CWnd* parent = nullptr) : CDialog(kTemplate, parent), m_opener(parent) {}

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The font dialog for the selected style; true when it changed.
    bool ChangeFont();
    // Saves both files; the dialog ends only when both were written.
    void Save();
    // Reads "font.dta" again (changes stay when it cannot be read) and ends the dialog.
    void Close();
    CListCtrl* List() const;

private:
    CWnd* m_opener;
};

// Runs the default-style dialog over the parent; true.
bool RunDefaultStyleDialog(CWnd* parent);
