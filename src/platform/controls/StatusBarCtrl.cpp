/*
 * Keeps one line of text in a sunken label, normally along an edge of the parent. CStatusBarCtrl
 * sends SB_ messages, and CStatusBarClass answers them from m_text and m_simple; IsSimple reads
 * the flag from the class object directly. Part numbers other than 0 and 255 are turned away.
 * Placement happens when the style is applied.
 */
#include "platform/controls/StatusBarCtrl.h"

#include "platform/window/WndNative.h"

#include <QLabel>

namespace NPlatform {
namespace {

// The height the bar takes when it places itself (without CCS_NORESIZE).
constexpr int kBarHeight = 23;

class CStatusBarClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        m_label = new TNativeWidget<QLabel>(parentWidget);
        m_label->setFocusPolicy(Qt::NoFocus);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_label->setContentsMargins(4, 0, 4, 0);
        n.outer = n.client = m_label;
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case SB_SIMPLE:
            // The flag is just remembered for IsSimple; the text and its display stay as they are.
            m_simple = wParam != 0;
            return 0;
        case SB_SETTEXTW:
            if (!IsSimplePane(wParam))
                return FALSE;
            // The text is copied, so the caller's buffer need not outlive the call. A null pointer
            // clears the pane.
            m_text = lParam ? std::u16string(reinterpret_cast<const WCHAR*>(lParam)) : std::u16string();
            m_label->setText(ToQString(m_text));
            return TRUE;
        case SB_GETTEXTLENGTHW:
            return IsSimplePane(wParam) ? static_cast<LRESULT>(m_text.size()) : 0;
        case SB_GETTEXTW: {
            if (!IsSimplePane(wParam) || !lParam)
                return 0;
            // The message carries no buffer size: the caller must have room for the length plus
            // the closing zero, as GetText below provides.
            auto* out = reinterpret_cast<WCHAR*>(lParam);
            std::copy(m_text.begin(), m_text.end(), out);
            out[m_text.size()] = u'\0';
            return static_cast<LRESULT>(m_text.size());
        }
        case WM_SIZE:
            return 0;
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        if ((n.style & CCS_NORESIZE) || !n.parent)
            return;
        const QWidget* area = n.parent->client;
        // CCS_BOTTOM includes the bit of CCS_TOP, so the whole mask is compared; testing the bit
        // alone would take a bottom bar for a top one. With neither given the bar goes to the
        // bottom: at y 377 in an area 400 high.
        const bool top = (n.style & CCS_BOTTOM) == CCS_TOP;
        m_label->setGeometry(0, top ? 0 : area->height() - kBarHeight, area->width(), kBarHeight);
    }

    bool IsSimple() const { return m_simple; }

private:
    // The simple pane is part 255; part 0 stands for it too, as the bar keeps one pane.
    static bool IsSimplePane(WPARAM wParam) {
        // The low byte is the part and the next one the drawing type, so 0x01FF is still part 255.
        const WPARAM part = wParam & 0xFF;
        return part == SB_SIMPLEID || part == 0;
    }

    QLabel* m_label = nullptr;
    std::u16string m_text;
    bool m_simple = false;
};

} // namespace

std::unique_ptr<CWindowClass> MakeStatusBarClass() {
    return std::make_unique<CStatusBarClass>();
}

} // namespace NPlatform

BOOL CStatusBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"msctls_statusbar32", u"", style, rect, parent, id);
}

BOOL CStatusBarCtrl::SetSimple(BOOL simple) {
    SendMessage(SB_SIMPLE, simple);
    return TRUE;
}

BOOL CStatusBarCtrl::IsSimple() const {
    // A control without a native window, or one of another class, answers FALSE.
    const auto* cls =
        Native() ? dynamic_cast<const NPlatform::CStatusBarClass*>(Native()->cls.get()) : nullptr;
    return cls && cls->IsSimple() ? TRUE : FALSE;
}

BOOL CStatusBarCtrl::SetText(const WCHAR* text, int part, int type) {
    // The masks keep part and type in their own bytes: a part of -1 becomes 255 and does not spill
    // into the type.
    return static_cast<BOOL>(SendMessage(SB_SETTEXTW, static_cast<WPARAM>((part & 0xFF) | (type & 0xFF00)),
                                         reinterpret_cast<LPARAM>(text)));
}

std::u16string CStatusBarCtrl::GetText(int part) const {
    if (!Native())
        return {};
    NPlatform::SNative& n = *Native();
    const auto length =
        static_cast<std::size_t>(NPlatform::Send(n, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part)));
    // One extra character takes the closing zero, which the resize then cuts off. A refused part
    // has length 0 and gives an empty string.
    std::u16string text(length + 1, u'\0');
    NPlatform::Send(n, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}
