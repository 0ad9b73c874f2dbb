#pragma once
// An image item of a report type: a bitmap kept in the item (the bytes of a BMP file), a BMP file
// on disk or a metafile on disk.
#include "platform/window/PictureBits.h"
#include "reportsys/model/ReportDataItemBase.h"
#include "reportsys/model/ReportVersionCtrl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The bytes of bitmap files, loaded once per path and shared by every image item showing that
// file; an entry lives while an item holds it.
class CBitmapCache {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    static CBitmapCache& Instance();
    // The file's bytes (empty when it cannot be read as a picture file).
    Bytes Acquire(const CStr& path);
    // Paths with an entry still held.
    std::size_t GetEntryCount();

private:
    std::mutex m_lock;
    std::map<std::u16string, std::weak_ptr<const std::vector<std::uint8_t>>> m_entries;
};

class CReportImageData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr WORD kRecordMark = 0x1D05;
    static constexpr WORD kRecordVersion = 18;
    // A picture larger than this is not a report picture: it is neither loaded nor read.
    static constexpr std::uint64_t kMaxPictureBytes = 64ull << 20;
    static constexpr std::size_t kFileHeaderSize = 14;

    enum ESource : BYTE {
        kSourceNone = 0,
        kSourceBitmapData = 1,
        kSourceBitmapFile = 2,
        kSourceMetafile = 3
    };

    CReportImageData();
    ~CReportImageData() override = default;

    // The common part, then the image body (version 18; 17 has no source byte and holds data).
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    void WriteXml(CXmlTextWriter& xml) const override;
    WORD GetReadVersion() const { return CReportVersionCtrl::GetReadVersion(); }

    // Stores the path and tells a bitmap file ("BM") from a metafile by its first bytes. Only a
    // regular file below the size cap is taken; otherwise false, with source 0 and the new path.
    bool LoadFile(const CStr& path);
    // Holds the bytes of a BMP file in the item (source 1).
    void SetBitmapData(std::vector<std::uint8_t> bytes);

    BYTE GetSource() const { return m_source; }
    CStr GetPath() const { return m_path; }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }

    // The bitmap's information header and pixel bits, for source 1 from the item's bytes and for
    // source 2 from the file; null unless the headers, the bits offset and width × height × depth
    // all lie within the bytes.
    const std::uint8_t* GetBitmapInfo() const;
    const std::uint8_t* GetBitmapBits() const;

    // True when the bytes are a BMP file that decodes whole: every header field in range and
    // every pixel (or run of pixels) within the picture and within the bytes.
    static bool IsValidBitmap(const std::vector<std::uint8_t>& bytes);

    // Why the picture was not drawn the last time it was to be drawn; kNone when it was, or has
    // not been drawn since it was last set. The window that draws the item records it.
    EPictureError GetPictureError() const { return m_pictureError; }
    void SetPictureError(EPictureError error) const { m_pictureError = error; }

private:
    const std::vector<std::uint8_t>* BitmapBytes() const;

    BYTE m_source = kSourceNone;
    CStr m_path;
    std::vector<std::uint8_t> m_data;
    // The cache entry, taken on first use.
    mutable CBitmapCache::Bytes m_fileBytes;
    mutable EPictureError m_pictureError = EPictureError::kNone;
};

// Reads a picture file whole when it is a regular file of at most `cap` bytes.
bool ReadPictureFile(const std::string& path, std::uint64_t cap, std::vector<std::uint8_t>& out);
