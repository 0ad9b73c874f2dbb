/*
 * Takes a path text apart, builds it again from its parts, and asks the file system about the
 * result. Parsing works on a trimmed copy whose separators are '/'; Compose then turns drive and
 * directory back to backslashes and derives path, folder and file name from the four parts. The
 * setters end in Compose, so the derived members follow a change at once. Queries about files go
 * through GetLocalPath or GetLocalFolder, whose empty result stands for a path this system cannot
 * reach. Only the path text goes into a stream; loading parses it anew.
 */
#include "core/storage/FileSpec.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/TextCodec.h"

#include <boost/format.hpp>

#include <algorithm>
#include <istream>
#include <ostream>
#include <string_view>

namespace {

constexpr BYTE kStreamMarker = 0xE0;
constexpr WORD kStreamVersion = 1;
// The fixed width of a path in the oldest documents.
constexpr int kLegacyPathBytes = 80;
constexpr UINT kIdsFileSystemError = 2719;

using View = std::u16string_view;

// The path rules below follow the Windows path grammar, on text whose separators are all '/'.
bool IsSeparator(char16_t ch) {
    return ch == u'/';
}

bool IsDriveLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

// "C:" or "//server"; empty when the text has no root name.
View RootName(View text) {
    if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':')
        return text.substr(0, 2);
    // "//server/share/x" gives "//server". Where no further separator follows, find returns npos
    // and min cuts it to the text's length. "///x" has no server name and so no root name.
    if (text.size() > 2 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2]))
        return text.substr(0, std::min(text.find(u'/', 2), text.size()));
    return {};
}

// What follows the root name and the separators of the root directory.
View RelativePath(View text) {
    text.remove_prefix(RootName(text).size());
    while (!text.empty() && IsSeparator(text.front()))
        text.remove_prefix(1);
    return text;
}

// The last element; empty for a text that ends in a separator or is a root name alone.
View LastElement(View text) {
    const View rest = RelativePath(text);
    if (rest.empty() || IsSeparator(rest.back()))
        return {};
    const auto slash = rest.rfind(u'/');
    return slash == View::npos ? rest : rest.substr(slash + 1);
}

// Stem and extension split at the last dot; "." and ".." are stems, ".smp" is an extension.
View Stem(View name) {
    if (name == u"." || name == u"..")
        return name;
    const auto dot = name.rfind(u'.');
    return dot == View::npos ? name : name.substr(0, dot);
}

View ExtensionOf(View name) {
    if (name == u"." || name == u"..")
        return {};
    const auto dot = name.rfind(u'.');
    return dot == View::npos ? View{} : name.substr(dot);
}

// Trailing dots make no extension and are dropped all at once, as the shell drops them: "x.." is
// "x" at the first parse and stays so, instead of losing one dot at every load and save.
View WithoutTrailingDots(View name) {
    if (name == u"." || name == u"..")
        return name;
    // One character is left standing, so "..." ends as "." and not as an empty name.
    while (name.size() > 1 && name.back() == u'.')
        name.remove_suffix(1);
    return name;
}

bool HasWildcard(View text) {
    return text.find_first_of(u"*?") != View::npos;
}

// Trims, turns every backslash into '/', and tells whether the text is a network path.
std::u16string Normalised(const CStr& text, bool& unc) {
    CStr copy(text);
    copy.Trim();
    std::u16string result = copy.Value();
    std::replace(result.begin(), result.end(), u'\\', u'/');
    unc = result.size() > 2 && result.compare(0, 2, u"//") == 0;
    return result;
}

// A text that ends in a separator names a folder and gives no name. Only the last dot splits:
// "data/a.b.smp" gives "a.b", and ".smp" gives an empty name.
CStr NameOf(View text) {
    if (text.empty() || IsSeparator(text.back()))
        return {};
    const View stem = Stem(WithoutTrailingDots(LastElement(text)));
    return CStr(std::u16string(stem == u"/" ? View{} : stem));
}

CStr ExtensionOfText(View text) {
    if (text.empty() || IsSeparator(text.back()))
        return {};
    std::u16string extension(ExtensionOf(WithoutTrailingDots(LastElement(text))));
    if (extension == u".")
        return {};
    if (!extension.empty() && extension.front() != u'.')
        extension.insert(extension.begin(), u'.');
    return CStr(std::move(extension));
}

