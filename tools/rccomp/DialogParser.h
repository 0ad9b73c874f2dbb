/*
 * Declares a parser that reads one dialog template for each Parse call, its parts in the order of
 * the script.
 */
#pragma once
// DIALOG and DIALOGEX templates with their control statements.
#include "RcModel.h"
#include "TokenCursor.h"

namespace NRc {

class CDialogParser {
public:
    explicit CDialogParser(CTokenCursor& cursor) : m_cursor(cursor) {}

    // The cursor stands after the DIALOG or DIALOGEX keyword.
    SDialog Parse(std::uint32_t id, bool extended, const SSourcePos& pos);

private:
    // Defined in the source file, which keeps the statement table out of this header.
    struct SKeyword;

    void Options(SDialog& dialog);
    void Font(SDialog& dialog);
    SControl Control(const SDialog& dialog);
    void ControlStatement(SControl& control, const SDialog& dialog);
    void ClassicControl(SControl& control, const SKeyword& keyword, const SDialog& dialog);
    void IconControl(SControl& control, const SDialog& dialog);
    void Rectangle(SControl& control);
    void OptionalStyles(SControl& control, std::uint32_t defaults);
    std::int32_t ControlId(const SDialog& dialog);
    std::u32string TextOrId();
    std::u32string ClassName();
    static const SKeyword* FindKeyword(std::string_view name);

    // Borrowed, so it must outlive the parser. It is the only member, so nothing carries over
    // between dialogs except the cursor's position.
    CTokenCursor& m_cursor;
};

} // namespace NRc
