// The report options of a service test.

#include "service/document/ScrReportOpt.h"

#include "forms/editors/Container.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/ServiceStrings.h"
#include "service/document/ScrReportChoiceDlg.h"
#include "service/editors/ScrReportOptEditor.h"

// Keeps a service test's report name and its list of report sections, and lets the operator switch
// sections for one report. Both constructors clear the object before BindAndReadPart, because
// clearing afterwards would wipe what was read. The base class reaches the list through GetPart.
CScrReportOpt::CScrReportOpt(int variant, CCoordSubset* parent)
    : CScrSegmentSubset(variant, parent, u"ROpts"), m_list(variant) {
    Clear();
    SetText(CStr());
    BindAndReadPart();
}

CScrReportOpt::CScrReportOpt(int variant, Hub* hub, const CFileSpec& spec, int mode)
    : CScrSegmentSubset(variant, hub, spec, mode, u"ROpts"), m_list(variant) {
    Clear();
    BindAndReadPart();
}

WORD CScrReportOpt::GetSubsetType() const {
    return GetVariant() == 1 ? kScrReportOptType067 : kScrReportOptType;
}

void CScrReportOpt::Clear() {
    ClearRecord(CStr(u"Script Test Report Options"));
    m_list.DeleteAll();
}

CReportDataItemBase* CScrReportOpt::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrOptTitle), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsScrOptName, GetText());
    return m_list.AddReportItems(reportType, model, table.GetTable());
}

bool CScrReportOpt::ChooseReports(CWnd* parent) {
    // The dialog works on the live list, so the state to return to has to be saved before it
    // opens.
    m_list.PushSnapshot();
    CScrReportChoiceDlg dialog(parent ? parent : AfxGetMainWnd(), &m_list);
    const bool confirmed = dialog.DoModal() == IDOK;
    if (!confirmed)
        m_list.RestoreSnapshot();
    // Popped on both paths, and only after a cancelled choice was restored, so every push is
    // matched by one pop.
    m_list.PopSnapshot();
    return confirmed;
}

bool CScrReportOpt::OpenEditor(HWND parent) {
    return CreateScrReportOptEditor(*this, dynamic_cast<CContainer*>(parent));
}