std::u16string ToBackslashes(std::u16string text) {
    std::replace(text.begin(), text.end(), u'/', u'\\');
    return text;
}

std::u16string ToDisplaySeparators(std::u16string text) {
    std::replace(text.begin(), text.end(), u'\\', u'/');
    return text;
}

std::string ToLocal(const CStr& text) {
    std::u16string local = text.Value();
    std::replace(local.begin(), local.end(), u'\\', u'/');
    return NPlatform::Utf16ToUtf8(local);
}

// Removes the first occurrence of what from text; true when there was one.
bool RemoveFirst(std::u16string& text, View what) {
    const auto at = text.find(what);
    if (at == std::u16string::npos)
        return false;
    text.erase(at, what.size());
    return true;
}

// Joins two directory texts without doubling the separator between them.
std::u16string JoinDirectories(std::u16string head, View tail) {
    if (!head.empty() && head.back() == u'\\' && !tail.empty() && tail.front() == u'\\')
        tail.remove_prefix(1);
    head += tail;
    return head;
}

// \a\b\ loses its last level and becomes \a\; \ becomes empty.
void DropLastLevel(std::u16string& directory) {
    if (!directory.empty() && directory.back() == u'\\')
        directory.pop_back();
    const auto slash = directory.rfind(u'\\');
    directory.erase(slash == std::u16string::npos ? 0 : slash + 1);
}

// One part of MatchesPattern; the text is already upper-case.
bool MatchesPart(const std::u16string& text, CStr pattern) {
    // A missing part on either side does not restrict the match: a mask without extension accepts
    // files of every extension.
    if (text.empty() || pattern.IsEmpty())
        return true;
    // One pass can turn "****" into "**", so the replacement is repeated until no pair is found.
    // The pattern is a copy; the caller's mask stays as it is.
    while (pattern.Replace(CStr(u"**"), CStr(u"*")) > 0) {
    }
    const std::u16string mask = pattern.MakeUpper().Value();
    if (mask.front() == u'*')
        return true;
    const auto star = mask.find(u'*');
    if (star == std::u16string::npos)
        return mask == text;
    // Only the text before the first star is compared: for the mask DA* star is 2, and DATA passes
    // on its D and A.
    for (std::size_t i = 0; i < star && i < text.size(); ++i) {
        if (mask[i] != text[i])
            return false;
    }
    return true;
}

} // namespace

CFileSpec::CFileSpec(const CStr& path) {
    SetPath(path);
}

CFileSpec::CFileSpec(const WCHAR* path) {
    SetPath(path ? CStr(path) : CStr());
}

// Copies only the path text and parses it again, so the parts of the copy are derived from that
// text and not taken over one by one.
CFileSpec::CFileSpec(const CFileSpec& other) : CBaseDataContainer(other) {
    SetPath(other.m_path);
}

CFileSpec& CFileSpec::operator=(const CFileSpec& other) {
    if (this != &other)
        SetPath(CStr(other.m_path));
    return *this;
}

CFileSpec& CFileSpec::operator=(const CStr& path) {
    // The text may be a member of this very object, as in spec = spec.GetFolder(). Parse empties
    // the members before it reads its argument, so it must be given a copy.
    SetPath(CStr(path));
    return *this;
}

// Built at the first call and shared from then on. IsNull compares path texts with it, so a spec
// whose path is empty counts as null, whether or not it is this object.
const CFileSpec& CFileSpec::NullSpec() {
    static const CFileSpec nullSpec(CStr(u""));
    return nullSpec;
}

void CFileSpec::Clear() {
    ClearMembers();
}

void CFileSpec::ClearMembers() {
    for (CStr* member : {&m_path, &m_drive, &m_directory, &m_name, &m_extension, &m_folder, &m_fileName})
        member->Empty();
    m_unc = false;
}

std::size_t CFileSpec::GetSize() const {
    return m_path.GetStreamSize() + 3;
}

// Must run after a change to drive, directory, name or extension, since the other three texts are
// joined from them. The separators are turned first, so that path and folder get backslashes as
// well. A drive without a directory still gives a folder with a closing separator: "C:" becomes
// "C:\".
void CFileSpec::Compose() {
    m_drive = CStr(ToBackslashes(m_drive.Value()));
    m_directory = CStr(ToBackslashes(m_directory.Value()));
    m_path = CStr(m_drive.Value() + m_directory.Value() + m_name.Value() + m_extension.Value());
    m_fileName = CStr(m_name.Value() + m_extension.Value());
    if (!m_directory.IsEmpty() || m_drive.IsEmpty())
        m_folder = CStr(m_drive.Value() + m_directory.Value());
    else
        m_folder = CStr(m_drive.Value() + u"\\");
}

