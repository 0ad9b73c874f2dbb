#pragma once
// Conversions between the program's UTF-16 text and the 8-bit and wide forms around it.
#include <string>
#include <string_view>

namespace NPlatform {

// UTF-8 is the program's 8-bit text; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Windows-1252: the narrow text of fixed-width fields inside old files. Characters with no
// Windows-1252 byte become '?'.
std::u16string Cp1252ToUtf16(std::string_view text);
std::string Utf16ToCp1252(std::u16string_view text);

// UTF-16 little-endian bytes, without a byte-order mark: the form of the settings files and
// text files that other Windows programs read.
std::string Utf16ToUtf16LeBytes(std::u16string_view text);

// wchar_t is UTF-32 on Linux; the message formatter works in it.
std::wstring Utf16ToWide(std::u16string_view text);
std::u16string WideToUtf16(std::wstring_view text);

// Only 'A' to 'Z' lowered: names compared whatever the user's locale is (font faces, window
// classes).
std::u16string LowerAscii(std::u16string_view text);

} // namespace NPlatform
