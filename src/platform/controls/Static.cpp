/*
 * Shows a text, an image, a frame or a filled rectangle in one QLabel, as the style's type bits
 * choose. Text and style may arrive in either order, so ApplyText and ApplyStyle both try to load
 * an image named by the text. Images set by message take the same path through ShowIcon or
 * ShowBitmap to Show. Colours are asked for anew before a paint, in BeforePaint, and a rectangle's
 * own fill goes before the parent's brush.
 */
#include "platform/controls/Static.h"

#include "platform/window/IconsNative.h"
#include "platform/window/WndNative.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <optional>

namespace NPlatform {
namespace {

// A label's mnemonic letter is drawn underlined, as the buttons beside it draw theirs, so that the
// user sees which Alt+letter leads to its field. No mnemonic: nothing to mark, the plain text is shown.
std::optional<QString> UnderlinedMnemonic(std::u16string_view text) {
    // "&Name" gives an underlined N followed by plain "ame". In "&a&b" the second mark is dropped
    // and b stays plain. "A && B" holds a literal ampersand and no mnemonic, so the answer is
    // nullopt.
    QString html;
    bool marked = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        QString piece = QString(QChar(text[i]));
        if (text[i] == u'&' && i + 1 < text.size()) {
            piece = QString(QChar(text[++i]));
            if (text[i] != u'&' && !marked) {
                marked = true;
                html += QStringLiteral("<u>") + piece.toHtmlEscaped() + QStringLiteral("</u>");
                continue;
            }
        } else if (text[i] == u'&' || text[i] == u'\r') {
            // A lone ampersand at the end and carriage returns are dropped; the line feed alone
            // makes the line break.
            continue;
        }
        html += text[i] == u'\n' ? QStringLiteral("<br>") : piece.toHtmlEscaped();
    }
    if (!marked)
        return std::nullopt;
    // Rich text would otherwise fold runs of spaces into one, and the label would look different
    // from its plain form.
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + html + QStringLiteral("</span>");
}

class CStaticClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        m_label = new TNativeWidget<QLabel>(parentWidget);
        m_label->setFocusPolicy(Qt::NoFocus);
        m_label->setTextFormat(Qt::PlainText);
        n.outer = n.client = m_label;
    }

    void ApplyText(SNative& n) override {
        if (IsImageType(n)) {
            // A template names the image by its identifier: "#<id>".
            if (!m_icon && !m_bitmap && n.text.size() > 1 && n.text[0] == u'#') {
                const UINT id = ToQString(n.text.substr(1)).toUInt();
                if ((n.style & SS_TYPEMASK) == SS_ICON)
                    ShowIcon(LoadIcon(id));
                else if (m_ownBitmap.LoadBitmap(id))
                    ShowBitmap(&m_ownBitmap);
            }
            return;
        }
        const std::optional<QString> marked =
            (n.style & SS_NOPREFIX) ? std::nullopt : UnderlinedMnemonic(n.text);
        // Unmarked text is shown as plain text, so angle brackets in it appear as typed and are
        // not read as tags.
        m_label->setTextFormat(marked ? Qt::RichText : Qt::PlainText);
        m_label->setText(marked                    ? *marked
                         : (n.style & SS_NOPREFIX) ? ToQString(n.text)
                                                   : StripMnemonic(n.text));
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case STM_SETICON:
            return reinterpret_cast<LRESULT>(ShowIcon(reinterpret_cast<HICON>(wParam)));
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(m_icon);
        case STM_SETIMAGE:
            if (wParam == IMAGE_ICON)
                return reinterpret_cast<LRESULT>(ShowIcon(reinterpret_cast<HICON>(lParam)));
            if (wParam == IMAGE_BITMAP)
                return reinterpret_cast<LRESULT>(ShowBitmap(reinterpret_cast<HBITMAP>(lParam)));
            return 0;
        case STM_GETIMAGE:
            // Whatever is not IMAGE_ICON is answered with the bitmap.
            return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_icon)
                                        : reinterpret_cast<LRESULT>(m_bitmap);
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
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
        // Lines wrap in the three plain text types; other types keep a long line whole.
        m_label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
        m_label->setFrameStyle(FrameStyle(n));
        // A template's image is named by the text, which may come before the style says so.
        if (IsImageType(n) && !m_icon && !m_bitmap)
            ApplyText(n);
        if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT)
            m_fill = type == SS_BLACKRECT  ? RGB(0, 0, 0)
                     : type == SS_GRAYRECT ? RGB(128, 128, 128)
                                           : RGB(255, 255, 255);
    }

    void BeforePaint(SNative& n) override {
        const SControlColours colours = QueryControlColours(n, WM_CTLCOLORSTATIC);
        // The colour query lets the parent's code run. If the handler no longer belongs to this
        // record afterwards, the label is left alone.
        if (n.handler->Native() != &n)
            return;
        QPalette palette = m_label->palette();
        const QPalette standard = m_label->style()->standardPalette();
        // The fill is the rectangle type's own colour, else the parent's brush. A hollow or
        // missing brush leaves it empty, and the background is then not filled.
        std::optional<QColor> fill;
        if (m_fill)
            fill = ToQColor(*m_fill);
        else if (colours.brush && !colours.brush->IsHollow())
            fill = ToQColor(colours.brush->Colour());
        const QColor text = colours.text ? ToQColor(*colours.text) : standard.color(QPalette::WindowText);
        // The three groups get the same colours, so a disabled or inactive static looks as the
        // parent answered.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Window, fill.value_or(standard.color(QPalette::Window)));
            palette.setColor(group, QPalette::WindowText, text);
        }
        m_label->setAutoFillBackground(fill.has_value());
        // Setting a changed palette asks for another repaint, so doing it without this test on
        // each paint could keep the control repainting.
        if (palette != m_label->palette())
            m_label->setPalette(palette);
        // The toolkit fills the background before this paint reaches the control, with the
        // colour it had then: fill again so a colour answered just now shows at once.
        if (fill && n.client == m_label) {
            QPainter painter(m_label);
            painter.fillRect(m_label->rect(), *fill);
        }
    }

    // A static does not take the focus itself: its mnemonic passes it to the tab item NextTabItem
    // finds from here, such as the field the label stands beside.
    void ActivateByMnemonic(SNative& n) override {
        if (!n.parent)
            return;
        if (SNative* next = NextTabItem(*n.parent, &n, false))
            next->handler->SetFocus();
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CStatic>(); }

