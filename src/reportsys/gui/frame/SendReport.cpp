#include "reportsys/gui/frame/SendReport.h"

#include "app/MainFrameBase.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/output/ReportDest.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

constexpr UINT kIdsNoFolder = 3340;
constexpr UINT kIdsUnknownDestination = 3346;
// The destination editors allow no more; a stored record may hold anything.
constexpr WORD kMaxCopies = 10;

// The name's part before the first "*" followed by the source's name; what followed the "*" goes.
CFileSpec OutputSpec(const CReportDest& destination, const CFileSpec& source) {
    CFileSpec spec = destination.GetFileSpec();
    const CStr& name = spec.GetName();
    const int star = name.Find(u'*');
    if (star >= 0)
        spec.SetName(CStr(name.Left(star), source.GetName()));
    return spec;
}

// The frame goes once the message that asked for the output has been handled.
void CloseLater(CReportFrame* frame) {
    if (frame->GetSafeHwnd())
        frame->PostMessage(WM_CLOSE);
}

// Each copy is one print run of the whole report; without a printer that is said once.
bool PrintCopies(CReportFrame& frame, const CReportDest& destination) {
    const WORD copies = std::min(destination.GetCopies(), kMaxCopies);
    if (copies == 0)
        return true;
    if (!CRSysView::IsPrinterAvailable()) {
        PostUserMessage(CStr(FormatFromResource(CRSysView::kNoPrinterMessage)));
        return false;
    }
    for (WORD copy = 0; copy < copies; ++copy) {
        // A job that fails has said why; the next copies would only fail again.
        if (!frame.GetView()->PrintReport())
            return false;
    }
    return true;
}

bool WriteFile(CReportFrame& frame, const CReportDest& destination, CFileSpec spec) {
    if (spec.GetFolder().IsEmpty() || spec.GetDirectory().IsEmpty() || !spec.FolderExists()) {
        PostUserMessage(CStr(FormatFromResource(kIdsNoFolder) % spec.GetDisplayPath()));
        return false;
    }
    if (const WCHAR* extension = GetExportFileTypeExtension(destination.GetFileType()))
        spec.SetExtension(CStr(extension));
    return frame.GetView()->SaveAs(spec);
}

// The window showing on the screen the report of that title made from the document, when one can
// take a newer report.
CReportFrame* OpenReportOf(CMainFrameBase* host, const CFileSpec& source, const CStr& title) {
    if (!host || source.GetPath().IsEmpty())
        return nullptr;
    for (CWnd* window : host->GetAuxiliaryWindows()) {
        auto* frame = dynamic_cast<CReportFrame*>(window);
        if (frame && frame->ShowsReportOf(source, title) && frame->CanReplaceReport())
            return frame;
    }
    return nullptr;
}

} // namespace

bool SendDocumentReport(CMainFrameBase* host, std::unique_ptr<CReportModel> model,
                        const CReportDest& destination, const CFileSpec& source) {
    CReportFrame* open = destination.GetDestination() == kDestScreen && model
                             ? OpenReportOf(host, source, model->GetTitle())
                             : nullptr;
    if (!open)
        return SendReportToDestination(host, std::move(model), destination, source);
    open->ReplaceReport(std::move(model));
    CFileSpec path = OutputSpec(destination, source);
    path.SetExtension(CStr(u"*.REP"));
    open->SetReportPath(path.GetPath());
    open->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    open->ShowWindow(SW_SHOW);
    return true;
}

bool SendReportToDestination(CMainFrameBase* host, std::unique_ptr<CReportModel> model,
                             const CReportDest& destination, const CFileSpec& source) {
    const WORD code = destination.GetDestination();
    if (code > kDestFile) {
        CStr name;
        GetReportDestinationName(code, name);
        PostUserMessage(CStr(FormatFromResource(kIdsUnknownDestination) % code % name));
        return false;
    }
    CReportFrame* frame = CReportFrame::OpenNew(host, std::move(model), code);
    if (!frame)
        return false;
    CFileSpec spec = OutputSpec(destination, source);
    bool done = true;
    switch (code) {
    case kDestPrinter:
        done = PrintCopies(*frame, destination);
        break;
    case kDestFile:
        done = WriteFile(*frame, destination, spec);
        break;
    default:
        spec.SetExtension(CStr(u"*.REP"));
        frame->SetReportPath(spec.GetPath());
        frame->SetSource(source);
        frame->SizeToPageWidth();
        frame->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        frame->ShowWindow(SW_SHOW);
        return true;
    }
    CloseLater(frame);
    return done;
}
