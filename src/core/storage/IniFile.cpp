/*
 * Turns each typed read or write into one call on the platform's profile functions, handing over
 * the file's local path every time. The overloads that take a section index look up its name with
 * SectionName and pass on to those that take a name. SectionName answers null for an unknown
 * index, and its callers each deal with that themselves.
 */
#include "core/storage/IniFile.h"

#include "platform/runtime/Profile.h"

#include <string>

namespace {

// Nothing for an index other than the two predefined sections.
const WCHAR* SectionName(int sectionIndex) {
    switch (sectionIndex) {
    case INI_PUBLIC:
        return u"public";
    case INI_PRIVATE:
        return u"private";
    default:
        return nullptr;
    }
}

} // namespace

CIniFile::CIniFile(const CFileSpec& spec) : m_spec(spec), m_exists(spec.FileExists() ? 1 : 0) {}

void CIniFile::GetInt(const CStr& section, const CStr& key, int& value, int defaultValue) const {
    value =
        NPlatform::GetPrivateProfileInt(section.Value(), key.Value(), defaultValue, m_spec.GetLocalPath());
}

void CIniFile::GetInt(int sectionIndex, const CStr& key, int& value, int defaultValue) const {
    const WCHAR* section = SectionName(sectionIndex);
    if (!section) {
        value = defaultValue;
        return;
    }
    GetInt(CStr(section), key, value, defaultValue);
}

void CIniFile::GetString(const CStr& section, const CStr& key, CStr& text, int size,
                         const CStr& defaultText) const {
    // The answer lands in a local string first, so text and defaultText may be the same object. A
    // size below zero is passed as 0; cast directly, -1 would become 4294967295.
    std::u16string value;
    NPlatform::GetPrivateProfileString(section.Value(), key.Value(), defaultText.Value(), value,
                                       size > 0 ? static_cast<std::uint32_t>(size) : 0,
                                       m_spec.GetLocalPath());
    text = CStr(std::move(value));
}

void CIniFile::GetString(int sectionIndex, const CStr& key, CStr& text, int size,
                         const CStr& defaultText) const {
    const WCHAR* section = SectionName(sectionIndex);
    // The default goes through the same cut as a value read from the file.
    GetString(section ? CStr(section) : CStr(), key, text, size, defaultText);
}

bool CIniFile::WriteString(const CStr& section, const CStr& key, const CStr& value) {
    return NPlatform::WritePrivateProfileString(section.Value(), key.Value(), value.Value(),
                                                m_spec.GetLocalPath());
}

void CIniFile::WriteString(int sectionIndex, const CStr& key, const CStr& value) {
    // An unknown index writes nothing, and the caller learns neither of that nor of a failed
    // write.
    if (const WCHAR* section = SectionName(sectionIndex))
        WriteString(CStr(section), key, value);
}

void CIniFile::WriteInt(int sectionIndex, const CStr& key, int value) {
    const std::string digits = std::to_string(value);
    // Widening char by char is enough, as to_string yields only ASCII digits and a minus sign.
    WriteString(sectionIndex, key, CStr(std::u16string(digits.begin(), digits.end())));
}
