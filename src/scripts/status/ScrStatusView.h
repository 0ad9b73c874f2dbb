#pragma once
// The drawn panel of a script run's status: two label and value rows, a progress bar of the share
// of steps completed (red while the run is held) and the current step's line, in the dialog font,
// drawn through an off-screen bitmap so that the 500 ms updates do not flicker.
#include "app/OptionKeyNotify.h"
#include "forms/views/MMDrawView.h"

class CScrWndStatus;

class CScrStatusView : public CMMDrawView, public COptionKeyNotify {
public:
    static constexpr COLORREF kBarColour = RGB(0, 0, 128);
    static constexpr COLORREF kHeldBarColour = RGB(192, 0, 0);
    // The option flag whose change redraws the panel at once.
    static constexpr int kRedrawOptionFlag = 6;

    // An empty rectangle: the preferred size at 0, 0.
    CScrStatusView(CMMViewFrame* frame, const RECT& rect, CScrWndStatus* status);
    ~CScrStatusView() override;

    // 86 average characters of the dialog font.
    static int GetPreferredWidth();
    // 6 x 0.8 lines of the dialog font.
    static int GetPreferredHeight();

    // The status goes first: the view draws nothing more.
    void ForgetStatus() { m_status = nullptr; }
    void Draw(CDC* dc) override;
    void OnOptionKey(int flag, int state) override;
    // The rectangle of the progress bar in client coordinates (after a draw).
    const CRect& GetBarRect() const { return m_barRect; }

private:
    void Paint(CDC* dc, const CRect& client);

    COLORREF m_textColour;
    COLORREF m_backColour;
    CScrWndStatus* m_status;
    CRect m_barRect;
};
