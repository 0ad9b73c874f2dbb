// Text: the program's string class with its stream forms and format objects, and the
// character filter of edit fields.

#include "core/text/CharFilter.h"

#include "platform/runtime/Locale.h"

#include <string>
#include <string_view>

namespace {

bool IsDigit(WCHAR c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(WCHAR c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsAlnum(WCHAR c) {
    return IsDigit(c) || NPlatform::IsLetterChar(c);
}

bool IsIn(WCHAR c, std::u16string_view set) {
    return set.find(c) != std::u16string_view::npos;
}

// Built at every call, so that it follows the regional settings in force. The sign characters
// are '-' and '+' in every locale the program writes numbers in.
std::u16string NumberChars() {
    const NPlatform::ILocale& locale = NPlatform::CurrentLocale();
    std::u16string chars;
    if (locale.GroupSeparator() != 0)
        chars += locale.GroupSeparator();
    chars += locale.DecimalSeparator();
    chars += u'-';
    chars += u"+eEdD";
    return chars;
}

bool IsPathChar(WCHAR c, std::u16string_view extra) {
    return IsAlnum(c) || NPlatform::IsSpaceChar(c) || IsIn(c, extra);
}

constexpr std::u16string_view kPathChars = u".\\/:_-+=$'{}~!#&^[]%(),";
constexpr std::u16string_view kPatternChars = u".\\/:_-+=$'{}~!#&^[]%(),*?";
constexpr std::u16string_view kFileNameChars = u":_-+=$'{}~!#&^[]%(),";

} // namespace

bool IsCharAllowed(WCHAR c, DWORD flags) {
    if (flags == 0)
        return true;
    if (c == u'"')
        return false;
    if (flags & CHARS_TEXT)
        return NPlatform::IsLetterChar(c) || NPlatform::IsSpaceChar(c) || NPlatform::IsPunctChar(c);
    if (flags & CHARS_SIGNED_INTEGER)
        return IsDigit(c) || c == u'-' || c == u'+';
    if (flags & CHARS_DIGITS)
        return IsDigit(c);
    if (flags & (CHARS_NUMBER | CHARS_NUMBER_EXPONENT))
        return IsDigit(c) || IsIn(c, NumberChars());
    if (flags & CHARS_HEX)
        return IsHexDigit(c);
    if (flags & CHARS_PRINTABLE)
        return NPlatform::IsPrintChar(c) || c > 255;
    if (flags & CHARS_MULTILINE)
        return (NPlatform::IsPrintChar(c) && c != u'{' && c != u'}') || c == u'\n' || c == u'\r' ||
               c == u'\t';
    if (flags & CHARS_PATH)
        return IsPathChar(c, kPathChars);
    if (flags & CHARS_PATH_PATTERN)
        return IsPathChar(c, kPatternChars);
    if (flags & CHARS_FILE_NAME)
        return IsPathChar(c, kFileNameChars);
    return false;
}
