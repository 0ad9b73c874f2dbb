#pragma once
// The analysis conditions of a service test: its name and its script. From version 2 on the script
// lives in a segment of its own; the record holds the name and the segment's id. The conditions
// can also stand alone in a "*.SAC" file.
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrSegmentSubset.h"

inline constexpr WORD kScrCondType = 1052;
inline constexpr WORD kScrCondType067 = 1621;

class CScrAnalysisCond : public CScrSegmentSubset {
public:
    // A child of the test document; reads its record and its script from the document's file.
    CScrAnalysisCond(int variant, CCoordSubset* parent);
    // Conditions standing alone in a "*.SAC" file of their own.
    CScrAnalysisCond(int variant, Hub* hub, const CFileSpec& spec, int mode);

    WORD GetSubsetType() const override;

    CScrAnlScript& GetScript() { return m_script; }
    const CScrAnlScript& GetScript() const { return m_script; }

    void Clear() override;
    // The conditions page in the window (the test's, or a conditions file's own).
    bool OpenEditor(HWND parent) override;
    CReportDataItemBase* AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after) override;

protected:
    CDataContainer& GetPart() override { return m_script; }

private:
    CScrAnlScript m_script;
};
