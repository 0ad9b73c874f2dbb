#include "app/LogFile.h"

#include "core/storage/SubsetFileFormat.h"
#include "platform/runtime/AtomicOutputFile.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <istream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr char kUtf16Mark[2] = {'\xFF', '\xFE'};

int LastError() {
    return errno != 0 ? errno : EIO;
}

// The platform's refusal of something that is no plain file, as the program's file errors say it.
int AsFileError(int error) {
    return error == NPlatform::kNotRegularFile ? NSubsetFile::ERR_NOT_A_FILE : error;
}

bool HasUtf16Mark(const std::string& path) {
    int error = 0;
    const std::unique_ptr<std::iostream> in = NPlatform::OpenRegularFile(path, false, error);
    if (!in)
        return false;
    char bytes[2] = {};
    in->read(bytes, 2);
    return in->gcount() == 2 && bytes[0] == kUtf16Mark[0] && bytes[1] == kUtf16Mark[1];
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

bool CopyRest(std::istream& in, NPlatform::CAtomicOutputFile& out) {
    std::array<char, 65536> buffer;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (!out.Write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount()))))
            return false;
    }
    return true;
}

// The UTF-16LE text after the mark, as UTF-8 (an odd last byte is dropped).
bool CopyUtf16AsUtf8(std::istream& in, NPlatform::CAtomicOutputFile& out) {
    in.seekg(2);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out.Write(NPlatform::Utf16ToUtf8(text));
}

// What goes from the old log into its replacement.
using TCopy = std::function<bool(std::istream& in, NPlatform::CAtomicOutputFile& out)>;

// The old file through copy into a new one that then takes the log's place with the old one's
// permissions: in a program folder that several accounts share, the others keep their log. False
// leaves the old file.
bool Rewrite(const CFileSpec& log, const TCopy& copy) {
    const std::string path = log.GetLocalPath();
    int error = 0;
    const std::unique_ptr<std::iostream> in = NPlatform::OpenRegularFile(path, false, error);
    if (!in) {
        errno = error > 0 ? error : EIO;
        return false;
    }
    NPlatform::CAtomicOutputFile out(path);
    if (!out.IsOpen() || !copy(*in, out) || !out.Commit()) {
        errno = out.ErrorCode() != 0 ? out.ErrorCode() : EIO;
        return false;
    }
    return true;
}

// The old file's lines from the first that starts after `from`.
bool CutBefore(const CFileSpec& log, std::uint64_t from) {
    return Rewrite(log, [from](std::istream& in, NPlatform::CAtomicOutputFile& out) {
        in.seekg(static_cast<std::streamoff>(from));
        SkipPastLineFeed(in);
        return CopyRest(in, out);
    });
}

} // namespace

int CLogFile::Open(const CFileSpec& spec, std::uint64_t limit) {
    Close();
    m_spec = spec;
    const std::string path = spec.GetLocalPath();
    if (path.empty())
        return ENOENT;
    int error = 0;
    // Made when missing; a pipe or a device is refused here, before anything reads it.
    if (!NPlatform::OpenRegularFileForWriting(path, NPlatform::EWriteMode::Append, error))
        return AsFileError(error);
    errno = 0;
    if (HasUtf16Mark(path) && !Rewrite(spec, CopyUtf16AsUtf8))
        return LastError();
    const std::uint64_t size = FileSize(path);
    // When the cut cannot be written the old file is used as it is.
    if (size >= limit + kSlack)
        CutBefore(spec, size - limit);
    m_stream = NPlatform::OpenRegularFile(path, true, error);
    if (!m_stream)
        return AsFileError(error);
    m_stream->seekp(0, std::ios::end);
    return 0;
}

void CLogFile::Close() {
    m_stream.reset();
}

std::uint64_t CLogFile::GetSize() {
    if (!m_stream)
        return 0;
    m_stream->seekp(0, std::ios::end);
    const std::streamoff position = m_stream->tellp();
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool CLogFile::WriteLine(const CStr& line) {
    if (!m_stream)
        return false;
    std::string bytes = NPlatform::Utf16ToUtf8(line.Value());
    bytes += '\n';
    m_stream->seekp(0, std::ios::end);
    m_stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_stream->flush();
    if (*m_stream)
        return true;
    m_stream->clear();
    return false;
}
