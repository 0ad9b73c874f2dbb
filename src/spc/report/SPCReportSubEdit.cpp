#include "spc/report/SPCReportSubEdit.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "spc/report/SPCReport.h"

CSPCReportSubEdit::CSPCReportSubEdit(CMMBaseView* view, CSPCReport* report)
    : CSubEditor(view), m_report(report) {
    AddField(new CMMCheckField(kValueTable, &report->valueTable));
    AddField(new CMMCheckField(kRecalculate, &report->recalculate));
    auto* showTitle = new CMMCheckField(kShowTitle, &report->showTitle);
    auto* title = new CMMTextEditField(kTitle, &report->EditableTitle(), kTitleLimit);
    auto* showLogo = new CMMCheckField(kShowLogo, &report->showLogo);
    auto* logo = new CMMTextEditField(kLogoFile, &report->logoFile, kLogoLimit);
    auto* height = new CMMNumericEditField<double>(kLogoHeight, &report->logoHeight, 1133, 1136);
    auto* width = new CMMNumericEditField<double>(kLogoWidth, &report->logoWidth, 1113, 1130);
    for (CMMField* field :
         {static_cast<CMMField*>(showTitle), static_cast<CMMField*>(title), static_cast<CMMField*>(showLogo),
          static_cast<CMMField*>(logo), static_cast<CMMField*>(height), static_cast<CMMField*>(width)})
        AddField(field);
    showTitle->EnableWhenChecked(title, true);
    for (CMMField* field :
         {static_cast<CMMField*>(logo), static_cast<CMMField*>(height), static_cast<CMMField*>(width)})
        showLogo->EnableWhenChecked(field, true);
}
