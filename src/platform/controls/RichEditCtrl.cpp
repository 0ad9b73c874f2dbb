/*
 * Backs a rich-edit window class with a QTextEdit and translates between Win32-style formats,
 * messages and positions and Qt's own. CRichEditClass holds the state of one control, the widget
 * and its option bits, while the CRichEditCtrl methods are a thin front that finds that object
 * through the native window and gives a neutral answer when there is none. Formats pass through
 * one pair of converters in both directions, so a value set by one method reads back through
 * another. Clipboard and read-only requests travel as window messages to DefProc. Line queries and
 * printing first force a layout, and streaming goes through the SRichDocument form or plain text.
 */
#include "platform/controls/RichEditCtrl.h"

#include "platform/window/Clipboard.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/PictureBits.h"
#include "platform/window/WndNative.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace NPlatform {
namespace {

// Kept as a double so that half points survive the division: 210 twips give 10.5 points.
constexpr double kTwipsPerPoint = 20.0;

// Holds one control's widget, option bits and notification guard, so each control needs an object
// of its own. The CRichEditCtrl methods reach it through ClassOf.
class CRichEditClass : public CWindowClass {
public:
    // The widget serves as both outer and client window, with its frame and scroll bars switched
    // off. Tab moves the focus instead of being typed.
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* edit = new TNativeWidget<QTextEdit>(parentWidget);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        // Rich content that the user pastes or drops into the widget arrives as plain text;
        // formats enter through the format methods and SetDocument.
        edit->setAcceptRichText(false);
        edit->setTabChangesFocus(true);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->document()->setDocumentMargin(1);
        // The lambda keeps a reference to n, so the connection must not outlive this object. Using
        // m_guard as the context makes Qt drop the connection when m_guard is destroyed.
        QObject::connect(edit, &QTextEdit::textChanged, &m_guard, [this, &n] {
            if (m_quiet == 0)
                NotifyParent(n, EN_CHANGE);
        });
        m_edit = edit;
        n.outer = n.client = edit;
        n.client->setFocusPolicy(Qt::StrongFocus);
    }

    // The style bit is the source here: it is copied both to the widget and to ECO_READONLY, so
    // GetOptions and the window style agree after a style change.
    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        m_edit->setReadOnly((n.style & ES_READONLY) != 0);
        if (n.style & ES_READONLY)
            m_options |= ECO_READONLY;
        else
            m_options &= ~ECO_READONLY;
    }

    // The counter silences the textChanged signals raised while the text is replaced, and the
    // explicit call afterwards gives the parent a single EN_CHANGE.
    void ApplyText(SNative& n) override {
        ++m_quiet;
        m_edit->setPlainText(ToQString(n.text));
        --m_quiet;
        NotifyParent(n, EN_CHANGE);
    }

    std::u16string ReadText(const SNative&) const override {
        const QString text = m_edit->toPlainText();
        return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<std::size_t>(text.size()));
    }

    // Messages that the widget can carry out itself are answered here; the rest go to the base
    // class.
    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        // QTextEdit inserts typed characters from its own key events, so the message is consumed
        // without inserting anything.
        case WM_CHAR:
            return 0;
        case WM_CUT:
            m_edit->cut();
            return 0;
        case WM_COPY:
            m_edit->copy();
            return 0;
        case WM_PASTE:
            // Inserted as plain text, so the pasted characters take the format at the caret and
            // replace a selection.
            m_edit->insertPlainText(ToQString(GetClipboardText()));
            return 0;
        case WM_CLEAR:
            // textCursor() returns a copy, but a cursor edits the document itself, so the selected
            // text really goes.
            m_edit->textCursor().removeSelectedText();
            return 0;
        case EM_SETREADONLY:
            // The first argument is the style to remove and the second the style to add, so one
            // call either sets or clears ES_READONLY. ApplyStyle is where the bit reaches the
            // widget.
            n.handler->ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
            return TRUE;
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CRichEditCtrl>(); }

    QTextEdit* Edit() const { return m_edit; }
    // Returned by reference because SetOptions changes the bits in place.
    DWORD& Options() { return m_options; }
    // Changes made by the program itself report no EN_CHANGE.
    int m_quiet = 0;

