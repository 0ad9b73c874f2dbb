#pragma once
// Typed access to a profile (INI) file. Every access goes to the file; nothing is cached.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

// The two predefined sections, addressed by index.
enum EIniSection : int {
    INI_PUBLIC = 0,  // "public"
    INI_PRIVATE = 1, // "private"
};

class CIniFile {
public:
    explicit CIniFile(const CFileSpec& spec);

    void GetInt(const CStr& section, const CStr& key, int& value, int defaultValue) const;
    void GetInt(int sectionIndex, const CStr& key, int& value, int defaultValue) const;
    // Reads into a buffer of size characters: a longer value is cut to size - 1.
    void GetString(const CStr& section, const CStr& key, CStr& text, int size, const CStr& defaultText) const;
    void GetString(int sectionIndex, const CStr& key, CStr& text, int size, const CStr& defaultText) const;
    bool WriteString(const CStr& section, const CStr& key, const CStr& value);
    void WriteString(int sectionIndex, const CStr& key, const CStr& value);
    // Signed decimal text.
    void WriteInt(int sectionIndex, const CStr& key, int value);

    const CFileSpec& GetSpec() const { return m_spec; }
    // Whether the file existed when this object was made; reads and writes do not depend on it.
    bool Exists() const { return m_exists != 0; }

private:
    CFileSpec m_spec;
    BYTE m_exists = 0;
};
