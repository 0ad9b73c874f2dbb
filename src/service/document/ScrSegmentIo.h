#pragma once
// The large parts of a test's subsets (the script, the section list) live in sequential segments
// of their own in the test file: written whole into a new segment, read whole from one.
#include "platform/runtime/WinTypes.h"

#include <cstdint>

class CBaseMMI;
class CDataContainer;
class CSubsetFile;

// Subset file segment ids of the script and the section list start at base + 2,000.
inline constexpr WORD kScrSegmentBase = 1100;

// Writes the record into a new segment of the file; its id, 0 when no segment opened or the write
// failed (a segment made for a failed write is given up again).
WORD WriteRecordSegment(CSubsetFile& file, CBaseMMI* owner, CDataContainer& record);
// Reads the record from the segment; false when it does not open or the record does not read.
bool ReadRecordSegment(CSubsetFile& file, CBaseMMI* owner, WORD id, CDataContainer& record);

// The segment a subset keeps its large part in. A save writes the part into a new segment first,
// then the record that names it, and gives the old segment up only once the whole document is
// written: a save that fails part-way leaves the old part where the old record finds it. A save
// that a rollback undid leaves the slot naming the segment the file names, so that the next save
// replaces that one and gives it up.
class CScrSegmentSlot {
public:
    WORD GetId() const { return m_id; }
    // The id the file's record names, as read from it.
    void SetId(WORD id);
    void Forget() { m_id = 0; }

    // The part into a new segment, which the slot then names; false when none could be written.
    bool BeginWrite(CSubsetFile& file, CBaseMMI* owner, CDataContainer& part, bool ownFile);
    // The record naming the new segment did not reach the file: the new segment is given up.
    void FailWrite(CSubsetFile& file);
    // The record is written. Into another file, the slot goes on naming the own file's segment.
    void EndWrite();
    // Gives up the segment an earlier save replaced, once the document is written.
    void ReleaseReplaced(CSubsetFile* file);

private:
    // Takes in what became of the own file's last save: landed, the new segment is the file's;
    // undone, the slot names again what the file names and has given nothing up.
    void FollowFile(const CSubsetFile& file);

    WORD m_id = 0;
    WORD m_previous = 0;
    WORD m_replaced = 0;
    bool m_ownFile = true;
    // The id the document on the disk names, and the save epoch of the writes since.
    WORD m_committed = 0;
    std::uint64_t m_epoch = 0;
};