private:
    QObject m_guard;
    // A QPointer turns null when Qt deletes the widget, so EditOf then answers null and its
    // callers take their early return.
    QPointer<QTextEdit> m_edit;
    DWORD m_options = ECO_AUTOVSCROLL;
};

// The factory handed to RegisterWindowClass by Create; a call makes a fresh object because the
// class carries per-control state.
std::unique_ptr<CWindowClass> MakeRichEditClass() {
    return std::make_unique<CRichEditClass>();
}

// Gives null for a null window, for one without a native part and for one whose class object is of
// another type, so callers need a single check.
CRichEditClass* ClassOf(const CWnd* wnd) {
    CWnd::SNative* n = wnd ? wnd->Native() : nullptr;
    return n ? dynamic_cast<CRichEditClass*>(n->cls.get()) : nullptr;
}

QTextEdit* EditOf(const CWnd* wnd) {
    CRichEditClass* cls = ClassOf(wnd);
    return cls ? cls->Edit() : nullptr;
}

// Sets just the properties named in dwMask. The result is meant for merging: a property left out
// here keeps its present value in the text, so a mask of CFM_BOLD alone changes no size or face.
QTextCharFormat ToQCharFormat(const CHARFORMAT2W& format) {
    QTextCharFormat out;
    if (format.dwMask & CFM_BOLD)
        out.setFontWeight((format.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (format.dwMask & CFM_ITALIC)
        out.setFontItalic((format.dwEffects & CFE_ITALIC) != 0);
    if (format.dwMask & CFM_UNDERLINE)
        out.setFontUnderline((format.dwEffects & CFE_UNDERLINE) != 0);
    if (format.dwMask & CFM_STRIKEOUT)
        out.setFontStrikeOut((format.dwEffects & CFE_STRIKEOUT) != 0);
    // 240 twips become 12 points. The floor of one point keeps zero or negative heights away from
    // Qt, which rejects font sizes that are not positive.
    if (format.dwMask & CFM_SIZE)
        out.setFontPointSize(std::max(1.0, format.yHeight / kTwipsPerPoint));
    if (format.dwMask & CFM_FACE)
        out.setFontFamilies({ToQString(MapFontFace(std::u16string_view(format.szFaceName)))});
    // The user property is written for explicit colours too, as false. A merge only overwrites
    // properties that are present, so leaving it out would keep an earlier true and the new colour
    // would read back as automatic.
    if (format.dwMask & CFM_COLOR) {
        if (format.dwEffects & CFE_AUTOCOLOR)
            out.setForeground(QBrush(Qt::black));
        else
            out.setForeground(QBrush(ToQColor(format.crTextColor)));
        // The automatic colour is remembered so that it reads back as automatic.
        out.setProperty(QTextFormat::UserProperty, (format.dwEffects & CFE_AUTOCOLOR) != 0);
    }
    return out;
}

// The reverse of ToQCharFormat. It overwrites the mask and effects; crTextColor is left as the
// caller had it when the colour is automatic.
void FromQCharFormat(const QTextCharFormat& in, const QFont& fallback, CHARFORMAT2W& out) {
    out.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_COLOR;
    out.dwEffects = 0;
    // Properties set on the text win, and the others come from the fallback font, so text without
    // a format of its own reports the document's default.
    const QFont font = in.font().resolve(fallback);
    if (font.weight() >= QFont::DemiBold)
        out.dwEffects |= CFE_BOLD;
    if (font.italic())
        out.dwEffects |= CFE_ITALIC;
    if (font.underline())
        out.dwEffects |= CFE_UNDERLINE;
    if (font.strikeOut())
        out.dwEffects |= CFE_STRIKEOUT;
    // Text that never had a colour set lacks the property and counts as automatic, just like text
    // marked so.
    const bool automatic =
        !in.hasProperty(QTextFormat::UserProperty) || in.boolProperty(QTextFormat::UserProperty);
    if (automatic)
        out.dwEffects |= CFE_AUTOCOLOR;
    else
        out.crTextColor = FromQColor(in.foreground().color());
    // pointSizeF() is not positive for a font sized in pixels; 10 points, or 200 twips, are
    // reported then.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    out.yHeight = static_cast<LONG>(std::lround(points * kTwipsPerPoint));
    out.wWeight = static_cast<WORD>(font.weight());
    const QString family = font.family();
    const std::u16string face(reinterpret_cast<const char16_t*>(family.utf16()),
                              static_cast<std::size_t>(family.size()));
    // Clearing the whole array first supplies the terminator, since the copy stops at LF_FACESIZE
    // - 1 characters and a longer name is cut there.
    std::fill(std::begin(out.szFaceName), std::end(out.szFaceName), u'\0');
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), out.szFaceName);
}

