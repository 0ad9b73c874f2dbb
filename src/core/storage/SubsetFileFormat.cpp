#include "core/storage/SubsetFileFormat.h"

#include "core/data/ByteStream.h"
#include "core/data/DataContainer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace {

constexpr char kMagic[12] = {'^', 'v', 'Q', 'V', 'N', '#', '#', '&', '&', 'F', 'S', '\0'};
constexpr char kLegacyMagic[12] = {'C', '+', '+', ' ', 'I', 'S', ' ', 'G', 'O', 'O', 'D', '\0'};

bool SameMagic(const std::array<char, 12>& bytes, const char (&magic)[12]) {
    // Up to and including the NUL; what follows it would not count.
    for (std::size_t i = 0; i < sizeof(magic); ++i) {
        if (bytes[i] != magic[i])
            return false;
        if (magic[i] == '\0')
            return true;
    }
    return true;
}

int SystemError() {
    return errno != 0 ? errno : EIO;
}

} // namespace

CSubsetFileHeader CSubsetFileHeader::ForNewFile(std::time_t now) {
    CSubsetFileHeader header;
    std::copy(std::begin(kMagic), std::end(kMagic), header.magic.begin());
    header.version = {'0', '2'};
    header.reserved = {'0', '0'};
    header.created = static_cast<std::int32_t>(now);
    header.modified = static_cast<std::int32_t>(now);
    return header;
}

bool CSubsetFileHeader::Read(std::istream& is) {
    CSubsetFileHeader read;
    is.read(read.magic.data(), read.magic.size());
    is.read(read.version.data(), read.version.size());
    is.read(read.reserved.data(), read.reserved.size());
    if (!is || !NStream::Read(is, read.created) || !NStream::Read(is, read.modified) ||
        !NStream::Read(is, read.directoryOffset) || !NStream::Read(is, read.directoryLength))
        return false;
    *this = read;
    return true;
}

bool CSubsetFileHeader::Write(std::ostream& os) const {
    os.write(magic.data(), magic.size());
    os.write(version.data(), version.size());
    os.write(reserved.data(), reserved.size());
    NStream::Write(os, created);
    NStream::Write(os, modified);
    NStream::Write(os, directoryOffset);
    NStream::Write(os, directoryLength);
    return static_cast<bool>(os);
}

bool BeginsLikeSubsetFile(std::istream& is) {
    int error = 0;
    return ReadFileBeginning(is, error) == EFileBeginning::Subset;
}

EFileBeginning ReadFileBeginning(std::istream& is, int& error) {
    error = 0;
    errno = 0;
    std::array<char, 12> bytes{};
    is.read(bytes.data(), bytes.size());
    // The stream's buffer saw read() fail: what it read before, if anything, is no answer.
    if (is.bad()) {
        error = SystemError();
        return EFileBeginning::ReadFailed;
    }
    const auto count = static_cast<std::size_t>(is.gcount());
    if (count == 0)
        return EFileBeginning::Other;
    const auto begins = [&](const char(&magic)[12]) {
        return std::equal(bytes.begin(), bytes.begin() + count, magic);
    };
    return begins(kMagic) || begins(kLegacyMagic) ? EFileBeginning::Subset : EFileBeginning::Other;
}

bool CheckSubsetHeader(const CSubsetFileHeader& header) {
    if (!SameMagic(header.magic, kMagic) && !SameMagic(header.magic, kLegacyMagic))
        return false;
    const bool knownVersion =
        header.version[0] == '0' && (header.version[1] == '2' || header.version[1] == '1');
    return knownVersion && header.reserved[0] == '0' && header.reserved[1] == '0';
}

bool CSegmentHeader::Write(std::ostream& os) const {
    char marks[12] = {};
    std::memcpy(marks, type == NSubsetFile::kFreeType ? "FREE  " : "SUBSET", 6);
    const std::string digits = std::to_string(type);
    std::memcpy(marks + 6, digits.data(), std::min<std::size_t>(digits.size(), 5));
    os.write(marks, sizeof(marks));
    NStream::Write(os, type);
    NStream::Write(os, length);
    return static_cast<bool>(os);
}

bool CSegmentHeader::Read(std::istream& is) {
    char marks[12];
    CSegmentHeader read;
    if (!is.read(marks, sizeof(marks)) || !NStream::Read(is, read.type) || !NStream::Read(is, read.length))
        return false;
    *this = read;
    return true;
}

namespace {

// A read the system failed (an I/O error: the stream's buffer saw read() fail and the stream went
// bad) says nothing of the file's bytes; one that ended early or read bytes that do not fit does.
int FailedReadError(const std::istream& is, int damage) {
    return is.bad() ? SystemError() : damage;
}

} // namespace

bool NSubsetFile::IsDamageError(int code) {
    return code == ERR_SEEK || code == ERR_SEGMENT || code == ERR_INVALID || code == ERR_SIZE;
}

int ReadSubsetSegment(std::istream& is, WORD type, std::int64_t offset, DWORD length, CDataContainer& item) {
    is.clear();
    errno = 0;
    if (offset < 0)
        return NSubsetFile::ERR_SEEK;
    if (!is.seekg(offset) || is.tellg() != std::streampos(offset))
        return FailedReadError(is, NSubsetFile::ERR_SEEK);
    CSegmentHeader header;
    if (!header.Read(is))
        return FailedReadError(is, NSubsetFile::ERR_SEGMENT);
    if (header.type != type || header.length != length)
        return NSubsetFile::ERR_SEGMENT;
    std::string body;
    // One look at what remains: each costs the file three seeks and the read buffer, and every
    // part of a document opened is one segment.
    const std::optional<std::uint64_t> left = NStream::Remaining(is);
    if (!is)
        return FailedReadError(is, NSubsetFile::ERR_SEGMENT);
    // A file shorter than its directory says is damaged.
    if (left && *left < length)
        return NSubsetFile::ERR_SEGMENT;
    if (left) {
        body.resize(length);
        if (!is.read(body.data(), static_cast<std::streamsize>(length)))
            return FailedReadError(is, NSubsetFile::ERR_SEGMENT);
    } else if (!NStream::ReadBytes(is, length, body)) {
        return FailedReadError(is, NSubsetFile::ERR_SEGMENT);
    }
    // The body is in memory: an item that cannot read it was handed bytes that are not its own.
    std::istringstream bodyStream(std::move(body), std::ios::binary);
    if (item.Read(bodyStream) == 0)
        return NSubsetFile::ERR_SEGMENT;
    return 0;
}
