#include "app/LogFile.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>

namespace {

constexpr char kMark[2] = {'\xFF', '\xFE'};

int LastError() {
    return errno != 0 ? errno : EIO;
}

bool HasMark(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char bytes[2] = {};
    in.read(bytes, 2);
    return in.gcount() == 2 && bytes[0] == kMark[0] && bytes[1] == kMark[1];
}

std::uint64_t FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// Characters are two bytes from the mark on; a cut in the middle of one would swap every byte after.
void SkipPastLineFeed(std::istream& in) {
    char unit[2];
    while (in.read(unit, 2)) {
        if (unit[0] == '\n' && unit[1] == '\0')
            return;
    }
}

bool CopyRest(std::istream& in, std::ostream& out) {
    std::array<char, 65536> buffer;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.write(buffer.data(), in.gcount());
    }
    return static_cast<bool>(out);
}

// A new file beside the log, so that putting it in the log's place is a rename within one folder;
// the log's own name with the extension CPY when none can be made.
CFileSpec MakeScratch(const CFileSpec& log) {
    CFileSpec scratch(log);
    if (scratch.MakeTempFile(log.GetFolder(), CStr(u"LOG")))
        return scratch;
    scratch = log;
    scratch.SetExtension(CStr(u"CPY"));
    return scratch;
}

// The mark, then the old file's characters from `from` on (starting after the next line feed
// when asked), into a scratch file that then takes the log's place. False leaves the old file.
bool Rewrite(const CFileSpec& log, std::uint64_t from, bool fromLineStart) {
    const std::string path = log.GetLocalPath();
    const std::string scratchPath = MakeScratch(log).GetLocalPath();
    std::error_code error;
    bool written = false;
    {
        std::ifstream in(path, std::ios::binary);
        std::ofstream out(scratchPath, std::ios::binary | std::ios::trunc);
        if (in && out) {
            out.write(kMark, 2);
            in.seekg(static_cast<std::streamoff>(from));
            if (fromLineStart)
                SkipPastLineFeed(in);
            written = CopyRest(in, out) && out.flush();
        }
    }
    if (written)
        std::filesystem::rename(scratchPath, path, error);
    if (!written || error) {
        std::filesystem::remove(scratchPath, error);
        return false;
    }
    return true;
}

int CreateWithMark(const std::string& path) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return LastError();
    out.write(kMark, 2);
    return out.flush() ? 0 : LastError();
}

} // namespace

int CLogFile::Open(const CFileSpec& spec, std::uint64_t limit) {
    Close();
    m_spec = spec;
    const std::string path = spec.GetLocalPath();
    if (path.empty())
        return ENOENT;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (const int status = CreateWithMark(path))
            return status;
    } else if (!HasMark(path) && !Rewrite(spec, 0, false)) {
        return LastError();
    }
    const std::uint64_t size = FileSize(path);
    if (size >= limit + kSlack) {
        // From an even offset, where characters start; the mark makes the offsets of the text even.
        const std::uint64_t from = (size - limit + 1) & ~std::uint64_t{1};
        // When the cut cannot be written the old file is used as it is.
        Rewrite(spec, from, true);
    }
    errno = 0;
    m_stream.open(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::ate);
    if (!m_stream.is_open())
        return LastError();
    return 0;
}

void CLogFile::Close() {
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
}

std::uint64_t CLogFile::GetSize() {
    if (!m_stream.is_open())
        return 0;
    m_stream.seekp(0, std::ios::end);
    const std::streamoff position = m_stream.tellp();
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool CLogFile::WriteLine(const CStr& line) {
    if (!m_stream.is_open())
        return false;
    std::string bytes;
    bytes.reserve(2 * static_cast<std::size_t>(line.GetLength()) + 2);
    for (const char16_t unit : line.Value()) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    bytes += '\n';
    bytes += '\0';
    m_stream.seekp(0, std::ios::end);
    m_stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_stream.flush();
    if (m_stream)
        return true;
    m_stream.clear();
    return false;
}
