/*
 * Runs a trackbar on a QSlider, which holds the range, position and step sizes itself; unlike the
 * scroll bar, it moves first and tells the parent afterwards. A user action is noted in m_action,
 * the value change that follows turns it into a scroll code, and releasing the thumb sends the
 * closing codes. Changes made by TBM_ messages run inside Quietly so that the parent hears only of
 * the user's. CSliderCtrl is a thin layer that sends those messages.
 */
#include "platform/controls/SliderCtrl.h"

#include "platform/controls/ControlNotify.h"
#include "platform/controls/SliderAction.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSlider>

#include <algorithm>

namespace NPlatform {
namespace {

// The keys as on the system the program was written for: Up and Page Up lower the position, Down
// and Page Down raise it (the toolkit has them the other way round); Left and Right as they are.
class CQtSlider : public TNativeWidget<QSlider> {
public:
    using TNativeWidget<QSlider>::TNativeWidget;

protected:
    // Uses triggerAction and not setValue, because it raises actionTriggered before the value
    // changes, and OnValue needs the recorded action to choose its code.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            return;
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            return;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            return;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            return;
        default:
            QSlider::keyPressEvent(event);
        }
    }
};

class CSliderClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* slider = new CQtSlider(parentWidget);
        slider->setFocusPolicy(Qt::StrongFocus);
        // Set before the signals are connected, so these defaults notify nobody. The page step
        // stays 20 when the range changes later, until TBM_SETPAGESIZE replaces it.
        slider->setRange(0, 100);
        slider->setPageStep(20);
        slider->setSingleStep(1);
        QObject::connect(slider, &QAbstractSlider::actionTriggered, &m_guard,
                         [this](int action) { m_action = action; });
        QObject::connect(slider, &QAbstractSlider::valueChanged, &m_guard,
                         [this](int value) { OnValue(value); });
        QObject::connect(slider, &QAbstractSlider::sliderReleased, &m_guard, [this] { OnReleased(); });
        m_slider = slider;
        n.outer = n.client = slider;
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        m_vertical = (n.style & TBS_VERT) != 0;
        m_slider->setOrientation(m_vertical ? Qt::Vertical : Qt::Horizontal);
        // On a vertical slider Qt draws TicksBelow on the right, as TicksRight has the same value.
        m_slider->setTickPosition((n.style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        const auto value = static_cast<int>(lParam);
        switch (msg) {
        case TBM_GETPOS:
            return m_slider->value();
        case TBM_GETRANGEMIN:
            return m_slider->minimum();
        case TBM_GETRANGEMAX:
            return m_slider->maximum();
        case TBM_SETPOS:
            Quietly([&] { m_slider->setValue(value); });
            return 0;
        case TBM_SETRANGE:
            Quietly([&] {
                // Each half is a signed 16-bit number: 0x0064FFF6 gives a minimum of -10 (0xFFF6)
                // and a maximum of 100 (0x0064).
                m_slider->setRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                                   static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
            });
            return 0;
        case TBM_SETRANGEMIN:
            // A new limit can push the value along and raise valueChanged, so range changes need
            // Quietly as much as TBM_SETPOS does.
            Quietly([&] { m_slider->setMinimum(value); });
            return 0;
        case TBM_SETRANGEMAX:
            Quietly([&] { m_slider->setMaximum(value); });
            return 0;
        case TBM_SETPAGESIZE: {
            const int former = m_slider->pageStep();
            m_slider->setPageStep(value);
            return former;
        }
        case TBM_GETPAGESIZE:
            return m_slider->pageStep();
        case TBM_SETLINESIZE: {
            const int former = m_slider->singleStep();
            m_slider->setSingleStep(value);
            return former;
        }
        case TBM_GETLINESIZE:
            return m_slider->singleStep();
        case TBM_SETTICFREQ:
            // With an interval of 0, QSlider chooses between the line and page step by itself.
            m_slider->setTickInterval(static_cast<int>(static_cast<INT_PTR>(wParam)));
            return 0;
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CSliderCtrl>(); }

private:
    // A count and not a flag, so that an inner call ending does not lift the silence of an outer
    // one.
    template <class F> void Quietly(F&& f) {
        ++m_quiet;
        f();
        --m_quiet;
    }

    void OnValue(int value) {
        if (m_quiet > 0)
            return;
        // A held thumb means a drag, whatever action was noted. Otherwise the action tells the
        // cause: Page Down at 40 with a page step of 20 arrives as value 60 with SB_PAGEDOWN.
        const WORD code = m_slider->isSliderDown() ? SB_THUMBTRACK : SliderActionScrollCode(m_action);
        m_action = QAbstractSlider::SliderNoAction;
        // The parent may destroy the slider while handling the message, so the code goes on only
        // if this local pointer is still set.
        QPointer<QSlider> slider = m_slider;
        if (!NotifyScroll(slider, m_vertical, code, value) || !slider)
            return;
        // A drag gets its SB_ENDSCROLL from OnReleased, once the thumb is let go.
        if (code != SB_THUMBTRACK)
            NotifyScroll(slider, m_vertical, SB_ENDSCROLL, 0);
    }

    void OnReleased() {
        QPointer<QSlider> slider = m_slider;
        if (!NotifyScroll(slider, m_vertical, SB_THUMBPOSITION, slider->value()) || !slider)
            return;
        NotifyScroll(slider, m_vertical, SB_ENDSCROLL, 0);
    }

    QObject m_guard;
    QPointer<QSlider> m_slider;
    int m_action = QAbstractSlider::SliderNoAction;
    int m_quiet = 0;
    bool m_vertical = false;
};

} // namespace

std::unique_ptr<CWindowClass> MakeSliderClass() {
    return std::make_unique<CSliderClass>();
}

} // namespace NPlatform

namespace {

// SendMessage is not const, so the cast lets the const getters use it.
int Ask(const CWnd& wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return static_cast<int>(const_cast<CWnd&>(wnd).SendMessage(msg, wParam, lParam));
}

} // namespace

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"msctls_trackbar32", u"", style, rect, parent, id);
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    // Two messages carry full ints, where TBM_SETRANGE would cut them to 16 bits. The limits pass
    // through a middle state: from 0 to 100 with position 50, asking for 200 to 300 first gives
    // 200 to 200, as QSlider lifts its maximum to the minimum, then 200 to 300. The position ends
    // at 200.
    SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum);
}

int CSliderCtrl::GetRangeMin() const {
    return Ask(*this, TBM_GETRANGEMIN);
}

int CSliderCtrl::GetRangeMax() const {
    return Ask(*this, TBM_GETRANGEMAX);
}

void CSliderCtrl::SetPos(int position) {
    SendMessage(TBM_SETPOS, TRUE, position);
}

int CSliderCtrl::GetPos() const {
    return Ask(*this, TBM_GETPOS);
}

int CSliderCtrl::SetPageSize(int size) {
    // Returns the former page size, as SetLineSize does for the line size.
    return Ask(*this, TBM_SETPAGESIZE, 0, size);
}

int CSliderCtrl::SetLineSize(int size) {
    return Ask(*this, TBM_SETLINESIZE, 0, size);
}

void CSliderCtrl::SetTicFreq(int frequency) {
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency));
}
