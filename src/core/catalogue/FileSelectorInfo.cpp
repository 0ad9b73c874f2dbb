/*
 * Ties the folder, status filter and sort order of one file group to its INI section, and puts a
 * working folder in place of a remembered one that is gone or silent. Loading takes two rounds
 * over a shared probe: AskFolders puts the questions, then Load or LoadLibraryRecord collects the
 * answers and settles the folder. A missing folder is reported at once, while a silent one is
 * noted in a map that the caller hands to TellFolderNotices after the last load. Save decides
 * between the folder in use and the setting it stands in for.
 */
#include "core/catalogue/FileSelectorInfo.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/IniFile.h"
#include "platform/runtime/FolderProbe.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/TextCodec.h"

#include <boost/format.hpp>
#include <string>

namespace {

constexpr UINT kIdsFolderMissing = 1566;
constexpr UINT kIdsFolderNotAnswering = 1567;
constexpr UINT kIdsFolderNotAnsweringProgramFolderUsed = 1569;
constexpr UINT kIdsLibraryFolderMissing = 1942;
// The INI values are read into a buffer of this many characters.
constexpr int kValueBuffer = 10000;

const WCHAR* const kLibraryKey = u"LibraryDirectoryInfo";
const WCHAR* const kLibrarySubfolder = u"Libraries";

// Leading blanks, an optional sign, digits; 0 when there are none.
int ToInt(const CStr& text) {
    // Text after the digits is ignored: " -12ab" gives -12.
    const std::u16string& value = text.Value();
    std::size_t at = 0;
    while (at < value.size() && (value[at] == u' ' || value[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == u'+' || value[at] == u'-'))
        negative = value[at++] == u'-';
    long long result = 0;
    for (; at < value.size() && value[at] >= u'0' && value[at] <= u'9'; ++at) {
        result = result * 10 + (value[at] - u'0');
        if (result > 0x7FFFFFFFLL)
            break;
    }
    return static_cast<int>(negative ? -result : result);
}

// The folder as this system writes it (the settings may hold it in the backslash form).
CStr FolderAsTheUserReadsIt(const CFileSpec& spec) {
    const std::string local = spec.GetLocalFolder();
    return local.empty() ? spec.GetFolder() : CStr(NPlatform::Utf8ToUtf16(local));
}

// The folder's answer; a folder with no local path is not there.
NPlatform::EFolderAnswer AnswerOf(const CFileSpec& spec, NPlatform::CFolderProbe& probe) {
    const std::string local = spec.GetLocalFolder();
    return local.empty() ? NPlatform::EFolderAnswer::kNoFolder : probe.Answer(local);
}

void AskOf(const CFileSpec& spec, NPlatform::CFolderProbe& probe) {
    if (const std::string local = spec.GetLocalFolder(); !local.empty())
        probe.Ask(local);
}

// A folder several settings name would otherwise be told of once for each of them; the first
// text kept for a folder is the one told.
void NoteNotAnswering(const CFileSpec& spec, const CStr& text, FolderNoticesTold& told) {
    std::string local = spec.GetLocalFolder();
    if (local.empty())
        return;
    // The closing slash lets TellFolderNotices compare by prefix without mixing up neighbours:
    // "/mnt/lab/" begins "/mnt/lab/data/" but not "/mnt/lab2/".
    if (local.back() != '/')
        local += '/';
    told.emplace(std::move(local), text);
}

// As EnsureFolder, with the answers of the probe; a folder that does not answer is said to be so,
// once, and the message names what stands in for it: the default subfolder, or the program folder
// when that does not answer either (the default itself on the share, say).
void EnsureAnsweringFolder(CFileSpec& spec, int messageId, const CStr& subfolder,
                           NPlatform::CFolderProbe& probe, FolderNoticesTold& told) {
    const NPlatform::EFolderAnswer answer = AnswerOf(spec, probe);
    if (answer == NPlatform::EFolderAnswer::kFolder)
        return;
    // The name and the copy are taken before spec is redirected, since the message and the notice
    // are about the folder that failed.
    const CStr named = FolderAsTheUserReadsIt(spec);
    const CFileSpec notAnswering = spec;
    spec.SetFolder(CStr(ProgramFolderText(), subfolder));
    // A default that is missing and one that is silent both lead to the program folder, which is
    // taken without a check.
    const bool defaultAnswers = AnswerOf(spec, probe) == NPlatform::EFolderAnswer::kFolder;
    if (!defaultAnswers)
        spec.SetFolder(ProgramFolderText());
    // A missing folder is reported here for each record, with the record's own message; a silent
    // one goes to told, where records that share it are merged.
    if (answer != NPlatform::EFolderAnswer::kNoAnswer) {
        const UINT missing = messageId != 0 ? static_cast<UINT>(messageId) : kIdsFolderMissing;
        PostUserMessage(CStr(FormatFromResource(missing) % named));
        return;
    }
    const UINT message = defaultAnswers ? kIdsFolderNotAnswering : kIdsFolderNotAnsweringProgramFolderUsed;
    NoteNotAnswering(notAnswering, CStr(FormatFromResource(message) % named), told);
}

CFileSpec LibraryFolder(const CFileSpec& location) {
    CFileSpec folder(location);
    folder.SetFolder(CStr(ProgramFolderText(), kLibrarySubfolder));
    return folder;
}

CStr Decimal(int value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

} // namespace

// The location holds the bare subfolder at first, not a path under the program folder; loading
// puts the full folder in. The status filter given here lasts until ReadCommon overwrites it.
CFileSelectorInfo::CFileSelectorInfo(const CStr& key, const CStr& defaultSubfolder, const CStr& mask,
                                     int statusFilter, int missingFolderMessageId)
    : m_key(key), m_statusFilter(statusFilter), m_missingFolderMessageId(missingFolderMessageId),
      m_defaultSubfolder(defaultSubfolder) {
    m_location.SetFolder(defaultSubfolder);
    m_location.SetFileName(mask);
}

int CFileSelectorInfo::ReadInt(const CIniFile& ini, const WCHAR* key) const {
    CStr text;
    ini.GetString(m_key, CStr(key), text, kValueBuffer, CStr(u"0"));
    return ToInt(text);
}

void CFileSelectorInfo::ReadCommon(const CIniFile& ini) {
    m_statusFilter = ReadInt(ini, u"Status");
    m_sortColumn = ReadInt(ini, u"SortColumn");
    m_sortAscending = ReadInt(ini, u"SortAscending");
}

CStr CFileSelectorInfo::SettingFolder(const CIniFile& ini) const {
    CStr directory;
    ini.GetString(m_key, CStr(u"Directory"), directory, kValueBuffer,
                  CStr(ProgramFolderText(), m_defaultSubfolder));
    return directory;
}

void CFileSelectorInfo::Load(const CIniFile& ini, NPlatform::CFolderProbe& probe, FolderNoticesTold& told) {
    ReadCommon(ini);
    const CStr directory = SettingFolder(ini);
    CFileSpec folder(m_location);
    folder.SetFolder(directory);
    // Read back from the spec rather than taken from the INI text, so that the comparison below is
    // between two folders in the spec's own form and a difference in spelling does not pass for a
    // fallback.
    const CStr set = folder.GetFolder();
    EnsureAnsweringFolder(folder, m_missingFolderMessageId, m_defaultSubfolder, probe, told);
    SetFolder(folder.GetFolder());
    m_missingSetting = folder.GetFolder() == set ? CStr() : directory;
    m_standIn = m_missingSetting.IsEmpty() ? CStr() : m_location.GetFolder();
}

// For the library key the "Directory" entry is not read and no other folder stands in: a missing
// or silent folder is reported, yet the record still points to it.
void CFileSelectorInfo::LoadLibraryRecord(const CIniFile& ini, NPlatform::CFolderProbe& probe,
                                          FolderNoticesTold& told) {
    if (m_key != CStr(kLibraryKey)) {
        Load(ini, probe, told);
        return;
    }
    ReadCommon(ini);
    const CFileSpec folder = LibraryFolder(m_location);
    const NPlatform::EFolderAnswer answer = AnswerOf(folder, probe);
    if (answer == NPlatform::EFolderAnswer::kNoAnswer)
        NoteNotAnswering(folder, CStr(FormatFromResource(kIdsFolderNotAnswering) % folder.GetFolder()), told);
    else if (answer == NPlatform::EFolderAnswer::kNoFolder)
        PostUserMessage(CStr(FormatFromResource(kIdsLibraryFolderMissing) % folder.GetFolder()));
    SetFolder(folder.GetFolder());
}

// The folders asked about here must match those that Load and LoadLibraryRecord look at; one left
// out would not be asked side by side with the others.
void CFileSelectorInfo::AskFolders(const CIniFile& ini, NPlatform::CFolderProbe& probe) const {
    if (m_key == CStr(kLibraryKey)) {
        AskOf(LibraryFolder(m_location), probe);
        return;
    }
    CFileSpec folder(m_location);
    folder.SetFolder(SettingFolder(ini));
    AskOf(folder, probe);
    folder.SetFolder(CStr(ProgramFolderText(), m_defaultSubfolder));
    AskOf(folder, probe);
}

void CFileSelectorInfo::Save(CIniFile& ini) const {
    ini.WriteString(m_key, CStr(u"Status"), Decimal(m_statusFilter));
    ini.WriteString(m_key, CStr(u"SortColumn"), Decimal(m_sortColumn));
    ini.WriteString(m_key, CStr(u"SortAscending"), Decimal(m_sortAscending));
    // A folder that was missing at the start is still the lab's setting while the stand-in is in use.
    const bool standingIn = !m_missingSetting.IsEmpty() && m_location.GetFolder() == m_standIn;
    // In the "Z:\runs\" example that text is written back while the default is in use; once the
    // user picks another folder, the location differs from m_standIn and the new folder is
    // written.
    ini.WriteString(m_key, CStr(u"Directory"), standingIn ? m_missingSetting : m_location.GetFolder());
}

// The general record is recognised by its values through SameAs, not by its address. While the
// subsystem is being built this relies on its record 0 being there already.
void CFileSelectorInfo::SetFolder(const CStr& folder) {
    const CFileSubsystem* subsystem = GetFileSubsystem();
    const CFileSelectorInfo* general = subsystem ? &subsystem->FindSelectorInfo(0) : nullptr;
    if ((general && SameAs(*general)) || IsShellLibraryFile(m_location))
        return;
    m_location.SetFolder(folder);
}

bool CFileSelectorInfo::SameAs(const CFileSelectorInfo& other) const {
    return m_key == other.m_key && m_location == other.m_location && m_statusFilter == other.m_statusFilter &&
           m_missingFolderMessageId == other.m_missingFolderMessageId;
}

void TellFolderNotices(const FolderNoticesTold& told) {
    // In path order a folder comes right before the folders inside it.
    std::string outer;
    for (const auto& [folder, text] : told) {
        // A string starts with the empty string too, so without the first test no notice would be
        // told. Of "/mnt/lab/", "/mnt/lab/data/" and "/mnt/old/", the first and third are told.
        if (!outer.empty() && folder.starts_with(outer))
            continue;
        outer = folder;
        PostUserMessage(text);
    }
}

CStr ProgramFolderText() {
    std::string folder = NPlatform::ProgramFolder();
    // Callers append a subfolder directly to the result, so the separator has to be there.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    CFileSpec spec;
    spec.SetFolder(CStr(NPlatform::Utf8ToUtf16(folder)));
    return spec.GetFolder();
}

void EnsureFolder(CFileSpec& spec, int messageId, const CStr& subfolder) {
    if (spec.FolderExists())
        return;
    const UINT message = messageId != 0 ? static_cast<UINT>(messageId) : kIdsFolderMissing;
    PostUserMessage(CStr(FormatFromResource(message) % FolderAsTheUserReadsIt(spec)));
    spec.SetFolder(CStr(ProgramFolderText(), subfolder));
    if (!spec.FolderExists())
        spec.SetFolder(ProgramFolderText());
}

void EnsureFolderIfAnswering(CFileSpec& spec, int messageId, const CStr& subfolder,
                             std::chrono::milliseconds bound) {
    const std::string local = spec.GetLocalFolder();
    if (!local.empty()) {
        NPlatform::CFolderProbe probe(bound);
        // An existing folder and a silent one both return here with spec untouched; a definite "no
        // folder" goes on to EnsureFolder, as does a spec without a local path.
        if (probe.Answer(local) != NPlatform::EFolderAnswer::kNoFolder)
            return;
    }
    EnsureFolder(spec, messageId, subfolder);
}

bool IsShellLibraryFile(const CFileSpec& spec) {
    // The extension is tested first, so the file is not looked up for a spec with another
    // extension.
    return spec.HasExtensionOf(CStr(u"*.library-ms")) && spec.FileExists();
}
