#pragma once
// The version block compiled into the program from the resource script: the file and product
// versions and the named version strings. Start-up builds the window title from it.
#include "core/text/Str.h"

#include <array>

namespace NRes {
struct STables;
}

class CFileVersionInfo {
public:
    // The names of the version strings by index.
    enum EVersionString : int {
        VS_COMMENTS = 0,
        VS_COMPANY_NAME = 1,
        VS_FILE_DESCRIPTION = 2,
        VS_FILE_VERSION = 3,
        VS_INTERNAL_NAME = 4,
        VS_LEGAL_COPYRIGHT = 5,
        VS_LEGAL_TRADEMARKS = 6,
        VS_ORIGINAL_FILENAME = 7,
        VS_PRIVATE_BUILD = 8,
        VS_PRODUCT_NAME = 9,
        VS_PRODUCT_VERSION = 10,
        VS_SPECIAL_BUILD = 11,
        VS_OLE_SELF_REGISTER = 12,
    };

    CFileVersionInfo() = default;
    virtual ~CFileVersionInfo() = default;

    // The program's own block; whether it has one.
    bool Load();
    // The block of a given set of tables: a block with neither a version nor a string counts as
    // none.
    bool Load(const NRes::STables& tables);
    void Reset();

    bool IsValid() const { return m_valid != 0; }
    // Copies the string, cut to the buffer (size counts the terminator); false for an index above
    // 12, without a block, or for a size below 1. A string the block lacks gives an empty text.
    bool GetString(int index, WCHAR* buffer, int size) const;
    // The same without a limit; empty when there is none.
    CStr GetString(int index) const;
    // Whether the file version is exactly a.b.c.d.
    bool IsFileVersion(WORD a, WORD b, WORD c, WORD d) const;

private:
    const NRes::STables* m_tables = nullptr;
    std::array<WORD, 4> m_fileVersion{};
    std::array<WORD, 4> m_productVersion{};
    LONG m_valid = 0;
};
