/*
 * Streams a file name with its identification text in three layouts, and ties each table row to at
 * most one use of the prepared-data cache. LoadData takes the use and ReleaseUse gives it back, on
 * assignment of another file, Clear, reading and destruction, so m_holdsRef and m_data change
 * together. The two table constructors at the end set the editor identifiers and the row count.
 */
#include "sample/report/RefDataFile.h"

#include "core/data/ByteStream.h"
#include "sample/cache/T2FileCache.h"

namespace {

constexpr BYTE kMarker = 0xE0;
constexpr BYTE kOldMarker = 0xFF;
constexpr int kOldIdBytes = 78;
constexpr int kOldPathBytes = 80;

} // namespace

CSpecAndID& CSpecAndID::operator=(const CSpecAndID& other) {
    if (this != &other) {
        spec = other.spec;
        id = other.id;
    }
    return *this;
}

void CSpecAndID::Clear() {
    spec = CFileSpec();
    id.Empty();
}

WORD CSpecAndID::ReadBody(std::istream& is) {
    // Only peeked, since a bare 80-byte path has no marker and its first byte must stay in the
    // stream for ReadNarrow.
    const int next = is.peek();
    if (next == kMarker) {
        BYTE marker = 0;
        WORD version = 0;
        NStream::Read(is, marker);
        NStream::Read(is, version);
        spec.Read(is);
        id.Read(is);
    } else if (next == kOldMarker) {
        is.get();
        spec.Read(is);
        id.ReadNarrow(is, kOldIdBytes);
    } else {
        CStr path;
        path.ReadNarrow(is, kOldPathBytes);
        spec = CFileSpec(path);
    }
    return is ? 1 : 0;
}

WORD CSpecAndID::WriteBody(std::ostream& os) {
    NStream::Write(os, kMarker);
    NStream::Write(os, WORD{1});
    spec.Write(os);
    id.Write(os);
    return os ? 1 : 0;
}

// m_data and m_holdsRef keep their initial zero values: a copied pointer would be released once by
// each row.
TRefDataFile::TRefDataFile(const TRefDataFile& other) : CSpecAndID(other) {}

TRefDataFile& TRefDataFile::operator=(const TRefDataFile& other) {
    // A use belongs to the file the row names: a row that now names another file gives it back.
    if (&other != this && !(other.spec == spec))
        ReleaseUse();
    CSpecAndID::operator=(other);
    return *this;
}

TRefDataFile::~TRefDataFile() {
    ReleaseUse();
}

void TRefDataFile::ReleaseUse() {
    if (m_holdsRef != 0 && m_data != nullptr)
        CT2FileCache::Instance().Release(m_data);
    m_holdsRef = 0;
    m_data = nullptr;
}

const CT2PreparedData* TRefDataFile::LoadData() {
    // Released before spec is checked, so a row whose path became null also gives up its earlier
    // data.
    ReleaseUse();
    if (spec.IsNull()) {
        SetResultCode(kNoResult);
        return nullptr;
    }
    DWORD code = kNoResult;
    m_data = CT2FileCache::Instance().Acquire(spec.GetPath(), code);
    m_holdsRef = m_data != nullptr ? 1 : 0;
    SetResultCode(static_cast<WORD>(code & 0xFFFF));
    return m_data;
}

void TRefDataFile::Clear() {
    ReleaseUse();
    CSpecAndID::Clear();
    SetResultCode(kNoResult);
}

WORD TRefDataFile::ReadBody(std::istream& is) {
    Clear();
    return CSpecAndID::ReadBody(is);
}

CT2SpecFileTable::CT2SpecFileTable() : TRefDataFileTable({19067, 19052, 202, 204, 200, 19174, 0, 54}, 2) {}

CT2RefFileTable::CT2RefFileTable() : TRefDataFileTable({19068, 19051, 201, 202, 200, 19173, 0, 54}, 1) {}
