#pragma once
// The analysis conditions of a service test: its name and its script. From version 2 on the script
// lives in a segment of its own; the record holds the name and the segment's id. The conditions
// can also stand alone in a "*.SAC" file.
#include "core/storage/CoordSubset.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrSegmentIo.h"

inline constexpr WORD kScrCondType = 1052;
inline constexpr WORD kScrCondType067 = 1621;

class CScrAnalysisCond : public CCoordSubset {
public:
    // A child of the test document; reads its record and its script from the document's file.
    CScrAnalysisCond(int variant, CCoordSubset* parent);

    WORD GetSubsetType() const override;
    CStr GetText() const override { return m_name; }
    void SetText(const CStr& text) override { m_name = text; }

    CScrAnlScript& GetScript() { return m_script; }
    const CScrAnlScript& GetScript() const { return m_script; }
    WORD GetScriptSegmentId() const { return m_segment.GetId(); }
    int GetVariant() const { return m_variant; }
    // The record or its script did not read the last time this subset was read.
    bool IsReadFailed() const { return m_readFailed; }

    // The record, then its script; an id read from another file than the own is not kept.
    bool ReadSubset(CSubsetFile* file) override;
    // The script into a new segment, then the record; the old segment stays until the document is
    // written. A stand-alone file gives it up at once, names itself in its attributes and commits.
    bool WriteSubset(CSubsetFile* file) override;
    bool ReadScriptSegment(CSubsetFile& file);
    // Gives the segment up and forgets it.
    bool FreeScriptSegment();
    // Gives up the segment the last save replaced; the document calls it once it is written.
    void ReleaseReplacedSegment() { m_segment.ReleaseReplaced(GetSubsetFile()); }

    void Clear() override;
    std::size_t GetSize() const override { return m_name.GetStreamSize() + 3; }
    BYTE GetVersion() const override { return 3; }
    CReportDataItemBase* AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after) override;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    int m_variant;
    CStr m_name;
    CScrAnlScript m_script;
    CScrSegmentSlot m_segment;
    bool m_readFailed = false;
};
