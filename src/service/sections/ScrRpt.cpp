// A section of a service test's report.

#include "service/sections/ScrRpt.h"

#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/style/ReportFontStyle.h"

#include <sstream>

// Copies a section by writing it to a binary stream in memory and reading it back into an object
// the caller supplies, and adds the title text that heads a section's results.
std::unique_ptr<CScrRpt> CScrRpt::CopyThroughStream(std::unique_ptr<CScrRpt> copy) const {
    std::stringstream image(std::ios::in | std::ios::out | std::ios::binary);
    // A failed write skips the read, and either failure hands back a cleared section, not a null
    // pointer.
    if (const_cast<CScrRpt*>(this)->Write(image) == 0 || copy->Read(image) == 0)
        copy->Clear();
    return copy;
}

CReportDataItemBase* CScrRpt::AddResultsHeading(CReportTypeData* reportType, CReportDataItemBase* after,
                                                const CStr& title) {
    CReportTextData* heading = reportType->AddText();
    ReportFontStyle font = heading->GetFont();
    // The font is a local copy, so these changes reach the heading only through SetFont.
    font.style.size = 18;
    font.style.effects = static_cast<BYTE>(font.style.effects | REPORT_FONT_BOLD);
    font.useDefault = 0;
    heading->SetFont(font);
    if (after)
        heading->AnchorTo(after, 6);
    else
        heading->ClearAnchors();
    heading->SetText(title);
    heading->SetRect(RECT{30, 0, 775, 20}, true);
    heading->SetLayoutFlags();
    return heading;
}
