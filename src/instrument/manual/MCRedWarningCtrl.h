#pragma once
// A warning: light yellow text on a red box.
#include "core/text/Str.h"
#include "instrument/manual/MCCtrlBitmap.h"

class CMCRedWarningCtrl : public CMCCtrlBitmap {
public:
    CMCRedWarningCtrl(const SIZE& size, const POINT& margin, WORD inset, WORD extraFlags, char letter);

    void Draw(CDC* dc) override;
    // Whether the text changed.
    bool SetText(const CStr& text);
    const CStr& GetText() const { return m_text; }

protected:
    CMCCtrlBitmap* MakeClone() const override;

private:
    static constexpr WORD kWordBreak = 16;

    CStr m_text;
    CPoint m_margin;
    WORD m_inset;
    WORD m_extraFlags;
    WORD m_textFlags = kWordBreak;
};