// Gives a directory that starts and ends with a separator and leaves the root name out:
// "C:/data/sub" and "data/sub" both give "/data/sub/". An empty text, or one with a wildcard left
// in it, gives "/".
CStr CFileSpec::ExtractDirectory(const CStr& text) {
    const View whole = text.Value();
    std::u16string directory;
    if (!whole.empty() && !HasWildcard(whole)) {
        View rest = whole;
        rest.remove_prefix(RootName(rest).size());
        if (!rest.empty())
            directory = RelativePath(rest);
        if (!directory.empty() && directory.front() != u'/')
            directory.insert(directory.begin(), u'/');
        if (directory.size() > 1 && directory.back() != u'/')
            directory += u'/';
    }
    if (directory.empty())
        directory = u"/";
    return CStr(std::move(directory));
}

void CFileSpec::SplitDirectory(const CStr& text) {
    std::u16string normal = Normalised(text, m_unc);
    // An empty text means no directory at all, which GetLocalPath treats as unreachable. It must
    // not get to ExtractDirectory, which would turn it into the root "/".
    if (normal.empty()) {
        m_directory.Empty();
        Compose();
        return;
    }
    if (HasWildcard(normal)) {
        const std::u16string pattern = NameOf(normal).Value() + ExtensionOfText(normal).Value();
        const auto at = pattern.empty() ? std::u16string::npos : normal.rfind(pattern);
        if (at != std::u16string::npos)
            normal.erase(at);
    }
    m_directory = ExtractDirectory(CStr(normal));
    Compose();
}

// Cuts the file name off first, so that what is left is the folder text. "C:\data\x.smp" is
// normalised to "C:/data/x.smp", gives name "x" and extension ".smp", and leaves "C:/data/" for
// the drive "C:" and the directory "\data\".
void CFileSpec::Parse(const CStr& text) {
    ClearMembers();
    std::u16string normal = Normalised(text, m_unc);
    if (normal.empty())
        return;
    m_name = NameOf(normal);
    m_extension = ExtensionOfText(normal);
    const std::u16string fileName = m_name.Value() + m_extension.Value();
    if (!fileName.empty()) {
        // The search runs from the end because a folder may carry the same name, as in
        // "x.smp/x.smp". The erase reaches to the end of the text, so trailing dots that the name
        // has already lost go with it.
        const auto at = normal.rfind(fileName);
        if (at != std::u16string::npos)
            normal.erase(at);
    }
    m_drive = CStr(std::u16string(RootName(normal)));
    // "///data" starts like a network path but names no server. The "//" kept as its drive makes
    // GetLocalPath return nothing, so it is not mistaken for a local path.
    if (m_unc && m_drive.IsEmpty())
        m_drive = CStr(u"//");
    SplitDirectory(CStr(normal));
}

void CFileSpec::SetPath(const CStr& path) {
    Parse(path);
    Compose();
}

// The drive must be set before SplitDirectory, whose Compose already joins it into the path. The
// last element counts as a folder even without a closing separator: "C:\data" gives the folder
// "C:\data\".
void CFileSpec::SetFolder(const CStr& folder) {
    const std::u16string normal = Normalised(folder, m_unc);
    m_drive = CStr(std::u16string(RootName(normal)));
    if (m_unc && m_drive.IsEmpty())
        m_drive = CStr(u"//");
    SplitDirectory(folder);
}

void CFileSpec::SetFileName(const CStr& fileName) {
    std::u16string normal = Normalised(fileName, m_unc);
    m_name = NameOf(normal);
    // With the stem gone, only the extension is left to read: "x.smp" becomes ".smp", and a plain
    // "x" becomes empty, which clears the extension.
    if (!m_name.IsEmpty())
        RemoveFirst(normal, m_name.Value());
    m_extension = ExtensionOfText(normal);
    Compose();
}

void CFileSpec::SetName(const CStr& name) {
    m_name = NameOf(Normalised(name, m_unc));
    Compose();
}

