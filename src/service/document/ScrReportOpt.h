#pragma once
// The report options of a service test: a name and the list of report sections. From version 2 on
// the list lives in a segment of its own; the record holds the name and the segment's id. The
// options can also stand alone in a "*.SRO" file.
#include "service/document/ScrSegmentSubset.h"
#include "service/sections/ScrRptList.h"

class CWnd;

inline constexpr WORD kScrReportOptType = 1053;
inline constexpr WORD kScrReportOptType067 = 1622;

class CScrReportOpt : public CScrSegmentSubset {
public:
    // A child of the test document; reads its record and its list from the document's file.
    CScrReportOpt(int variant, CCoordSubset* parent);
    // Stand-alone over a file of its own, opened in the mode.
    CScrReportOpt(int variant, Hub* hub, const CFileSpec& spec, int mode);

    WORD GetSubsetType() const override;

    CScrRptList& GetList() { return m_list; }
    const CScrRptList& GetList() const { return m_list; }

    // The operator ticks sections on and off (dialog over the parent, else the main window);
    // cancelled, the list is as it was and the answer is false.
    bool ChooseReports(CWnd* parent);

    void Clear() override;
    // The report-options page in the window (the test's, or an options file's own).
    bool OpenEditor(HWND parent) override;
    CReportDataItemBase* AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after) override;

protected:
    CDataContainer& GetPart() override { return m_list; }

private:
    CScrRptList m_list;
};