private:
    // The type bits decide first, then SS_SUNKEN, then WS_BORDER; a black frame with SS_SUNKEN
    // stays a plain box. The black, gray and white frames share one look.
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

    static bool IsImageType(const SNative& n) {
        const DWORD type = n.style & SS_TYPEMASK;
        return type == SS_ICON || type == SS_BITMAP;
    }

    // One image shows at a time, so setting an icon forgets the bitmap, and the reverse holds in
    // ShowBitmap. The answer is the former icon alone: null if a bitmap was showing. The handle is
    // kept as given and not deleted here, so it stays with whoever made it.
    HICON ShowIcon(HICON icon) {
        const HICON former = m_icon;
        m_icon = icon;
        m_bitmap = nullptr;
        Show(icon ? icon->image : QImage());
        return former;
    }

    HBITMAP ShowBitmap(HBITMAP bitmap) {
        const HBITMAP former = m_bitmap;
        m_bitmap = bitmap;
        m_icon = nullptr;
        // A bitmap object without an image behind it clears the label instead of being read.
        const bool shown = bitmap && bitmap->Impl() && !bitmap->Impl()->image.isNull();
        Show(shown ? bitmap->Impl()->image : QImage());
        return former;
    }

    // A static without a size of its own (an ICON statement gives none) takes the image's.
    void Show(const QImage& image) {
        m_label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
        // One side of 1 or less is enough to take the image's size: a 32 by 32 icon in a label of
        // 0 by 0, or of 100 by 1, makes it 32 by 32.
        if (!image.isNull() && (m_label->width() <= 1 || m_label->height() <= 1))
            m_label->resize(image.size());
    }

    QLabel* m_label = nullptr;
    // Set for the three rectangle types; empty means the parent's brush decides.
    std::optional<COLORREF> m_fill;
    HICON m_icon = nullptr;
    HBITMAP m_bitmap = nullptr;
    // STM_GETIMAGE hands out a pointer to this member while it is shown, and that pointer is good
    // as long as this object lives.
    CBitmap m_ownBitmap; // the template's bitmap
};

} // namespace

std::unique_ptr<CWindowClass> MakeStaticClass() {
    return std::make_unique<CStaticClass>();
}

} // namespace NPlatform