void CFileSpec::SetExtension(const CStr& extension) {
    std::u16string normal = Normalised(extension, m_unc);
    // A bare "smp" would be read as a stem and give no extension, so it gets its dot first.
    // "*.smp" has one already and is left to the split at the last dot.
    if (!normal.empty() && normal.find(u'.') == std::u16string::npos)
        normal.insert(normal.begin(), u'.');
    m_extension = ExtensionOfText(normal);
    Compose();
}

const CStr& CFileSpec::SetFileNameFromPath(const CStr& path) {
    const View text = path.Value();
    const auto slash = text.find_last_of(u"\\/");
    SetFileName(CStr(std::u16string(slash == View::npos ? text : text.substr(slash + 1))));
    return m_fileName;
}

const CStr& CFileSpec::SetNameFromPath(const CStr& path) {
    const View text = path.Value();
    const auto slash = text.find_last_of(u"\\/");
    // Dots stay in the name here, unlike in SetFileNameFromPath, and the present extension is
    // kept: "data\a.b" on a spec with ".smp" gives the file name "a.b.smp".
    m_name = CStr(std::u16string(slash == View::npos ? text : text.substr(slash + 1)));
    Compose();
    return m_name;
}

// An empty path takes over the whole base. Otherwise the drive and the directory come from the
// base where this path has none, and its own directory is hung below the base's. That holds even
// for one typed with a leading separator, because sub\x.smp and \sub\x.smp are both stored with
// the directory \sub\. The file name stays this path's own.
void CFileSpec::ResolveAgainst(const CFileSpec& base) {
    if (m_path.IsEmpty()) {
        SetPath(CStr(base.m_path));
        return;
    }
    const std::u16string drive = (m_drive.IsEmpty() ? base.m_drive : m_drive).Value();
    std::u16string own = m_directory.Value();
    std::u16string directory;
    if (own.empty()) {
        directory = base.m_directory.Value();
    } else if (own.find(u"..") == std::u16string::npos) {
        RemoveFirst(own, u".\\\\");
        RemoveFirst(own, u".\\");
        directory = JoinDirectories(base.m_directory.Value(), own);
    } else {
        std::u16string baseDirectory = base.m_directory.Value();
        while (own.find(u"..") != std::u16string::npos && !baseDirectory.empty()) {
            if (!RemoveFirst(own, u"..\\\\") && !RemoveFirst(own, u"..\\"))
                RemoveFirst(own, u"..");
            DropLastLevel(baseDirectory);
        }
        directory = JoinDirectories(baseDirectory, own);
    }
    // The joined text goes through SetPath so that every member is derived from the new path.
    SetPath(CStr(drive + directory + m_fileName.Value()));
}

CStr CFileSpec::GetExtensionNoDot() const {
    if (!m_extension.IsEmpty() && m_extension.GetAt(0) == u'.')
        return m_extension.Mid(1, m_extension.GetLength() - 1);
    return m_extension;
}

CStr CFileSpec::GetDisplayPath() const {
    return CStr(std::u16string(ToDisplaySeparators(m_path.Value())));
}

CStr CFileSpec::GetCompactPath(int maxChars) const {
    static const CStr kEllipsis(u"...");
    if (maxChars <= 0)
        return {};
    const CStr path = GetDisplayPath();
    if (path.GetLength() <= maxChars)
        return path;
    const int slash = path.ReverseFind(u'/');
    if (slash >= 0) {
        // The middle goes first: the folder nearest the file tells most about it (data/, a
        // line's folder), so it stays with the name while the start of the path still shows.
        const int folder = slash > 0 ? path.Left(slash).ReverseFind(u'/') : -1;
        if (folder > 0) {
            const CStr tail = path.Mid(folder, path.GetLength() - folder);
            // For "/home/docs/data/x.smp" (21 characters) and maxChars 18, the tail "/data/x.smp"
            // takes 11 and the dots 3. That leaves room for 4, and the result is
            // "/hom.../data/x.smp".
            const int room = maxChars - kEllipsis.GetLength() - tail.GetLength();
            if (room > 0)
                return CStr(CStr(path.Left(room), kEllipsis), tail);
        }
        const CStr tail = path.Mid(slash, path.GetLength() - slash);
        // The folder did not fit, so only the file name is kept: with maxChars 12 the same path
        // gives "/ho.../x.smp". A room of 0 is enough here, and the text then begins with the
        // dots.
        const int room = maxChars - kEllipsis.GetLength() - tail.GetLength();
        if (room >= 0)
            return CStr(CStr(path.Left(room), kEllipsis), tail);
    }
    // The file name alone does not fit: it is cut and marked.
    const CStr name = slash < 0 ? path : m_fileName;
    // A limit of 1 to 3 leaves no room for a letter of the name, so only that many dots are
    // returned.
    if (maxChars <= kEllipsis.GetLength())
        return kEllipsis.Left(maxChars);
    return CStr(name.Left(maxChars - kEllipsis.GetLength()), kEllipsis);
}

