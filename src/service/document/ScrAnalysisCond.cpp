// The analysis conditions of a service test.

#include "service/document/ScrAnalysisCond.h"

#include "forms/editors/Container.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/ServiceStrings.h"
#include "service/editors/ScrAnalysisCondEditor.h"

// Keeps a service test's name and script together and passes them to the report and the editor.
// Both constructors clear the object before BindAndReadPart, because clearing afterwards would
// wipe what was read. The base class reaches the script through GetPart, and the report chains a
// table of script steps after the table with the name.
CScrAnalysisCond::CScrAnalysisCond(int variant, CCoordSubset* parent)
    : CScrSegmentSubset(variant, parent, u"AnlCond"), m_script(variant) {
    Clear();
    SetText(CStr());
    BindAndReadPart();
}

CScrAnalysisCond::CScrAnalysisCond(int variant, Hub* hub, const CFileSpec& spec, int mode)
    : CScrSegmentSubset(variant, hub, spec, mode, u"AnlCond"), m_script(variant) {
    Clear();
    BindAndReadPart();
}

WORD CScrAnalysisCond::GetSubsetType() const {
    return GetVariant() == 1 ? kScrCondType067 : kScrCondType;
}

void CScrAnalysisCond::Clear() {
    ClearRecord(CStr(u"Script Test Conditions"));
    m_script.Clear();
}

CReportDataItemBase* CScrAnalysisCond::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                      CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrCondTitle), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsScrCondName, GetText());
    const std::unique_ptr<CColumnTableBuilder> steps =
        m_script.AddStepTable(reportType, table.GetTable(), model);
    // Without a step table the summary table is the last item, so the caller still gets something
    // to place its next item after.
    return steps ? static_cast<CReportDataItemBase*>(steps->GetTable()) : table.GetTable();
}

bool CScrAnalysisCond::OpenEditor(HWND parent) {
    return CreateScrAnalysisCondEditor(*this, dynamic_cast<CContainer*>(parent));
}
