/*
 * Builds a ZIP archive front to back, without seeking: Create opens the output, AddBytes and
 * AddFile compress one entry each, and Close appends the directory and commits the output. Both
 * add methods compress the whole entry in memory before handing it to AddDeflated, because the
 * header in front of the data already carries its CRC and sizes. m_entries remembers what the
 * directory must repeat, and m_offset counts the bytes written so far. A refused entry writes
 * nothing, while a failed write abandons the archive.
 */
#include "platform/runtime/ZipWriter.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NPlatform {
namespace {

// PutU32 stores the low byte first, so this appears in the file as 50 4B 03 04: the letters PK,
// then 3 and 4.
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 20;
// Made on a Unix system with zip 3.0, so that unpacking keeps the permissions below.
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 30;
// Bit 11 of the flags declares names to be UTF-8; they are written as the caller gave them,
// without a check.
constexpr std::uint16_t kUtf8Names = 1 << 11;
constexpr std::uint16_t kDeflated = 8;
// The Unix mode sits in the upper 16 bits of the external attributes: octal 0100000 for a regular
// file plus the permissions 0644.
constexpr std::uint32_t kRegularFile0644 = 0100644u << 16;
constexpr std::size_t kMaxEntries = 0xFFFF;
constexpr std::size_t kReadChunk = 256 * 1024;

void PutU16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

// Raw deflate (no zlib header), fed piece by piece, with the CRC-32 and the size of what it took.
class CDeflater {
public:
    CDeflater() {
        // The negative window size asks zlib for raw deflate, the form ZIP entries hold: a 32 KiB
        // window with no header or trailer.
        m_ok = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~CDeflater() {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    // zlib's internal state points back to its z_stream, and a copy would also end the same stream
    // twice.
    CDeflater(const CDeflater&) = delete;
    CDeflater& operator=(const CDeflater&) = delete;

    // Takes one piece and appends what zlib gives out to m_out. The final piece, which may be
    // empty, must be passed with last set, or the stream stays unfinished. After a failure m_ok
    // stays false, so later calls fail at once.
    bool Feed(std::string_view bytes, bool last) {
        if (!m_ok)
            return false;
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        m_size += bytes.size();
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        std::array<char, 64 * 1024> buffer{};
        int status = Z_OK;
        // A full buffer may mean that more output waits, so deflate runs again; on the last piece
        // only Z_STREAM_END shows that the stream is complete. Z_BUF_ERROR, zlib's answer when it
        // could make no progress, does not count as a failure here.
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            m_stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&m_stream, flush);
            if (status == Z_STREAM_ERROR)
                return m_ok = false;
            m_out.append(buffer.data(), buffer.size() - m_stream.avail_out);
        } while (m_stream.avail_out == 0 || (last && status != Z_STREAM_END));
        return true;
    }

