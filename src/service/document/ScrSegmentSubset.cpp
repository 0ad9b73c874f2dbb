/*
 * Loads and stores a named record whose large part sits outside it, in a segment the record points
 * to. Reading takes the record first, because its body yields the segment id, and then the part;
 * writing runs the other way, so that the body can store the id of the segment just made. The
 * segment slot carries that id between the two steps, and derived classes supply the part and the
 * clearing of it.
 */
#include "service/document/ScrSegmentSubset.h"

#include "core/data/ByteStream.h"
#include "core/data/DataContainer.h"
#include "core/storage/SubsetFile.h"

namespace {

constexpr int kLegacyNameBytes = 41;

} // namespace

// Only the tag's pointer is kept, so its text must outlive the subset.
CScrSegmentSubset::CScrSegmentSubset(int variant, CCoordSubset* parent, const WCHAR* standAloneTag)
    : CCoordSubset(parent), m_variant(variant), m_standAloneTag(standAloneTag) {}

CScrSegmentSubset::CScrSegmentSubset(int variant, Hub* hub, const CFileSpec& spec, int mode,
                                     const WCHAR* standAloneTag)
    : CCoordSubset(hub, spec, mode, 1), m_variant(variant), m_standAloneTag(standAloneTag) {}

void CScrSegmentSubset::BindAndReadPart() {
    Bind();
    CSubsetFile* file = GetSubsetFile();
    // Version 1 has no segment to read here, as its part came inline with the body.
    if (IsBound() && file && GetVersionByte() >= 2 && !ReadPartSegment(*file)) {
        m_readFailed = true;
        Clear();
    }
}

void CScrSegmentSubset::ClearRecord(const CStr& defaultName) {
    m_name = defaultName;
    m_segment.Forget();
}

WORD CScrSegmentSubset::ReadBody(std::istream& is) {
    // An id from an earlier read must not survive a version 1 record or one that fails.
    m_segment.Forget();
    const BYTE version = GetVersionByte();
    if (version <= 2)
        m_name.ReadNarrow(is, kLegacyNameBytes);
    else
        m_name.Read(is);
    if (!is)
        return 0;
    // A part that does not read fails the record in every version: read as empty, the next save
    // would erase it.
    if (version == 1)
        return GetPart().Read(is) != 0 ? 1 : 0;
    WORD id = 0;
    if (!NStream::Read(is, id))
        return 0;
    m_segment.SetId(id);
    return 1;
}

WORD CScrSegmentSubset::WriteBody(std::ostream& os) {
    m_name.Write(os);
    NStream::Write(os, m_segment.GetId());
    return os ? 1 : 0;
}

bool CScrSegmentSubset::ReadPartSegment(CSubsetFile& file) {
    return ReadRecordSegment(file, GetRoot(), m_segment.GetId(), GetPart());
}

bool CScrSegmentSubset::ReadSubset(CSubsetFile* file) {
    // The whole slot is copied, since reading a body resets its save state too. If the own id is
    // 12 and another file's record names 30, the part is read from 30 and the slot then returns to
    // 12, even when the read failed and Clear ran.
    const CScrSegmentSlot own = m_segment;
    const bool ownFile = file == GetSubsetFile();
    m_readFailed = false;
    bool read = CCoordSubset::ReadSubset(file);
    if (read && GetVersionByte() >= 2)
        read = ReadPartSegment(*file);
    if (!read) {
        m_readFailed = true;
        Clear();
    }
    // An id read from another file names a segment of that file.
    if (!ownFile)
        m_segment = own;
    return read;
}

bool CScrSegmentSubset::WriteSubset(CSubsetFile* file) {
    if (file == nullptr || !m_segment.BeginWrite(*file, GetRoot(), GetPart(), file == GetSubsetFile()))
        return false;
    if (!CCoordSubset::WriteSubset(file)) {
        m_segment.FailWrite(*file);
        return false;
    }
    m_segment.EndWrite();
    // A child leaves the replaced segment in place, because the document around it is not yet
    // fully written.
    if (GetParent() != nullptr)
        return true;
    m_segment.ReleaseReplaced(file);
    return CommitStandAloneAttributes(*file, GetSubsetType(), CStr(m_standAloneTag), m_name);
}

bool CScrSegmentSubset::FreeSegment() {
    if (m_segment.GetId() != 0) {
        // With no file the id is forgotten without removing anything, and the result is still
        // true.
        if (CSubsetFile* file = GetSubsetFile())
            file->RemoveSubset(m_segment.GetId());
    }
    m_segment.Forget();
    return true;
}
