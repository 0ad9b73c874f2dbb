#include "forms/files/QuietFileListing.h"

#include "core/catalogue/FileManager.h"
#include "forms/files/HeldMessages.h"
#include "forms/files/MMFileFilter.h"

namespace {

bool IsNameCharacter(WCHAR c) {
    return c == u'.' || c == u'_' || c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z');
}

// Whether the message names the file itself (not a longer name that begins with its path).
bool Names(const CStr& message, const CStr& path) {
    for (int at = message.Find(path); at >= 0; at = message.Find(path, at + 1)) {
        const int end = at + path.GetLength();
        if (end >= message.GetLength() || !IsNameCharacter(message.GetAt(end)))
            return true;
    }
    return false;
}

} // namespace

void CQuietFileListing::Keep(const std::vector<CStr>& held) {
    m_unclaimed.insert(m_unclaimed.end(), held.begin(), held.end());
}

void CQuietFileListing::ReadFolder(const CFileSpec& spec) {
    if (m_readFolders.insert(spec.GetFolder()).second)
        Keep(RefreshCatalogueFolder(spec));
}

CStr CQuietFileListing::Problem(const CFileSpec& spec) {
    const CStr path = spec.GetPath();
    const std::int64_t lastWrite = spec.GetLastWriteTime();
    for (auto held = m_unclaimed.begin(); held != m_unclaimed.end(); ++held) {
        if (Names(*held, spec.GetDisplayPath())) {
            m_problems[path] = {lastWrite, *held};
            m_unclaimed.erase(held);
            break;
        }
    }
    const auto found = m_problems.find(path);
    if (found == m_problems.end() || found->second.lastWrite != lastWrite)
        return CStr();
    return found->second.text;
}

CStr CQuietFileListing::ProblemNow(const CFileSpec& spec) {
    m_readFolders.insert(spec.GetFolder());
    Keep(RefreshCatalogueFolder(spec));
    return Problem(spec);
}

bool CQuietFileListing::Lists(const CMMFileFilter& filter, const CFileSpec& spec) {
    ReadFolder(spec);
    if (!Problem(spec).IsEmpty())
        return filter.MatchesOfferedType(spec);
    CHeldMessages held;
    const bool listed = filter.IncludeItem(spec, false);
    Keep(held.Held());
    return listed;
}

CStr CQuietFileListing::Attribute(const CFileSpec& spec, WORD id) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    ReadFolder(spec);
    return Problem(spec).IsEmpty() ? catalogue->GetFileAttribute(spec, id) : CStr();
}