    const std::string& Output() const { return m_out; }
    std::uint32_t Crc() const { return static_cast<std::uint32_t>(m_crc); }
    std::uint64_t Size() const { return m_size; }

private:
    z_stream m_stream{};
    bool m_ok = false;
    uLong m_crc = crc32(0, nullptr, 0);
    std::uint64_t m_size = 0;
    std::string m_out;
};

// Feeds a deflater in pieces that fit zlib's 32-bit counts.
bool FeedAll(CDeflater& deflater, std::string_view bytes) {
    // The body runs at least once, so empty input still gets its finishing call and yields a
    // complete, empty stream. 600 KiB goes in as 256, 256 and 88 KiB, and only the third piece is
    // marked last.
    do {
        const std::string_view piece = bytes.substr(0, kReadChunk);
        bytes.remove_prefix(piece.size());
        if (!deflater.Feed(piece, bytes.empty()))
            return false;
    } while (!bytes.empty());
    return true;
}

// Closes a descriptor when it goes.
struct SDescriptor {
    int fd = -1;
    ~SDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool CZipWriter::Fail(const std::string& text) {
    m_error = text;
    return false;
}

bool CZipWriter::FailArchive() {
    // The reason is read before the output is abandoned. Setting m_closed ends this archive;
    // another one needs a new Create.
    m_error = m_file.Failed() ? m_file.Error() : "the archive " + m_file.Path() + " could not be written";
    m_file.Abandon();
    m_closed = true;
    return false;
}

void CZipWriter::SetDosTime(SEntry& entry, std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        // Before 1980 the format has no date: the earliest it can hold.
        entry.dosDate = (1 << 5) | 1;
        entry.dosTime = 0;
        return;
    }
    // Years count from 1980, so 2000 is stored as 20. Seconds are kept in steps of two: 13:45:31
    // becomes (13 << 11) | (45 << 5) | 15 = 28079 and reads back as 13:45:30.
    entry.dosDate =
        static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    entry.dosTime =
        static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

bool CZipWriter::Create(const std::string& path) {
    m_entries.clear();
    m_offset = 0;
    m_closed = false;
    m_error.clear();
    if (!m_file.Open(path))
        return Fail(m_file.Error());
    return true;
}

bool CZipWriter::AddBytes(const std::string& name, std::string_view bytes) {
    if (!IsOpen())
        return Fail("no archive is open for " + name);
    if (bytes.size() > kMaxSize)
        return Fail(name + " is larger than the archive can hold (4 GiB - 1 bytes)");
    CDeflater deflater;
    if (!FeedAll(deflater, bytes))
        return Fail(name + " could not be compressed");
    SEntry entry;
    entry.name = name;
    entry.crc = deflater.Crc();
    entry.size = static_cast<std::uint32_t>(bytes.size());
    SetDosTime(entry, std::time(nullptr));
    return AddDeflated(std::move(entry), deflater.Output());
}

bool CZipWriter::AddFile(const std::string& name, const std::string& sourcePath) {
    if (!IsOpen())
        return Fail("no archive is open for " + name);
    // Not blocking, so that a pipe given as the source is refused below instead of waiting.
    SDescriptor source{::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (source.fd < 0)
        return Fail(sourcePath + " could not be opened: " + SystemReason(errno));
    struct stat info {};
    if (::fstat(source.fd, &info) != 0)
        return Fail(sourcePath + " could not be read: " + SystemReason(errno));
    if (!S_ISREG(info.st_mode))
        return Fail(sourcePath + " is not a file");
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSize)
        return Fail(sourcePath + " is larger than the archive can hold (4 GiB - 1 bytes)");
    CDeflater deflater;
    std::string buffer(kReadChunk, '\0');
    for (;;) {
        const ssize_t got = ::read(source.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(sourcePath + " could not be read: " + SystemReason(errno));
        // The file may grow after fstat, so the bytes really read are counted again; a larger
        // total would be cut by the 32-bit cast below.
        if (deflater.Size() + static_cast<std::uint64_t>(got) > kMaxSize)
            return Fail(sourcePath + " is larger than the archive can hold (4 GiB - 1 bytes)");
        // A read of 0 bytes is the end of the file, and that empty piece finishes the deflate
        // stream.
        if (!deflater.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), got == 0))
            return Fail(sourcePath + " could not be compressed");
        if (got == 0)
            break;
    }
    SEntry entry;
    entry.name = name;
    entry.crc = deflater.Crc();
    entry.size = static_cast<std::uint32_t>(deflater.Size());
    SetDosTime(entry, info.st_mtime);
    return AddDeflated(std::move(entry), deflater.Output());
}

bool CZipWriter::AddDeflated(SEntry entry, const std::string& deflated) {
    if (entry.name.empty() || entry.name.size() > 0xFFFF)
        return Fail("an entry needs a name of 1 to 65535 bytes");
    if (m_entries.size() >= kMaxEntries)
        return Fail(entry.name + " would be more entries than the archive can hold");
    if (deflated.size() > kMaxSize)
        return Fail(entry.name + " is larger than the archive can hold (4 GiB - 1 bytes)");
    // 30 is the fixed part of the local header. A 5-byte name with 100 compressed bytes at offset
    // 0 ends at 135, which is where the next entry begins.
    const std::uint64_t end = m_offset + 30 + entry.name.size() + deflated.size();
    if (m_offset > kMaxSize || end > kMaxSize)
        return Fail(entry.name + " would end past 4 GiB - 1 bytes into the archive");
    entry.compressedSize = static_cast<std::uint32_t>(deflated.size());
    entry.offset = static_cast<std::uint32_t>(m_offset);
    std::string header;
    PutU32(header, kLocalSignature);
    PutU16(header, kVersionNeeded);
    PutU16(header, kUtf8Names);
    PutU16(header, kDeflated);
    PutU16(header, entry.dosTime);
    PutU16(header, entry.dosDate);
    PutU32(header, entry.crc);
    PutU32(header, entry.compressedSize);
    PutU32(header, entry.size);
    PutU16(header, static_cast<std::uint16_t>(entry.name.size()));
    PutU16(header, 0);
    header += entry.name;
    if (!m_file.Write(header) || !m_file.Write(deflated))
        return FailArchive();
    // The offset moves and the entry is recorded only after both writes succeeded, so the
    // directory lists no entry whose write failed.
    m_offset = end;
    m_entries.push_back(std::move(entry));
    m_error.clear();
    return true;
}

bool CZipWriter::Close() {
    if (!IsOpen())
        return Fail(m_error.empty() ? "no archive is open" : m_error);
    std::string directory;
    for (const SEntry& entry : m_entries) {
        PutU32(directory, kCentralSignature);
        PutU16(directory, kVersionMadeBy);
        PutU16(directory, kVersionNeeded);
        PutU16(directory, kUtf8Names);
        PutU16(directory, kDeflated);
        PutU16(directory, entry.dosTime);
        PutU16(directory, entry.dosDate);
        PutU32(directory, entry.crc);
        PutU32(directory, entry.compressedSize);
        PutU32(directory, entry.size);
        PutU16(directory, static_cast<std::uint16_t>(entry.name.size()));
        PutU16(directory, 0); // extra field
        PutU16(directory, 0); // comment
        PutU16(directory, 0); // disk
        PutU16(directory, 0); // internal attributes
        PutU32(directory, kRegularFile0644);
        PutU32(directory, entry.offset);
        directory += entry.name;
    }
    if (m_offset > kMaxSize || m_offset + directory.size() > kMaxSize) {
        m_file.Abandon();
        m_closed = true;
        return Fail("the archive's directory would lie past 4 GiB - 1 bytes");
    }
    const auto count = static_cast<std::uint16_t>(m_entries.size());
    std::string end;
    PutU32(end, kEndSignature);
    PutU16(end, 0);
    PutU16(end, 0);
    PutU16(end, count);
    PutU16(end, count);
    PutU32(end, static_cast<std::uint32_t>(directory.size()));
    PutU32(end, static_cast<std::uint32_t>(m_offset));
    PutU16(end, 0);
    // The commit comes last, so an archive without its directory and end record is abandoned
    // instead of being committed.
    if (!m_file.Write(directory) || !m_file.Write(end) || !m_file.Commit())
        return FailArchive();
    m_closed = true;
    m_error.clear();
    return true;
}

} // namespace NPlatform
