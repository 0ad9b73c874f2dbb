#pragma once
// The report options of a service test: a name and the list of report sections. From version 2 on
// the list lives in a segment of its own; the record holds the name and the segment's id. The
// options can also stand alone in a "*.SRO" file.
#include "core/storage/CoordSubset.h"
#include "service/document/ScrSegmentIo.h"
#include "service/sections/ScrRptList.h"

inline constexpr WORD kScrReportOptType = 1053;
inline constexpr WORD kScrReportOptType067 = 1622;

class CWnd;

class CScrReportOpt : public CCoordSubset {
public:
    // A child of the test document; reads its record and its list from the document's file.
    CScrReportOpt(int variant, CCoordSubset* parent);
    // Stand-alone over a file of its own, opened in the mode.
    CScrReportOpt(int variant, Hub* hub, const CFileSpec& spec, int mode);

    WORD GetSubsetType() const override;
    CStr GetText() const override { return m_name; }
    void SetText(const CStr& text) override { m_name = text; }

    CScrRptList& GetList() { return m_list; }
    const CScrRptList& GetList() const { return m_list; }
    WORD GetListSegmentId() const { return m_segment.GetId(); }
    int GetVariant() const { return m_variant; }
    bool IsReadFailed() const { return m_readFailed; }

    bool ReadSubset(CSubsetFile* file) override;
    bool WriteSubset(CSubsetFile* file) override;
    bool ReadListSegment(CSubsetFile& file);
    bool FreeListSegment();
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
    void ReadAfterBind();

    CStr m_name;
    int m_variant;
    CScrRptList m_list;
    CScrSegmentSlot m_segment;
    bool m_readFailed = false;
};