Qt::Alignment ToQAlign(int align) {
    switch (align) {
    case RICH_ALIGN_CENTRE:
        return Qt::AlignHCenter;
    case RICH_ALIGN_RIGHT:
        return Qt::AlignRight;
    case RICH_ALIGN_JUSTIFY:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

// Tests single bits because a Qt alignment may carry further flags. An alignment with none of the
// three bits counts as left.
int FromQAlign(Qt::Alignment align) {
    if (align & Qt::AlignHCenter)
        return RICH_ALIGN_CENTRE;
    if (align & Qt::AlignRight)
        return RICH_ALIGN_RIGHT;
    if (align & Qt::AlignJustify)
        return RICH_ALIGN_JUSTIFY;
    return RICH_ALIGN_LEFT;
}

// The length is passed explicitly, so null characters inside the text do not cut it short.
std::u16string ToU16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// Lays the document out if it was not yet, so that its lines are known.
void EnsureLayout(QTextEdit* edit) {
    QTextDocument* doc = edit->document();
    // Only wrapped text depends on the viewport width. The minimum of 1 covers a widget that has
    // no width yet, as a width of zero or less is no usable wrapping width.
    if (edit->lineWrapMode() == QTextEdit::WidgetWidth)
        doc->setTextWidth(std::max(1, edit->viewport()->width()));
    // The size itself is not wanted: asking for it makes Qt finish the layout of the whole
    // document, including blocks it would otherwise leave for later.
    doc->documentLayout()->documentSize();
}

} // namespace
} // namespace NPlatform

using namespace NPlatform;

// The window class is registered when the first control is created; later calls find it known and
// go straight to CreateEx.
BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!IsWindowClassKnown(u"RichEdit20W"))
        RegisterWindowClass(u"RichEdit20W", &MakeRichEditClass);
    return CreateEx(0, u"RichEdit20W", u"", style, rect, parent, id);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(const CHARFORMAT2W& format) {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return FALSE;
    // Merging leaves properties outside the mask alone. Without a selection the format applies to
    // what is typed next at the caret.
    edit->mergeCurrentCharFormat(ToQCharFormat(format));
    return TRUE;
}

BOOL CRichEditCtrl::SetWordCharFormat(const CHARFORMAT2W& format) {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return FALSE;
    // This is a copy of the widget's cursor and is never set back, so selecting the word neither
    // shows on screen nor moves the user's caret. An existing selection is formatted as it stands.
    QTextCursor cursor = edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(ToQCharFormat(format));
    return TRUE;
}

