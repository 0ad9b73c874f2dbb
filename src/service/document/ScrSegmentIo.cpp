// Records kept in sequential segments of a test file.

#include "service/document/ScrSegmentIo.h"

#include "core/data/DataContainer.h"
#include "core/storage/SeqFileSegment.h"
#include "core/storage/SubsetFile.h"

#include <sstream>
#include <string>

// Written whole, the segment goes into the space an earlier save gave up where it fits.
WORD WriteRecordSegment(CSubsetFile& file, CBaseMMI* owner, CDataContainer& record) {
    // The record is serialised in memory first, so one that fails to write returns 0 before the
    // file is touched.
    std::ostringstream os(std::ios::binary);
    if (record.Write(os) == 0)
        return 0;
    return file.WriteWholeSegment(owner, kScrSegmentBase, std::move(os).str());
}

bool ReadRecordSegment(CSubsetFile& file, CBaseMMI* owner, WORD id, CDataContainer& record) {
    if (id == 0)
        return false;
    const std::shared_ptr<CReadSegment> segment = file.OpenReadSegment(owner, id, false);
    if (!segment->IsOpen())
        return false;
    std::string bytes(segment->GetDataLength(), '\0');
    // An empty segment skips the read; the record then decides on an empty stream.
    if (!bytes.empty() &&
        (segment->Read(bytes.data(), static_cast<DWORD>(bytes.size())) & 0x0F) != CSeqFileSegment::kOpen)
        return false;
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is) != 0;
}

// Epoch 0 means no write awaits its outcome, so the given id counts as committed and nothing is
// left to give up.
void CScrSegmentSlot::SetId(WORD id) {
    m_id = id;
    m_previous = 0;
    m_replaced = 0;
    m_committed = id;
    m_epoch = 0;
}

void CScrSegmentSlot::FollowFile(const CSubsetFile& file) {
    // While the file is still in the epoch of the last write, the outcome is open and the slot
    // stays as it is.
    if (m_epoch == 0 || m_epoch == file.GetSaveEpoch())
        return;
    if (file.HasEpochLanded(m_epoch)) {
        m_committed = m_id;
    } else {
        // The rollback put back the file's directory: the new segment is gone and the one given up
        // is named again.
        m_id = m_committed;
    }
    m_previous = 0;
    m_replaced = 0;
    m_epoch = 0;
}

bool CScrSegmentSlot::BeginWrite(CSubsetFile& file, CBaseMMI* owner, CDataContainer& part, bool ownFile) {
    // The last save is settled before m_id becomes m_previous. If the file names 7 and a save that
    // wrote 9 was rolled back, m_id returns to 7 here, and a new segment 11 then replaces 7, not
    // the vanished 9.
    if (ownFile)
        FollowFile(file);
    const WORD id = WriteRecordSegment(file, owner, part);
    if (id == 0)
        return false;
    m_previous = m_id;
    m_ownFile = ownFile;
    m_id = id;
    if (ownFile)
        m_epoch = file.GetSaveEpoch();
    return true;
}

void CScrSegmentSlot::FailWrite(CSubsetFile& file) {
    file.RemoveSubset(m_id);
    m_id = m_previous;
}

void CScrSegmentSlot::EndWrite() {
    // The slot named the new segment only while the record was being written.
    if (!m_ownFile) {
        m_id = m_previous;
        return;
    }
    if (m_previous != 0 && m_previous != m_id)
        m_replaced = m_previous;
}

void CScrSegmentSlot::ReleaseReplaced(CSubsetFile* file) {
    // Without a file nothing is removed, yet the id is still dropped.
    if (file && m_replaced != 0 && m_replaced != m_id)
        file->RemoveSubset(m_replaced);
    m_replaced = 0;
}
