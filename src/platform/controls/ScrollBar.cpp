/*
 * Shows a scroll position that the window keeps and the user can only ask to change. SBM_ messages
 * set the range, page and position in CScrollBarClass, and Apply clamps the position and hands all
 * three to a QScrollBar. User actions come back through the widget's signals, become SB_ codes and
 * go to the parent, which sends a new position if the bar is to move. CScrollBar keeps no state of
 * its own and works through these messages.
 */
#include "platform/controls/ScrollBar.h"

#include "platform/controls/ControlNotify.h"
#include "platform/controls/SliderAction.h"

#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace NPlatform {
namespace {

class CScrollBarClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* bar = new TNativeWidget<QScrollBar>(parentWidget);
        bar->setFocusPolicy(Qt::NoFocus);
        // With m_guard as context, the connections end when this object does, so no lambda runs on
        // a dead object.
        QObject::connect(bar, &QAbstractSlider::actionTriggered, &m_guard,
                         [this](int action) { OnAction(action); });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, &m_guard, [this] { OnReleased(); });
        m_bar = bar;
        n.outer = n.client = bar;
        Apply();
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        m_vertical = (n.style & SBS_VERT) != 0;
        m_bar->setOrientation(m_vertical ? Qt::Vertical : Qt::Horizontal);
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case SBM_SETPOS: {
            const int former = m_pos;
            // The cast through INT_PTR keeps the sign: -5 sent by SetScrollPos arrives as -5.
            m_pos = static_cast<int>(static_cast<INT_PTR>(wParam));
            Apply();
            return former;
        }
        case SBM_GETPOS:
            return m_pos;
        case SBM_SETRANGE:
            m_min = static_cast<int>(static_cast<INT_PTR>(wParam));
            m_max = static_cast<int>(lParam);
            Apply();
            return TRUE;
        case SBM_GETRANGE:
            if (auto* low = reinterpret_cast<int*>(wParam))
                *low = m_min;
            if (auto* high = reinterpret_cast<int*>(lParam))
                *high = m_max;
            return TRUE;
        case SBM_SETSCROLLINFO:
            return SetInfo(reinterpret_cast<const SCROLLINFO*>(lParam));
        case SBM_GETSCROLLINFO:
            return GetInfo(reinterpret_cast<SCROLLINFO*>(lParam));
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CScrollBar>(); }

private:
    // For 0 to 100 and a page of 10 this is 91, the last page covering 91 to 100. The result can
    // lie below m_min when the range is reversed and there is no page, so Apply raises it to
    // m_min; std::clamp needs ordered bounds.
    int HighestPosition() const {
        return m_page > 0 ? std::max(m_min, m_max - static_cast<int>(m_page) + 1) : m_max;
    }

    void Apply() {
        if (!m_bar)
            return;
        m_pos = std::clamp(m_pos, m_min, std::max(m_min, HighestPosition()));
        ++m_quiet;
        m_bar->setRange(m_min, std::max(m_min, HighestPosition()));
        // Without a page, a tenth of the range serves: 10 for 0 to 100, but 1 for 0 to 5, where
        // the division gives 0.
        m_bar->setPageStep(m_page > 0 ? static_cast<int>(m_page) : std::max(1, (m_max - m_min) / 10));
        m_bar->setValue(m_pos);
        --m_quiet;
    }

    LRESULT SetInfo(const SCROLLINFO* info) {
        if (!info)
            return m_pos;
        if (info->fMask & SIF_RANGE) {
            m_min = info->nMin;
            m_max = info->nMax;
        }
        if (info->fMask & SIF_PAGE)
            m_page = info->nPage;
        if (info->fMask & SIF_POS)
            m_pos = info->nPos;
        // One clamp after all fields are stored: with no page, going from 0 to 100 to 0 to 200 and
        // asking for 150 in the same call gives 150.
        Apply();
        return m_pos;
    }

    LRESULT GetInfo(SCROLLINFO* info) const {
        if (!info)
            return FALSE;
        if (info->fMask & SIF_RANGE) {
            info->nMin = m_min;
            info->nMax = m_max;
        }
        if (info->fMask & SIF_PAGE)
            info->nPage = m_page;
        if (info->fMask & SIF_POS)
            info->nPos = m_pos;
        // During a drag the slider position can differ from m_pos, which follows messages and not
        // the mouse.
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = m_bar ? m_bar->sliderPosition() : m_pos;
        return TRUE;
    }

    // The user's action goes to the parent; the bar itself stays until the parent moves it.
    void OnAction(int action) {
        if (m_quiet > 0 || action == QAbstractSlider::SliderNoAction)
            return;
        const WORD code = SliderActionScrollCode(action);
        const int proposed = m_bar->sliderPosition();
        // QAbstractSlider takes its slider position as the value after this signal, so putting it
        // back cancels the move: at 50 with a page step of 10, page down proposes 60 and the bar
        // stays at 50. Done after the notification, it could undo the position the parent has just
        // set. A drag is left to follow the mouse.
        if (code != SB_THUMBTRACK)
            m_bar->setSliderPosition(m_pos);
        // The parent's handler may destroy the bar; the local pointer then turns null and no
        // member is touched.
        QPointer<QScrollBar> bar = m_bar;
        if (!NotifyScroll(bar, m_vertical, code, proposed) || !bar)
            return;
        if (code != SB_THUMBTRACK)
            NotifyScroll(bar, m_vertical, SB_ENDSCROLL, 0);
    }

    void OnReleased() {
        QPointer<QScrollBar> bar = m_bar;
        const int released = bar->sliderPosition();
        if (!NotifyScroll(bar, m_vertical, SB_THUMBPOSITION, released) || !bar)
            return;
        if (!NotifyScroll(bar, m_vertical, SB_ENDSCROLL, 0) || !bar)
            return;
        // Brings the thumb from where the mouse left it to m_pos, which the parent may have
        // changed by now.
        Apply();
    }

    QObject m_guard;
    QPointer<QScrollBar> m_bar;
    int m_min = 0;
    int m_max = 100;
    UINT m_page = 0;
    int m_pos = 0;
    int m_quiet = 0;
    bool m_vertical = false;
};

} // namespace

std::unique_ptr<CWindowClass> MakeScrollBarClass() {
    return std::make_unique<CScrollBarClass>();
}

} // namespace NPlatform

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"ScrollBar", u"", style, rect, parent, id);
}

void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL) {
    SendMessage(SBM_SETRANGE, static_cast<WPARAM>(static_cast<INT_PTR>(minimum)), maximum);
}

void CScrollBar::GetScrollRange(int* minimum, int* maximum) const {
    const_cast<CScrollBar*>(this)->SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum),
                                               reinterpret_cast<LPARAM>(maximum));
}

int CScrollBar::SetScrollPos(int position, BOOL redraw) {
    return static_cast<int>(
        SendMessage(SBM_SETPOS, static_cast<WPARAM>(static_cast<INT_PTR>(position)), redraw));
}

int CScrollBar::GetScrollPos() const {
    return static_cast<int>(const_cast<CScrollBar*>(this)->SendMessage(SBM_GETPOS));
}

BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL redraw) {
    SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info));
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
    if (!info)
        return FALSE;
    // Replaces the caller's fMask; GetInfo fills just the fields it selects.
    info->fMask = mask;
    return static_cast<BOOL>(
        const_cast<CScrollBar*>(this)->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}
