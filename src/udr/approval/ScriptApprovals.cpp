#include "udr/approval/ScriptApprovals.h"

#include "core/storage/FileSpec.h"
#include "core/storage/IniFile.h"
#include "forms/views/ProgramSettings.h"
#include "platform/runtime/Crypto.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/TextCodec.h"

#include <ctime>
#include <filesystem>

namespace {

const CStr& ApprovalSection() {
    static const CStr section(u"ScriptApprovals");
    return section;
}

CIniFile ProgramIni() {
    return CIniFile(CFileSpec(CStr(NPlatform::Utf8ToUtf16(ProgramSettingsPath()))));
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

} // namespace

CScriptApprovals& CScriptApprovals::Instance() {
    static CScriptApprovals approvals;
    return approvals;
}

std::string CScriptApprovals::HashOf(const CStr& text) {
    return NPlatform::ToHex(NPlatform::Sha256(NPlatform::Utf16ToUtf8(text.Value())));
}

bool CScriptApprovals::IsApproved(const CStr& text) const {
    CStr value;
    ProgramIni().GetString(ApprovalSection(), CStr(NPlatform::Utf8ToUtf16(HashOf(text))), value, 512, CStr());
    return !value.IsEmpty();
}

bool CScriptApprovals::Approve(const CStr& text, const CStr& name) {
    m_refused.erase(HashOf(text));
    const CStr value(NPlatform::Utf8ToUtf16(Today() + " " + NPlatform::Utf16ToUtf8(name.Value())));
    return ProgramIni().WriteString(ApprovalSection(), CStr(NPlatform::Utf8ToUtf16(HashOf(text))), value);
}

bool CScriptApprovals::IsTrustedFile(const CStr& path) const {
    if (path.IsEmpty())
        return false;
    CStr folder;
    ProgramIni().GetString(INI_PUBLIC, CStr(u"TrustedScriptFolder"), folder, 1024, CStr());
    if (folder.IsEmpty())
        return false;
    // The setting may be written with either separator; a drive or network root names nothing here.
    return IsPathInsideFolder(NPlatform::Utf16ToUtf8(path.Value()), CFileSpec(folder).GetLocalPath());
}

bool IsPathInsideFolder(const std::string& path, const std::string& folder) {
    // Only absolute paths: a relative one would be taken inside whatever folder the program was
    // started in, which says nothing about where the file is.
    if (path.empty() || folder.empty() || path.front() != '/' || folder.front() != '/')
        return false;
    std::error_code ec;
    const std::filesystem::path file(NPlatform::CanonicalPath(path, ec));
    if (ec || file.empty())
        return false;
    const std::filesystem::path base(NPlatform::CanonicalPath(folder, ec));
    if (ec || base.empty())
        return false;
    // The root holds every file: trusting it would run every script unasked.
    if (base == base.root_path())
        return false;
    auto f = file.begin();
    for (auto b = base.begin(); b != base.end(); ++b) {
        if (b->empty())
            continue; // a trailing separator
        if (f == file.end() || *f != *b)
            return false;
        ++f;
    }
    return true;
}
