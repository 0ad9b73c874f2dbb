#pragma once
// A path as an object: taken apart into drive, directory, name and extension, and put back together
// after every change. Paths keep the Windows shape they are stored in (backslashes, an optional drive
// or \\server root), whichever separator they were typed with; on this system a path without a drive
// hangs below the one file-system root, and a drive letter or a network root names nothing that the
// file-system calls can reach.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class CFileSpec : public CBaseDataContainer {
public:
    CFileSpec() = default;
    CFileSpec(const CStr& path);
    // A null text leaves the path empty.
    CFileSpec(const WCHAR* path);
    CFileSpec(const CFileSpec& other);
    CFileSpec& operator=(const CFileSpec& other);
    CFileSpec& operator=(const CStr& path);
    ~CFileSpec() override = default;

    // The process-wide empty path; a data object asked to write itself to it writes to its own file.
    static const CFileSpec& NullSpec();

    void Clear() override;
    // The stream size of the Path text plus the marker and the version.
    std::size_t GetSize() const override;

    void SetPath(const CStr& path);
    // The whole text is a folder; a file pattern in its last part is dropped. Keeps Name and Extension.
    void SetFolder(const CStr& folder);
    // A text without extension empties the Extension.
    void SetFileName(const CStr& fileName);
    // The stem of the text; an extension in it is ignored.
    void SetName(const CStr& name);
    // smp, .smp and *.smp all give .smp; an empty text removes the extension.
    void SetExtension(const CStr& extension);
    // The part after the last separator, as name and extension. Returns the new FileName.
    const CStr& SetFileNameFromPath(const CStr& path);
    // The part after the last separator, whole, as Name. Returns the new Name.
    const CStr& SetNameFromPath(const CStr& path);
    // Resolves this path, which may be relative (..\data\x.smp), against a base folder or file.
    void ResolveAgainst(const CFileSpec& base);

    const CStr& GetPath() const { return m_path; }
    const CStr& GetDrive() const { return m_drive; }
    const CStr& GetDirectory() const { return m_directory; }
    const CStr& GetName() const { return m_name; }
    const CStr& GetExtension() const { return m_extension; }
    const CStr& GetFolder() const { return m_folder; }
    const CStr& GetFileName() const { return m_fileName; }
    bool IsUNC() const { return m_unc; }
    CStr GetExtensionNoDot() const;
    // The path as the user's system writes it (on this system with '/'), for messages and titles;
    // the stored path keeps its own separators.
    CStr GetDisplayPath() const;
    // The display path shortened in the middle to at most maxChars characters: the file name and
    // the folder nearest it are kept when they fit beside the start of the path, else the name.
    CStr GetCompactPath(int maxChars) const;

    // Identity is the file system's: case matters; \ and / do not (both are stored as \).
    bool operator==(const CFileSpec& other) const;
    bool operator!=(const CFileSpec& other) const { return !(*this == other); }
    // Sort order of lists of paths.
    bool operator<(const CFileSpec& other) const;
    // Extensions compare without case.
    bool HasSameExtension(const CFileSpec& other) const;
    // The text is a path whose extension counts, as in *.SMP.
    bool HasExtensionOf(const CStr& text) const;
    bool IsNull() const;
    // Name and extension against a mask, without case (DATA.SMP matches *.smp and DA*.SMP).
    bool MatchesPattern(const CFileSpec& pattern) const;

    bool HasWildcards() const;
    // A file without extension never counts as existing.
    bool FileExists() const;
    // FileExists, and the path names a plain file: no folder, device or pipe, which a reader
    // could block on or misread.
    bool IsRegularFile() const;
    bool FolderExists() const;
    bool DriveExists() const;
    bool IsFullyQualified() const;
    // tryOpen also opens the file for appending to be sure.
    bool IsWritable(bool tryOpen) const;
    // Seconds since 1970 (UTC); for a missing file in an existing folder, the newest file of that
    // folder; 0 otherwise.
    std::int64_t GetLastWriteTime() const;
    std::int64_t GetFolderWriteTime() const;

    bool Remove();
    // Creates a new empty file with a unique name in folder (empty: the system's temporary folder)
    // and takes its path; the prefix (empty: "qvn") starts the name. Unchanged on failure.
    bool MakeTempFile(const CStr& folder, const CStr& prefix);

    // The name the file-system calls use: Path with '/' separators, UTF-8. Empty when the path names
    // nothing on this system (no directory, a drive letter or a network root).
    std::string GetLocalPath() const;
    std::string GetLocalFolder() const;

    // The directory part of a text as the path parser sees it (\sub\ for sub/).
    static CStr ExtractDirectory(const CStr& text);

    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    void Compose();
    void ClearMembers();
    // Takes the path apart the way SetPath does, into the members.
    void Parse(const CStr& text);
    void SplitDirectory(const CStr& text);
    void LogFileSystemError() const;

    CStr m_path;
    CStr m_drive;
    CStr m_directory;
    CStr m_name;
    CStr m_extension;
    CStr m_folder;
    CStr m_fileName;
    bool m_unc = false;
};
