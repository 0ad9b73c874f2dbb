/*
 * Builds the item tree of a MENU or MENUEX resource from the token cursor. Items reads a block and
 * Popup calls it again for its children, so the nesting of the script becomes the nesting of the
 * vectors. Both kinds share this path and part only where the fields after an item's text are
 * read. Either way the result is the same set of NRes flags, so users of the tree need not know
 * which kind it came from.
 */
#include "MenuParser.h"

#include "CommonStatements.h"
#include "Constants.h"
#include "Expression.h"
#include "platform/runtime/Resources.h"

#include <array>
#include <string>
#include <string_view>

namespace NRc {

namespace {

struct SOption {
    std::string_view keyword;
    std::uint32_t flag;
};

constexpr std::array<SOption, 6> kOptions = {{
    {"CHECKED", NRes::MF_CHECKED_ITEM},
    {"GRAYED", NRes::MF_GRAYED_ITEM},
    {"INACTIVE", NRes::MF_INACTIVE_ITEM},
    {"HELP", NRes::MF_HELP_ITEM},
    {"MENUBREAK", NRes::MF_MENUBREAK_ITEM},
    {"MENUBARBREAK", NRes::MF_MENUBARBREAK_ITEM},
}};

// MENUEX gives a type and a state word; both map onto the same flags as MENU's options. A grayed
// state has both the grayed and the disabled bit; the disabled bit alone is an inactive item.
std::uint32_t ExtendedFlags(std::uint32_t type, std::uint32_t state) {
    // The helper wants all bits of a constant set, not just one of them.
    std::uint32_t flags = 0;
    const auto has = [](std::uint32_t word, std::string_view name) {
        const std::uint32_t bits = *FindConstant(name);
        return (word & bits) == bits;
    };
    flags |= has(type, "MFT_SEPARATOR") ? std::uint32_t{NRes::MF_SEPARATOR_ITEM} : 0u;
    flags |= has(type, "MFT_MENUBREAK") ? std::uint32_t{NRes::MF_MENUBREAK_ITEM} : 0u;
    flags |= has(type, "MFT_MENUBARBREAK") ? std::uint32_t{NRes::MF_MENUBARBREAK_ITEM} : 0u;
    flags |= has(type, "MFT_RIGHTJUSTIFY") ? std::uint32_t{NRes::MF_HELP_ITEM} : 0u;
    flags |= has(state, "MFS_CHECKED") ? std::uint32_t{NRes::MF_CHECKED_ITEM} : 0u;
    // The order of the tests matters: state 3 has both bits and must become grayed, and only state
    // 2 without bit 1 becomes inactive.
    if ((state & 0x1) != 0) {
        flags |= NRes::MF_GRAYED_ITEM;
    } else if ((state & 0x2) != 0) {
        flags |= NRes::MF_INACTIVE_ITEM;
    }
    return flags;
}

} // namespace

SMenu CMenuParser::Parse(std::uint32_t id, bool extended, const SSourcePos& pos) {
    // Set before any item is read, as items at every depth choose their syntax by it.
    m_extended = extended;
    SMenu menu;
    menu.id = id;
    menu.pos = pos;
    SkipMemoryOptions(m_cursor);
    // Each call consumes one statement, so the empty body is enough.
    while (AcceptResourceOption(m_cursor)) {
    }
    m_cursor.ExpectBlockStart();
    menu.items = Items(pos);
    return menu;
}

std::vector<SMenuItem> CMenuParser::Items(const SSourcePos& opened) {
    std::vector<SMenuItem> items;
    while (!m_cursor.AcceptBlockEnd(opened, "menu")) {
        items.push_back(Item());
    }
    return items;
}

SMenuItem CMenuParser::Item() {
    // Taken before the keyword is consumed, so that a popup's block is tied to the place where its
    // statement starts.
    const SSourcePos pos = m_cursor.Peek().pos;
    if (m_cursor.AcceptKeyword("MENUITEM")) {
        return MenuItem();
    }
    if (m_cursor.AcceptKeyword("POPUP")) {
        return Popup(pos);
    }
    if (m_cursor.Peek().kind == ETokenKind::Name) {
        m_cursor.Fail("unknown menu statement '" + m_cursor.Peek().text + "'");
    }
    m_cursor.Expected("MENUITEM, POPUP or END");
}

SMenuItem CMenuParser::MenuItem() {
    SMenuItem item;
    if (m_cursor.AcceptKeyword("SEPARATOR")) {
        item.flags = NRes::MF_SEPARATOR_ITEM;
        return item;
    }
    item.text = m_cursor.ExpectString("the item text or SEPARATOR");
    // MENUEX may leave out the identifier, while MENU requires the comma and the number.
    if (m_extended) {
        ExtendedFields(item, false);
        return item;
    }
    m_cursor.ExpectComma();
    item.id = CommandId();
    ClassicOptions(item);
    return item;
}

SMenuItem CMenuParser::Popup(const SSourcePos& pos) {
    SMenuItem item;
    item.text = m_cursor.ExpectString("the popup text");
    if (m_extended) {
        ExtendedFields(item, true);
    } else {
        ClassicOptions(item);
    }
    // Or-ed in after the options, so it joins whatever flags they gave. The identifier is cleared
    // because MENUEX may just have read one, and a popup keeps none.
    item.flags |= NRes::MF_POPUP_ITEM;
    item.id = 0;
    m_cursor.ExpectBlockStart();
    item.children = Items(pos);
    return item;
}

// Options follow the identifier, separated by commas or blanks: MENUITEM "x", 10, GRAYED CHECKED.
void CMenuParser::ClassicOptions(SMenuItem& item) {
    for (;;) {
        // Remembered because a comma promises another option: "GRAYED," with nothing after it is
        // an error, while a missing option without a comma just ends the list.
        const bool comma = m_cursor.AcceptPunct(',');
        const SOption* found = nullptr;
        for (const SOption& option : kOptions) {
            if (m_cursor.IsKeyword(option.keyword)) {
                found = &option;
            }
        }
        if (found == nullptr) {
            if (comma) {
                m_cursor.Expected("a menu option (CHECKED, GRAYED, INACTIVE, HELP, MENUBREAK, MENUBARBREAK)");
            }
            return;
        }
        m_cursor.Next();
        item.flags |= found->flag;
    }
}

// MENUITEM "text" [, id [, type [, state]]] and POPUP "text" [, id [, type [, state [, helpId]]]]
void CMenuParser::ExtendedFields(SMenuItem& item, bool popup) {
    // The fields are positional, each read only if the one before it was given. Missing ones count
    // as zero, which sets no flag.
    std::uint32_t type = 0;
    std::uint32_t state = 0;
    if (m_cursor.AcceptPunct(',')) {
        item.id = ParseValue(m_cursor);
        if (m_cursor.AcceptPunct(',')) {
            type = ParseValue(m_cursor);
            if (m_cursor.AcceptPunct(',')) {
                state = ParseValue(m_cursor);
                if (popup && m_cursor.AcceptPunct(',')) {
                    ParseValue(m_cursor); // help context, not used here
                }
            }
        }
    }
    item.flags |= ExtendedFlags(type, state);
    // Drops the identifier, as MENUITEM SEPARATOR has none either.
    if ((item.flags & NRes::MF_SEPARATOR_ITEM) != 0) {
        item.id = 0;
    }
}

// Used for MENU only, whose identifiers must fit 16 bits: 65535 passes, 65536 and -1 do not.
// ExtendedFields takes the full 32 bits.
std::uint32_t CMenuParser::CommandId() {
    const SSourcePos pos = m_cursor.Peek().pos;
    const std::uint32_t id = ParseValue(m_cursor);
    if (id > 0xFFFF) {
        throw CRcError(pos, "menu command " + std::to_string(static_cast<std::int32_t>(id)) +
                                " does not fit a MENU resource; use MENUEX");
    }
    return id;
}

} // namespace NRc
