#pragma once
// A service test's subset made of a name and one large part (the conditions' script, the report
// options' section list). From version 2 on the part lives in a segment of its own and the record
// holds the name and the segment's id; version 1 held the part inline. Either can also stand alone
// in a file of its own, which names itself in its attributes.
#include "core/storage/CoordSubset.h"
#include "service/document/ScrSegmentIo.h"

class CDataContainer;

class CScrSegmentSubset : public CCoordSubset {
public:
    CStr GetText() const override { return m_name; }
    void SetText(const CStr& text) override { m_name = text; }
    // The name for an editor field to commit into.
    CStr& EditName() { return m_name; }

    WORD GetSegmentId() const { return m_segment.GetId(); }
    int GetVariant() const { return m_variant; }
    // The record or its part did not read the last time this subset was read.
    bool IsReadFailed() const { return m_readFailed; }

    // The record, then its part; an id read from another file than the own is not kept.
    bool ReadSubset(CSubsetFile* file) override;
    // The part into a new segment, then the record; the old segment stays until the document is
    // written. A stand-alone file gives it up at once, names itself in its attributes and commits.
    bool WriteSubset(CSubsetFile* file) override;
    bool ReadPartSegment(CSubsetFile& file);
    // Gives the segment up and forgets it.
    bool FreeSegment();
    // Gives up the segment the last save replaced; the document calls it once it is written.
    void ReleaseReplacedSegment() { m_segment.ReleaseReplaced(GetSubsetFile()); }

    std::size_t GetSize() const override { return m_name.GetStreamSize() + 3; }
    BYTE GetVersion() const override { return 3; }

protected:
    // standAloneTag names a stand-alone file's kind in its attributes.
    CScrSegmentSubset(int variant, CCoordSubset* parent, const WCHAR* standAloneTag);
    CScrSegmentSubset(int variant, Hub* hub, const CFileSpec& spec, int mode, const WCHAR* standAloneTag);

    virtual CDataContainer& GetPart() = 0;
    // Binds and reads the part's segment; called by the derived constructor, once the part exists.
    void BindAndReadPart();
    // The name back to its default and no segment; the derived Clear empties the part.
    void ClearRecord(const CStr& defaultName);

    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    int m_variant;
    const WCHAR* m_standAloneTag;
    CStr m_name;
    CScrSegmentSlot m_segment;
    bool m_readFailed = false;
};
