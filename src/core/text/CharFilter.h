#pragma once
// The character filter that edit fields and grid cells apply to every typed or pasted character.
#include "platform/runtime/WinTypes.h"

// Character sets by flag bit; with several bits set, the first in this order decides.
enum ECharFilter : DWORD {
    CHARS_TEXT = 0x001,           // letters, white space, punctuation
    CHARS_SIGNED_INTEGER = 0x002, // digits, "-", "+"
    CHARS_DIGITS = 0x004,
    CHARS_NUMBER = 0x008,          // digits, the locale's separators and signs, "+eEdD"
    CHARS_NUMBER_EXPONENT = 0x080, // as CHARS_NUMBER
    CHARS_HEX = 0x010,
    CHARS_PRINTABLE = 0x020,    // printable, and anything above 255
    CHARS_MULTILINE = 0x040,    // printable except braces, and line breaks and tabs
    CHARS_PATH = 0x100,         // letters, digits, blanks and the characters of a path
    CHARS_PATH_PATTERN = 0x200, // as CHARS_PATH, and the wildcards
    CHARS_FILE_NAME = 0x400,    // as CHARS_PATH without "." "\" "/"
};

// Flags 0 allow everything; the double quote is refused under any other flags.
bool IsCharAllowed(WCHAR c, DWORD flags);
