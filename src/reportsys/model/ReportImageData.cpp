/*
 * Keeps a report picture, loads it from disk, checks it and carries it through the report file.
 * ReadPictureFile does the disk reading both for LoadFile, which uses the bytes just to tell the
 * kind of file, and for CBitmapCache, which shares them between items. GetBitmapInfo and
 * GetBitmapBits go through BitmapBytes, which picks the bytes for the current source and hands
 * them out once IsValidBitmap accepts them. LoadFile and Read drop the item's hold on the cached
 * bytes, so the next access asks the cache again.
 */
#include "reportsys/model/ReportImageData.h"

#include "core/data/ByteStream.h"
#include "platform/runtime/RegularFile.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>

namespace {

constexpr std::size_t kBlock = 32768;

// Joins four bytes, lowest first: 36 00 00 00 in hex gives 54. The bytes are widened before
// shifting because a byte promoted to int could overflow when moved up by 24. The caller makes
// sure that at + 3 lies within b.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

} // namespace

bool ReadPictureFile(const std::string& path, std::uint64_t cap, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // The error_code overloads report a missing or unreachable path through ec instead of
    // throwing, so it ends as a plain false.
    if (!std::filesystem::is_regular_file(p, ec) || ec)
        return false;
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec || size > cap)
        return false;
    int openError = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(path, false, openError);
    if (!file)
        return false;
    std::string bytes;
    if (!NStream::ReadBytes(*file, size, bytes))
        return false;
    // Filled last, so a failed read leaves the caller's vector as it was.
    out.assign(bytes.begin(), bytes.end());
    return true;
}

CBitmapCache& CBitmapCache::Instance() {
    static CBitmapCache cache;
    return cache;
}

CBitmapCache::Bytes CBitmapCache::Acquire(const CStr& path) {
    // Held during the file read too, so two items asking for the same path at once cause one load.
    const std::lock_guard<std::mutex> hold(m_lock);
    std::weak_ptr<const std::vector<std::uint8_t>>& entry = m_entries[path.Value()];
    if (Bytes held = entry.lock())
        return held;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    // A file that cannot be read still gets an entry, with an empty vector, so callers receive a
    // pointer that is not null.
    if (!ReadPictureFile(path.GetNarrow(), CReportImageData::kMaxPictureBytes, *bytes))
        bytes->clear();
    // Must come before the sweep below: until it points at the bytes, the new entry counts as
    // expired and would be erased with the others.
    entry = bytes;
    // Entries of released files go when the next file comes in.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.expired() ? m_entries.erase(it) : std::next(it);
    return bytes;
}

// Expired entries stay in the map until the next load sweeps them, so they are left out of the
// count here.
std::size_t CBitmapCache::GetEntryCount() {
    const std::lock_guard<std::mutex> hold(m_lock);
    std::size_t count = 0;
    for (const auto& [path, entry] : m_entries)
        count += entry.expired() ? 0 : 1;
    return count;
}

CReportImageData::CReportImageData()
    : CReportDataItemBase(REPORT_ITEM_IMAGE), CReportVersionCtrl(kRecordMark, kRecordVersion) {}

bool CReportImageData::IsValidBitmap(const std::vector<std::uint8_t>& b) {
    // The size test comes first because the two letters are read by index.
    if (b.size() < kFileHeaderSize || b[0] != 'B' || b[1] != 'M')
        return false;
    return CheckPictureFile(b.data(), b.size()) == EPictureError::kNone;
}

const std::vector<std::uint8_t>* CReportImageData::BitmapBytes() const {
    if (m_source == kSourceBitmapData)
        return IsValidBitmap(m_data) ? &m_data : nullptr;
    if (m_source != kSourceBitmapFile)
        return nullptr;
    // Kept for later calls, an empty result included; a new load needs LoadFile or Read to reset
    // it.
    if (!m_fileBytes)
        m_fileBytes = CBitmapCache::Instance().Acquire(m_path);
    return IsValidBitmap(*m_fileBytes) ? m_fileBytes.get() : nullptr;
}

