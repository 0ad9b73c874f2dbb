#include "platform/controls/Static.h"

#include "platform/window/WndNative.h"

#include <QLabel>
#include <QStyle>

namespace NPlatform {
namespace {

class CStaticClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        m_label = new TNativeWidget<QLabel>(parentWidget);
        m_label->setFocusPolicy(Qt::NoFocus);
        m_label->setTextFormat(Qt::PlainText);
        n.outer = n.client = m_label;
    }

    void ApplyText(SNative& n) override {
        m_label->setText((n.style & SS_NOPREFIX) ? ToQString(n.text) : StripMnemonic(n.text));
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        const DWORD type = n.style & SS_TYPEMASK;
        Qt::Alignment align = Qt::AlignLeft;
        if (type == SS_CENTER)
            align = Qt::AlignHCenter;
        else if (type == SS_RIGHT)
            align = Qt::AlignRight;
        align |= (n.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        m_label->setAlignment(align);
        m_label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
        m_label->setFrameStyle(FrameStyle(n));
        if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT)
            m_fill = type == SS_BLACKRECT  ? RGB(0, 0, 0)
                     : type == SS_GRAYRECT ? RGB(128, 128, 128)
                                           : RGB(255, 255, 255);
    }

    void BeforePaint(SNative& n) override {
        const SControlColours colours = QueryControlColours(n, WM_CTLCOLORSTATIC);
        if (n.handler->Native() != &n)
            return;
        QPalette palette = m_label->palette();
        const QPalette standard = m_label->style()->standardPalette();
        std::optional<QColor> fill;
        if (m_fill)
            fill = ToQColor(*m_fill);
        else if (colours.brush && !colours.brush->IsHollow())
            fill = ToQColor(colours.brush->Colour());
        const QColor text = colours.text ? ToQColor(*colours.text) : standard.color(QPalette::WindowText);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Window, fill.value_or(standard.color(QPalette::Window)));
            palette.setColor(group, QPalette::WindowText, text);
        }
        m_label->setAutoFillBackground(fill.has_value());
        if (palette != m_label->palette())
            m_label->setPalette(palette);
    }

    void ActivateByMnemonic(SNative& n) override {
        if (!n.parent)
            return;
        if (SNative* next = NextTabItem(*n.parent, &n, false))
            next->handler->SetFocus();
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CStatic>(); }

private:
    static int FrameStyle(const SNative& n) {
        switch (n.style & SS_TYPEMASK) {
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            return QFrame::Box | QFrame::Plain;
        case SS_ETCHEDHORZ:
            return QFrame::HLine | QFrame::Sunken;
        case SS_ETCHEDVERT:
            return QFrame::VLine | QFrame::Sunken;
        case SS_ETCHEDFRAME:
            return QFrame::Box | QFrame::Sunken;
        default:
            break;
        }
        if (n.style & SS_SUNKEN)
            return QFrame::Panel | QFrame::Sunken;
        if (n.style & WS_BORDER)
            return QFrame::Box | QFrame::Plain;
        return QFrame::NoFrame;
    }

    QLabel* m_label = nullptr;
    std::optional<COLORREF> m_fill;
};

} // namespace

std::unique_ptr<CWindowClass> MakeStaticClass() {
    return std::make_unique<CStaticClass>();
}

} // namespace NPlatform
