/*
 * Turns the tokens of one dialog template into an SDialog, by recursive descent over a single
 * shared cursor. The position and size come first, then the optional statements up to the block
 * start, then one control after another until the block end. Each control statement is picked by
 * its first word and fills an SControl, which is appended in script order. Styles are made the
 * same way throughout: the defaults of the statement, plus the bits the script gives, less the
 * bits it names after NOT.
 */
#include "DialogParser.h"

#include "CommonStatements.h"
#include "Constants.h"
#include "Expression.h"
#include "TextUtil.h"

#include <array>
#include <string>

namespace NRc {

namespace {

// Looks the names up and ors their values; a name left empty is skipped. Every other name must be
// one FindConstant knows, because the result is dereferenced without a test, so pass only names
// from its table.
std::uint32_t Bits(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::uint32_t bits = 0;
    for (const std::string_view name : {a, b, c}) {
        if (!name.empty()) {
            bits |= *FindConstant(name);
        }
    }
    return bits;
}

// Every control is a visible child unless its style says NOT WS_VISIBLE.
std::uint32_t ChildBits() {
    return Bits("WS_CHILD", "WS_VISIBLE");
}

// The window classes the program's window layer implements; a script may spell them in any case,
// and the table keeps one spelling so the dialog builder can compare plainly. A template naming any
// other class fails the build, since the dialog could not be made when the program runs.
constexpr std::array<std::string_view, 15> kKnownClasses = {"Button",
                                                            "Edit",
                                                            "Static",
                                                            "ListBox",
                                                            "ScrollBar",
                                                            "ComboBox",
                                                            "SysListView32",
                                                            "SysTabControl32",
                                                            "msctls_progress32",
                                                            "SysDateTimePick32",
                                                            "msctls_updown32",
                                                            "msctls_trackbar32",
                                                            "SysTreeView32",
                                                            "msctls_statusbar32",
                                                            "GridCtrl"};

// Returns the table's spelling, so "BUTTON" gives "Button". An empty result means the class is not
// in the table; no entry is empty, so the two cases cannot be confused.
std::u32string KnownClass(std::string_view name) {
    for (const std::string_view known : kKnownClasses) {
        if (EqualsNoCase(known, name)) {
            return FromAscii(known);
        }
    }
    return {};
}

} // namespace

// Tells whether a quoted text and a comma come before the identifier, as in LTEXT, or the
// statement starts with the identifier, as in EDITTEXT.
enum class EControlForm { Text, NoText };

// What one classic control statement stands for: the class it creates and the style bits it adds
// to ChildBits(). The views point at string literals, so entries own nothing.
struct CDialogParser::SKeyword {
    std::string_view name;
    EControlForm form;
    std::string_view className;
    std::uint32_t defaults;
};

// The table is built on the first call, because Bits looks its values up at run time. It is
// static, so the returned pointer stays valid. CONTROL and ICON are missing on purpose: Control
// handles them before it asks here, and nullptr means an unknown statement.
const CDialogParser::SKeyword* CDialogParser::FindKeyword(std::string_view name) {
    static const std::array<SKeyword, 16> kKeywords = {{
        {"LTEXT", EControlForm::Text, "Static", Bits("SS_LEFT", "WS_GROUP")},
        {"RTEXT", EControlForm::Text, "Static", Bits("SS_RIGHT", "WS_GROUP")},
        {"CTEXT", EControlForm::Text, "Static", Bits("SS_CENTER", "WS_GROUP")},
        {"PUSHBUTTON", EControlForm::Text, "Button", Bits("BS_PUSHBUTTON", "WS_TABSTOP")},
        {"DEFPUSHBUTTON", EControlForm::Text, "Button", Bits("BS_DEFPUSHBUTTON", "WS_TABSTOP")},
        {"CHECKBOX", EControlForm::Text, "Button", Bits("BS_CHECKBOX", "WS_TABSTOP")},
        {"AUTOCHECKBOX", EControlForm::Text, "Button", Bits("BS_AUTOCHECKBOX", "WS_TABSTOP")},
        {"RADIOBUTTON", EControlForm::Text, "Button", Bits("BS_RADIOBUTTON", "WS_TABSTOP")},
        {"AUTORADIOBUTTON", EControlForm::Text, "Button", Bits("BS_AUTORADIOBUTTON", "WS_TABSTOP")},
        {"STATE3", EControlForm::Text, "Button", Bits("BS_3STATE", "WS_TABSTOP")},
        {"AUTO3STATE", EControlForm::Text, "Button", Bits("BS_AUTO3STATE", "WS_TABSTOP")},
        {"GROUPBOX", EControlForm::Text, "Button", Bits("BS_GROUPBOX")},
        {"EDITTEXT", EControlForm::NoText, "Edit", Bits("ES_LEFT", "WS_BORDER", "WS_TABSTOP")},
        // The combo box's type (simple, drop-down, drop-down list) is a value in the low two bits,
        // not a flag: CBS_SIMPLE is added below only when the script names no type.
        {"COMBOBOX", EControlForm::NoText, "ComboBox", Bits("WS_TABSTOP")},
        {"LISTBOX", EControlForm::NoText, "ListBox", Bits("LBS_NOTIFY", "WS_BORDER")},
        {"SCROLLBAR", EControlForm::NoText, "ScrollBar", Bits("SBS_HORZ")},
    }};
    for (const SKeyword& keyword : kKeywords) {
        if (EqualsNoCase(keyword.name, name)) {
            return &keyword;
        }
    }
    return nullptr;
}

SDialog CDialogParser::Parse(std::uint32_t id, bool extended, const SSourcePos& pos) {
    SDialog dialog;
    dialog.id = id;
    // Set before the rest is read, because Font and ControlId decide by it what they accept.
    dialog.extended = extended;
    dialog.pos = pos;
    SkipMemoryOptions(m_cursor);
    dialog.x = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    dialog.y = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    dialog.cx = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    dialog.cy = ParseInt(m_cursor);
    // Only DIALOGEX takes a fifth number. It has to be consumed even though it is dropped, or
    // Options would meet the comma and ask for BEGIN.
    if (extended && m_cursor.AcceptPunct(',')) {
        ParseValue(m_cursor); // help context, not used here
    }
    Options(dialog);
    m_cursor.ExpectBlockStart();
    while (!m_cursor.AcceptBlockEnd(pos, "dialog")) {
        dialog.controls.push_back(Control(dialog));
    }
    return dialog;
}

// The statements may come in any order. A repeated one replaces the earlier value, so a second
// STYLE discards the first with its NOT bits. The final style is put together only after the loop,
// since CAPTION and FONT add bits whether they stand before or after STYLE.
void CDialogParser::Options(SDialog& dialog) {
    bool hasStyle = false;
    SExprValue style;
    bool hasCaption = false;
    bool hasFont = false;
    while (!m_cursor.AtBlockStart()) {
        if (m_cursor.AcceptKeyword("STYLE")) {
            // ParseStyle would apply NOT at once. The removed bits are kept apart here so that
            // they can also take out bits that are added after the loop.
            style = ParseExpression(m_cursor);
            hasStyle = true;
        } else if (m_cursor.AcceptKeyword("EXSTYLE")) {
            dialog.exStyle = ParseStyle(m_cursor, 0);
        } else if (m_cursor.AcceptKeyword("CAPTION")) {
            dialog.caption = m_cursor.ExpectString("the caption text");
            hasCaption = true;
        } else if (m_cursor.AcceptKeyword("FONT")) {
            Font(dialog);
            hasFont = true;
        } else if (m_cursor.AcceptKeyword("MENU")) {
            dialog.menuId = ParseResourceId(m_cursor);
        } else if (m_cursor.AcceptKeyword("CLASS")) {
            dialog.className = TextOrId();
        } else if (!AcceptResourceOption(m_cursor)) {
            // Reached when no known statement matched. A word is reported as an unknown statement;
            // anything else, such as a stray comma or number, as a missing BEGIN.
            if (m_cursor.Peek().kind == ETokenKind::Name) {
                m_cursor.Fail("unknown dialog statement '" + m_cursor.Peek().text + "'");
            }
            m_cursor.Expected("BEGIN");
        }
    }
    // As the resource compiler does: a dialog without STYLE is a bordered pop-up with a system
    // menu, CAPTION gives it a title bar and FONT tells the dialog manager to use the font.
    std::uint32_t bits = hasStyle ? 0 : Bits("WS_POPUP", "WS_BORDER", "WS_SYSMENU");
    bits |= style.value;
    bits |= hasCaption ? Bits("WS_CAPTION") : 0;
    bits |= hasFont ? Bits("DS_SETFONT") : 0;
    // Removal comes last, so NOT wins over the implied bits. With STYLE WS_POPUP | NOT WS_CAPTION
    // and a CAPTION line, bits is 0x80C00000 and the result 0x80000000: the caption text is kept,
    // but the style has no title bar.
    dialog.style = bits & ~style.removed;
}

// Size and name are required. DIALOGEX may go on with weight, italic and character set, each
// readable only after the one before it. For a plain DIALOG the comma is left unread, and Options
// then rejects it.
void CDialogParser::Font(SDialog& dialog) {
    dialog.fontSize = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    dialog.fontName = m_cursor.ExpectString("the font name");
    if (!dialog.extended || !m_cursor.AcceptPunct(',')) {
        return;
    }
    dialog.fontWeight = ParseInt(m_cursor);
    if (!m_cursor.AcceptPunct(',')) {
        return;
    }
    dialog.fontItalic = ParseInt(m_cursor);
    if (m_cursor.AcceptPunct(',')) {
        ParseValue(m_cursor); // character set: the text is Unicode here
    }
}

// The first word is only peeked at until it is recognised, and consumed just before the method for
// its form takes over. CONTROL and ICON have methods of their own because their fields come in
// another order than in the classic statements.
SControl CDialogParser::Control(const SDialog& dialog) {
    const SToken& token = m_cursor.Peek();
    if (token.kind != ETokenKind::Name) {
        m_cursor.Expected("a control statement or END");
    }
    SControl control;
    // Kept in capitals, so "ltext" is stored as "LTEXT" and the plain comparisons below work for
    // any case.
    control.keyword = ToUpperAscii(token.text);
    if (control.keyword == "CONTROL") {
        m_cursor.Next();
        ControlStatement(control, dialog);
    } else if (control.keyword == "ICON") {
        m_cursor.Next();
        IconControl(control, dialog);
    } else if (const SKeyword* keyword = FindKeyword(token.text)) {
        m_cursor.Next();
        ClassicControl(control, *keyword, dialog);
    } else {
        m_cursor.Fail("unknown control statement '" + token.text + "'");
    }
    return control;
}

// CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
void CDialogParser::ControlStatement(SControl& control, const SDialog& dialog) {
    control.text = TextOrId();
    m_cursor.ExpectComma();
    control.id = ControlId(dialog);
    m_cursor.ExpectComma();
    control.className = ClassName();
    m_cursor.ExpectComma();
    // Unlike in the classic statements, the style is required here and stands before the
    // rectangle.
    control.style = ParseStyle(m_cursor, ChildBits());
    m_cursor.ExpectComma();
    Rectangle(control);
    if (m_cursor.AcceptPunct(',')) {
        control.exStyle = ParseStyle(m_cursor, 0);
    }
}

// LTEXT "text", id, x, y, cx, cy [, style [, exstyle]] and EDITTEXT id, x, y, cx, cy [, ...]
void CDialogParser::ClassicControl(SControl& control, const SKeyword& keyword, const SDialog& dialog) {
    control.className = FromAscii(keyword.className);
    if (keyword.form == EControlForm::Text) {
        control.text = m_cursor.ExpectString("the control text");
        m_cursor.ExpectComma();
    }
    control.id = ControlId(dialog);
    m_cursor.ExpectComma();
    Rectangle(control);
    // An LTEXT without a style ends up with WS_CHILD, WS_VISIBLE and WS_GROUP, which is
    // 0x50020000, as SS_LEFT is zero.
    OptionalStyles(control, ChildBits() | keyword.defaults);
    constexpr std::uint32_t kComboTypeBits = 0x3;
    // Tested on the finished style. Were CBS_SIMPLE (1) among the defaults, a script's
    // CBS_DROPDOWN (2) would be or-ed into 3, which is CBS_DROPDOWNLIST.
    if (keyword.name == "COMBOBOX" && (control.style & kComboTypeBits) == 0) {
        control.style |= Bits("CBS_SIMPLE");
    }
}

// ICON image, id, x, y [, cx, cy [, style [, exstyle]]]: the size comes from the image.
void CDialogParser::IconControl(SControl& control, const SDialog& dialog) {
    control.className = U"Static";
    control.text = TextOrId();
    m_cursor.ExpectComma();
    control.id = ControlId(dialog);
    m_cursor.ExpectComma();
    control.x = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    control.y = ParseInt(m_cursor);
    const std::uint32_t defaults = ChildBits() | Bits("SS_ICON");
    // Set before the early return, so that an ICON that ends after its position still is a visible
    // child with SS_ICON. Once a comma follows the position, both cx and cy are required.
    control.style = defaults;
    if (!m_cursor.AcceptPunct(',')) {
        return;
    }
    control.cx = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    control.cy = ParseInt(m_cursor);
    OptionalStyles(control, defaults);
}

void CDialogParser::Rectangle(SControl& control) {
    control.x = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    control.y = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    control.cx = ParseInt(m_cursor);
    m_cursor.ExpectComma();
    control.cy = ParseInt(m_cursor);
}

// Reads the tail of a statement after its rectangle. The defaults stand when nothing follows, and
// a given style is merged with them instead of replacing them. The extended style starts from
// zero. It cannot be given alone: two commas in a row fail, as an expression must stand between
// them.
void CDialogParser::OptionalStyles(SControl& control, std::uint32_t defaults) {
    control.style = defaults;
    if (!m_cursor.AcceptPunct(',')) {
        return;
    }
    control.style = ParseStyle(m_cursor, defaults);
    if (m_cursor.AcceptPunct(',')) {
        control.exStyle = ParseStyle(m_cursor, 0);
    }
}

// Controls nobody addresses carry -1, however the script spells it (IDC_STATIC, -1 or 0xFFFF).
std::int32_t CDialogParser::ControlId(const SDialog& dialog) {
    // Taken before ParseValue moves the cursor, so that the error points at the start of the
    // identifier.
    const SSourcePos pos = m_cursor.Peek().pos;
    const std::uint32_t id = ParseValue(m_cursor);
    // Must come before the range check, which would otherwise refuse -1 (0xFFFFFFFF) in a plain
    // DIALOG.
    if (id == 0xFFFF || id == 0xFFFFFFFF) {
        return -1;
    }
    if (!dialog.extended && id > 0xFFFF) {
        // The cast prints a negative number the way the script wrote it: -2 and not 4294967294.
        throw CRcError(pos, "control identifier " + std::to_string(static_cast<std::int32_t>(id)) +
                                " does not fit a DIALOG template; use DIALOGEX");
    }
    return static_cast<std::int32_t>(id);
}

// An image may be named by its identifier instead of a text; it is kept as "#<id>".
std::u32string CDialogParser::TextOrId() {
    // The number 101 and the quoted text "#101" give the same result, so later steps cannot tell
    // them apart.
    if (m_cursor.Peek().kind == ETokenKind::String) {
        return m_cursor.Next().str;
    }
    return FromAscii("#" + std::to_string(ParseValue(m_cursor)));
}

// A quoted name may be any class in kKnownClasses, a bare word only one of the predefined six, so
// SysListView32 has to be quoted. Both ways return the table's spelling, whatever case the script
// uses.
std::u32string CDialogParser::ClassName() {
    const SToken& token = m_cursor.Peek();
    if (token.kind == ETokenKind::String) {
        const std::u32string known = KnownClass(token.text);
        if (known.empty()) {
            m_cursor.Fail("window class '" + token.text + "' is not implemented by the window layer");
        }
        m_cursor.Next();
        return known;
    }
    if (token.kind != ETokenKind::Name) {
        m_cursor.Expected("a window class");
    }
    // Unquoted, only the six classes the resource compiler predefines are allowed.
    static constexpr std::array<std::string_view, 6> kPredefined = {"Button",  "Edit",      "Static",
                                                                    "ListBox", "ScrollBar", "ComboBox"};
    for (const std::string_view predefined : kPredefined) {
        if (EqualsNoCase(predefined, token.text)) {
            m_cursor.Next();
            return FromAscii(predefined);
        }
    }
    m_cursor.Fail("unknown window class '" + token.text + "'; quote a custom class name");
}

} // namespace NRc