BOOL CRichEditCtrl::SetCharFormatAll(const CHARFORMAT2W& format) {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return FALSE;
    // A separate cursor spans the document, so selecting everything here does not disturb the
    // selection the user sees.
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(ToQCharFormat(format));
    // New text typed anywhere takes the format too.
    QTextCursor caret = edit->textCursor();
    QTextCharFormat typing = caret.charFormat();
    typing.merge(ToQCharFormat(format));
    caret.setCharFormat(typing);
    edit->setTextCursor(caret);
    return TRUE;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(const CHARFORMAT2W& format) {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return FALSE;
    QTextCharFormat merged = ToQCharFormat(format);
    QFont font = edit->document()->defaultFont();
    // Attributes named in the mask override the old default font, and the rest of that font stays.
    // With a mask of only CFM_SIZE the face is kept.
    font = merged.font().resolve(font);
    edit->document()->setDefaultFont(font);
    // An empty document has no text to show the default, so the insertion format is set as well.
    // This also carries the colour, which a QFont cannot hold.
    if (edit->document()->isEmpty())
        edit->setCurrentCharFormat(merged);
    return TRUE;
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2W& format) const {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return 0;
    QTextCursor cursor = edit->textCursor();
    // The format of the first selected character, not of the one before it.
    if (cursor.hasSelection()) {
        // QTextCursor::charFormat() describes the character before the cursor. For a selection
        // from 3 to 7 the helper cursor goes to 3, steps to 4 and so reports character 3.
        QTextCursor first(edit->document());
        first.setPosition(cursor.selectionStart());
        first.movePosition(QTextCursor::NextCharacter);
        FromQCharFormat(first.charFormat(), edit->document()->defaultFont(), format);
    } else {
        FromQCharFormat(edit->currentCharFormat(), edit->document()->defaultFont(), format);
    }
    return format.dwMask;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2W& format) const {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return 0;
    // An empty character format has nothing set, so every font attribute comes from the default
    // font and the colour reads as automatic.
    FromQCharFormat(QTextCharFormat(), edit->document()->defaultFont(), format);
    return format.dwMask;
}

// Alignment is the one paragraph attribute handled: without PFM_ALIGNMENT in the mask nothing
// changes and the call fails. An unknown wAlignment is taken as left.
BOOL CRichEditCtrl::SetParaFormat(const PARAFORMAT& format) {
    QTextEdit* edit = EditOf(this);
    if (!edit || !(format.dwMask & PFM_ALIGNMENT))
        return FALSE;
    int align = RICH_ALIGN_LEFT;
    if (format.wAlignment == PFA_CENTER)
        align = RICH_ALIGN_CENTRE;
    else if (format.wAlignment == PFA_RIGHT)
        align = RICH_ALIGN_RIGHT;
    else if (format.wAlignment == PFA_JUSTIFY)
        align = RICH_ALIGN_JUSTIFY;
    QTextCursor cursor = edit->textCursor();
    QTextBlockFormat block;
    block.setAlignment(ToQAlign(align));
    // Applies to every paragraph the selection touches, or to the caret's paragraph when nothing
    // is selected.
    cursor.mergeBlockFormat(block);
    return TRUE;
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& format) const {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return 0;
    const int align = FromQAlign(edit->textCursor().blockFormat().alignment());
    // Indexed by the RICH_ALIGN_ value from FromQAlign, so the order of the entries has to follow
    // those constants, not the PFA_ numbers.
    static const WORD kAlign[] = {PFA_LEFT, PFA_CENTER, PFA_RIGHT, PFA_JUSTIFY};
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = kAlign[align];
    return format.dwMask;
}

// SetSel(0, -1) selects everything. A negative start ignores the end and puts the caret behind the
// last character without selecting.
void CRichEditCtrl::SetSel(long start, long end) {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return;
    // characterCount() includes the final paragraph separator. The text "abc" counts 4, so the
    // last valid position is 3, and SetSel(2, 100) selects from 2 to 3.
    const int last = edit->document()->characterCount() - 1;
    const auto clamp = [last](long value) {
        return value < 0 ? last : static_cast<int>(std::min<long>(value, last));
    };
    QTextCursor cursor = edit->textCursor();
    if (start < 0) {
        cursor.setPosition(last);
    } else {
        cursor.setPosition(clamp(start));
        // KeepAnchor leaves the anchor at start, and the caret ends up at end.
        cursor.setPosition(clamp(end), QTextCursor::KeepAnchor);
    }
    // The cursor edited above is a copy, so the selection changes only once it is handed back to
    // the widget.
    edit->setTextCursor(cursor);
}

// The positions come back in ascending order whichever way the selection was made. Both equal the
// caret position without a selection, and both are 0 without a widget.
void CRichEditCtrl::GetSel(long& start, long& end) const {
    start = end = 0;
    if (QTextEdit* edit = EditOf(this)) {
        start = edit->textCursor().selectionStart();
        end = edit->textCursor().selectionEnd();
    }
}

// Paragraph breaks inside the selection appear as U+2029, the way QTextCursor::selectedText
// reports them.
std::u16string CRichEditCtrl::GetSelText() const {
    QTextEdit* edit = EditOf(this);
    return edit ? ToU16(edit->textCursor().selectedText()) : std::u16string();
}

// insertText removes the selection first; without one the text is inserted at the caret.
void CRichEditCtrl::ReplaceSel(std::u16string_view text) {
    if (QTextEdit* edit = EditOf(this))
        edit->textCursor().insertText(ToQString(text));
}

// Adds up the wrapped lines of the paragraphs. A paragraph whose layout reports no lines still
// counts as one, so an empty document has one line.
int CRichEditCtrl::GetLineCount() const {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return 0;
    EnsureLayout(edit);
    int lines = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return lines;
}

// Returns the document position at which a zero-based wrapped line starts, or -1 for a negative
// line or one past the end.
int CRichEditCtrl::LineIndex(int line) const {
    QTextEdit* edit = EditOf(this);
    if (!edit || line < 0)
        return -1;
    EnsureLayout(edit);
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const int count = std::max(1, block.layout() ? block.layout()->lineCount() : 1);
        if (line < count) {
            const int start = block.layout() && block.layout()->lineCount() > 0
                                  ? block.layout()->lineAt(line).textStart()
                                  : 0;
            return block.position() + start;
        }
        line -= count;
    }
    return -1;
}

