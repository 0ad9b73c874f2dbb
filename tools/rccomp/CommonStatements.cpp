/*
 * Consumes option words and statements whose values nothing here keeps, leaving the cursor on
 * whatever follows them.
 */
#include "CommonStatements.h"

#include "Expression.h"

#include <array>
#include <string_view>

namespace NRc {

void SkipMemoryOptions(CTokenCursor& cursor) {
    static constexpr std::array<std::string_view, 9> kOptions = {
        "PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE", "SHARED", "NONSHARED"};
    // A pass takes at most one flag, since found short-circuits the rest. Passes repeat until one
    // matches nothing, so flags may come in any order.
    for (bool found = true; found;) {
        found = false;
        for (const std::string_view option : kOptions) {
            found = found || cursor.AcceptKeyword(option);
        }
    }
}

bool AcceptResourceOption(CTokenCursor& cursor) {
    if (cursor.AcceptKeyword("LANGUAGE")) {
        ParseValue(cursor);
        cursor.ExpectComma();
        ParseValue(cursor);
        return true;
    }
    if (cursor.AcceptKeyword("CHARACTERISTICS") || cursor.AcceptKeyword("VERSION")) {
        ParseValue(cursor);
        return true;
    }
    return false;
}

} // namespace NRc