bool CFileSpec::operator==(const CFileSpec& other) const {
    return m_path.Value() == other.m_path.Value();
}

bool CFileSpec::operator<(const CFileSpec& other) const {
    return m_path.Compare(other.m_path) < 0;
}

bool CFileSpec::HasSameExtension(const CFileSpec& other) const {
    return m_extension.CompareNoCase(other.m_extension) == 0;
}

bool CFileSpec::HasExtensionOf(const CStr& text) const {
    return HasSameExtension(CFileSpec(text));
}

bool CFileSpec::IsNull() const {
    return m_path.Value() == NullSpec().m_path.Value();
}

bool CFileSpec::MatchesPattern(const CFileSpec& pattern) const {
    // The file's parts are put in upper case here and the mask's in MatchesPart, which is what
    // makes the comparison ignore case.
    if (!MatchesPart(CStr(m_extension).MakeUpper().Value(), pattern.m_extension))
        return false;
    return MatchesPart(CStr(m_name).MakeUpper().Value(), pattern.m_name);
}

bool CFileSpec::HasWildcards() const {
    return m_fileName.Find(u'*') >= 0 || m_path.Find(u'?') >= 0;
}

// A bare "x.smp" is not looked up in the current folder of the process: it has no directory, and
// FileExists takes the empty result as not existing.
std::string CFileSpec::GetLocalPath() const {
    if (!m_drive.IsEmpty() || m_directory.IsEmpty())
        return {};
    return ToLocal(m_path);
}

std::string CFileSpec::GetLocalFolder() const {
    if (!m_drive.IsEmpty() || m_directory.IsEmpty())
        return {};
    return ToLocal(m_folder);
}

void CFileSpec::LogFileSystemError() const {
    PostLogMessage(CStr(FormatFromResource(kIdsFileSystemError) % m_path));
}

bool CFileSpec::IsRegularFile() const {
    if (!FileExists())
        return false;
    std::error_code ec;
    const bool regular = NPlatform::IsRegularFile(GetLocalPath(), ec);
    if (ec)
        LogFileSystemError();
    return regular;
}

bool CFileSpec::FileExists() const {
    if (m_name.IsEmpty() || m_extension.IsEmpty() || HasWildcards())
        return false;
    const std::string local = GetLocalPath();
    if (local.empty())
        return false;
    std::error_code ec;
    const bool exists = NPlatform::PathExists(local, ec);
    if (ec)
        LogFileSystemError();
    return exists;
}

bool CFileSpec::FolderExists() const {
    const std::string local = GetLocalFolder();
    if (local.empty())
        return false;
    std::error_code ec;
    const bool exists = NPlatform::IsDirectory(local, ec);
    if (ec)
        LogFileSystemError();
    return exists;
}

bool CFileSpec::DriveExists() const {
    // A network root counts as existing as soon as it has a name; no server is asked.
    if (m_unc)
        return !m_drive.IsEmpty();
    // The one root of this system is always there; a drive letter names nothing here.
    return m_drive.IsEmpty() && !m_directory.IsEmpty();
}

bool CFileSpec::IsFullyQualified() const {
    return !HasWildcards() && !m_directory.IsEmpty() && !m_name.IsEmpty() && !m_extension.IsEmpty();
}

// Answers for a file still to be written as well: when the folder exists and the file does not, it
// counts as writable. An error while looking is logged and counts as not writable.
bool CFileSpec::IsWritable(bool tryOpen) const {
    if (!FolderExists())
        return false;
    const std::string local = GetLocalPath();
    std::error_code ec;
    if (!NPlatform::PathExists(local, ec)) {
        if (!ec)
            return true;
        LogFileSystemError();
        return false;
    }
    // The call sets ec before "|| ec" reads it, so a failed query also ends in false.
    if (NPlatform::IsReadOnlyFile(local, ec) || ec)
        return false;
    return !tryOpen || NPlatform::CanOpenForAppend(local);
}