// Takes a character position, not a line number, and measures the line that contains it. Negative
// positions are treated as 0.
int CRichEditCtrl::LineLength(int charIndex) const {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return 0;
    EnsureLayout(edit);
    const QTextBlock block = edit->document()->findBlock(std::max(0, charIndex));
    if (!block.isValid() || !block.layout())
        return 0;
    const QTextLine line = block.layout()->lineForTextPosition(std::max(0, charIndex - block.position()));
    if (!line.isValid())
        return 0;
    // The line's characters without the blank it breaks at.
    QString text = block.text().mid(line.textStart(), line.textLength());
    // block.length() counts the paragraph separator, hence the - 1. If "hello world" wraps after
    // the blank, the first line spans 6 characters, 6 is below 11, and the result is 5. The last
    // line of a paragraph keeps its trailing blanks.
    while (!text.isEmpty() && text.back() == QChar(u' ') &&
           line.textStart() + line.textLength() < block.length() - 1)
        text.chop(1);
    return static_cast<int>(text.size());
}

// Combines the two queries above: LineIndex finds the start and LineLength the count, so the
// returned text also lacks the blank at the wrap.
std::u16string CRichEditCtrl::GetLine(int line) const {
    QTextEdit* edit = EditOf(this);
    const int index = LineIndex(line);
    if (!edit || index < 0)
        return {};
    const QTextBlock block = edit->document()->findBlock(index);
    return ToU16(block.text().mid(index - block.position(), LineLength(index)));
}

int CRichEditCtrl::GetContentHeight() const {
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return 0;
    EnsureLayout(edit);
    // Rounded up, so a control sized to this height does not cut off a fraction of a pixel.
    return static_cast<int>(std::ceil(edit->document()->documentLayout()->documentSize().height()));
}

BOOL CRichEditCtrl::CanUndo() const {
    QTextEdit* edit = EditOf(this);
    return edit && edit->document()->isUndoAvailable();
}

BOOL CRichEditCtrl::Undo() {
    QTextEdit* edit = EditOf(this);
    if (!edit || !edit->document()->isUndoAvailable())
        return FALSE;
    edit->undo();
    return TRUE;
}

// Cut, Copy and Paste are sent as messages, so they take the same route as a message from
// elsewhere.
void CRichEditCtrl::Cut() {
    SendMessage(WM_CUT);
}

void CRichEditCtrl::Copy() {
    SendMessage(WM_COPY);
}

void CRichEditCtrl::Paste() {
    SendMessage(WM_PASTE);
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE));
}

DWORD CRichEditCtrl::GetOptions() const {
    CRichEditClass* cls = ClassOf(this);
    return cls ? cls->Options() : 0;
}

