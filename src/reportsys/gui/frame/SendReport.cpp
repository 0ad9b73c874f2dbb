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
#include <vector>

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

// The windows showing on the screen the report of that title made from the document.
std::vector<CReportFrame*> OpenReportsOf(CMainFrameBase* host, const CFileSpec& source, const CStr& title) {
    std::vector<CReportFrame*> frames;
    if (!host || source.GetPath().IsEmpty())
        return frames;
    for (CWnd* window : host->GetAuxiliaryWindows()) {
        auto* frame = dynamic_cast<CReportFrame*>(window);
        if (frame && frame->ShowsReportOf(source, title))
            frames.push_back(frame);
    }
    return frames;
}

// Of those, one that can take a newer report now.
CReportFrame* ReplaceableOf(const std::vector<CReportFrame*>& frames) {
    const auto found = std::find_if(frames.begin(), frames.end(),
                                    [](CReportFrame* frame) { return frame->CanReplaceReport(); });
    return found == frames.end() ? nullptr : *found;
}

// Of those, one in print preview: it takes a newer report when the preview closes.
CReportFrame* PreviewedOf(const std::vector<CReportFrame*>& frames) {
    const auto found = std::find_if(frames.begin(), frames.end(), [](CReportFrame* frame) {
        return frame->GetView() && frame->GetView()->GetPrintPreview();
    });
    return found == frames.end() ? nullptr : *found;
}

} // namespace

bool SendDocumentReport(CMainFrameBase* host, std::unique_ptr<CReportModel> model,
                        const CReportDest& destination, const CFileSpec& source) {
    if (destination.GetDestination() != kDestScreen || !model)
        return SendReportToDestination(host, std::move(model), destination, source);
    const std::vector<CReportFrame*> shown = OpenReportsOf(host, source, model->GetTitle());
    CFileSpec path = OutputSpec(destination, source);
    path.SetExtension(CStr(u"*.REP"));
    CReportFrame* open = ReplaceableOf(shown);
    if (!open) {
        CReportFrame* previewed = PreviewedOf(shown);
        if (!previewed)
            return SendReportToDestination(host, std::move(model), destination, source);
        previewed->HoldNewerReport(std::move(model), path.GetPath());
        return true;
    }
    open->ReplaceReport(std::move(model));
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