std::int64_t CFileSpec::GetLastWriteTime() const {
    std::error_code ec;
    if (FileExists()) {
        const std::int64_t time = NPlatform::LastWriteTime(GetLocalPath(), ec);
        if (ec)
            LogFileSystemError();
        return ec ? 0 : time;
    }
    // A mask such as *.smp also gets here, since FileExists refuses wildcards. The mask is not
    // applied to the listing: the newest time is taken over all files of the folder that
    // FileExists accepts.
    if (!FolderExists())
        return 0;
    const auto names = NPlatform::ListFolder(GetLocalFolder(), ec);
    if (ec) {
        LogFileSystemError();
        return 0;
    }
    std::int64_t newest = 0;
    for (const std::string& name : names) {
        // The copy brings the folder along and SetFileName replaces only name and extension.
        // FileExists is asked first so that the inner call takes the branch for a single file and
        // does not list the folder again.
        CFileSpec entry(*this);
        entry.SetFileName(CStr(NPlatform::Utf8ToUtf16(name)));
        if (entry.FileExists())
            newest = std::max(newest, entry.GetLastWriteTime());
    }
    return newest;
}

std::int64_t CFileSpec::GetFolderWriteTime() const {
    if (!FolderExists())
        return 0;
    std::error_code ec;
    const std::int64_t time = NPlatform::LastWriteTime(GetLocalFolder(), ec);
    if (ec)
        LogFileSystemError();
    return ec ? 0 : time;
}

// Deletes the file but leaves the members alone, so the spec still holds the path afterwards.
bool CFileSpec::Remove() {
    if (!FileExists())
        return false;
    std::error_code ec;
    const bool removed = NPlatform::RemoveFile(GetLocalPath(), ec);
    if (ec)
        LogFileSystemError();
    return removed;
}

// The members are touched only after the file has been created, which keeps the old path on
// failure. Nothing in this class deletes the file later by itself; whoever asked for it has to
// call Remove.
bool CFileSpec::MakeTempFile(const CStr& folder, const CStr& prefix) {
    std::string localFolder;
    if (folder.IsEmpty()) {
        localFolder = NPlatform::TempFolder();
    } else {
        // SetFolder is needed here: SetPath would take the last element of a folder without a
        // closing separator for a file name. A folder with a drive letter gives an empty local
        // folder and ends in false.
        CFileSpec where;
        where.SetFolder(folder);
        localFolder = where.GetLocalFolder();
    }
    if (localFolder.empty())
        return false;
    const std::string start = NPlatform::Utf16ToUtf8(prefix.IsEmpty() ? View(u"qvn") : View(prefix.Value()));
    const std::string made = NPlatform::CreateTempFile(localFolder, start);
    if (made.empty())
        return false;
    Clear();
    SetPath(CStr(NPlatform::Utf8ToUtf16(made)));
    return true;
}

WORD CFileSpec::ReadBody(std::istream& is) {
    // Peeking leaves the byte in the stream, because it decides between two forms. The marker
    // opens the current form of marker, version and text; another byte is already the first
    // character of the fixed-width narrow path.
    const auto first = is.peek();
    if (first == std::char_traits<char>::eof()) {
        // Reaching the end by peek sets only eofbit, with which the stream does not yet test as
        // failed. The path is unchanged in this case.
        is.setstate(std::ios::failbit);
        return 0;
    }
    CStr path;
    if (static_cast<BYTE>(first) == kStreamMarker) {
        BYTE marker = 0;
        WORD version = 0;
        if (NStream::Read(is, marker) && NStream::Read(is, version))
            path.Read(is);
    } else {
        path.ReadNarrow(is, kLegacyPathBytes);
    }
    // Runs after a failed read too, so the old path is replaced even when the result is 0.
    SetPath(path);
    return is ? 1 : 0;
}

// What is written here must stay in step with GetSize: one byte of marker, two of version, then
// the text. The other members need no place, as SetPath rebuilds them on reading.
WORD CFileSpec::WriteBody(std::ostream& os) {
    NStream::Write(os, kStreamMarker);
    NStream::Write(os, kStreamVersion);
    m_path.Write(os);
    return os ? 1 : 0;
}

void PostFileErrorMessage(int code, const CFileSpec& spec) {
    PostFileErrorMessage(code, spec.GetDisplayPath());
}