// Combines the flags with the present options, then brings the widget in line. Starting from
// ECO_AUTOVSCROLL, an ECOOP_OR with ECO_AUTOHSCROLL keeps both bits and turns wrapping off. An
// unknown operation changes nothing.
void CRichEditCtrl::SetOptions(UINT operation, DWORD flags) {
    CRichEditClass* cls = ClassOf(this);
    if (!cls)
        return;
    DWORD& options = cls->Options();
    switch (operation) {
    case ECOOP_SET:
        options = flags;
        break;
    case ECOOP_OR:
        options |= flags;
        break;
    case ECOOP_AND:
        options &= flags;
        break;
    case ECOOP_XOR:
        options ^= flags;
        break;
    default:
        return;
    }
    // Without automatic horizontal scrolling the text wraps at the control's width.
    cls->Edit()->setLineWrapMode((options & ECO_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    // Goes through the message so that the ES_READONLY style follows the option bit as well.
    SetReadOnly((options & ECO_READONLY) ? TRUE : FALSE);
}

namespace {

// The first character after what fitted into the rectangle (the end when all of it did).
long FitResult(QTextDocument& doc, long first, int width, int height) {
    // Asks which character lies at the rectangle's bottom right corner; a fuzzy hit accepts the
    // nearest one when the point is not on a character.
    const int hit = doc.documentLayout()->hitTest(QPointF(width - 1, height - 1), Qt::FuzzyHit);
    const int remaining = doc.characterCount() - 1;
    // The document passed in starts at first, so positions in it are offset by that amount. With
    // first at 100 and a hit at 180 the next page starts at 280.
    if (doc.documentLayout()->documentSize().height() <= height || hit < 0)
        return first + remaining;
    return first + hit;
}

} // namespace

// Printing several pages means calling this again with the returned position. The control's own
// document is not touched, as layout and cutting happen on a clone.
long CRichEditCtrl::FormatRange(CDC* target, const RECT& rect, long first) {
    QTextEdit* edit = EditOf(this);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Nothing can be drawn in these cases, and first comes back unchanged, so a calling loop has
    // to stop when the position does not advance.
    if (!edit || !target || width <= 0 || height <= 0)
        return first;
    const int dpiX = std::max(1, target->GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, target->GetDeviceCaps(LOGPIXELSY));
    // A clone can be cut and laid out for another device without changing the wrapping or the undo
    // history on screen.
    std::unique_ptr<QTextDocument> doc(edit->document()->clone());
    if (first > 0) {
        QTextCursor cut(doc.get());
        // The new cursor has its anchor at 0, so this selects the text already printed. The limit
        // keeps a position past the end inside the document.
        cut.setPosition(std::min<int>(static_cast<int>(first), doc->characterCount() - 1),
                        QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    if (QPainter* vector = NPlatform::VectorPainterOf(*target)) {
        // On a PDF or printer page the text stays text: laid out for that device and drawn on it.
        doc->documentLayout()->setPaintDevice(vector->device());
        // Set after the paint device, so the lines break by that device's font metrics.
        doc->setTextWidth(width);
        // The translation puts the document's origin at the rectangle's corner. Save and restore
        // keep it, and the clip, from affecting later drawing, and the intersection respects a
        // clip already in force.
        vector->save();
        vector->translate(rect.left, rect.top);
        vector->setClipRect(QRectF(0, 0, width, height), Qt::IntersectClip);
        doc->drawContents(vector, QRectF(0, 0, width, height));
        vector->restore();
        return FitResult(*doc, first, width, height);
    }
    // Laid out at the target's resolution, so point sizes print at their size.
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    // Qt stores the resolution in dots per metre, and an inch is 0.0254 m: 600 dpi become 23622.
    page.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    page.fill(Qt::transparent);
    // The layout keeps this pointer and FitResult measures with it afterwards, so page has to live
    // until the return.
    doc->documentLayout()->setPaintDevice(&page);
    doc->setTextWidth(width);
    {
        // The inner scope ends the painter before the image is handed to the bitmap.
        QPainter painter(&page);
        doc->drawContents(&painter, QRectF(0, 0, width, height));
    }
    CBitmap bitmap;
    // Creates a minimal bitmap first, whose image the finished page then replaces.
    bitmap.CreateCompatibleBitmap(nullptr, 1, 1);
    bitmap.Impl()->image = page;
    DrawBitmapStretched(*target, rect, bitmap);
    return FitResult(*doc, first, width, height);
}

// Turns each text block into a paragraph and each fragment, a stretch of equal format, into a run.
// An empty block gives a paragraph without runs.
SRichDocument CRichEditCtrl::GetDocument() const {
    SRichDocument out;
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return out;
    const QFont fallback = edit->document()->defaultFont();
    out.defaultFace = ToU16(fallback.family());
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        SRichParagraph paragraph;
        paragraph.align = FromQAlign(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // Constructed anew for each fragment, because FromQCharFormat does not write
            // crTextColor for automatic text and an earlier run's colour would otherwise remain.
            CHARFORMAT2W format;
            FromQCharFormat(fragment.charFormat(), fallback, format);
            SRichRun run;
            run.text = ToU16(fragment.text());
            run.bold = (format.dwEffects & CFE_BOLD) != 0;
            run.italic = (format.dwEffects & CFE_ITALIC) != 0;
            run.underline = (format.dwEffects & CFE_UNDERLINE) != 0;
            run.strike = (format.dwEffects & CFE_STRIKEOUT) != 0;
            run.face = format.szFaceName;
            // A half point is 10 twips: 12 points are 240 twips and give 24.
            run.halfPoints = static_cast<int>(format.yHeight / 10);
            run.autoColour = (format.dwEffects & CFE_AUTOCOLOR) != 0;
            run.colour = format.crTextColor;
            paragraph.runs.push_back(run);
        }
        out.paragraphs.push_back(paragraph);
    }
    return out;
}

// Replaces the whole content. The parent hears of it once at the end, because m_quiet mutes the
// signals of the single steps.
void CRichEditCtrl::SetDocument(const SRichDocument& document) {
    QTextEdit* edit = EditOf(this);
    CRichEditClass* cls = ClassOf(this);
    if (!edit || !cls)
        return;
    ++cls->m_quiet;
    edit->clear();
    QTextCursor cursor(edit->document());
    for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
        const SRichParagraph& paragraph = document.paragraphs[p];
        QTextBlockFormat block;
        block.setAlignment(ToQAlign(paragraph.align));
        // A cleared document still has one block, which takes the first paragraph's format.
        // Inserting a block here too would leave an empty paragraph at the top.
        if (p == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        for (const SRichRun& stored : paragraph.runs) {
            // A run in the default face takes the document's default face by its name.
            SRichRun run = stored;
            if (run.face.empty())
                run.face = document.defaultFace;
            CHARFORMAT2W format;
            // The mask covers the attributes even when they are off, so a run states its full
            // format and takes nothing over from the run before it.
            format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR;
            format.dwEffects = (run.bold ? CFE_BOLD : 0) | (run.italic ? CFE_ITALIC : 0) |
                               (run.underline ? CFE_UNDERLINE : 0) | (run.strike ? CFE_STRIKEOUT : 0) |
                               (run.autoColour ? CFE_AUTOCOLOR : 0);
            format.yHeight = run.halfPoints * 10;
            format.crTextColor = run.colour;
            if (!run.face.empty()) {
                format.dwMask |= CFM_FACE;
                std::copy_n(run.face.begin(), std::min<std::size_t>(run.face.size(), LF_FACESIZE - 1),
                            format.szFaceName);
            }
            QTextCharFormat qformat = ToQCharFormat(format);
            // The face as stored, so that it goes out again under its own name.
            if (!run.face.empty())
                qformat.setFontFamilies({ToQString(run.face)});
            cursor.insertText(ToQString(run.text), qformat);
        }
    }
    // Has to balance the increment above, so an early return added in between would silence
    // EN_CHANGE for good.
    --cls->m_quiet;
    if (CWnd::SNative* n = Native())
        NotifyParent(*n, EN_CHANGE);
}

std::string CRichEditCtrl::StreamOut(UINT format) const {
    if (format & SF_RTF)
        return WriteRtf(GetDocument());
    // Plain text in UTF-8, paragraphs ended by CR LF.
    QTextEdit* edit = EditOf(this);
    if (!edit)
        return {};
    // Qt separates paragraphs by a single line feed here, so "a" and "b" go out as a, CR, LF, b.
    QString text = edit->toPlainText();
    text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return text.toUtf8().toStdString();
}

BOOL CRichEditCtrl::StreamIn(UINT format, std::string_view data) {
    if (!EditOf(this))
        return FALSE;
    if (format & SF_RTF) {
        SRichDocument document;
        // The content is parsed into a separate document first, so a failure returns before the
        // control has been changed.
        if (!ReadRtf(data, document))
            return FALSE;
        SetDocument(document);
        return TRUE;
    }
    // Bytes without SF_RTF are read as UTF-8, matching what StreamOut writes for plain text.
    const QString text = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size()));
    SetWindowText(ToU16(text));
    return TRUE;
}