const std::uint8_t* CReportImageData::GetBitmapInfo() const {
    const std::vector<std::uint8_t>* bytes = BitmapBytes();
    return bytes ? bytes->data() + kFileHeaderSize : nullptr;
}

const std::uint8_t* CReportImageData::GetBitmapBits() const {
    const std::vector<std::uint8_t>* bytes = BitmapBytes();
    // Bytes 10 to 13 of a BMP file hold the offset of the pixel bits from the start of the file.
    return bytes ? bytes->data() + U32At(*bytes, 10) : nullptr;
}

bool CReportImageData::LoadFile(const CStr& path) {
    m_data.clear();
    m_fileBytes.reset();
    m_pictureError = EPictureError::kNone;
    m_path = path;
    // The source stays at none until the file has been read, so a failure leaves the new path
    // without a picture. That is a change as well, hence the event on both ways out.
    m_source = kSourceNone;
    std::vector<std::uint8_t> bytes;
    if (!ReadPictureFile(path.GetNarrow(), kMaxPictureBytes, bytes)) {
        Raise(REPORT_CHANGE_CONTENT);
        return false;
    }
    m_source = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? kSourceBitmapFile : kSourceMetafile;
    Raise(REPORT_CHANGE_CONTENT);
    return true;
}

void CReportImageData::SetBitmapData(std::vector<std::uint8_t> bytes) {
    m_source = kSourceBitmapData;
    m_data = std::move(bytes);
    m_pictureError = EPictureError::kNone;
    Raise(REPORT_CHANGE_CONTENT);
}

bool CReportImageData::Write(std::ostream& os) const {
    WriteCommonPart(os);
    NStream::Write(os, GetRecordMark());
    NStream::Write(os, GetRecordVersion());
    NStream::Write(os, m_source);
    if (m_source == kSourceBitmapData) {
        NStream::Write(os, static_cast<DWORD>(m_data.size()));
        // Written in pieces of at most 32768 bytes: 70000 bytes go out as 32768, 32768 and 4464.
        for (std::size_t at = 0; at < m_data.size(); at += kBlock) {
            const std::size_t n = std::min(kBlock, m_data.size() - at);
            os.write(reinterpret_cast<const char*>(m_data.data() + at), static_cast<std::streamsize>(n));
        }
    } else if (m_source == kSourceBitmapFile || m_source == kSourceMetafile) {
        m_path.Write(os);
    }
    return static_cast<bool>(os);
}

bool CReportImageData::Read(std::istream& is) {
    WORD version = 0;
    if (!ReadCommonPartAndKnownVersion(is, version, kRecordVersion))
        return false;
    // The value used for version 17, whose body starts directly with the data size.
    BYTE source = kSourceBitmapData;
    if (version >= 18 && !NStream::Read(is, source))
        return false;
    std::vector<std::uint8_t> data;
    CStr path;
    if (source == kSourceBitmapData) {
        DWORD size = 0;
        std::string bytes;
        // The size is checked against the cap before any bytes are read, so a damaged length
        // cannot ask for gigabytes.
        if (!NStream::Read(is, size) || size > kMaxPictureBytes || !NStream::ReadBytes(is, size, bytes)) {
            is.setstate(std::ios::failbit);
            return false;
        }
        data.assign(bytes.begin(), bytes.end());
    } else if (source == kSourceBitmapFile || source == kSourceMetafile) {
        path.Read(is);
        if (!is)
            return false;
    } else if (source != kSourceNone) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // The image's own fields change from here on, when its body has been read whole. For bitmap
    // data the old path is kept; for no source it becomes empty.
    SetReadVersion(version);
    m_source = source;
    m_data = std::move(data);
    if (source != kSourceBitmapData)
        m_path = path;
    m_fileBytes.reset();
    m_pictureError = EPictureError::kNone;
    return true;
}
