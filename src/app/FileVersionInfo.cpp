/*
 * Answers questions about the version block held in the resource tables. Load copies the version
 * numbers but keeps only a pointer to the tables, and GetString looks each text up through that
 * pointer when asked. Until a load succeeds, the lookups fail or give an empty string.
 */
#include "app/FileVersionInfo.h"

#include "platform/runtime/Resources.h"

#include <algorithm>

namespace {

// The order must match EVersionString, whose values index this array.
constexpr const WCHAR* kStringNames[] = {
    u"Comments",       u"CompanyName",     u"FileDescription",  u"FileVersion",  u"InternalName",
    u"LegalCopyright", u"LegalTrademarks", u"OriginalFilename", u"PrivateBuild", u"ProductName",
    u"ProductVersion", u"SpecialBuild",    u"OLESelfRegister",
};
constexpr int kStringCount = static_cast<int>(std::size(kStringNames));

bool HasVersion(const WORD (&version)[4]) {
    return std::any_of(std::begin(version), std::end(version), [](WORD part) { return part != 0; });
}

} // namespace

bool CFileVersionInfo::Load() {
    return Load(NRes::CompiledTables());
}

bool CFileVersionInfo::Load(const NRes::STables& tables) {
    // Resetting first means a failed load leaves no data of an earlier block behind.
    Reset();
    const NRes::SVersionInfo& version = tables.version;
    if (version.stringCount == 0 && !HasVersion(version.fileVersion) && !HasVersion(version.productVersion))
        return false;
    std::copy(std::begin(version.fileVersion), std::end(version.fileVersion), m_fileVersion.begin());
    std::copy(std::begin(version.productVersion), std::end(version.productVersion), m_productVersion.begin());
    // The strings are not copied, so the tables must outlive this object or its next Reset.
    m_tables = &tables;
    m_valid = 1;
    return true;
}

void CFileVersionInfo::Reset() {
    m_tables = nullptr;
    m_fileVersion.fill(0);
    m_productVersion.fill(0);
    m_valid = 0;
}

bool CFileVersionInfo::GetString(int index, WCHAR* buffer, int size) const {
    if (index < 0 || index >= kStringCount || !m_valid || !buffer || size < 1)
        return false;
    const CStr value = GetString(index);
    // One place is kept for the terminator: with size 5, a text of 7 characters is cut to 4 and
    // the zero goes to buffer[4].
    const int count = std::min(static_cast<int>(value.Value().size()), size - 1);
    std::copy_n(value.Value().begin(), count, buffer);
    buffer[count] = u'\0';
    return true;
}

CStr CFileVersionInfo::GetString(int index) const {
    if (index < 0 || index >= kStringCount || !m_valid)
        return CStr();
    const WCHAR* value = NRes::FindVersionString(*m_tables, kStringNames[index]);
    return value ? CStr(value) : CStr();
}

bool CFileVersionInfo::IsFileVersion(WORD a, WORD b, WORD c, WORD d) const {
    return m_valid && m_fileVersion == std::array<WORD, 4>{a, b, c, d};
}
