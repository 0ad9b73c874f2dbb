#pragma once
// A drawn panel showing one text, centred, in the bold dialog font, somewhat above the middle.
#include "forms/views/MMDrawView.h"

class CTextView : public CMMDrawView {
public:
    CTextView(CMMViewFrame* frame, const RECT& rect);

    void SetText(const CStr& text);
    const CStr& GetText() const { return m_text; }

    void Draw(CDC* dc) override;

private:
    CStr m_text;
};
