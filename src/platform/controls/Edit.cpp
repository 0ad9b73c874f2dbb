/*
 * Drives a text edit by window messages on top of a toolkit line edit or plain text edit. The
 * CEdit methods send messages, and DefProc answers them on whichever widget CreateWidgets made.
 * Typed and pasted text passes through InsertInput, which applies the read-only, case and length
 * rules; EM_REPLACESEL and WM_SETTEXT go around it. Change signals of the widget come back as
 * EN_CHANGE, except while ApplyText sets the text. The style bits in SNative decide what is
 * read-only, and ApplyStyle carries them over to the widget.
 */
#include "platform/controls/Edit.h"

#include "platform/window/Clipboard.h"
#include "platform/window/WndNative.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTextCursor>

namespace NPlatform {
namespace {

constexpr UINT kDefaultLimit = 32767;
// What EM_LIMITTEXT with 0 sets. A new edit starts at the smaller kDefaultLimit.
constexpr UINT kLargestLimit = 0x7FFFFFFE;

// The multi-line edit paints in its viewport; its colours are asked for there.
class CQtMultiEdit : public TNativeWidget<QPlainTextEdit> {
public:
    using TNativeWidget<QPlainTextEdit>::TNativeWidget;

protected:
    bool viewportEvent(QEvent* event) override {
        // The palette has to be in place before the base class paints, so the parent is asked for
        // its colours first.
        if (event->type() == QEvent::Paint && native)
            native->cls->BeforePaint(*native);
        return QPlainTextEdit::viewportEvent(event);
    }
};

// Implements the edit for one window. ES_MULTILINE is looked at once, in CreateWidgets; after that
// the methods choose by whether m_multi is set.
class CEditClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        if (n.style & ES_MULTILINE) {
            auto* multi = new CQtMultiEdit(parentWidget);
            multi->setContextMenuPolicy(Qt::NoContextMenu);
            multi->setAcceptDrops(false);
            // Tab moves the focus on instead of being typed into the text.
            multi->setTabChangesFocus(true);
            QObject::connect(multi, &QPlainTextEdit::textChanged, &m_guard,
                             [this, multi] { OnChanged(multi); });
            m_multi = multi;
            n.outer = n.client = multi;
        } else {
            auto* line = new TNativeWidget<QLineEdit>(parentWidget);
            line->setContextMenuPolicy(Qt::NoContextMenu);
            line->setAcceptDrops(false);
            line->setDragEnabled(false);
            line->setMaxLength(kDefaultLimit);
            QObject::connect(line, &QLineEdit::textChanged, &m_guard, [this, line] { OnChanged(line); });
            m_line = line;
            n.outer = n.client = line;
        }
        n.client->setFocusPolicy(Qt::StrongFocus);
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_KEYDOWN:
            return KeyDown(n, wParam);
        case WM_CHAR:
            TypeChar(n, static_cast<char16_t>(wParam));
            return 0;
        case WM_PASTE:
            Paste(n);
            return 0;
        case WM_CUT:
            // The copy comes first because removing the selection leaves nothing to copy. On a
            // read-only edit a cut is therefore just a copy.
            Copy();
            if (!ReadOnly(n))
                ReplaceSelection(QString());
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_CLEAR:
            if (!ReadOnly(n))
                ReplaceSelection(QString());
            return 0;
        case WM_SETFOCUS:
            NotifyParent(n, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            NotifyParent(n, EN_KILLFOCUS);
            return 0;
        case EM_SETSEL:
            // The start travels in an unsigned parameter, so it goes through INT_PTR to come out
            // as -1 again when the caller passed -1.
            Select(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
            return 0;
        case EM_GETSEL:
            return GetSel(wParam, lParam);
        case EM_REPLACESEL:
            ReplaceSelection(ToQString(lParam ? reinterpret_cast<const WCHAR*>(lParam) : u""));
            return 0;
        case EM_LIMITTEXT:
            m_limit = wParam == 0 ? kLargestLimit : static_cast<UINT>(wParam);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(m_limit);
        case EM_SETREADONLY:
            // The style bit is the one record of read-only, which ReadOnly reads back; the first
            // argument names the bits to remove, the second those to add.
            n.handler->ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
            return TRUE;
        case EM_GETMODIFY:
            return m_modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_SCROLLCARET:
            return TRUE;
        case WM_SETTEXT: {
            const LRESULT result = CWindowClass::DefProc(n, msg, wParam, lParam);
            m_modified = false;
            // ApplyText mutes the widget's change signal, so a single-line edit reports its new
            // text here. A multi-line edit sends no EN_CHANGE for WM_SETTEXT.
            if (!m_multi)
                NotifyParent(n, EN_CHANGE);
            return result;
        }
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    void ApplyText(SNative& n) override {
        // The widget signals textChanged from inside the set call; the flag makes OnChanged ignore
        // it, so the text is not reported as an edit by the user.
        m_settingText = true;
        if (m_multi)
            m_multi->setPlainText(ToQString(n.text));
        else
            m_line->setText(ToQString(n.text));
        m_settingText = false;
    }

    std::u16string ReadText(const SNative&) const override { return FromQString(Text()); }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        const bool readOnly = ReadOnly(n);
        Qt::Alignment align = Qt::AlignLeft;
        if (n.style & ES_CENTER)
            align = Qt::AlignHCenter;
        else if (n.style & ES_RIGHT)
            align = Qt::AlignRight;
        if (m_multi) {
            m_multi->setReadOnly(readOnly);
            return;
        }
        m_line->setReadOnly(readOnly);
        m_line->setAlignment(align | Qt::AlignVCenter);
        m_line->setEchoMode((n.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        m_line->setFrame((n.style & WS_BORDER) || (n.exStyle & WS_EX_CLIENTEDGE));
    }

    void BeforePaint(SNative& n) override {
        const bool asStatic = ReadOnly(n) || (n.style & WS_DISABLED);
        const SControlColours colours =
            QueryControlColours(n, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        // Asking for the colours runs the parent's handler, which can part this window from its
        // object. The palette is only touched while the two still belong together.
        if (n.handler->Native() != &n)
            return;
        QPalette palette = n.client->palette();
        const QPalette standard = n.client->style()->standardPalette();
        // No brush or a hollow one means the standard background, taken from the style and not
        // from the widget's palette, which may still hold the colour of an earlier answer.
        const QColor base = colours.brush && !colours.brush->IsHollow() ? ToQColor(colours.brush->Colour())
                                                                        : standard.color(QPalette::Base);
        const QColor text = colours.text ? ToQColor(*colours.text) : standard.color(QPalette::Text);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Text, text);
        }
        // Setting a palette asks for another paint. Without this comparison each paint would cause
        // the next one.
        if (palette != n.client->palette())
            n.client->setPalette(palette);
    }

    // A read-only edit types no line break: Return is the dialog's, for its default button.
    bool WantsReturn(const SNative& n) const override {
        return m_multi && (n.style & ES_WANTRETURN) && !ReadOnly(n);
    }

    void EnteredByTab(SNative&) override { Select(0, -1); }
    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CEdit>(); }

private:
    static bool ReadOnly(const SNative& n) { return (n.style & ES_READONLY) != 0; }

    QString Text() const { return m_multi ? m_multi->toPlainText() : m_line->text(); }

    void OnChanged(QWidget* widget) {
        if (!m_settingText)
            NotifyParentFrom(widget, EN_CHANGE);
    }

    // Gives the selection with start <= end. With nothing selected both are the caret position;
    // the line edit needs its own branch for that because it reports a selection start of -1 then.
    void Selection(int& start, int& end) const {
        if (m_multi) {
            const QTextCursor cursor = m_multi->textCursor();
            start = cursor.selectionStart();
            end = cursor.selectionEnd();
            return;
        }
        if (m_line->hasSelectedText()) {
            start = m_line->selectionStart();
            end = m_line->selectionEnd();
            return;
        }
        start = end = m_line->cursorPosition();
    }

    // Clamps to the text and leaves the caret at end. With five characters, (0, -1) selects 0 to 5
    // and (2, 99) selects 2 to 5; a negative start ignores the given end.
    void Select(int start, int end) {
        const int length = static_cast<int>(Text().size());
        if (start < 0) {
            // Start -1 drops the selection and leaves the caret where it was.
            int s = 0;
            int e = 0;
            Selection(s, e);
            start = end = e;
        }
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        if (m_multi) {
            QTextCursor cursor = m_multi->textCursor();
            // The first call sets the anchor, the second drags the caret away from it; in the
            // other order the selection would be lost.
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            m_multi->setTextCursor(cursor);
            return;
        }
        m_line->setSelection(start, end - start);
    }

    LRESULT GetSel(WPARAM startOut, LPARAM endOut) const {
        int start = 0;
        int end = 0;
        Selection(start, end);
        if (auto* s = reinterpret_cast<DWORD*>(startOut))
            *s = static_cast<DWORD>(start);
        if (auto* e = reinterpret_cast<DWORD*>(endOut))
            *e = static_cast<DWORD>(end);
        // The packed result has 16 bits for each end: a start of 70000 comes back as 4464 here, so
        // long texts need the two output pointers.
        return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
    }

    // Both widgets replace the selection, or insert at the caret when there is none. An empty text
    // thus deletes the selection, which WM_CUT and WM_CLEAR rely on.
    void ReplaceSelection(const QString& text) {
        if (m_multi)
            m_multi->insertPlainText(text);
        else
            m_line->insert(text);
    }

    // Typed or pasted text: converted by the case styles and cut to the text limit.
    void InsertInput(SNative& n, QString text) {
        if (ReadOnly(n))
            return;
        // The case is changed before the length is measured, since upper case can be longer: a
        // German sharp s becomes two letters.
        if (n.style & ES_UPPERCASE)
            text = text.toUpper();
        else if (n.style & ES_LOWERCASE)
            text = text.toLower();
        int start = 0;
        int end = 0;
        Selection(start, end);
        // The selection is about to go, so it does not count against the limit. With 10
        // characters, 4 of them selected, and a limit of 8, kept is 6 and room is 2: pasting
        // "abcde" inserts "ab" and sends EN_MAXTEXT.
        const qsizetype kept = Text().size() - (end - start);
        const qsizetype room =
            kept >= static_cast<qsizetype>(m_limit) ? 0 : static_cast<qsizetype>(m_limit) - kept;
        const bool cut = text.size() > room;
        if (cut)
            text.truncate(room);
        // When nothing fits, the selection stays as it is instead of being replaced by an empty
        // text.
        if (!text.isEmpty()) {
            // Set before the text changes, because the parent may ask EM_GETMODIFY while it
            // handles the EN_CHANGE that the change sends.
            m_modified = true;
            ReplaceSelection(text);
        }
        // The EN_CHANGE sent by the insertion may have ended the window, so the link to its object
        // is tested before the parent is told more.
        if (cut && n.handler->Native() == &n)
            NotifyParent(n, EN_MAXTEXT);
    }

    // Handles what arrives as WM_CHAR: backspace deletes, Return breaks the line only where
    // WantsReturn allows it, other control characters do nothing, and the rest goes to
    // InsertInput.
    void TypeChar(SNative& n, char16_t ch) {
        if (ch == 0x08) {
            if (ReadOnly(n))
                return;
            m_modified = true;
            if (m_multi)
                m_multi->textCursor().deletePreviousChar();
            else
                m_line->backspace();
            return;
        }
        if (ch == 0x0D) {
            if (WantsReturn(n))
                InsertInput(n, QStringLiteral("\n"));
            return;
        }
        if (ch < 0x20 || ch == 0x7F)
            return;
        InsertInput(n, QString(QChar(ch)));
    }

    void Paste(SNative& n) {
        QString text = ToQString(GetClipboardText());
        // A single line takes the pasted text up to its first line break; "ab\r\ncd" pastes as
        // "ab".
        if (!m_multi) {
            const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
            if (lineEnd >= 0)
                text.truncate(lineEnd);
        }
        InsertInput(n, text);
    }

    void Copy() const {
        QString selected;
        if (m_multi)
            selected = m_multi->textCursor().selectedText();
        else
            selected = m_line->selectedText();
        if (!selected.isEmpty())
            SetClipboardText(FromQString(selected));
    }

    LRESULT KeyDown(SNative& n, WPARAM vk) {
        if (!IsCurrent(n, WM_KEYDOWN, vk)) {
            // Sent rather than typed: only Delete has an effect of its own.
            if (vk == VK_DELETE && !ReadOnly(n) && !m_multi)
                m_line->del();
            return 0;
        }
        const auto* key = static_cast<const QKeyEvent*>(n.currentEvent);
        // The shortcuts become the same messages a program would send, so both take one path
        // through DefProc.
        if (key->matches(QKeySequence::Paste))
            return Send(n, WM_PASTE);
        if (key->matches(QKeySequence::Cut))
            return Send(n, WM_CUT);
        if (key->matches(QKeySequence::Copy))
            return Send(n, WM_COPY);
        // WM_CHAR does the work for such keys; passing the press to the widget too would type the
        // character twice.
        if (TypesCharacters(*key))
            return 0;
        // The widget is about to delete on its own, so the change is noted here. A read-only edit
        // keeps the flag it had.
        if (vk == VK_DELETE || vk == VK_BACK)
            m_modified = !ReadOnly(n) || m_modified;
        return DefaultForCurrentEvent(n);
    }

    // Whether the key press also arrives as WM_CHAR (which then does its work).
    static bool TypesCharacters(const QKeyEvent& key) {
        const Qt::KeyboardModifiers mods = key.modifiers();
        // Ctrl alone makes a command, but Ctrl with Alt is how AltGr arrives, and that types
        // characters.
        if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
            return false;
        for (const QChar c : key.text()) {
            const char16_t u = c.unicode();
            if ((u >= 0x20 && u != 0x7F) || u == 0x08 || u == 0x09 || u == 0x0D || u == 0x1B)
                return true;
        }
        return false;
    }

    // The widget may outlive this object (it is deleted later when busy); its signals stop here.
    QObject m_guard;
    // After CreateWidgets exactly one of these two pointers is set.
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    UINT m_limit = kDefaultLimit;
    bool m_settingText = false;
    bool m_modified = false;
};

} // namespace

std::unique_ptr<CWindowClass> MakeEditClass() {
    return std::make_unique<CEditClass>();
}

} // namespace NPlatform

void CEdit::SetLimitText(UINT maxChars) {
    SendMessage(EM_LIMITTEXT, maxChars);
}

UINT CEdit::GetLimitText() const {
    return Native() ? static_cast<UINT>(NPlatform::Send(*Native(), EM_GETLIMITTEXT)) : 0;
}

void CEdit::SetSel(int start, int end, BOOL) {
    // Widening through INT_PTR keeps the sign, so -1 reaches DefProc as -1.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), end);
}

// Without a window both ends come back as 0.
void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0;
    DWORD e = 0;
    if (Native())
        NPlatform::Send(*Native(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::ReplaceSel(const WCHAR* text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}

BOOL CEdit::GetModify() const {
    return Native() ? static_cast<BOOL>(NPlatform::Send(*Native(), EM_GETMODIFY)) : FALSE;
}

void CEdit::SetModify(BOOL modified) {
    SendMessage(EM_SETMODIFY, modified);
}

void CEdit::Cut() {
    SendMessage(WM_CUT);
}

void CEdit::Copy() {
    SendMessage(WM_COPY);
}

void CEdit::Paste() {
    SendMessage(WM_PASTE);
}

void CEdit::Clear() {
    SendMessage(WM_CLEAR);
}
