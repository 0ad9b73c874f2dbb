#include "app/LogFile.h"

#include "platform/runtime/TextCodec.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

namespace {

constexpr char kUtf16Mark[2] = {'\xFF', '\xFE'};

int LastError() {
    return errno != 0 ? errno : EIO;
}

bool HasUtf16Mark(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char bytes[2] = {};
    in.read(bytes, 2);
    return in.gcount() == 2 && bytes[0] == kUtf16Mark[0] && bytes[1] == kUtf16Mark[1];
}

std::uint64_t FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

void SkipPastLineFeed(std::istream& in) {
    char byte = 0;
    while (in.get(byte)) {
        if (byte == '\n')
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

// The UTF-16LE text after the mark, as UTF-8 (an odd last byte is dropped).
bool CopyUtf16AsUtf8(std::istream& in, std::ostream& out) {
    in.seekg(2);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    const std::string utf8 = NPlatform::Utf16ToUtf8(text);
    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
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

// What goes from the old log into its replacement.
using TCopy = std::function<bool(std::istream& in, std::ostream& out)>;

// The old file through copy into a scratch file that then takes the log's place. False leaves
// the old file.
bool Rewrite(const CFileSpec& log, const TCopy& copy) {
    const std::string path = log.GetLocalPath();
    const std::string scratchPath = MakeScratch(log).GetLocalPath();
    std::error_code error;
    bool written = false;
    {
        std::ifstream in(path, std::ios::binary);
        std::ofstream out(scratchPath, std::ios::binary | std::ios::trunc);
        if (in && out)
            written = copy(in, out) && out.flush();
    }
    if (written)
        std::filesystem::rename(scratchPath, path, error);
    if (!written || error) {
        std::filesystem::remove(scratchPath, error);
        return false;
    }
    return true;
}

// The old file's lines from the first that starts after `from`.
bool CutBefore(const CFileSpec& log, std::uint64_t from) {
    return Rewrite(log, [from](std::istream& in, std::ostream& out) {
        in.seekg(static_cast<std::streamoff>(from));
        SkipPastLineFeed(in);
        return CopyRest(in, out);
    });
}

int CreateEmpty(const std::string& path) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return LastError();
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
        if (const int status = CreateEmpty(path))
            return status;
    } else if (HasUtf16Mark(path) && !Rewrite(spec, CopyUtf16AsUtf8)) {
        return LastError();
    }
    const std::uint64_t size = FileSize(path);
    // When the cut cannot be written the old file is used as it is.
    if (size >= limit + kSlack)
        CutBefore(spec, size - limit);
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
    std::string bytes = NPlatform::Utf16ToUtf8(line.Value());
    bytes += '\n';
    m_stream.seekp(0, std::ios::end);
    m_stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_stream.flush();
    if (m_stream)
        return true;
    m_stream.clear();
    return false;
}
